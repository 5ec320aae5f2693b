// The libraries panel: its three trees for a generated library, selection and preview, the stored
// panel state, the search, the context menus, adding, removing, exporting, the next comic of a
// series, and libraries that cannot be loaded. Launches go to a recording host.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <fcntl.h>
#include <sys/stat.h>

#include "app/settings/Configuration.h"
#include "app/widgets/PreviewLabel.h"
#include "panels/libraries/LibraryViewContent.h"
#include "tests/support/gui/FinishedReaders.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/gui/MessageRecorder.h"
#include "tests/support/gui/ModalDialogWatcher.h"
#include "tests/support/gui/RecordingComicHost.h"

// Readable failure messages for the toolkit's strings.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

using QuorvantaTest::ModalDialogWatcher;
using QuorvantaTest::WaitFor;

namespace {

// Looks up a child by object name; a missing part records a failure and returns null, which
// callers then dereference.
template <typename T> T* Part(const LibraryViewContent& panel, const char* name) {
  T* part = panel.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(part, nullptr) << name;
  return part;
}

QTreeWidget* Tree(const LibraryViewContent& panel, const char* name) {
  return Part<QTreeWidget>(panel, name);
}

// The panel's handler runs inside trigger(), so any dialog it opens has been answered by a watcher
// before this returns.
void Trigger(const LibraryViewContent& panel, const char* action) {
  Part<QAction>(panel, action)->trigger();
}

// Every item as its text indented by one "." per level, in tree order.
void Outline(const QTreeWidgetItem* item, int depth, QStringList& lines) {
  // For example "Saga 001", four levels below "Beta", becomes "....Saga 001".
  lines << QString(depth, QLatin1Char('.')) + item->text(0);
  for (int i = 0; i < item->childCount(); ++i)
    Outline(item->child(i), depth + 1, lines);
}

// Walks each top-level item depth first, so the list follows the tree's order.
QStringList Outline(const QTreeWidget* tree) {
  QStringList lines;
  for (int i = 0; i < tree->topLevelItemCount(); ++i)
    Outline(tree->topLevelItem(i), 0, lines);
  return lines;
}

// The texts of the top-level items the search leaves visible.
QStringList Shown(const QTreeWidget* tree) {
  QStringList texts;
  for (int i = 0; i < tree->topLevelItemCount(); ++i)
    if (!tree->topLevelItem(i)->isHidden())
      texts << tree->topLevelItem(i)->text(0);
  return texts;
}

// Matches column 0 exactly at any depth; the text must occur once, and if it is absent the result
// is null.
QTreeWidgetItem* FindItem(const QTreeWidget* tree, const QString& text) {
  const QList<QTreeWidgetItem*> found =
      tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
  EXPECT_EQ(found.size(), 1) << text.toStdString();
  return found.value(0);
}

// Sets both the current item and the selection, so handlers reading either one see the item.
void Select(QTreeWidget* tree, const QString& text) {
  QTreeWidgetItem* item = FindItem(tree, text);
  tree->setCurrentItem(item);
  item->setSelected(true);
}

// The whole file as UTF-8; if it cannot be opened the failure names the path and the result is
// empty.
QString ReadAll(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  return QString::fromUtf8(file.readAll());
}

// Answers file dialogs with the next path of a script (empty: cancel) and name dialogs with the
// next name (a null string: cancel); records what the name dialogs were prefilled with.
struct DialogScript {
  // Consumed from the front, one per file dialog.
  QStringList paths;
  QStringList names;
  // The text each name dialog showed before it was answered, in the order the dialogs appeared.
  QStringList prefilled;

