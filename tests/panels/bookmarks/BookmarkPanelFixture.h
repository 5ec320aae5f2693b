#pragma once

// The fixture of the bookmarks panel tests: a bookmark file and store the test writes, a panel
// shown on them whose comic request is answered with `readingComic` and `readingPage`, a
// recording host for launches, and access to the table and buttons by their object names. The
// toolkit's model tester follows every change of each panel's table model; what it finds fails
// the test.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

#include "app/common/GuiUtilities.h"
#include "app/settings/Configuration.h"
#include "core/Bookmark.h"
#include "core/BookmarkCollection.h"
#include "core/Identifiers.h"
#include "panels/bookmarks/BookmarkViewContent.h"
#include "tests/support/gui/MessageRecorder.h"
#include "tests/support/gui/ModalDialogWatcher.h"
#include "tests/support/gui/RecordingComicHost.h"

namespace QuorvantaTest {

// Columns of the table.
enum { IdColumn, ComicColumn, PageColumn, MarkedColumn, DescriptionColumn, NotesColumn };

// The table of a bookmarks panel.
inline QTableView* TableOf(const QWidget& panel) {
  return panel.findChild<QTableView*>(QStringLiteral("tableWidgetMarks"));
}

// A bookmark with the identifier "00000000-0000-4000-8000-0000000000<nn>" (nn two digits).
inline Quorvanta::Bookmark Mark(int nn, const std::string& path, int page,
                                const char* description = "", const char* notes = "",
                                std::int64_t created = 1600000000) {
  char id[40];
  std::snprintf(id, sizeof id, "00000000-0000-4000-8000-0000000000%02d", nn % 100);
  return Quorvanta::Bookmark(Quorvanta::ParseUuid(id), path.c_str(), page, created, description,
                             notes);
}

// Answers the next file dialog by choosing `path`.
inline void ChooseFile(ModalDialogWatcher& watcher, const QString& path) {
  watcher.SetDialogHandler([path](QDialog* dialog) {
    auto* files = qobject_cast<QFileDialog*>(dialog);
    ASSERT_NE(files, nullptr);
    files->selectFile(path);
    dialog->accept();       // QFileDialog::accept, through the public base
    if (files->isVisible()) // the choice was refused
      dialog->reject();
  });
}

class BookmarkPanelFixture : public ::testing::Test {
protected:
  void SetUp() override {
    QSettings().clear();
    Configuration::Instance().RestoreDefaults(true);
    QFile::remove(BookmarkFile());
    QFile::remove(BookmarkFile() + QStringLiteral(".bak"));
    Configuration::Instance().ReloadBookmarks();
  }
  void TearDown() override {
    panel.reset();
    EXPECT_EQ(messages.MessagesStartingWith(QStringLiteral("FAIL! ")).join('\n').toStdString(), "");
    Configuration::Instance().RestoreDefaults(true);
  }

  static QString BookmarkFile() { return GetDataDirectory() + QStringLiteral("Bookmarks.xml"); }

  // Writes the bookmark file and loads the store from it.
  static void WriteStore(const std::vector<Quorvanta::Bookmark>& bookmarks) {
    Quorvanta::BookmarkCollection collection;
    for (const Quorvanta::Bookmark& bookmark : bookmarks)
      collection.Set(bookmark);
    collection.Save(BookmarkFile().toUtf8().constData());
    Configuration::Instance().ReloadBookmarks();
  }
  static QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  static Quorvanta::BookmarkCollection& Store() { return Configuration::Instance().GetBookmarks(); }

  void NewPanel() {
    panel = std::make_unique<BookmarkViewContent>();
    QObject::connect(
        panel.get(), &BookmarkViewContent::ActiveComicRequested, panel.get(),
        [this](QString& comic, int& page) {
          if (!readingComic.isEmpty()) {
            comic = readingComic;
            page = readingPage;
          }
        },
        Qt::DirectConnection);
    panel->resize(900, 400);
    panel->show();
    new QAbstractItemModelTester(Table()->model(),
                                 QAbstractItemModelTester::FailureReportingMode::Warning,
                                 Table()->model());
  }

  QTableView* Table() const { return TableOf(*panel); }
  int RowCount() const { return Table()->model()->rowCount(); }
  QModelIndex Index(int row, int column) const { return Table()->model()->index(row, column); }
  QToolButton* Button(const char* name) const {
    return panel->findChild<QToolButton*>(QLatin1String(name));
  }
  void Click(const char* name) const { Button(name)->click(); }
  QString Cell(int row, int column) const {
    const QModelIndex cell = Index(row, column);
    return cell.isValid() ? cell.data().toString() : QStringLiteral("<none>");
  }
  // Writes into a cell as the cell editor does.
  void SetCell(int row, int column, const QString& text) const {
    Table()->model()->setData(Index(row, column), text);
  }
  // The texts of a column from the top row down.
  QStringList Column(int column) const {
    QStringList texts;
    for (int row = 0; row < RowCount(); ++row)
      texts << Cell(row, column);
    return texts;
  }
  // The open editor of a cell of bookmark `nn`, or null.
  QWidget* EditorOf(int nn, int column) const {
    return Table()->indexWidget(Index(RowOf(nn), column));
  }
  // The identifier text of bookmark `nn`.
  static QString IdOf(int nn) {
    return FromStdString(Quorvanta::UuidToString(Mark(nn, "x", 1).GetIdentifier()));
  }
  int RowOf(int nn) const { return RowOf(IdOf(nn)); }
  int RowOf(const QString& id) const { return Column(IdColumn).indexOf(id); }
  // Selects the Comic cells of the rows of these bookmarks, replacing the selection.
  void SelectMarks(std::initializer_list<int> marks) const {
    Table()->clearSelection();
    for (int nn : marks)
      Table()->selectionModel()->select(Index(RowOf(nn), ComicColumn), QItemSelectionModel::Select);
  }
  // Save and Revert enabled (they follow the dirty flag).
  bool Dirty() const {
    EXPECT_EQ(Button("toolButtonSave")->isEnabled(), Button("toolButtonRevert")->isEnabled());
    return Button("toolButtonSave")->isEnabled();
  }
  // The store's bookmark, or null.
  static const Quorvanta::Bookmark* Stored(int nn) {
    return Store().Find(Mark(nn, "x", 1).GetIdentifier());
  }

  MessageRecorder messages; // the model tester's findings
  QString readingComic;
  int readingPage = -1;
  std::unique_ptr<BookmarkViewContent> panel;
  RecordingComicHost host;
  QTemporaryDir folder;
};

} // namespace QuorvantaTest
