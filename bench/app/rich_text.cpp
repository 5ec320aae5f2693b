// Benchmark "rich text": the layout of the costliest outside rich text that RichTextLimits allows
// (the news fragment, a comic's summary), beside a plain paragraph of the same size. Each fragment
// is built at the limits: tables nested as deep as allowed, filling the size limit, with the most
// elements or the longest words; the benchmark checks that the limits allow it. A layout is what
// the window does at start or at a resize: the markup set on a document and the document laid out
// at a width of 700 pixels. Goal: the costliest under 250 ms.
// Run with QT_QPA_PLATFORM=offscreen when no display is at hand.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QTextDocument>

#include "app/common/RichTextLimits.h"
#include "tests/support/core/BenchmarkPairs.h"
#include "tests/support/gui/GuiTestSupport.h"

namespace {

constexpr int LayoutWidth = 700;
const std::string Floor = "plain paragraph, same size";

QString Word(int length) {
  return QString(length, QLatin1Char('w'));
}

// Tables nested `depth` deep, `cells` cells in a row at each level; every cell holds `text`,
// followed by the next level.
QString NestedTables(int depth, int cells, const QString& text) {
  if (depth == 0)
    return QString();
  const QString cell = QStringLiteral("<td>") + text + NestedTables(depth - 1, cells, text) +
                       QStringLiteral("</td>");
  return QStringLiteral("<table><tr>") + cell.repeated(cells) + QStringLiteral("</tr></table>");
}

// As many copies of `unit` as the size and element limits allow.
QString Filled(const QString& unit) {
  const qsizetype elements = unit.count(QLatin1Char('<')) - unit.count(QStringLiteral("</"));
  const qsizetype byBytes = RichTextLimits::MaxBytes / unit.toUtf8().size();
  const qsizetype byElements = RichTextLimits::MaxElements / std::max<qsizetype>(elements, 1);
  return unit.repeated(std::max<qsizetype>(1, std::min(byBytes, byElements)));
}

struct Fragment {
  std::string name;
  QString markup;
};

std::vector<Fragment> Fragments() {
  const int depth = RichTextLimits::MaxTableNesting;
  const int longest = RichTextLimits::MaxWordLength;
  const QString words = (Word(4) + QLatin1Char(' ')).repeated(50);
  return {
      {"tables, a word per cell", Filled(NestedTables(depth, 3, Word(4) + QLatin1Char(' ')))},
      {"tables, words per cell", Filled(NestedTables(depth, 2, words))},
      {"tables, longest words", Filled(NestedTables(depth, 1, Word(longest)))},
      {"tables, longest word, 3 cells", Filled(NestedTables(depth, 3, Word(longest)))},
      {"most elements, a list", Filled(QStringLiteral("<ul><li>w</li></ul>"))},
      {"deepest divs, longest words",
       Filled(QStringLiteral("<div>").repeated(RichTextLimits::MaxNesting) + Word(longest) +
              QStringLiteral("</div>").repeated(RichTextLimits::MaxNesting))},
  };
}

QString Plain(qsizetype bytes) {
  return QStringLiteral("<p>") + (Word(4) + QLatin1Char(' ')).repeated(bytes / 5);
}

void Layout(benchmark::State& state, const QString& markup) {
  for (auto _ : state) {
    QTextDocument document;
    document.setHtml(markup);
    document.setTextWidth(LayoutWidth);
    benchmark::DoNotOptimize(document.documentLayout()->documentSize());
  }
  state.counters["bytes"] = double(markup.toUtf8().size());
}

} // namespace

int main(int argc, char** argv) {
  QuorvantaTest::PrepareBenchmarkEnvironment();
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  const std::vector<Fragment> fragments = Fragments();
  qsizetype largest = 0;
  for (const Fragment& fragment : fragments) {
    if (!RichTextLimits::Allows(fragment.markup)) {
      std::printf("the limits refuse \"%s\": it does not test them\n", fragment.name.c_str());
      return 1;
    }
    largest = std::max(largest, fragment.markup.toUtf8().size());
  }
  const QString plain = Plain(largest);
  benchmark::RegisterBenchmark(Floor.c_str(), [plain](benchmark::State& state) {
    Layout(state, plain);
  })->Unit(benchmark::kMillisecond);
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const Fragment& fragment : fragments) {
    benchmark::RegisterBenchmark(fragment.name.c_str(), [markup = fragment.markup](
                                                            benchmark::State& state) {
      Layout(state, markup);
    })->Unit(benchmark::kMillisecond);
    pairs.emplace_back(fragment.name, Floor);
  }
  QuorvantaTest::PairReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintPairs(pairs);
  double costliest = 0;
  for (const Fragment& fragment : fragments)
    costliest = std::max(costliest, reporter.times[fragment.name]);
  std::printf("\ncostliest fragment %.1f ms beside the plain paragraph %.1f ms; goal under 250 ms: "
              "%s\n",
              costliest, reporter.times[Floor], costliest < 250 ? "met" : "MISSED");
  benchmark::Shutdown();
}