  void Handle(QDialog* dialog) {
    if (auto* files = qobject_cast<QFileDialog*>(dialog)) {
      // Running out of paths gives a null string, which cancels the dialog.
      const QString path = paths.isEmpty() ? QString() : paths.takeFirst();
      if (path.isEmpty()) {
        files->reject();
        return;
      }
      files->selectFile(path);
      static_cast<QDialog*>(files)->accept(); // runs the file dialog's own checks
    } else if (auto* input = qobject_cast<QInputDialog*>(dialog)) {
      // Recorded before the answer replaces it, so the panel's suggested name can be checked.
      prefilled << input->textValue();
      const QString name = names.isEmpty() ? QString() : names.takeFirst();
      // Only a null string cancels: QString("") is empty but not null, so it is submitted as a
      // name.
      if (name.isNull()) {
        input->reject();
        return;
      }
      input->setTextValue(name);
      input->accept();
    } else {
      // Any other dialog is dismissed so it cannot block the test.
      dialog->reject();
    }
  }
};

class LibraryViewContentTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Resets the configuration and clears the stored panel state, so no library, view type or
    // splitter position carries over between tests.
    Configuration::Instance().RestoreDefaults(true);
    QSettings().clear();
  }
  void TearDown() override { Configuration::Instance().RestoreDefaults(true); }

  // Creates an empty file (and its folders) below the test folder, last written at `modified`.
  QString Touch(const QString& relative, time_t modified = 1000) {
    // Paths are relative to the temporary folder, which is deleted with the fixture.
    const QString path = root.filePath(relative);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Sets both access and modification time to `modified` seconds; the recent tree orders comics
    // by these times.
    const timespec times[2] = {{modified, 0}, {modified, 0}};
    EXPECT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    return path;
  }
  QString Folder(const QString& relative) {
    QDir().mkpath(root.filePath(relative));
    return root.filePath(relative);
  }
  static void Configure(const char* name, const QString& folder) {
    Configuration::Instance().AddLibrary(name, folder.toUtf8().constData());
  }
  // Libraries alpha (no comic) and Beta (comics in folders, one empty chain of folders).
  void MakeTwoLibraries() {
    // alpha holds only a text file, so its library has no children in any tree.
    Configure("alpha", Folder(QStringLiteral("alpha")));
    Touch(QStringLiteral("alpha/readme.txt"));
    // The times give the recent order Batman 005 (300), Saga 001 (200), Batman 006 (100), Combat
    // Zone 01 (50), newest first.
    Touch(QStringLiteral("Beta/Batman/Batman 005.cbz"), 300);
    Touch(QStringLiteral("Beta/Batman/Batman 006.cbz"), 100);
    // A chain of folders holding only a text file does not appear in the files tree.
    Touch(QStringLiteral("Beta/Batman/Empty/Deeper/notes.txt"));
    Touch(QStringLiteral("Beta/Saga/One/Two/Saga 001.cbr"), 200);
    // An image file at the library's top level is listed as a comic of its own series.
    Touch(QStringLiteral("Beta/Combat Zone 01.jpg"), 50);
    Configure("Beta", root.filePath(QStringLiteral("Beta")));
  }

  // Every path the tests create lives below this folder.
  QTemporaryDir root;
  // Records each comic launch the panel asks for as a pair of path and number.
  QuorvantaTest::RecordingComicHost host;
  // Counts preview reads that have finished, so tests can wait for a background read to end.
  QuorvantaTest::FinishedReaders readers;
};

TEST_F(LibraryViewContentTest, TreesOfTwoLibraries) {
  MakeTwoLibraries();
  // The constructor scans the configured libraries; no refresh is needed before the trees are
  // checked.
  LibraryViewContent panel;
  const QStringList emptyLibrary = {QStringLiteral("alpha")};
  // The files tree shows folders and file names without extension; the list tree groups by series
  // with "#n" numbers ("005" becomes "#5"); the recent tree lists each library's comics newest
  // first. "Beta" comes before "alpha" in every tree.
  const struct {
    const char* tree;
    QStringList outline;
  } rows[] = {
      {"treeWidgetLibraries",
       {"Beta", ".Batman", "..Batman 005", "..Batman 006", ".Saga", "..One", "...Two",
        "....Saga 001", ".Combat Zone 01", "alpha"}},
      {"treeWidgetList",
       {"Beta", ".Batman", "..Batman #5", "..Batman #6", ".Combat Zone", "..Combat Zone #1",
        ".Saga", "..Saga #1", "alpha"}},
      {"treeWidgetRecent",
       {"Beta", ".Batman #5", ".Saga #1", ".Batman #6", ".Combat Zone #1", "alpha"}},
  };
  for (const auto& row : rows) {
    const QTreeWidget* tree = Tree(panel, row.tree);
    EXPECT_EQ(Outline(tree), row.outline) << row.tree;
    // Only the first library is checked for being expanded.
    EXPECT_TRUE(tree->topLevelItem(0)->isExpanded()) << row.tree;
  }

  // Kind, path and format under the user role; the folder path for a folder.
  const QTreeWidget* files = Tree(panel, "treeWidgetLibraries");
  const QTreeWidgetItem* saga = FindItem(files, QStringLiteral("Saga 001"));
  // Kind 2 marks a comic, 1 a folder and 0 a library, the kinds the context menu choice is based
  // on.
  EXPECT_EQ(saga->data(0, Qt::UserRole).toInt(), 2);
  EXPECT_EQ(saga->data(1, Qt::UserRole).toString(),
            root.filePath(QStringLiteral("Beta/Saga/One/Two/Saga 001.cbr")));
  // The format number differs between the .cbr file (1) and the .jpg file (2).
  EXPECT_EQ(saga->data(2, Qt::UserRole).toInt(), 1);
  EXPECT_EQ(FindItem(files, QStringLiteral("Combat Zone 01"))->data(2, Qt::UserRole).toInt(), 2);
  const QTreeWidgetItem* folder = FindItem(files, QStringLiteral("One"));
  EXPECT_EQ(folder->data(0, Qt::UserRole).toInt(), 1);
  EXPECT_EQ(folder->data(1, Qt::UserRole).toString(),
            root.filePath(QStringLiteral("Beta/Saga/One")));
  EXPECT_EQ(files->topLevelItem(0)->data(0, Qt::UserRole).toInt(), 0);
}

