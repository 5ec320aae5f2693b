// The bookmarks panel's table and editing: the rows of the store, add, update, remove, the
// context menu, the dirty flag with its buttons, the stored column layout and the row heights.

#include <unistd.h>

#include <algorithm>
#include <functional>

#include <QApplication>
#include <QBrush>
#include <QDateTime>
#include <QHeaderView>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>
#include <QTranslator>
#include <QWindow>

#include "panels/bookmarks/BoundedTextDelegate.h"
#include "tests/panels/bookmarks/BookmarkPanelFixture.h"
#include "tests/support/core/HangWatchdog.h"
#include "tests/support/gui/GuiTestSupport.h"

namespace QuorvantaTest {
namespace {

using BookmarkViewContentTest = BookmarkPanelFixture;

QString Today() {
  return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

// Translates the texts of the context "BookmarkViewContent" only, into "<text>".
class PanelTranslator : public QTranslator {
public:
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* source, const char*, int) const override {
    return qstrcmp(context, "BookmarkViewContent") == 0
               ? QStringLiteral("<%1>").arg(QString::fromUtf8(source))
               : QString();
  }
};

// The Comic cells selected, as row numbers.
std::vector<int> SelectedComicRows(const QTableView& table) {
  std::vector<int> rows;
  for (const QModelIndex& cell : table.selectionModel()->selectedIndexes())
    if (cell.column() == ComicColumn)
      rows.push_back(cell.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

TEST_F(BookmarkViewContentTest, TableShowsEveryBookmarkOfTheStore) {
  WriteStore({Mark(1, "/c/Zeta 009.cbz", 9, "first", "one"),
              Mark(2, "/c/Alpha 010.cbz", 10, "", "", -15552000), // 1969-07-05 UTC
              Mark(3, "/c/<img src=x>Mid & Co.cbz", 1)});
  NewPanel();
  QTableView* table = Table();
  ASSERT_EQ(RowCount(), 3);
  EXPECT_EQ(Column(ComicColumn),
            (QStringList{QStringLiteral("<img src=x>Mid & Co"), QStringLiteral("Alpha #10"),
                         QStringLiteral("Zeta #9")}));
  const int zeta = RowOf(1);
  EXPECT_EQ(Cell(zeta, PageColumn), QStringLiteral("9"));
  EXPECT_EQ(Cell(zeta, MarkedColumn),
            QDateTime::fromSecsSinceEpoch(1600000000).toString(QStringLiteral("yyyy-MM-dd")));
  EXPECT_TRUE(Cell(RowOf(2), MarkedColumn).startsWith(QStringLiteral("1969-07-0")));
  EXPECT_EQ(Cell(zeta, DescriptionColumn), QStringLiteral("first"));
  EXPECT_EQ(Cell(zeta, NotesColumn), QStringLiteral("one"));

  QStringList titles;
  for (int column = 0; column < table->model()->columnCount(); ++column)
    titles << table->model()->headerData(column, Qt::Horizontal).toString();
  EXPECT_EQ(titles, (QStringList{"ID", "Comic", "Page", "Marked", "Description", "Notes"}));
  EXPECT_TRUE(table->isColumnHidden(IdColumn));
  const int widths[] = {350, 100, 150, 250, 350};
  for (int column = ComicColumn; column <= NotesColumn; ++column)
    EXPECT_EQ(table->columnWidth(column), widths[column - 1]) << column;
  for (int column = IdColumn; column <= NotesColumn; ++column) {
    const QModelIndex cell = Index(zeta, column);
    // A table widget's new cell, less editing where the cell takes none.
    EXPECT_EQ(cell.flags(),
              QTableWidgetItem().flags().setFlag(Qt::ItemIsEditable, column >= DescriptionColumn))
        << column;
    const bool shaded = column >= ComicColumn && column <= MarkedColumn;
    EXPECT_EQ(cell.data(Qt::BackgroundRole).isValid(), shaded) << column;
    if (shaded) {
      EXPECT_EQ(qvariant_cast<QBrush>(cell.data(Qt::BackgroundRole)).color(), QColor(0, 255, 0, 20))
          << column;
    }
    const bool centred = column == PageColumn || column == MarkedColumn;
    EXPECT_EQ(cell.data(Qt::TextAlignmentRole).toInt(), centred ? int(Qt::AlignCenter) : 0)
        << column;
  }
  EXPECT_FALSE(Dirty());
  for (const char* name : {"toolButtonOpen", "toolButtonUpdate"})
    EXPECT_FALSE(Button(name)->isEnabled()) << name;

  // Pages sort as text.
  table->sortByColumn(PageColumn, Qt::AscendingOrder);
  EXPECT_EQ(Column(PageColumn), (QStringList{"1", "10", "9"}));
}

TEST_F(BookmarkViewContentTest, ColumnTitlesAreTranslatedInThePanelsContext) {
  PanelTranslator translator;
  QCoreApplication::installTranslator(&translator);
  NewPanel();
  QStringList titles;
  for (int column = IdColumn; column <= NotesColumn; ++column)
    titles << Table()->model()->headerData(column, Qt::Horizontal).toString();
  QCoreApplication::removeTranslator(&translator);
  EXPECT_EQ(titles,
            (QStringList{"ID", "<Comic>", "<Page>", "<Marked>", "<Description>", "<Notes>"}));
}

// Header clicks sort the rows as the table of text cells that the panel once held sorts them: by
// their texts, stably from the order the rows stand in. A typed text moves with its row, a typed
// cell of the sort column takes its place as that table's did, and added and moved bookmarks
// land where that table put them. The reference is such a table, given the same steps.
TEST_F(BookmarkViewContentTest, RowsSortAsATableOfTextCellsWithEqualKeysInPlace) {
  // Three names, four pages that sort as text, three descriptions, two notes and two dates, over
  // more rows than a sort handles by insertion: every sort meets many equal keys.
  constexpr int marks = 40;
  const char* const paths[] = {"/c/Beta 001.cbz", "/c/Alpha 001.cbz", "/c/alpha 001.cbz"};
  const int pages[] = {10, 9, 2, 1};
  const char* const texts[] = {"same", "other", ""};
  std::vector<Quorvanta::Bookmark> bookmarks;
  for (int nn = 1; nn <= marks; ++nn)
    bookmarks.push_back(Mark(nn, paths[nn % 3], pages[nn % 4], texts[nn % 5 % 3], nn % 2 ? "n" : "",
                             nn % 7 ? 1600000000 : 1500000000));
  WriteStore(bookmarks);
  NewPanel();
  QTableWidget reference(0, NotesColumn + 1);
  const auto referenceRow = [&](const QString& id) {
    for (int row = 0; row < reference.rowCount(); ++row)
      if (reference.item(row, IdColumn)->text() == id)
        return row;
    return -1;
  };
  // Appends the texts of the panel's row of `id` and sorts, as the panel's table added a row.
  const auto append = [&](const QString& id) {
    reference.setSortingEnabled(false);
    const int row = reference.rowCount();
    reference.insertRow(row);
    for (int column = IdColumn; column <= NotesColumn; ++column)
      reference.setItem(row, column, new QTableWidgetItem(Cell(RowOf(id), column)));
    reference.setSortingEnabled(true);
  };
  reference.sortItems(ComicColumn, Qt::AscendingOrder);
  for (int nn = 1; nn <= marks; ++nn) // the store's order
    append(IdOf(nn));
  QHeaderView* header = Table()->horizontalHeader();
  const auto click = [&](int column) {
    const QPoint middle(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle);
    reference.sortItems(header->sortIndicatorSection(), header->sortIndicatorOrder());
  };
  const auto type = [&](int nn, int column, const QString& text) {
    SetCell(RowOf(nn), column, text);
    reference.item(referenceRow(IdOf(nn)), column)->setText(text);
  };
  readingComic = QStringLiteral("/c/Beta 001.cbz");
  readingPage = 9;
  const auto shownId = [&] { return Cell(Table()->currentIndex().row(), IdColumn); };
  struct Step {
    const char* name;
    std::function<void()> run;
  } steps[] = {
      {"page, ascending", [&] { click(PageColumn); }},
      {"page, descending", [&] { click(PageColumn); }},
      {"marked", [&] { click(MarkedColumn); }},
      {"description", [&] { click(DescriptionColumn); }},
      {"typed equal to the row above: stays", [&] { type(28, DescriptionColumn, "other"); }},
      {"typed equal to rows above: goes before them", [&] { type(5, DescriptionColumn, "other"); }},
      {"typed equal to rows below: goes before them", [&] { type(4, DescriptionColumn, "same"); }},
      {"typed before every row: goes to the top", [&] { type(1, DescriptionColumn, ""); }},
      {"typed into another column", [&] { type(5, NotesColumn, "typed"); }},
      {"description, descending", [&] { click(DescriptionColumn); }},
      {"comic", [&] { click(ComicColumn); }},
      {"added",
       [&] {
         Click("toolButtonAdd");
         append(shownId());
       }},
      {"moved",
       [&] {
         SelectMarks({3});
         Click("toolButtonUpdate");
         reference.removeRow(referenceRow(IdOf(3)));
         append(IdOf(3));
       }},
      {"page again", [&] { click(PageColumn); }},
  };
  for (const Step& step : steps) {
    step.run();
    ASSERT_EQ(RowCount(), reference.rowCount()) << step.name;
    for (int column = IdColumn; column <= NotesColumn; ++column) {
      QStringList expected;
      for (int row = 0; row < reference.rowCount(); ++row)
        expected << reference.item(row, column)->text();
      EXPECT_EQ(Column(column), expected) << step.name << ", column " << column;
    }
  }
  // The typed texts stay out of the store.
  EXPECT_STREQ(Stored(1)->GetDescription(), "other");
  EXPECT_STREQ(Stored(5)->GetNotes(), "n");
  EXPECT_TRUE(Dirty());
}

// The selection and an open editor stay on their bookmark when the rows are sorted again.
TEST_F(BookmarkViewContentTest, SelectionAndEditorFollowTheirRowThroughSorts) {
  WriteStore({Mark(1, "/c/C 001.cbz", 1), Mark(2, "/c/A 001.cbz", 3), Mark(3, "/c/B 001.cbz", 2)});
  NewPanel();
  SelectMarks({3});
  Table()->edit(Index(RowOf(1), NotesColumn));
  ASSERT_NE(EditorOf(1, NotesColumn), nullptr);
  for (const auto& [column, order] :
       {std::pair(PageColumn, Qt::DescendingOrder), std::pair(ComicColumn, Qt::DescendingOrder),
        std::pair(PageColumn, Qt::AscendingOrder)}) {
    Table()->sortByColumn(column, order);
    const QModelIndexList selected = Table()->selectionModel()->selectedIndexes();
    ASSERT_EQ(selected.size(), 1) << column;
    EXPECT_EQ(selected[0].row(), RowOf(3)) << column;
    EXPECT_NE(EditorOf(1, NotesColumn), nullptr) << column;
  }
  EXPECT_EQ(Column(PageColumn), (QStringList{"1", "2", "3"}));
}

TEST_F(BookmarkViewContentTest, AddBookmarksTheComicBeingRead) {
  const QString refused =
      QStringLiteral("No comic is selected. Open a comic to the page you would like bookmarked.");
  struct Case {
    const char* name;
    QString comic;
    int page;
  } refusals[] = {{"no comic tab", QString(), 3},
                  {"a comic that could not be read reports page 0", "/c/Broken 001.cbz", 0}};
  NewPanel();
  for (const Case& c : refusals) {
    readingComic = c.comic;
    readingPage = c.page;
    ModalDialogWatcher watcher;
    Click("toolButtonAdd");
    ASSERT_EQ(watcher.Dialogs().size(), 1u) << c.name;
    EXPECT_EQ(watcher.Dialogs()[0].title, QStringLiteral("No comic")) << c.name;
    EXPECT_EQ(watcher.Dialogs()[0].text, refused) << c.name;
    EXPECT_EQ(watcher.Dialogs()[0].icon, QMessageBox::Warning) << c.name;
    EXPECT_EQ(RowCount(), 0) << c.name;
    EXPECT_TRUE(Store().GetAll().empty()) << c.name;
    EXPECT_FALSE(Dirty()) << c.name;
  }

  readingComic = QStringLiteral("/c/Reading 004.cbz");
  readingPage = 3;
  ModalDialogWatcher watcher;
  QStringList selectedIds;
  for (int add = 0; add < 2; ++add) {
    Click("toolButtonAdd");
    // The new row alone is selected.
    ASSERT_EQ(Table()->selectionModel()->selectedIndexes().size(), 1);
    selectedIds << Cell(Table()->selectionModel()->selectedIndexes()[0].row(), IdColumn);
  }
  EXPECT_TRUE(watcher.Dialogs().empty());
  ASSERT_EQ(RowCount(), 2);
  EXPECT_NE(selectedIds[0], selectedIds[1]);
  EXPECT_TRUE(Column(IdColumn).contains(selectedIds[0]));
  const int row = Table()->selectionModel()->selectedIndexes()[0].row();
  EXPECT_EQ(Table()->selectionModel()->selectedIndexes()[0].column(), ComicColumn);
  EXPECT_EQ(Cell(row, ComicColumn), QStringLiteral("Reading #4"));
  EXPECT_EQ(Cell(row, PageColumn), QStringLiteral("3"));
  EXPECT_EQ(Cell(row, MarkedColumn), Today());
  const auto all = Store().GetAll();
  ASSERT_EQ(all.size(), 2u);
  for (const Quorvanta::Bookmark* bookmark : all) {
    EXPECT_STREQ(bookmark->GetPath(), "/c/Reading 004.cbz");
    EXPECT_EQ(bookmark->GetPage(), 3);
  }
  EXPECT_TRUE(Button("toolButtonOpen")->isEnabled());
  EXPECT_TRUE(Button("toolButtonUpdate")->isEnabled());
  EXPECT_TRUE(Dirty());
}

TEST_F(BookmarkViewContentTest, UpdateMovesTheSelectedBookmarkAndKeepsTypedTexts) {
  WriteStore({Mark(1, "/old/Book 001.cbz", 2, "stored text", "stored note"),
              Mark(2, "/old/Else 001.cbz", 5)});
  NewPanel();
  ModalDialogWatcher watcher;
  readingComic = QStringLiteral("/new/Other 002.cbz");
  readingPage = 7;
  Click("toolButtonUpdate"); // no row selected: nothing, without a message
  EXPECT_TRUE(watcher.Dialogs().empty());
  EXPECT_FALSE(Dirty());

  SetCell(RowOf(1), DescriptionColumn, QStringLiteral("typed text"));
  SelectMarks({1});
  Click("toolButtonUpdate");
  EXPECT_TRUE(watcher.Dialogs().empty());
  ASSERT_EQ(RowCount(), 2);
  const int row = RowOf(1);
  EXPECT_EQ(Cell(row, ComicColumn), QStringLiteral("Other #2"));
  EXPECT_EQ(Cell(row, PageColumn), QStringLiteral("7"));
  EXPECT_EQ(Cell(row, MarkedColumn), Today());
  EXPECT_EQ(Cell(row, DescriptionColumn), QStringLiteral("typed text"));
  EXPECT_EQ(Cell(row, NotesColumn), QStringLiteral("stored note"));
  EXPECT_EQ(Table()->currentIndex().row(), row);
  // The store holds the saved texts until Save writes the typed ones.
  const Quorvanta::Bookmark* moved = Stored(1);
  ASSERT_NE(moved, nullptr);
  EXPECT_STREQ(moved->GetPath(), "/new/Other 002.cbz");
  EXPECT_EQ(moved->GetPage(), 7);
  EXPECT_STREQ(moved->GetDescription(), "stored text");
  EXPECT_NEAR(double(moved->GetCreated()), double(QDateTime::currentSecsSinceEpoch()), 5.0);
  EXPECT_TRUE(Dirty());

  readingPage = 0; // an unreadable comic
  Click("toolButtonUpdate");
  EXPECT_EQ(watcher.Titles(), QStringList{QStringLiteral("No comic")});
  EXPECT_EQ(Stored(1)->GetPage(), 7);
}

TEST_F(BookmarkViewContentTest, RemoveAsksAndRemovesExactlyTheSelectedRows) {
  WriteStore({Mark(1, "/c/A 001.cbz", 1), Mark(2, "/c/B 001.cbz", 1), Mark(3, "/c/C 001.cbz", 1),
              Mark(4, "/c/D 001.cbz", 1)});
  NewPanel();
  {
    ModalDialogWatcher watcher;
    Click("toolButtonRemove");
    ASSERT_EQ(watcher.Dialogs().size(), 1u);
    EXPECT_EQ(watcher.Dialogs()[0].title, QStringLiteral("None selected"));
    EXPECT_EQ(watcher.Dialogs()[0].text, QStringLiteral("Select bookmark row(s) to remove."));
  }
  struct Case {
    QMessageBox::StandardButton answer;
    int rowsLeft;
  } cases[] = {{QMessageBox::No, 4}, {QMessageBox::Yes, 1}};
  for (const Case& c : cases) {
    SelectMarks({1, 3, 4});
    // A whole row selected counts once.
    Table()->selectionModel()->select(Index(RowOf(3), NotesColumn), QItemSelectionModel::Select);
    ModalDialogWatcher watcher({c.answer});
    Click("toolButtonRemove");
    ASSERT_EQ(watcher.Dialogs().size(), 1u);
    EXPECT_EQ(watcher.Dialogs()[0].title, QStringLiteral("Confirm removal"));
    EXPECT_EQ(watcher.Dialogs()[0].text,
              QStringLiteral("Are you sure you want to remove 3 bookmark(s)?"));
    EXPECT_EQ(RowCount(), c.rowsLeft);
    EXPECT_EQ(Store().GetAll().size(), size_t(c.rowsLeft));
    EXPECT_EQ(Dirty(), c.answer == QMessageBox::Yes);
  }
  EXPECT_EQ(Cell(0, ComicColumn), QStringLiteral("B #1"));
  EXPECT_NE(Stored(2), nullptr);
}

TEST_F(BookmarkViewContentTest, ContextMenuActsOnTheClickedRowAndTheSelection) {
  const QString comic = folder.filePath(QStringLiteral("Here 001.png"));
  WriteImageFile(comic, 4, 4, "PNG");
  WriteStore(
      {Mark(1, "/c/A 001.cbz", 1), Mark(2, comic.toStdString(), 6), Mark(3, "/c/C 001.cbz", 1)});
  NewPanel();
  const auto click = [this](int row) {
    const QRect cell = Table()->visualRect(Index(row, ComicColumn));
    Q_EMIT Table()->customContextMenuRequested(cell.center());
  };
  ModalDialogWatcher watcher({QMessageBox::No});
  watcher.SetMenuChoice(QStringLiteral("Remove selected bookmark(s)"));
  SelectMarks({1});
  click(RowOf(3));
  ASSERT_EQ(watcher.Menus().size(), 1u);
  EXPECT_EQ(watcher.Menus()[0].actions,
            (QStringList{"Open", "Comic information", "", "Remove selected bookmark(s)"}));
  ASSERT_EQ(watcher.Dialogs().size(), 1u);
  EXPECT_EQ(watcher.Dialogs()[0].text,
            QStringLiteral("Are you sure you want to remove 2 bookmark(s)?"));

  watcher.SetMenuChoice(QStringLiteral("Open"));
  click(RowOf(2));
  ASSERT_EQ(host.launches.size(), 1u);
  EXPECT_EQ(host.launches[0], std::make_pair(comic.toStdString(), 5));

  // Comic information first finds the comic: this one is gone, and No shows nothing.
  watcher.Clear();
  watcher.SetMenuChoice(QStringLiteral("Comic information"));
  click(RowOf(1));
  EXPECT_EQ(watcher.Titles(), QStringList{QStringLiteral("File not found")});
  EXPECT_EQ(host.launches.size(), 1u);

  // Below the last row: no menu.
  watcher.Clear();
  const QRect last = Table()->visualRect(Index(RowCount() - 1, ComicColumn));
  Q_EMIT Table()->customContextMenuRequested(QPoint(last.center().x(), last.bottom() + 10));
  EXPECT_TRUE(watcher.Menus().empty());
}

// The panel's file dialogs leave the toolkit nothing to wait for as they go: a link put at the lock
// of its store while one is open is set aside before the toolkit writes the store.
TEST_F(BookmarkViewContentTest, FileDialogsSetALinkPutAtTheToolkitsLockAside) {
  const QString lock = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                       QStringLiteral("/QtProject.conf.lock");
  const QByteArray name = QFile::encodeName(lock), backup = QFile::encodeName(lock + ".bak");
  WriteStore({Mark(1, "/c/A 001.cbz", 1)});
  NewPanel();
  for (const char* button : {"toolButtonExport", "toolButtonImport"}) {
    SCOPED_TRACE(button);
    ModalDialogWatcher watcher;
    watcher.SetDialogHandler([&](QDialog* dialog) {
      EXPECT_EQ(symlink("missing", name.constData()), 0);
      dialog->reject();
    });
    HangWatchdog watchdog([name] { unlink(name.constData()); });
    Click(button);
    EXPECT_FALSE(watchdog.Finish());
    char target[16] = {};
    EXPECT_GT(readlink(backup.constData(), target, sizeof target - 1), 0) << "no link set aside";
    EXPECT_STREQ(target, "missing");
    unlink(backup.constData());
  }
}

// The dirty flag (Save and Revert) after each command, and Open and Update by the selection.
TEST_F(BookmarkViewContentTest, ButtonsFollowTheDirtyFlagAndTheSelection) {
  WriteStore({Mark(1, "/c/A 001.cbz", 1, "a"), Mark(2, "/c/B 001.cbz", 1)});
  NewPanel();
  readingComic = QStringLiteral("/c/New 001.cbz");
  readingPage = 1;
  struct Selection {
    std::vector<int> rows;
    bool enabled;
  } selections[] = {{{0}, true}, {{0, 1}, false}, {{}, false}};
  for (const Selection& selection : selections) {
    Table()->clearSelection();
    for (int row : selection.rows)
      Table()->selectionModel()->select(Index(row, ComicColumn), QItemSelectionModel::Select);
    EXPECT_EQ(Button("toolButtonOpen")->isEnabled(), selection.enabled);
    EXPECT_EQ(Button("toolButtonUpdate")->isEnabled(), selection.enabled);
  }
  // Cells other than the Comic cell do not make a row selected.
  Table()->selectionModel()->select(Index(0, NotesColumn), QItemSelectionModel::ClearAndSelect);
  EXPECT_FALSE(Button("toolButtonOpen")->isEnabled());

  ModalDialogWatcher watcher({QMessageBox::Yes});
  struct Step {
    const char* name;
    std::function<void()> run;
    bool dirty;
  } steps[] = {
      {"typing into the top row", [&] { SetCell(0, NotesColumn, "x"); }, true},
      {"save", [&] { Click("toolButtonSave"); }, false},
      {"add", [&] { Click("toolButtonAdd"); }, true},
      {"revert", [&] { Click("toolButtonRevert"); }, false},
      {"remove",
       [&] {
         SelectMarks({2});
         Click("toolButtonRemove");
       },
       true},
      {"save again", [&] { Click("toolButtonSave"); }, false},
      {"update",
       [&] {
         SelectMarks({1});
         Click("toolButtonUpdate");
       },
       true},
  };
  EXPECT_FALSE(Dirty());
  for (const Step& step : steps) {
    step.run();
    EXPECT_EQ(Dirty(), step.dirty) << step.name;
  }
  EXPECT_EQ(watcher.Titles(), (QStringList{"Confirm", "Confirm removal"}));
}

// A rebuilt table has no selection, and Open and Update say so; the other commands keep or
// select one row.
TEST_F(BookmarkViewContentTest, OpenAndUpdateFollowTheSelectionAfterEveryReload) {
  Quorvanta::BookmarkCollection imported;
  imported.Set(Mark(3, "/c/C 001.cbz", 3));
  const QString importFile = folder.filePath(QStringLiteral("import.xml"));
  imported.Save(importFile.toUtf8().constData());
  WriteStore({Mark(1, "/c/A 001.cbz", 1), Mark(2, "/c/B 001.cbz", 2)});
  NewPanel();
  EXPECT_FALSE(Button("toolButtonOpen")->isEnabled()) << "construction";
  EXPECT_FALSE(Button("toolButtonUpdate")->isEnabled()) << "construction";
  readingComic = QStringLiteral("/c/New 001.cbz");
  readingPage = 4;
  ModalDialogWatcher watcher;
  struct Cause {
    const char* name;
    QMessageBox::StandardButton answer; // to its question
    std::function<void()> run;
    size_t selected; // rows afterwards
  } causes[] = {
      {"revert", QMessageBox::Yes,
       [&] {
         SetCell(RowOf(2), NotesColumn, "typed");
         Click("toolButtonRevert");
       },
       0},
      {"import", QMessageBox::No,
       [&] {
         ChooseFile(watcher, importFile);
         Click("toolButtonImport");
       },
       0},
      {"update", QMessageBox::Yes, [&] { Click("toolButtonUpdate"); }, 1},
      {"save", QMessageBox::Yes, [&] { Click("toolButtonSave"); }, 1},
      {"remove", QMessageBox::Yes, [&] { Click("toolButtonRemove"); }, 0},
  };
  for (const Cause& cause : causes) {
    SelectMarks({1});
    ASSERT_TRUE(Button("toolButtonOpen")->isEnabled()) << cause.name;
    watcher.SetAnswers({cause.answer});
    cause.run();
    EXPECT_EQ(SelectedComicRows(*Table()).size(), cause.selected) << cause.name;
    EXPECT_EQ(Button("toolButtonOpen")->isEnabled(), cause.selected == 1) << cause.name;
    EXPECT_EQ(Button("toolButtonUpdate")->isEnabled(), cause.selected == 1) << cause.name;
  }
  EXPECT_EQ(watcher.Titles(), (QStringList{"Confirm", "Append bookmarks", "Overwrite", "Success",
                                           "Confirm removal"}));
}

// Real clicks on the table: a right click on another row adds that row to the selection before
// the menu acts, also when it comes quickly after another right click.
TEST_F(BookmarkViewContentTest, RightClickAddsItsRowToTheSelection) {
  WriteStore({Mark(1, "/c/A 001.cbz", 1), Mark(2, "/c/B 001.cbz", 1), Mark(3, "/c/C 001.cbz", 1)});
  NewPanel();
  // Clicks reach the panel's window through the window system, as a user's do, so that a right
  // click also raises the context-menu event.
  QWidget* viewport = Table()->viewport();
  QWindow* window = viewport->window()->windowHandle();
  const auto inWindow = [&](QPoint point) { return viewport->mapTo(viewport->window(), point); };
  const auto at = [&](int nn, int column) {
    return inWindow(Table()->visualRect(Index(RowOf(nn), column)).center());
  };
  struct Case {
    const char* name;
    std::function<void(QPoint)> click;
    int menus;
  } cases[] = {
      {"right click", [&](QPoint point) { QTest::mouseClick(window, Qt::RightButton, {}, point); },
       1},
      {"double right click",
       [&](QPoint point) { QTest::mouseDClick(window, Qt::RightButton, {}, point); }, 2},
  };
  for (const Case& c : cases) {
    QTest::mouseClick(window, Qt::LeftButton, {}, at(1, ComicColumn));
    ASSERT_EQ(SelectedComicRows(*Table()), std::vector<int>{RowOf(1)}) << c.name;
    ModalDialogWatcher watcher({QMessageBox::No});
    watcher.SetMenuChoice(QStringLiteral("Remove selected bookmark(s)"));
    c.click(at(3, DescriptionColumn));
    EXPECT_EQ(watcher.Menus().size(), size_t(c.menus)) << c.name;
    ASSERT_FALSE(watcher.Dialogs().empty()) << c.name;
    for (const auto& dialog : watcher.Dialogs())
      EXPECT_EQ(dialog.text, QStringLiteral("Are you sure you want to remove 2 bookmark(s)?"))
          << c.name;
    EXPECT_EQ(SelectedComicRows(*Table()), (std::vector<int>{RowOf(1), RowOf(3)})) << c.name;
  }

  // Below the last row: no menu.
  ModalDialogWatcher watcher;
  const QRect last = Table()->visualRect(Index(RowCount() - 1, ComicColumn));
  QTest::mouseClick(window, Qt::RightButton, {},
                    inWindow(QPoint(last.center().x(), last.bottom() + 10)));
  EXPECT_TRUE(watcher.Menus().empty());
}

TEST_F(BookmarkViewContentTest, ColumnLayoutSurvivesHidingAndShowing) {
  WriteStore({Mark(1, "/c/A 009.cbz", 9), Mark(2, "/c/B 010.cbz", 10)});
  NewPanel();
  QHeaderView* header = Table()->horizontalHeader();
  header->resizeSection(NotesColumn, 123);
  header->moveSection(header->visualIndex(NotesColumn), 1);
  Table()->sortByColumn(PageColumn, Qt::DescendingOrder);
  Table()->setColumnHidden(IdColumn, false); // a stored layout that shows the identifiers
  panel->hide();

  NewPanel();
  header = Table()->horizontalHeader();
  EXPECT_EQ(header->sectionSize(NotesColumn), 123);
  EXPECT_EQ(header->visualIndex(NotesColumn), 1);
  EXPECT_EQ(header->sortIndicatorSection(), PageColumn);
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
  EXPECT_EQ(Column(PageColumn), (QStringList{"9", "10"}));
  EXPECT_TRUE(Table()->isColumnHidden(IdColumn));
}

TEST_F(BookmarkViewContentTest, RowsInSightFollowTheirWrappedText) {
  WriteStore({Mark(1, "/c/A 001.cbz", 1), Mark(2, "/c/B 001.cbz", 1)});
  NewPanel();
  QApplication::processEvents(); // the pass after showing
  const int single = Table()->rowHeight(1);
  SetCell(0, NotesColumn, QString(40, QLatin1Char(' ')).replace(" ", "word "));
  EXPECT_TRUE(WaitFor([&] { return Table()->rowHeight(0) > single; }));
  const int wrapped = Table()->rowHeight(0);
  Table()->setColumnWidth(NotesColumn, 120);
  EXPECT_TRUE(WaitFor([&] { return Table()->rowHeight(0) > wrapped; }));
  SetCell(0, NotesColumn, QStringLiteral("short"));
  EXPECT_TRUE(WaitFor([&] { return Table()->rowHeight(0) == single; }));
}

// The tool buttons take no focus, so a cell editor stays open while they are clicked: what it
// holds is written into the table before a command or the close question reads the table.
class TypedTextTest : public BookmarkViewContentTest {
protected:
  void SetUp() override {
    BookmarkViewContentTest::SetUp();
    WriteStore({Mark(1, "/c/A 001.cbz", 1, "old"), Mark(2, "/c/B 001.cbz", 2)});
    NewPanel();
  }
  // Types into the description editor of bookmark `nn` without leaving it.
  void TypeWithoutEnter(int nn, const QString& text) {
    Table()->edit(Index(RowOf(nn), DescriptionColumn));
    auto* editor = qobject_cast<QLineEdit*>(EditorOf(nn, DescriptionColumn));
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, text);
  }
  bool Editing() const { return EditorOf(1, DescriptionColumn) != nullptr; }
  std::string SavedDescription(int nn) {
    Configuration::Instance().ReloadBookmarks();
    return Stored(nn)->GetDescription();
  }
};

TEST_F(TypedTextTest, TheCloseQuestionIsAskedForTextStillInItsEditor) {
  EXPECT_FALSE(Dirty());
  TypeWithoutEnter(1, QStringLiteral("typed"));
  ModalDialogWatcher watcher({QMessageBox::Yes});
  panel->PromptSaveChanges();
  EXPECT_EQ(watcher.Titles(), QStringList{QStringLiteral("Changes pending")});
  EXPECT_EQ(SavedDescription(1), "typed");
}

TEST_F(TypedTextTest, SaveWritesTextStillInItsEditorBesidesThePendingChange) {
  SetCell(RowOf(2), NotesColumn, QStringLiteral("pending"));
  ASSERT_TRUE(Dirty());
  TypeWithoutEnter(1, QStringLiteral("typed"));
  Click("toolButtonSave");
  EXPECT_FALSE(Editing());
  EXPECT_FALSE(Dirty());
  EXPECT_EQ(SavedDescription(1), "typed");
  EXPECT_STREQ(Stored(2)->GetNotes(), "pending");
  ModalDialogWatcher watcher({QMessageBox::Yes});
  panel->PromptSaveChanges();
  EXPECT_TRUE(watcher.Dialogs().empty());
}

TEST_F(TypedTextTest, EveryOtherCommandThatReadsTheTableTakesTheTypedTextFirst) {
  struct Case {
    const char* button;
    QString firstTitle; // of the box or dialog it opens, answered No or cancelled
  } cases[] = {{"toolButtonRevert", "Confirm"}, // enabled by the pending change
               {"toolButtonExport", "Save bookmarks"},
               {"toolButtonImport", "Append bookmarks"},
               {"toolButtonUpdate", "No comic"}};
  SetCell(RowOf(2), NotesColumn, QStringLiteral("pending"));
  SelectMarks({1}); // for Update
  for (const Case& c : cases) {
    TypeWithoutEnter(1, QString::fromLatin1(c.button));
    ModalDialogWatcher watcher({QMessageBox::No});
    Click(c.button);
    ASSERT_FALSE(watcher.Titles().isEmpty()) << c.button;
    EXPECT_EQ(watcher.Titles().first(), c.firstTitle) << c.button;
    EXPECT_FALSE(Editing()) << c.button;
    EXPECT_EQ(Cell(RowOf(1), DescriptionColumn), QString::fromLatin1(c.button));
    EXPECT_TRUE(Dirty()) << c.button;
  }
}

// A text of megabytes (from a bookmark file made so) is kept whole, and a table holding it takes
// edits: only the start of such a text is laid out, in the cell and in its editor. How fast it
// answers them is measured by the benchmark "bookmarks panel".
TEST_F(BookmarkViewContentTest, HugeTextsStayWholeAndTableTakesEdits) {
  const std::string huge = QStringLiteral("word ").repeated(800000).toStdString();
  WriteStore({Mark(1, "/c/A 001.cbz", 1, huge.c_str(), huge.c_str()), Mark(2, "/c/B 001.cbz", 1)});
  NewPanel();
  QApplication::processEvents();
  SetCell(RowOf(2), NotesColumn, QStringLiteral("typed"));
  QApplication::processEvents();
  panel->repaint();
  EXPECT_EQ(Cell(RowOf(2), NotesColumn), QStringLiteral("typed"));
  EXPECT_EQ(Cell(RowOf(1), DescriptionColumn).size(), qsizetype(huge.size()));
  // Its editor holds only the start, which is all it lays out; leaving it unchanged writes
  // nothing, and an edit of the start keeps the rest.
  const auto edit = [&](int column) {
    Table()->edit(Index(RowOf(1), column));
    auto* editor = qobject_cast<QLineEdit*>(EditorOf(1, column));
    EXPECT_NE(editor, nullptr);
    return editor;
  };
  QLineEdit* editor = edit(NotesColumn);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), FromStdString(huge).left(BoundedTextDelegate::MaxShownCharacters));
  Table()->setCurrentIndex(Index(RowOf(2), ComicColumn));
  QApplication::processEvents();
  EXPECT_EQ(Cell(RowOf(1), NotesColumn).size(), qsizetype(huge.size()));
  Click("toolButtonSave");
  editor = edit(DescriptionColumn);
  ASSERT_NE(editor, nullptr);
  editor->setCursorPosition(0);
  QTest::keyClicks(editor, QStringLiteral("New "));
  QTest::keyClick(editor, Qt::Key_Return);
  ASSERT_TRUE(WaitFor([&] { return Dirty(); })); // the commit is queued
  EXPECT_EQ(Cell(RowOf(1), DescriptionColumn).size(), qsizetype(huge.size()) + 4);
  Click("toolButtonSave");
  Configuration::Instance().ReloadBookmarks();
  EXPECT_EQ(Stored(1)->GetDescription(), "New " + huge);
  EXPECT_EQ(Stored(1)->GetNotes(), huge);
  EXPECT_FALSE(Dirty());
}

} // namespace
} // namespace QuorvantaTest
