// Benchmark "rich text layout": each rich-text fragment filled up to the limits of RichTextLimits
// (the news and a comic's summary take at most such text as markup) set into an 800 x 600
// browser, laid out and painted once, beside the floor of the same characters set as plain text
// into the same browser. Goal: under 1 s each, on the GUI thread.

#include <algorithm>
#include <cstdio>
#include <vector>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QTextBrowser>

#include "tests/support/gui/GuiTestSupport.h"

namespace {

// The median time of three runs of setting `text` into a fresh browser, laying it out and
// painting it.
double LayOut(const QString& text, bool rich) {
  std::vector<double> times;
  for (int run = 0; run < 3; ++run) {
    QTextBrowser browser;
    browser.resize(800, 600);
    QElapsedTimer timer;
    timer.start();
    if (rich)
      browser.setHtml(text);
    else
      browser.setPlainText(text);
    browser.document()->documentLayout()->documentSize();
    browser.grab();
    times.push_back(double(timer.nsecsElapsed()) / 1e6);
  }
  std::sort(times.begin(), times.end());
  return times[1];
}

} // namespace

int main(int argc, char** argv) {
  QuorvantaTest::PrepareBenchmarkEnvironment();
  QApplication app(argc, argv);
  bool met = true;
  for (const QString& fragment : QuorvantaTest::RichTextAtTheLimits()) {
    const double rich = LayOut(fragment, true);
    const double plain = LayOut(fragment, false);
    met = met && rich < 1000;
    std::printf("%-40s %6lld chars: rich text %8.1f ms, floor (as plain text) %7.1f ms, "
                "ratio %6.1f\n",
                fragment.left(40).toUtf8().constData(), static_cast<long long>(fragment.size()),
                rich, plain, rich / plain);
  }
  std::printf("goal under 1 s for each: %s\n", met ? "met" : "MISSED");
  return 0;
}