TEST_F(LibraryViewContentTest, PreviewFollowsASingleSelectedComic) {
  Configure("Lib", Folder(QStringLiteral("Lib")));
  QuorvantaTest::WriteImageFile(root.filePath(QStringLiteral("Lib/Cover 001.png")), 40, 60, "PNG");
  Touch(QStringLiteral("Lib/Sub/Other 002.cbz"));
  LibraryViewContent panel;
  QTreeWidget* files = Tree(panel, "treeWidgetLibraries");
  // Index 1 shows the files tree, where folders and comics can be selected.
  Part<QComboBox>(panel, "cboViewType")->setCurrentIndex(1);
  auto* preview = Part<PreviewLabel>(panel, "labelPreview");
  auto* information = Part<QToolButton>(panel, "toolButtonViewMetaData");
  // Before anything is selected there is no image and the information button is disabled.
  EXPECT_EQ(preview->text(), QStringLiteral("No Preview"));
  EXPECT_FALSE(information->isEnabled());

  // Captures log messages from here on, so only the selection traces of this test are seen.
  QuorvantaTest::MessageRecorder traces;
  Select(files, QStringLiteral("Cover 001"));
  EXPECT_TRUE(information->isEnabled());
  // The cover is read in the background; the test waits for the image and then for the reader to
  // finish.
  ASSERT_TRUE(WaitFor([&] { return !preview->pixmap().isNull(); }));
  ASSERT_TRUE(WaitFor([&] { return readers.Count() == 1; }));

  // A folder chosen while the cover is still being read keeps "No Preview" after the read.
  files->clearSelection();
  // Clearing the selection resets the preview at once, without waiting for a read.
  EXPECT_EQ(preview->text(), QStringLiteral("No Preview"));
  // One trace for each selection change: the comic's path, then the empty selection as "non-file".
  EXPECT_EQ(traces.MessagesStartingWith(QStringLiteral("Selection changed to")),
            (QStringList{QStringLiteral("Selection changed to: ") +
                             root.filePath(QStringLiteral("Lib/Cover 001.png")),
                         QStringLiteral("Selection changed to non-file")}));
  Select(files, QStringLiteral("Cover 001"));
  // The folder is selected before the second read of the cover can finish.
  Select(files, QStringLiteral("Sub"));
  EXPECT_FALSE(information->isEnabled());
  // Once that read has finished, the preview must still be empty: a late result for a comic that
  // is no longer selected sets no image.
  ASSERT_TRUE(WaitFor([&] { return readers.Count() == 2; }));
  EXPECT_EQ(preview->text(), QStringLiteral("No Preview"));
  EXPECT_TRUE(preview->pixmap().isNull());
}

TEST_F(LibraryViewContentTest, SplitterAndViewTypeSurviveTheNextStart) {
  {
    LibraryViewContent panel;
    // Shown at a fixed size, so the splitter has real sizes to store and to restore.
    panel.resize(322, 509);
    panel.show();
    Part<QComboBox>(panel, "cboViewType")->setCurrentIndex(1);
    Part<QSplitter>(panel, "splitter")->setSizes({100, 300});
    panel.hide();
  }
  LibraryViewContent panel;
  EXPECT_EQ(Part<QComboBox>(panel, "cboViewType")->currentIndex(), 1);
  // The stored view type 1 shows the files tree and hides the list tree.
  EXPECT_FALSE(Tree(panel, "treeWidgetLibraries")->isHidden());
  EXPECT_TRUE(Tree(panel, "treeWidgetList")->isHidden());
  panel.resize(322, 509);
  panel.show();
  // Allows two pixels of difference after the restored layout.
  EXPECT_NEAR(Part<QSplitter>(panel, "splitter")->sizes().value(0), 100, 2);
}

// A splitter the user never moved comes back where the designed layout put it (before, the tree
// lost a quarter of its height at the first restart).
TEST_F(LibraryViewContentTest, AnUntouchedSplitterComesBackWhereItWas) {
  QList<int> shown;
  {
    LibraryViewContent panel;
    panel.resize(322, 509);
    panel.show();
    shown = Part<QSplitter>(panel, "splitter")->sizes();
    panel.hide();
  }
  // Two restarts: the second shows that restoring a stored position does not make it drift.
  for (int start = 1; start <= 2; ++start) {
    LibraryViewContent panel;
    panel.resize(322, 509);
    panel.show();
    EXPECT_EQ(Part<QSplitter>(panel, "splitter")->sizes(), shown) << "start " << start;
    panel.hide();
  }
}

