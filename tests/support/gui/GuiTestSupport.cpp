/*
 * Fixture and wait helpers for GUI tests. They draw and encode images through QImage, hand-build a
 * BMP header and make rich-text strings sized against RichTextLimits. WaitFor spins the event loop
 * until a condition holds, and WaitForHandOver builds on it to watch a child program. Failures are
 * reported through GoogleTest assertions.
 */
#include "tests/support/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTimer>

#include "app/common/RichTextLimits.h"

namespace QuorvantaTest {

QByteArray MakeImageBytes(int width, int height, const char* format, int quality) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x)
      line[x] = qRgb(x * 255 / width, y * 255 / height, (x + y) % 256);
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // On failure the test is marked failed and the bytes, possibly empty, are still returned.
  EXPECT_TRUE(image.save(&buffer, format, quality)) << "cannot encode " << format;
  return bytes;
}

void WriteImageFile(const QString& path, int width, int height, const char* format, int quality) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  const QByteArray bytes = MakeImageBytes(width, height, format, quality);
  // These ASSERTs end only this helper, not the calling test.
  ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray OversizedBmpHeader() {
  // 54 bytes: a 14-byte file header and a 40-byte info header, with every field not set below left
  // zero, including compression.
  QByteArray header(54, '\0');
  const auto put32 = [&](int offset, quint32 value) {
    for (int i = 0; i < 4; ++i)
      header[offset + i] = char((value >> (8 * i)) & 0xff);
  };
  header[0] = 'B';
  header[1] = 'M';
  // A file size equal to the header alone, so no pixel data follows.
  put32(2, 54);     // file size
  put32(10, 54);    // pixel data offset
  put32(14, 40);    // info header size
  // 30000 x 30000 pixels at 4 bytes each come to 3.6e9 bytes.
  put32(18, 30000); // width
  put32(22, 30000); // height
  header[26] = 1;   // planes
  header[28] = 32;  // bits per pixel
  return header;
}

QStringList RichTextAtTheLimits() {
  constexpr qsizetype Bytes = RichTextLimits::MaxBytes;
  constexpr int Elements = RichTextLimits::MaxElements;
  const auto nested = [](const QString& open, const QString& close, int depth) {
    return open.repeated(depth) + QStringLiteral("x ") + close.repeated(depth);
  };
  const auto fill = [](const QString& piece) {
    // Opening tags are counted as '<' minus "</": "<td>x</td>" gives 2 - 1 = 1, and a count of at
    // least 1 avoids dividing by zero.
    const qsizetype tags = std::max<qsizetype>(1, piece.count(u'<') - piece.count(u"</"));
    // The smaller of what fits in the byte limit, keeping 64 spare, and the element limit per
    // piece less 2, leaving room for wrappers such as "<ul>".
    return piece.repeated(std::min((Bytes - 64) / piece.size(), Elements / tags - 2));
  };
  // Tables nested as deep as allowed, `cells` cells in a row at each level, every cell holding
  // `text` before the next level: the costliest layouts, each level multiplying the cost.
  const std::function<QString(int, int, const QString&)> tables = [&](int depth, int cells,
                                                                      const QString& text) {
    if (depth == 0)
      return QString();
    // Each cell holds the text and then the deeper table, so depth 2 with 3 cells holds 3 x (1 +
    // 3) = 12 copies of the text.
    const QString cell = "<td>" + text + tables(depth - 1, cells, text) + "</td>";
    return "<table><tr>" + cell.repeated(cells) + "</tr></table>";
  };
  const QString longest = QString(RichTextLimits::MaxWordLength, QLatin1Char('w')) + " ";
  constexpr int Tables = RichTextLimits::MaxTableNesting;
  return {
      fill(tables(Tables, 3, longest)),
      fill(tables(Tables, 2, QStringLiteral("word ").repeated(50))),
      fill(tables(Tables, 3, QStringLiteral("w "))),
      fill(nested("<div>", "</div>", RichTextLimits::MaxNesting)),
      fill(nested("<table><tr><td>", "</td></tr></table>", RichTextLimits::MaxTableNesting)),
      fill(longest),
      fill("<p>x"),
      "<ul>" + fill("<li>x"),
      "<table>" + fill("<tr><td>x"),
      fill("<tr><td>x"),
      "<table><tr>" + fill("<td>x"),
      "<ul>" + fill("<li><p>x"),
      "<table><tr>" + fill("<td>x</td>") + "</tr></table>",
      fill("<div/>x"),
  };
}

bool WaitFor(const std::function<bool()>& condition, int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  // Wakes the loop for what no event of this process announces, such as a file or the lock of
  // another process; everything else is checked after the event that may have changed it.
  QTimer tick;
  // Makes WaitForMoreEvents return at least every 5 ms even when no event arrives.
  tick.start(5);
  while (!condition()) {
    // Checked once more after the deadline, so a condition that came true during the last wait
    // still counts.
    if (deadline.hasExpired())
      return condition();
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

const QString RunsOnItsOwnTrace = QStringLiteral("this window runs on its own");

bool WaitForHandOver(QProcess& process, QString& errors, int timeoutMs) {
  WaitFor(
      [&] {
        // Standard error is drained on each check and added to what came before.
        errors += QString::fromUtf8(process.readAllStandardError());
        return process.state() == QProcess::NotRunning || errors.contains(RunsOnItsOwnTrace);
      },
      timeoutMs);
  // True only if the process ended; having printed the trace while still running gives false.
  return process.state() == QProcess::NotRunning;
}

void PrepareBenchmarkEnvironment() {
  // Set only when unset or empty, so an explicit choice is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  // Replaces any logging rules already in the environment.
  qputenv("QT_LOGGING_RULES", "default.debug=false");
}

} // namespace QuorvantaTest
