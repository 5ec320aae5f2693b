// The bookmarks panel's files and comics: save and its failure, revert, export, import, opening a
// bookmark's comic (also one that moved into a library or is gone), the save question at close
// and bookmark files made to break the panel.

#include <sys/stat.h>

#include <QDateTime>
#include <QDir>

#include "app/window/ComicDesktop.h"
#include "tests/panels/bookmarks/BookmarkPanelFixture.h"
#include "tests/support/core/FileSizeLimit.h"
#include "tests/support/gui/GuiTestSupport.h"

namespace QuorvantaTest {
namespace {

// Adds helpers to the panel fixture that write bookmark files, raw text files and scanned
// libraries into the test's temporary folder, and that drive an import. Each test still builds its
// store with WriteStore and its panel with NewPanel.
class BookmarkFilesTest : public BookmarkPanelFixture {
protected:
  // Writes bookmarks to a file of the test's folder and returns its path.
  QString BookmarkFileOf(const char* name, const std::vector<Quorvanta::Bookmark>& bookmarks) {
    Quorvanta::BookmarkCollection collection;
    for (const Quorvanta::Bookmark& bookmark : bookmarks)
      collection.Set(bookmark);
    const QString path = folder.filePath(QLatin1String(name));
    // The collection writes the real file format, so these files exercise the same reader that
    // loads the store.
    collection.Save(path.toUtf8().constData());
    return path;
  }
  // Writes raw bytes, for files the collection would never produce: broken XML, odd identifiers
  // and deep nesting.
  QString TextFile(const char* name, const QByteArray& bytes) {
    const QString path = folder.filePath(QLatin1String(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }
  // A library folder named `name` holding image comics with these file names, added and scanned.
  QString Library(const char* name, const QStringList& files) {
    const QString path = folder.filePath(QLatin1String(name));
    // The folder and its images exist before AddLibrary and RefreshLibrary, so the scan finds the
    // comics.
    QDir().mkpath(path);
    for (const QString& file : files)
      WriteImageFile(path + QLatin1Char('/') + file, 4, 4, "PNG");
    Configuration::Instance().AddLibrary(name, path.toUtf8().constData());
    Configuration::Instance().RefreshLibrary(name);
    return path;
  }
  // Imports `path`, answering the overwrite question with `overwrite`; the boxes seen.
  std::vector<ModalDialogWatcher::Dialog> Import(const QString& path,
                                                 QMessageBox::StandardButton overwrite) {
    // Message boxes are answered in order: the overwrite question gets `overwrite`, and the
    // summary or failure box gets Ok. The file dialog itself is answered by ChooseFile.
    ModalDialogWatcher watcher({overwrite, QMessageBox::Ok});
    ChooseFile(watcher, path);
    Click("toolButtonImport");
    std::vector<ModalDialogWatcher::Dialog> boxes;
    // The file dialog is dropped here, so boxes[0] is the overwrite question and the last box is
    // the result.
    for (const auto& dialog : watcher.Dialogs())
      if (dialog.className == QLatin1String("QMessageBox"))
        boxes.push_back(dialog);
    return boxes;
  }
};

TEST_F(BookmarkFilesTest, SaveWritesTypedTextsAndAFailedSaveKeepsTheFile) {
  WriteStore({Mark(1, "/c/A 001.cbz", 1, "old", "old note")});
  NewPanel();
  // The markup characters must reach the file escaped, as the check below shows.
  SetCell(0, DescriptionColumn, QStringLiteral("new <text> & more"));
  Click("toolButtonSave");
  EXPECT_FALSE(Dirty());
  const QByteArray saved = FileBytes(BookmarkFile());
  EXPECT_TRUE(saved.contains("<Description>new &lt;text&gt; &amp; more</Description>"));

  // A 4000-character note cannot fit under the 512-byte limit set next, so the following save has
  // to fail.
  SetCell(0, NotesColumn, QString(4000, QLatin1Char('n')));
  {
    FileSizeLimit full(512);
    ModalDialogWatcher watcher;
    Click("toolButtonSave");
    ASSERT_EQ(watcher.Dialogs().size(), 1u);
    EXPECT_EQ(watcher.Dialogs()[0].title, QStringLiteral("Failed"));
    EXPECT_EQ(watcher.Dialogs()[0].text,
              QStringLiteral("Failed to save the bookmark file. Check permissions."));
    EXPECT_EQ(watcher.Dialogs()[0].icon, QMessageBox::Critical);
  }
  // A failed save leaves the panel dirty and the previous file byte for byte as it was. The old
  // file is not truncated by the attempt.
  EXPECT_TRUE(Dirty());
  EXPECT_EQ(FileBytes(BookmarkFile()), saved);
  // The limit ended with its scope, so the same pending change now saves.
  Click("toolButtonSave");
  EXPECT_FALSE(Dirty());
  EXPECT_TRUE(FileBytes(BookmarkFile()).contains(QByteArray(4000, 'n')));
}

TEST_F(BookmarkFilesTest, RevertRestoresTheSavedBookmarks) {
  WriteStore({Mark(1, "/c/A 001.cbz", 1, "saved"), Mark(2, "/c/B 001.cbz", 1)});
  NewPanel();
  readingComic = QStringLiteral("/c/New 001.cbz");
  readingPage = 2;
  // Add takes the comic and page from the fixture's ActiveComicRequested handler, here "/c/New
  // 001.cbz" at page 2.
  Click("toolButtonAdd");
  SetCell(RowOf(1), DescriptionColumn, QStringLiteral("typed"));
  SelectMarks({2});
  {
    ModalDialogWatcher watcher({QMessageBox::Yes});
    Click("toolButtonRemove");
  }
  // Both answers show the same question. No leaves the pending add, edit and removal in place, and
  // Yes then discards all three.
  for (QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
    ModalDialogWatcher watcher({answer});
    Click("toolButtonRevert");
    ASSERT_EQ(watcher.Dialogs().size(), 1u);
    EXPECT_EQ(watcher.Dialogs()[0].title, QStringLiteral("Confirm"));
    EXPECT_EQ(
        watcher.Dialogs()[0].text,
        QStringLiteral("Are you sure you want to revert? You will lose any pending changes."));
  }
  // Two rows again: the added bookmark is gone, bookmark 2 is back, and the typed description is
  // undone.
  EXPECT_EQ(RowCount(), 2);
  EXPECT_EQ(Store().GetAll().size(), 2u);
  EXPECT_EQ(Cell(RowOf(1), DescriptionColumn), QStringLiteral("saved"));
  EXPECT_NE(RowOf(2), -1);
  EXPECT_FALSE(Dirty());
}

TEST_F(BookmarkFilesTest, ExportWritesTheStoreWithoutTypedTexts) {
  WriteStore({Mark(1, "/c/A 001.cbz", 1, "", "old note")});
  NewPanel();
  // The typed note reaches the table only, not the store.
  SetCell(0, NotesColumn, QStringLiteral("typed note"));
  const QString target = folder.filePath(QStringLiteral("export.xml"));
  {
    ModalDialogWatcher watcher;
    ChooseFile(watcher, target);
    Click("toolButtonExport");
    EXPECT_EQ(watcher.Titles(), (QStringList{"Save bookmarks", "Success"}));
    EXPECT_EQ(watcher.Dialogs().back().text, QStringLiteral("Successfully wrote bookmark file."));
  }
  // Export writes the store, not the table: the old note is in the file, the typed one is not, and
  // the panel stays dirty.
  EXPECT_TRUE(FileBytes(target).contains("<Notes>old note</Notes>"));
  EXPECT_TRUE(Dirty());
  // Holds either when no bookmark file was written at all or when the one written lacks the typed
  // note.
  EXPECT_FALSE(QFile::exists(BookmarkFile()) && FileBytes(BookmarkFile()).contains("typed note"));

  struct Case {
    const char* name;
    QString path; // empty: the dialog is cancelled
    QStringList titles;
  } cases[] = {
      {"cancelled", QString(), {"Save bookmarks"}},
      {"a folder that does not exist",
       folder.filePath(QStringLiteral("gone/export.xml")),
       {"Save bookmarks", "Failure"}},
  };
  for (const Case& c : cases) {
    ModalDialogWatcher watcher;
    if (!c.path.isEmpty())
      ChooseFile(watcher, c.path);
    Click("toolButtonExport");
    EXPECT_EQ(watcher.Titles(), c.titles) << c.name;
  }
}

TEST_F(BookmarkFilesTest, ImportMergesByIdentifierAndKeepsTypedTexts) {
  const QString file =
      BookmarkFileOf("import.xml", {Mark(1, "/in/Imported 001.cbz", 4, "imported", "", 1500000000),
                                    Mark(5, "/in/E 001.cbz", 1), Mark(6, "/c/A 001.cbz", 1)});
  struct Case {
    QMessageBox::StandardButton overwrite;
    QString summary;
    QString firstDescription; // of bookmark 1 in the table after the import
    const char* firstPath;    // of bookmark 1 in the store
  } cases[] = {
      {QMessageBox::No, "Successfully added 2, overwrote 0, and skipped 1 bookmarks.", "typed",
       "/c/A 001.cbz"},
      {QMessageBox::Yes, "Successfully added 2, overwrote 1, and skipped 0 bookmarks.", "imported",
       "/in/Imported 001.cbz"},
  };
  for (const Case& c : cases) {
    WriteStore({Mark(1, "/c/A 001.cbz", 1, "saved"), Mark(2, "/c/B 001.cbz", 1, "", "saved")});
    NewPanel();
    SetCell(RowOf(1), DescriptionColumn, QStringLiteral("typed"));
    SetCell(RowOf(2), NotesColumn, QStringLiteral("typed note"));
    // With No, bookmark 1 is skipped: 2 added, 1 skipped. With Yes, it is overwritten: 2 added, 1
    // overwritten.
    const auto boxes = Import(file, c.overwrite);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Overwrite"));
    EXPECT_EQ(boxes[0].text,
              QStringLiteral("Do you want to overwrite any pre-existing bookmarks?"));
    EXPECT_EQ(boxes[1].title, QStringLiteral("Success"));
    EXPECT_EQ(boxes[1].text, c.summary);
    // The two stored bookmarks plus the new bookmarks 5 and 6 make 4 rows.
    EXPECT_EQ(RowCount(), 4);
    // A skipped bookmark keeps its typed description, while an overwritten one shows the imported
    // text.
    EXPECT_EQ(Cell(RowOf(1), DescriptionColumn), c.firstDescription);
    EXPECT_EQ(Cell(RowOf(2), NotesColumn), QStringLiteral("typed note"));
    EXPECT_STREQ(Stored(1)->GetPath(), c.firstPath);
    EXPECT_STREQ(Stored(2)->GetNotes(), "saved"); // typed texts stay out of the store
    EXPECT_TRUE(Dirty());
  }
  // Checked after the Yes case, which ran last: the overwritten bookmark takes the imported page 4
  // and creation time too.
  EXPECT_EQ(Stored(1)->GetPage(), 4);
  EXPECT_EQ(Stored(1)->GetCreated(), 1500000000);

  // Nothing new: still dirty, so that the user sees the store may differ from the file.
  Click("toolButtonSave");
  // After saving, the same file with No finds all three identifiers present and skips them.
  EXPECT_EQ(Import(file, QMessageBox::No).back().text,
            QStringLiteral("Successfully added 0, overwrote 0, and skipped 3 bookmarks."));
  EXPECT_TRUE(Dirty());
}

TEST_F(BookmarkFilesTest, ImportSkipsEntriesWithoutAValidIdentifier) {
  const QByteArray entry = "<Bookmark><Identifier>%1</Identifier><Path>/c/%1.cbz</Path>"
                           "<Page>2</Page><Created>1600000000</Created></Bookmark>";
  QByteArray entries;
  for (const char* id :
       {"00000000-0000-4000-8000-000000000001", "not-a-uuid",
        "{00000000-0000-4000-8000-000000000002}", "00000000-0000-4000-8000-000000000003"})
    entries += QByteArray(entry).replace("%1", id);
  const QString file = TextFile("ids.xml", "<Bookmarks>" + entries + "</Bookmarks>");
  NewPanel();
  // Only the two plain identifiers, 1 and 3, are added. The malformed and braced ones are dropped
  // without being counted as skipped, which counts only existing bookmarks.
  EXPECT_EQ(Import(file, QMessageBox::No).back().text,
            QStringLiteral("Successfully added 2, overwrote 0, and skipped 0 bookmarks."));
  EXPECT_NE(Stored(1), nullptr);
  EXPECT_NE(Stored(3), nullptr);
}

TEST_F(BookmarkFilesTest, ImportOfAFileThatDoesNotLoadChangesNothing) {
  const QString fifo = folder.filePath(QStringLiteral("pipe.xml"));
  // A FIFO with no writer would block any read, so the panel must fail on it rather than hang.
  ASSERT_EQ(::mkfifo(fifo.toUtf8().constData(), 0600), 0);
  struct Case {
    const char* name;
    QString path;
  } cases[] = {
      {"not XML", TextFile("text.xml", "just some text\n")},
      {"no Bookmarks root", TextFile("other.xml", "<Other><Bookmark/></Other>")},
      {"cut short", TextFile("short.xml", "<Bookmarks><Bookmark><Identifier>00")},
      {"a pipe, which would never end", fifo},
  };
  WriteStore({Mark(1, "/c/A 001.cbz", 1)});
  NewPanel();
  SetCell(0, NotesColumn, QStringLiteral("typed"));
  // After this save and the next edit, the table differs from the store and the panel is dirty.
  // Each failed import below must leave the typed text, the single row, the store and the dirty
  // flag unchanged.
  Click("toolButtonSave");
  SetCell(0, NotesColumn, QStringLiteral("typed again"));
  for (const Case& c : cases) {
    ModalDialogWatcher watcher({QMessageBox::Yes});
    ChooseFile(watcher, c.path);
    Click("toolButtonImport");
    // back() is used because the file dialog comes before the failure box.
    ASSERT_FALSE(watcher.Dialogs().empty()) << c.name;
    EXPECT_EQ(watcher.Dialogs().back().title, QStringLiteral("Failed")) << c.name;
    EXPECT_EQ(watcher.Dialogs().back().text, QStringLiteral("Failed to read the bookmark file."))
        << c.name;
    EXPECT_EQ(RowCount(), 1) << c.name;
    EXPECT_EQ(Cell(0, NotesColumn), QStringLiteral("typed again")) << c.name;
    EXPECT_EQ(Store().GetAll().size(), 1u) << c.name;
    EXPECT_TRUE(Dirty()) << c.name;
  }
}

TEST_F(BookmarkFilesTest, OpenLaunchesTheComicAtTheBookmarkedPage) {
  const QString comic = folder.filePath(QStringLiteral("Here 001.png"));
  WriteImageFile(comic, 4, 4, "PNG");
  WriteStore({Mark(1, comic.toStdString(), 12)});
  NewPanel();
  SelectMarks({1});
  ModalDialogWatcher watcher;
  Click("toolButtonOpen");
  EXPECT_TRUE(watcher.Dialogs().empty());
  ASSERT_EQ(host.launches.size(), 1u);
  // The host is given the bookmarked page minus one: bookmark 12 launches at 11.
  EXPECT_EQ(host.launches[0], std::make_pair(comic.toStdString(), 11));
  // Opening a comic that is where the bookmark says does not change the bookmark.
  EXPECT_FALSE(Dirty());
}

TEST_F(BookmarkFilesTest, OpenFindsAMovedComicInTheLibraries) {
  // The library holds only "moved 003.png", the file both cases below must be matched to.
  const QString library = Library("Shelf", {QStringLiteral("moved 003.png")});
  const std::string moved = (library + QStringLiteral("/moved 003.png")).toStdString();
  struct Case {
    const char* name;
    std::string bookmarked;
  } cases[] = {{"another folder, other letter case", "/gone/Moved 003.PNG"},
               {"a Windows path", "C:\\Comics\\Moved 003.png"}};
  for (const Case& c : cases) {
    // "Aaa" sorts before the re-matched name, "Zzz" after it: the row moves when its name
    // changes, and the launch still takes the bookmark's own page.
    WriteStore(
        {Mark(1, c.bookmarked, 8), Mark(2, "/c/Aaa 001.cbz", 1), Mark(3, "/c/Mzz 001.cbz", 2)});
    NewPanel();
    host.launches.clear();
    SelectMarks({1});
    ModalDialogWatcher watcher;
    Click("toolButtonOpen");
    EXPECT_TRUE(watcher.Dialogs().empty()) << c.name;
    ASSERT_EQ(host.launches.size(), 1u) << c.name;
    // Page 8 is launched as 7 at the library's path.
    EXPECT_EQ(host.launches[0], std::make_pair(moved, 7)) << c.name;
    // The Comic cell is rebuilt from the new file name, with its number shown as "#3".
    EXPECT_EQ(Cell(RowOf(1), ComicColumn), QStringLiteral("moved #3")) << c.name;
    EXPECT_EQ(Stored(1)->GetPath(), moved) << c.name;
    // The store takes the new path, so the panel turns dirty and the save below writes that path.
    EXPECT_TRUE(Dirty()) << c.name;
  }
  Click("toolButtonSave");
  EXPECT_TRUE(FileBytes(BookmarkFile()).contains(QByteArray::fromStdString(moved)));
}

TEST_F(BookmarkFilesTest, MissingComicAsksForItsNewPlace) {
  // The library holds no match for "Lost 001.cbz", so Open has to ask where the comic is.
  Library("Shelf", {QStringLiteral("Other 001.png")});
  const QString chosen = folder.filePath(QStringLiteral("Chosen 002.png"));
  WriteImageFile(chosen, 4, 4, "PNG");
  struct Case {
    const char* name;
    QMessageBox::StandardButton answer;
    QString choice; // empty: the file dialog is cancelled
    QStringList titles;
  } cases[] = {
      {"declined", QMessageBox::No, QString(), {"File not found"}},
      {"dialog cancelled", QMessageBox::Yes, QString(), {"File not found", "Bookmark comic"}},
      {"a file chosen", QMessageBox::Yes, chosen, {"File not found", "Bookmark comic"}},
  };
  for (const Case& c : cases) {
    WriteStore({Mark(1, "/gone/Lost 001.cbz", 3, "text")});
    NewPanel();
    host.launches.clear();
    SelectMarks({1});
    ModalDialogWatcher watcher({c.answer});
    if (!c.choice.isEmpty())
      ChooseFile(watcher, c.choice);
    Click("toolButtonOpen");
    EXPECT_EQ(watcher.Titles(), c.titles) << c.name;
    EXPECT_EQ(watcher.Dialogs()[0].text,
              QStringLiteral("The comic does not exist and could not be matched in the "
                             "libraries. Would you like to select a new path for this comic?"))
        << c.name;
    EXPECT_EQ(watcher.Dialogs()[0].icon, QMessageBox::Warning) << c.name;
    // Only a chosen file replaces the path. Declining or cancelling leaves the bookmark, the Comic
    // cell and the dirty flag as they were, and launches nothing.
    const bool replaced = !c.choice.isEmpty();
    EXPECT_EQ(host.launches.size(), replaced ? 1u : 0u) << c.name;
    // "Chosen 002.png" is shown as "Chosen #2".
    EXPECT_EQ(Cell(0, ComicColumn), replaced ? QStringLiteral("Chosen #2") : "Lost #1") << c.name;
    EXPECT_STREQ(Stored(1)->GetPath(),
                 replaced ? chosen.toUtf8().constData() : "/gone/Lost 001.cbz")
        << c.name;
    // Replacing the path keeps the bookmark's texts.
    EXPECT_STREQ(Stored(1)->GetDescription(), "text") << c.name;
    EXPECT_EQ(Dirty(), replaced) << c.name;
  }
}

TEST_F(BookmarkFilesTest, CloseQuestionAsksAgainUntilTheSaveSucceeds) {
  WriteStore({Mark(1, "/c/A 001.cbz", 1)});
  NewPanel();
  {
    ModalDialogWatcher watcher;
    // With nothing pending, closing asks nothing.
    panel->PromptSaveChanges(); // nothing pending
    EXPECT_TRUE(watcher.Dialogs().empty());
  }
  SetCell(0, NotesColumn, QStringLiteral("typed"));
  {
    // Under a 16-byte limit every save attempt fails.
    FileSizeLimit full(16);
    // Each Yes tries a save, and the Ok closes its Failed box before the question comes back. The
    // final No ends the loop and leaves the changes pending.
    ModalDialogWatcher watcher(
        {QMessageBox::Yes, QMessageBox::Ok, QMessageBox::Yes, QMessageBox::Ok, QMessageBox::No});
    panel->PromptSaveChanges();
    EXPECT_EQ(watcher.Titles(), (QStringList{"Changes pending", "Failed", "Changes pending",
                                             "Failed", "Changes pending"}));
    EXPECT_EQ(watcher.Dialogs()[0].text,
              QStringLiteral("There are unsaved bookmark changes. Save the changes?"));
  }
  EXPECT_TRUE(Dirty());
  // Without the limit, one Yes saves and no further question follows.
  ModalDialogWatcher watcher({QMessageBox::Yes});
  panel->PromptSaveChanges();
  EXPECT_EQ(watcher.Titles(), QStringList{"Changes pending"});
  EXPECT_FALSE(Dirty());
  EXPECT_TRUE(FileBytes(BookmarkFile()).contains("<Notes>typed</Notes>"));
}

TEST_F(BookmarkFilesTest, ClosingTheWindowAsksOnceAboutPendingChanges) {
  WriteStore({Mark(1, "/c/A 001.cbz", 1)});
  // The whole main window is built, so its close path reaches the bookmarks panel it holds.
  auto window = std::make_unique<ComicDesktop>();
  window->show();
  auto* bookmarks = window->findChild<BookmarkViewContent*>();
  ASSERT_NE(bookmarks, nullptr);
  QAbstractItemModel* table = TableOf(*bookmarks)->model();
  ASSERT_EQ(table->rowCount(), 1);
  // Editing the model directly is enough to mark the panel dirty.
  table->setData(table->index(0, NotesColumn), QStringLiteral("typed"));
  ModalDialogWatcher watcher({QMessageBox::No});
  window->close();
  // Closing the window asks the pending-changes question exactly once.
  EXPECT_EQ(watcher.Titles(), QStringList{"Changes pending"});
}

// Bookmark files made to break the panel: huge, nested deep, with markup and strange values.
TEST_F(BookmarkFilesTest, HostileBookmarkFilesLoadWithoutLoss) {
  std::vector<Quorvanta::Bookmark> many;
  // 30000 bookmarks spread over 97 series folders, with pages 1 to 300. The import expects every
  // one added, so each constructed bookmark must carry an identifier of its own.
  for (int i = 0; i < 30000; ++i)
    many.emplace_back(
        (QStringLiteral("/c/Series %1/Book %2.cbz").arg(i % 97).arg(i)).toStdString().c_str(),
        1 + i % 300, "", "");
  const QString huge = BookmarkFileOf("huge.xml", many);
  // 200000 nested elements, placed both inside Notes and after the Bookmark, in the file below.
  const QByteArray deep = QByteArray("<a>").repeated(200000) + QByteArray("</a>").repeated(200000);
  const QString nested =
      TextFile("nested.xml",
               "<Bookmarks><Bookmark><Identifier>00000000-0000-4000-8000-000000000007</Identifier>"
               "<Path>/c/&lt;img src=1&gt;Bold &amp;amp; 007.cbz</Path><Page>2147483647</Page>"
               "<Created>9223372036854775807</Created><Notes>" +
                   deep + "</Notes></Bookmark>" + deep + "</Bookmarks>");
  WriteStore({Mark(1, "/c/Mine 001.cbz", 1, "mine")});
  NewPanel();
  EXPECT_EQ(Import(huge, QMessageBox::No).back().text,
            QStringLiteral("Successfully added 30000, overwrote 0, and skipped 0 bookmarks."));
  // 30000 imported rows plus the one stored bookmark.
  EXPECT_EQ(RowCount(), 30001);
  EXPECT_EQ(Import(nested, QMessageBox::No).back().title, QStringLiteral("Success"));
  const int row = RowOf(7);
  ASSERT_NE(row, -1);
  EXPECT_EQ(Cell(row, PageColumn), QStringLiteral("2147483647"));
  // The notes hold elements, not text, so they load as empty.
  EXPECT_EQ(Cell(row, NotesColumn), QString()); // the markup is not text
  EXPECT_TRUE(Cell(row, ComicColumn).contains(QStringLiteral("<img src=1>Bold &amp;")));
  EXPECT_EQ(Cell(RowOf(1), DescriptionColumn), QStringLiteral("mine"));
  Click("toolButtonSave");
  Configuration::Instance().ReloadBookmarks();
  // The bookmark file reloaded from disk holds the stored bookmark, the 30000 imported ones and
  // bookmark 7: nothing was lost.
  EXPECT_EQ(Store().GetAll().size(), 30002u);
}

} // namespace
} // namespace QuorvantaTest