TEST_F(LibraryViewContentTest, StoredViewTypeOutOfRangeShowsNoTreeAndCommandsDoNothing) {
  MakeTwoLibraries();
  QSettings().setValue(QStringLiteral("Library/ViewType"), 5);
  LibraryViewContent panel;
  // Stored type 5 matches no entry of the combo box, so nothing is selected and no tree is shown.
  EXPECT_EQ(Part<QComboBox>(panel, "cboViewType")->currentIndex(), -1);
  for (const char* name : {"treeWidgetList", "treeWidgetLibraries", "treeWidgetRecent"})
    EXPECT_TRUE(Tree(panel, name)->isHidden()) << name;

  ModalDialogWatcher watcher;
  Select(Tree(panel, "treeWidgetList"), QStringLiteral("Batman #5"));
  // With no view shown, opening and removing act on nothing, even though a comic of the hidden
  // list is selected.
  for (const char* action : {"action_OpenFile", "action_RemoveLibrary"})
    Trigger(panel, action);
  Q_EMIT Tree(panel, "treeWidgetList")->customContextMenuRequested(QPoint(1, 1));
  // No popup is open, so the context menu request opened no menu.
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr); // a menu would be open by now
  EXPECT_TRUE(host.launches.empty());
  EXPECT_TRUE(watcher.Dialogs().empty());
  EXPECT_TRUE(watcher.Menus().empty());
  // The selected comic's library is still configured.
  EXPECT_NE(Configuration::Instance().GetLibrary("Beta"), nullptr);
}

TEST_F(LibraryViewContentTest, SearchFiltersAfterTheDelayAndClearingRestoresTheView) {
  Configure("Lib", Folder(QStringLiteral("Lib")));
  for (const char* name : {"Batman 005.cbz", "Combat Zone 01.cbz", "Saga 001.cbz"})
    Touch(QStringLiteral("Lib/") + QLatin1String(name));
  LibraryViewContent panel;
  QTreeWidget* search = Tree(panel, "treeWidgetSearch");
  auto* combo = Part<QComboBox>(panel, "cboViewType");
  auto* clear = Part<QToolButton>(panel, "toolButtonClearSearch");

  // A short delay keeps the wait brief and still long enough to tell an immediate search from a
  // delayed one.
  constexpr int Delay = 200;
  panel.SetSearchDelay(Delay);
  QTest::keyClicks(Part<QLineEdit>(panel, "lineEditSearch"), QStringLiteral("BA"));
  QElapsedTimer sinceLastKey;
  // The timer starts before the last key, so the elapsed time is measured from that keystroke and
  // shows that each key restarts the delay.
  sinceLastKey.start();
  QTest::keyClick(Part<QLineEdit>(panel, "lineEditSearch"), 'T');
  EXPECT_TRUE(search->isHidden()) << "searched at once";
  ASSERT_TRUE(WaitFor([&] { return !search->isHidden(); }));
  EXPECT_GE(sinceLastKey.elapsed(), Delay) << "searched before the delay";
  // Matching ignores letter case and looks inside names: "BAT" matches "Batman" and "Combat Zone".
  EXPECT_EQ(Shown(search), (QStringList{"Batman #5", "Combat Zone #1"}));
  // All three comics are in the list; Saga #1 is only hidden.
  EXPECT_EQ(search->topLevelItemCount(), 3);
  EXPECT_TRUE(Tree(panel, "treeWidgetList")->isHidden());
  // While the search list is shown, the view type and the add and remove buttons are disabled.
  EXPECT_FALSE(combo->isEnabled());
  EXPECT_FALSE(Part<QToolButton>(panel, "toolButtonAddLibrary")->isEnabled());
  EXPECT_FALSE(Part<QToolButton>(panel, "toolButtonRemoveLibrary")->isEnabled());
  EXPECT_TRUE(clear->isEnabled());

  panel.SetSearchDelay(24 * 3600 * 1000); // clearing does not wait for the search delay
  clear->click();
  // The list goes back to hidden although the delay is a day long.
  ASSERT_TRUE(WaitFor([&] { return search->isHidden(); }));
  EXPECT_FALSE(Tree(panel, "treeWidgetList")->isHidden());
  EXPECT_TRUE(combo->isEnabled());
  EXPECT_TRUE(Part<QToolButton>(panel, "toolButtonRemoveLibrary")->isEnabled());
  EXPECT_FALSE(clear->isEnabled());
}

// The search box gets the keys typed next also when another window was active: the panel's
// window (a floating dock) is activated first.
TEST_F(LibraryViewContentTest, FocusSearchActivatesThePanelsWindowFirst) {
  LibraryViewContent panel;
  panel.show();
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == &other; }));
  panel.FocusSearch();
  EXPECT_TRUE(WaitFor([&] { return QApplication::activeWindow() == &panel; }));
  EXPECT_EQ(QApplication::focusWidget(), Part<QLineEdit>(panel, "lineEditSearch"));
}

