// Benchmark "bookmarks panel": the panel filling its table from a store of 20,000 bookmarks (made,
// shown and painted once, the rows in sight sized), beside BookmarkCollection::Load of the same
// file in the same run, and one edit of a Description cell in the filled table (its cell change,
// the dirty flag and the pass over the rows in sight), which must answer within 100 ms. Also an
// edit in a table beside a bookmark with texts of 4 MB, against the same edit beside an ordinary
// bookmark (goal: under 1 s). Each
// iteration fills and loads one after the other, so that a change of load on the machine weighs
// on both figures alike; the medians are compared.
//
// Then the window's start with a bookmark file of 20,000 and of 200,000 bookmarks, each in a fresh
// process (median of three), beside the start with 6 bookmarks and BookmarkCollection::Load of
// the same file. Goal: 20,000 bookmarks add at most 0.3 s to the start.
//
// The program's data and settings folders point into a temporary folder for the run.

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>

#include "app/common/GuiUtilities.h"
#include "app/settings/Configuration.h"
#include "core/Bookmark.h"
#include "core/BookmarkCollection.h"
#include "panels/bookmarks/BookmarkViewContent.h"
#include "tests/support/gui/WindowStartProbe.h"

namespace {

constexpr int BookmarkCount = 20000;
std::string storePath;

// A bookmark file of `count` bookmarks of a collection at `path`.
void WriteStore(const std::string& path, int count) {
  Quorvanta::BookmarkCollection store;
  for (int i = 0; i < count; ++i) {
    const std::string path = "/home/reader/Comics/Series " + std::to_string(i % 250) + "/Series " +
                             std::to_string(i % 250) + " " + std::to_string(i / 250 + 1) +
                             " (2019).cbz";
    const std::string description =
        i % 3 ? "" : "A page worth finding again, number " + std::to_string(i);
    store.Set(
        Quorvanta::Bookmark(path.c_str(), 1 + i % 40, description.c_str(), i % 5 ? "" : "a note"));
  }
  store.Save(path.c_str());
}

double Milliseconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
}

// Makes, shows and paints a panel on the store; the time until it was painted.
double FillPanel(std::unique_ptr<BookmarkViewContent>& panel) {
  panel.reset();
  const auto start = std::chrono::steady_clock::now();
  panel = std::make_unique<BookmarkViewContent>();
  panel->resize(1200, 500);
  panel->show();
  QApplication::processEvents();
  panel->repaint();
  return Milliseconds(start);
}

double LoadFloor(const std::string& path = storePath) {
  const auto start = std::chrono::steady_clock::now();
  Quorvanta::BookmarkCollection collection;
  collection.Load(path.c_str());
  benchmark::DoNotOptimize(collection.GetAll().size());
  return Milliseconds(start);
}

QAbstractItemModel* TableModel(const BookmarkViewContent& panel) {
  return panel.findChild<QTableView*>(QStringLiteral("tableWidgetMarks"))->model();
}

double EditCell(BookmarkViewContent& panel, int edit) {
  QAbstractItemModel* table = TableModel(panel);
  const auto start = std::chrono::steady_clock::now();
  table->setData(table->index(edit % 20, 4), QStringLiteral("typed text %1").arg(edit));
  QApplication::processEvents();
  panel.repaint();
  return Milliseconds(start);
}

void BookmarksPanelBesideLoad(benchmark::State& state) {
  Configuration::Instance().ReloadBookmarks();
  std::vector<double> fills, loads, edits;
  std::unique_ptr<BookmarkViewContent> panel;
  for (auto _ : state) {
    fills.push_back(FillPanel(panel));
    loads.push_back(LoadFloor());
    for (int edit = 0; edit < 5; ++edit)
      edits.push_back(EditCell(*panel, edit));
  }
  const double fill = Median(fills);
  const double load = Median(loads);
  const double edit = Median(edits);
  const double worstEdit = *std::max_element(edits.begin(), edits.end());
  state.counters["fill_ms"] = fill;
  state.counters["load_ms"] = load;
  state.counters["ratio"] = fill / load;
  state.counters["edit_ms"] = edit;
  std::printf("\n%-40s %11s %11s %7s\n", "operation (medians)", "measured ms", "floor ms", "ratio");
  std::printf("%-40s %11.1f %11.1f %7.2f   (expected within 3)\n", "fill 20,000 rows beside Load",
              fill, load, fill / load);
  std::printf("%-40s %11.2f %11.1f %7.3f   (worst %.2f ms; limit 100 ms)\n",
              "edit one cell of 20,000 rows", edit, 100.0, edit / 100.0, worstEdit);
}