TEST_F(LibraryViewContentTest, ContextMenusOfTheSearchList) {
  Configure("Lib", Folder(QStringLiteral("Lib")));
  Touch(QStringLiteral("Lib/Batman 005.cbz"));
  LibraryViewContent panel;
  // A zero delay lets the search run as soon as events are processed.
  panel.SetSearchDelay(0);
  panel.resize(322, 509);
  panel.show();
  Part<QLineEdit>(panel, "lineEditSearch")->setText(QStringLiteral("bat"));
  QTreeWidget* search = Tree(panel, "treeWidgetSearch");
  ASSERT_TRUE(WaitFor([&] { return search->isVisible(); }));

  ModalDialogWatcher watcher;
  // The middle of the only result, and a point near the bottom of the view, where the list has no
  // item.
  const QPoint onItem = search->visualItemRect(search->topLevelItem(0)).center();
  for (const QPoint& pos : {onItem, QPoint(5, search->viewport()->height() - 5)}) {
    const size_t before = watcher.Menus().size();
    Q_EMIT search->customContextMenuRequested(pos);
    // Menus may open after the signal returns, so the test waits for each one.
    ASSERT_TRUE(WaitFor([&] { return watcher.Menus().size() > before; }));
  }
  ASSERT_EQ(watcher.Menus().size(), 2u);
  // A comic of the search list gets the search comic menu; empty entries are separators.
  EXPECT_EQ(
      watcher.Menus()[0].actions,
      (QStringList{"&Open", "&Copy Comic Name", "Comic information", "", "&Refresh Libraries"}));
  // Right-clicking empty space gives the empty area menu, which starts with removing a library.
  EXPECT_EQ(watcher.Menus()[1].actions,
            (QStringList{"&Remove Library", "", "&Add Library", "&Refresh Libraries"}));
}

TEST_F(LibraryViewContentTest, AddLibraryAsksForANameUntilOneIsFree) {
  Configure("Existing", Folder(QStringLiteral("Existing")));
  const QString folder = Folder(QStringLiteral("Marvel.Vol1"));
  Touch(QStringLiteral("Marvel.Vol1/Thor 001.cbz"));
  LibraryViewContent panel;
  QSignalSpy counts(&panel, &LibraryViewContent::NumberOfComicsChanged);

  // The message boxes are answered in order: Ok for the empty name, Yes (choose again) for the
  // taken name.
  ModalDialogWatcher watcher({QMessageBox::Ok, QMessageBox::Yes});
  DialogScript script;
  // An empty name, then a name taken in other letter case (Yes: choose again), then a free one.
  script.paths = QStringList{folder, folder};
  script.names = QStringList{QString(""), QStringLiteral("existing"), QStringLiteral("Marvel")};
  watcher.SetDialogHandler([&](QDialog* dialog) { script.Handle(dialog); });
  Trigger(panel, "action_AddLibrary");

  // The empty name is refused; "existing" clashes with "Existing" in spite of the case; Yes
  // restarts with the folder dialog; "Marvel" is then accepted.
  EXPECT_EQ(watcher.Titles(),
            (QStringList{"Comic Library Folder", "Library Name", "Name Empty", "Library Name",
                         "Library Already Exists", "Comic Library Folder", "Library Name"}));
  // The folder "Marvel.Vol1" is suggested as "Marvel" in each name dialog.
  EXPECT_EQ(script.prefilled, (QStringList{"Marvel", "Marvel", "Marvel"}));
  ASSERT_NE(Configuration::Instance().GetLibrary("Marvel"), nullptr);
  EXPECT_EQ(Outline(Tree(panel, "treeWidgetList")),
            (QStringList{"Existing", "Marvel", ".Thor", "..Thor #1"}));
  // Adding a library signals the new total once: 1 comic, from Existing (none) and Marvel (one).
  ASSERT_EQ(counts.size(), 1);
  EXPECT_EQ(counts[0][0].toLongLong(), 1);
  // The chosen folder is remembered as the start of the next folder dialog.
  EXPECT_EQ(QSettings().value(QStringLiteral("InitialLibraryDirectory")).toString(), folder);
}

TEST_F(LibraryViewContentTest, CancelledNameKeepsTheChosenStartFolder) {
  const QString folder = Folder(QStringLiteral("Comics"));
  LibraryViewContent panel;
  ModalDialogWatcher watcher;
  DialogScript script;
  // One folder and no names: the name dialog gets a null string and is cancelled.
  script.paths = QStringList{folder};
  watcher.SetDialogHandler([&](QDialog* dialog) { script.Handle(dialog); });
  Trigger(panel, "action_AddLibrary");
  EXPECT_EQ(script.prefilled, QStringList{"Comics"});
  // Nothing is added, but the chosen folder is still remembered.
  EXPECT_TRUE(Configuration::Instance().GetLibraries().empty());
  EXPECT_EQ(QSettings().value(QStringLiteral("InitialLibraryDirectory")).toString(), folder);
}

TEST_F(LibraryViewContentTest, RemoveLibraryOfTheSelectedComicAfterConfirmation) {
  MakeTwoLibraries();
  LibraryViewContent panel;
  panel.SetSearchDelay(0);
  QSignalSpy counts(&panel, &LibraryViewContent::NumberOfComicsChanged);
  // Every confirmation is answered No until the answers are changed.
  ModalDialogWatcher watcher({QMessageBox::No});

  // Nothing selected, then a comic answered No: nothing removed.
  Trigger(panel, "action_RemoveLibrary");
  Select(Tree(panel, "treeWidgetList"), QStringLiteral("Batman #6"));
  Trigger(panel, "action_RemoveLibrary");
  ASSERT_EQ(watcher.Dialogs().size(), 2u);
  EXPECT_EQ(watcher.Dialogs()[0].text, QStringLiteral("Select a single library or file."));
  EXPECT_EQ(watcher.Dialogs()[1].title, QStringLiteral("Remove Library"));
  // The library is found from the selected comic: "Batman #6" belongs to Beta.
  EXPECT_EQ(watcher.Dialogs()[1].text, QStringLiteral("Are you sure you want to remove Beta?"));
  EXPECT_NE(Configuration::Instance().GetLibrary("Beta"), nullptr);

  // A search shows the library's comics; after the removal the rebuilt list no longer does.
  Part<QLineEdit>(panel, "lineEditSearch")->setText(QStringLiteral("a"));
  QTreeWidget* search = Tree(panel, "treeWidgetSearch");
  ASSERT_TRUE(WaitFor([&] { return !search->isHidden(); }));
  // The four comics of Beta match "a"; alpha has none.
  EXPECT_EQ(search->topLevelItemCount(), 4);
  // A comic of the search list has no library: refused.
  Select(search, QStringLiteral("Saga #1"));
  watcher.Clear();
  Trigger(panel, "action_RemoveLibrary");
  EXPECT_EQ(watcher.Titles(), QStringList{"Invalid Selection"});
  Part<QToolButton>(panel, "toolButtonClearSearch")->click();
  ASSERT_TRUE(WaitFor([&] { return search->isHidden(); }));

  // The list tree's selection is still "Batman #6", so Yes removes Beta.
  watcher.SetAnswers({QMessageBox::Yes});
  Trigger(panel, "action_RemoveLibrary");
  EXPECT_EQ(Configuration::Instance().GetLibrary("Beta"), nullptr);
  for (const char* tree : {"treeWidgetList", "treeWidgetLibraries", "treeWidgetRecent"})
    EXPECT_EQ(Outline(Tree(panel, tree)), QStringList{"alpha"}) << tree;
  ASSERT_EQ(counts.size(), 1);
  // The new total after removal is 0.
  EXPECT_EQ(counts[0][0].toLongLong(), 0);
  // Five entries remain: ".", "..", the two Batman files and "Empty"; removing a library deletes
  // no file.
  EXPECT_EQ(QDir(root.filePath(QStringLiteral("Beta/Batman"))).count(), 5u) << "files untouched";
  Part<QLineEdit>(panel, "lineEditSearch")->setText(QStringLiteral("a"));
  ASSERT_TRUE(WaitFor([&] { return !search->isHidden(); }));
  // The rebuilt search list no longer holds Beta's comics.
  EXPECT_EQ(search->topLevelItemCount(), 0);
}

TEST_F(LibraryViewContentTest, ExportWritesOneBlockPerLibraryWithComics) {
  MakeTwoLibraries();
  Configure("Gamma", Folder(QStringLiteral("Gamma")));
  Touch(QStringLiteral("Gamma/Akira 002.cbz"));
  LibraryViewContent panel;
  const QString target = root.filePath(QStringLiteral("out/list.txt"));
  QDir().mkpath(root.filePath(QStringLiteral("out")));
  // Each library with comics gets its name, a line of 23 "=" signs, one line per comic and an
  // empty line, all with CRLF endings; alpha has no comics and gets no block. Yes to the path
  // question puts the series folder before each comic.
  const struct {
    QMessageBox::StandardButton includeSeries;
    QString expected;
  } rows[] = {
      {QMessageBox::No, "Beta\r\n=======================\r\nBatman #5\r\nBatman #6\r\nCombat Zone "
                        "#1\r\nSaga #1\r\n\r\nGamma\r\n=======================\r\nAkira "
                        "#2\r\n\r\n"},
      {QMessageBox::Yes, "Beta\r\n=======================\r\nBatman/Batman #5\r\nBatman/Batman "
                         "#6\r\nCombat Zone/Combat Zone #1\r\nSaga/Saga #1\r\n\r\nGamma\r\n"
                         "=======================\r\nAkira/Akira #2\r\n\r\n"},
  };
  for (const auto& row : rows) {
    // The first answer goes to the path question, Ok closes the completion message.
    ModalDialogWatcher watcher({row.includeSeries, QMessageBox::Ok});
    DialogScript script;
    script.paths = QStringList{target};
    watcher.SetDialogHandler([&](QDialog* dialog) { script.Handle(dialog); });
    Trigger(panel, "action_ExportLibraryList");
    EXPECT_EQ(watcher.Titles(),
              (QStringList{"Export Comic List", "Include path", "Export Completed"}));
    EXPECT_EQ(ReadAll(target), row.expected);
    // The export folder is remembered apart from the library folder.
    EXPECT_EQ(QSettings().value(QStringLiteral("InitialExportLibraryDirectory")).toString(),
              root.filePath(QStringLiteral("out")));
    // Deleted so the next row writes a new file.
    QFile::remove(target);
  }
}