BENCHMARK(BookmarksPanelBesideLoad)->Iterations(7)->Unit(benchmark::kMillisecond)->UseRealTime();

// A store of two bookmarks, the first with a description and a note of `textBytes` bytes each.
void WriteTwoBookmarks(size_t textBytes) {
  const std::string text = QStringLiteral("word ").repeated(qsizetype(textBytes / 5)).toStdString();
  Quorvanta::BookmarkCollection store;
  store.Set(Quorvanta::Bookmark("/c/A 001.cbz", 1, text.c_str(), text.c_str()));
  store.Set(Quorvanta::Bookmark("/c/B 001.cbz", 1, "", ""));
  store.Save(storePath.c_str());
  Configuration::Instance().ReloadBookmarks();
}

// The median of five edits of the ordinary bookmark's description in a panel on the store just
// written.
double MedianEdit() {
  std::unique_ptr<BookmarkViewContent> panel;
  FillPanel(panel);
  std::vector<double> edits;
  for (int edit = 0; edit < 5; ++edit) {
    QAbstractItemModel* table = TableModel(*panel);
    const auto start = std::chrono::steady_clock::now();
    for (int row = 0; row < table->rowCount(); ++row)
      if (table->index(row, 4).data().toString().size() < 100)
        table->setData(table->index(row, 4), QStringLiteral("typed text %1").arg(edit));
    QApplication::processEvents();
    panel->repaint();
    edits.push_back(Milliseconds(start));
  }
  return Median(edits);
}

// An edit beside a bookmark whose texts are 4 MB each, against the same edit beside an
// ordinary bookmark; only the start of such a text is laid out.
void EditBesideHugeTexts(benchmark::State& state) {
  double huge = 0;
  double ordinary = 0;
  for (auto _ : state) {
    WriteTwoBookmarks(4 << 20);
    huge = MedianEdit();
    WriteTwoBookmarks(20);
    ordinary = MedianEdit();
  }
  WriteStore(storePath, BookmarkCount);
  state.counters["edit_ms"] = huge;
  std::printf("\n%-40s %11.2f %11.2f %7.2f   (goal under 1 s)\n",
              "edit beside 4 MB texts (floor: ordinary)", huge, ordinary, huge / ordinary);
}

BENCHMARK(EditBesideHugeTexts)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

using QuorvantaTest::WindowStartProbe;

// The median of three starts of the window with a bookmark file of `count` bookmarks, and the
// best of three loads of that file.
std::pair<double, double> StartWithBookmarks(const QString& base, int count) {
  const QString folder =
      WindowStartProbe::PrepareFolder(base, QStringLiteral("marks-%1").arg(count), {});
  const std::string file =
      (WindowStartProbe::DataDirectory(folder) + QStringLiteral("Bookmarks.xml")).toStdString();
  WriteStore(file, count);
  std::vector<double> starts;
  double load = 1e12;
  for (int run = 0; run < 3; ++run) {
    starts.push_back(WindowStartProbe::Measure(folder, false).answerMs);
    load = std::min(load, LoadFloor(file));
  }
  return {Median(starts), load};
}

void MeasureStarts() {
  QTemporaryDir base;
  const auto [six, sixLoad] = StartWithBookmarks(base.path(), 6);
  std::printf("\nwindow start, each in a fresh process (median of 3); with 6 bookmarks %.0f ms\n",
              six);
  for (const int count : {20000, 200000}) {
    const auto [start, load] = StartWithBookmarks(base.path(), count);
    std::printf("%7d bookmarks: start %6.0f ms, adds %6.0f ms beside 6 (goal for 20,000: 300 "
                "ms: %s); BookmarkCollection::Load %6.0f ms, added / Load %5.2f\n",
                count, start, start - six,
                count != 20000       ? "-"
                : start - six <= 300 ? "met"
                                     : "MISSED",
                load, (start - six) / load);
  }
}

} // namespace

int main(int argc, char** argv) {
  WindowStartProbe::RunChildIfAsked(argc, argv);
  QTemporaryDir folder;
  setenv("XDG_DATA_HOME", (folder.path() + "/data").toUtf8().constData(), 1);
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path() + "/config");
  QApplication app(argc, argv);
  storePath = (GetDataDirectory() + QStringLiteral("Bookmarks.xml")).toStdString();
  WriteStore(storePath, BookmarkCount);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  MeasureStarts();
  return 0;
}