TEST_F(LibraryViewContentTest, ExportToAnUnwritableFolderFails) {
  MakeTwoLibraries();
  LibraryViewContent panel;
  // Even the superuser cannot create files in /proc.
  const QString target = QStringLiteral("/proc/quorvanta-comic-list.txt");
  ModalDialogWatcher watcher({QMessageBox::No, QMessageBox::Ok});
  DialogScript script;
  script.paths = QStringList{target};
  watcher.SetDialogHandler([&](QDialog* dialog) { script.Handle(dialog); });
  Trigger(panel, "action_ExportLibraryList");
  EXPECT_EQ(watcher.Titles(), (QStringList{"Export Comic List", "Include path", "Export Failed"}));
  // The folder is remembered even though the file could not be written.
  EXPECT_EQ(QSettings().value(QStringLiteral("InitialExportLibraryDirectory")).toString(),
            QStringLiteral("/proc"));
}

TEST_F(LibraryViewContentTest, NextComicOfASeries) {
  Touch(QStringLiteral("Lib/Mixed/Alpha 001.cbz"));
  Touch(QStringLiteral("Lib/Mixed/Alpha 002.cbz"));
  Touch(QStringLiteral("Lib/Mixed/Omega 001.cbz"));
  // A folder named like a comic, followed by another folder: never an answer.
  Touch(QStringLiteral("Lib/Omega 001/Inner 001.cbz"));
  Touch(QStringLiteral("Lib/Zed/Last 001.cbz"));
  // The same names in a second library whose folder differs only in letter case.
  Touch(QStringLiteral("lib/Mixed/Alpha 001.cbz"));
  Touch(QStringLiteral("lib/Mixed/Alpha 002.cbz"));
  // Each folder is its own library, so every lookup must stay within its own library.
  Configure("One", root.filePath(QStringLiteral("Lib")));
  Configure("Two", root.filePath(QStringLiteral("lib")));
  LibraryViewContent panel;
  // Absolute path below the temporary folder.
  const auto path = [&](const char* relative) { return root.filePath(QLatin1String(relative)); };
  const struct {
    const char* comic;
    QString next;
    bool found;
  } rows[] = {
      {"Lib/Mixed/Alpha 001.cbz", path("Lib/Mixed/Alpha 002.cbz"), true},
      {"lib/Mixed/Alpha 001.cbz", path("lib/Mixed/Alpha 002.cbz"), true},
      // Last of its series: the next file of its folder.
      {"Lib/Mixed/Alpha 002.cbz", path("Lib/Mixed/Omega 001.cbz"), true},
      // Last of its series and of its folder, with a folder of the same name.
      {"Lib/Mixed/Omega 001.cbz", QString(), true},
      {"Elsewhere/Unknown 001.cbz", QString(), false},
  };
  for (const auto& row : rows) {
    // Starts as the opposite of the expected flag, so the check proves the method wrote it.
    bool found = !row.found;
    EXPECT_EQ(panel.NextComicPath(path(row.comic), &found), row.next) << row.comic;
    EXPECT_EQ(found, row.found) << row.comic;
  }
}

TEST_F(LibraryViewContentTest, ActivatingAComicLaunchesIt) {
  MakeTwoLibraries();
  LibraryViewContent panel;
  QTreeWidget* list = Tree(panel, "treeWidgetList");
  // Activating a series item launches nothing; only the Open action on the selected comic does.
  Q_EMIT list->itemActivated(FindItem(list, QStringLiteral("Batman")), 0);
  Select(list, QStringLiteral("Saga #1"));
  Trigger(panel, "action_OpenFile");
  ASSERT_EQ(host.launches.size(), 1u);
  EXPECT_EQ(host.launches[0].first,
            root.filePath(QStringLiteral("Beta/Saga/One/Two/Saga 001.cbr")).toStdString());
  // The one launch gets the comic's full path and -1.
  EXPECT_EQ(host.launches[0].second, -1);
}

TEST_F(LibraryViewContentTest, UnreadableLibraryIsOfferedForRemovalAndLeavesNoItems) {
  MakeTwoLibraries();
  // The folder of "Gone" is never created, so it cannot be read.
  Configure("Gone", root.filePath(QStringLiteral("never-made")));
  // A name that is not UTF-8 must reach its own library, and markup stays text.
  const std::string latin1Name = "Caf\xe9 <b>bold</b>";
  Configuration::Instance().AddLibrary(latin1Name.c_str(),
                                       root.filePath(QStringLiteral("also-missing")).toUtf8());
  {
    // Both libraries fail to load and each question is answered No, so both stay configured.
    ModalDialogWatcher watcher({QMessageBox::No});
    LibraryViewContent panel;
    // Byte-wise order: the name with the byte 0xE9 before "Gone".
    ASSERT_EQ(watcher.Titles(), (QStringList{"Library", "Library"}));
    // The name is shown as text, with its tags left as they are.
    EXPECT_TRUE(watcher.Dialogs()[0].text.contains(QStringLiteral("<b>bold</b>")));
    EXPECT_EQ(watcher.Dialogs()[1].text,
              QStringLiteral("The library 'Gone' could not be read. \n\nDo you want to remove "
                             "it?\n"));
    // Only top-level lines (no leading ".") are kept: the libraries that could not be read have no
    // items in any tree.
    for (const char* tree : {"treeWidgetList", "treeWidgetLibraries", "treeWidgetRecent"})
      EXPECT_EQ(Outline(Tree(panel, tree)).filter(QRegularExpression("^[^.]")),
                (QStringList{"Beta", "alpha"}))
          << tree;
  }
  // At the next start each question is answered Yes, and the message that follows with Ok.
  ModalDialogWatcher watcher(
      {QMessageBox::Yes, QMessageBox::Ok, QMessageBox::Yes, QMessageBox::Ok});
  LibraryViewContent panel;
  EXPECT_EQ(watcher.Titles(), (QStringList{"Library", "Library", "Library", "Library"}));
  EXPECT_EQ(Configuration::Instance().GetLibrary("Gone"), nullptr);
  EXPECT_EQ(Configuration::Instance().GetLibrary(latin1Name.c_str()), nullptr);
  // Only alpha and Beta are left.
  EXPECT_EQ(Configuration::Instance().GetLibraries().size(), 2u);
}

TEST_F(LibraryViewContentTest, LibraryNamedInBytesThatAreNotUtf8IsListedAndRemoved) {
  const std::string name = "Caf\xe9";
  Touch(QStringLiteral("Lib/Saga 001.cbz"));
  Configuration::Instance().AddLibrary(name.c_str(), root.filePath(QStringLiteral("Lib")).toUtf8());
  ModalDialogWatcher watcher({QMessageBox::Yes});
  LibraryViewContent panel;
  // The folder exists, so the library loads and no question is asked.
  EXPECT_TRUE(watcher.Dialogs().empty());
  QTreeWidget* list = Tree(panel, "treeWidgetList");
  ASSERT_EQ(list->topLevelItemCount(), 1);
  // Three lines: the library, the series Saga and Saga #1.
  EXPECT_EQ(Outline(list).size(), 3);

  Select(list, QStringLiteral("Saga #1"));
  Trigger(panel, "action_RemoveLibrary");
  // Only the confirmation is shown; Yes removes the library named in those bytes.
  EXPECT_EQ(watcher.Titles(), QStringList{"Remove Library"});
  EXPECT_TRUE(Configuration::Instance().GetLibraries().empty());
  EXPECT_EQ(list->topLevelItemCount(), 0);
}

TEST_F(LibraryViewContentTest, RefreshRescansRebuildsAndCounts) {
  MakeTwoLibraries();
  LibraryViewContent panel;
  QSignalSpy counts(&panel, &LibraryViewContent::NumberOfComicsChanged);
  // The files change after the panel's scan, so only the refresh can see them.
  Touch(QStringLiteral("alpha/Akira 001.cbz"));
  QFile::remove(root.filePath(QStringLiteral("Beta/Batman/Batman 006.cbz")));

  Part<QToolButton>(panel, "toolButtonRefresh")->click();
  ASSERT_EQ(counts.size(), 1);
  // Four comics: Batman 005, Saga 001, Combat Zone 01 and the new Akira 001.
  EXPECT_EQ(counts[0][0].toLongLong(), 4);
  // Batman 006 is gone, and alpha now lists Akira #1 under its name.
  EXPECT_EQ(
      Outline(Tree(panel, "treeWidgetRecent")),
      (QStringList{"Beta", ".Batman #5", ".Saga #1", ".Combat Zone #1", "alpha", ".Akira #1"}));
  // The flat list is built by the refresh even without a search text, and stays hidden.
  EXPECT_EQ(Tree(panel, "treeWidgetSearch")->topLevelItemCount(), 4);
  EXPECT_TRUE(Tree(panel, "treeWidgetSearch")->isHidden());
  // The processing label is hidden again when the refresh is done.
  EXPECT_TRUE(Part<QLabel>(panel, "lblProcessing")->isHidden());
}

} // namespace
