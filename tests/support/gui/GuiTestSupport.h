#pragma once

// Small helpers for the GUI tests: image fixtures made with QImage, and waiting on the event
// loop.

#include <functional>

#include <QByteArray>
#include <QString>
#include <QStringList>

class QProcess;

namespace QuorvantaTest {

// The encoded bytes of a width x height image with a colour gradient, in `format` ("PNG", "JPG",
// "BMP", ...) at `quality` (-1: the writer's default). Fails the test when encoding fails.
QByteArray MakeImageBytes(int width, int height, const char* format, int quality = -1);
// Writes MakeImageBytes to `path`, replacing the file.
void WriteImageFile(const QString& path, int width, int height, const char* format,
                    int quality = -1);

// The header of a BMP image that declares 30000 x 30000 pixels (3.6 GB decoded) and holds none:
// the toolkit's image allocation limit refuses it.
QByteArray OversizedBmpHeader();

// Rich-text fragments filled up to the limits of RichTextLimits (as many pieces as the size or
// the count of elements allows) with the nesting, tables, long words and long lists that cost
// the layout most; every one is allowed.
QStringList RichTextAtTheLimits();

// For a benchmark's main, before its QApplication: the offscreen platform unless one is chosen,
// and no debug lines.
void PrepareBenchmarkEnvironment();

// A row of the page-move tables: from page `start`, `move` should report `page` once through the
// tab's PageChanged, or nothing at all when `page` is -1.
struct PageMove {
  const char* cause;
  int start;
  std::function<void()> move;
  int page;
};

// Processes events until `condition` holds or `timeoutMs` passed; returns the last result. The
// condition is checked after each event and at least every 5 ms, sleeping in between. The
// time-out only ends a wait for an event that never comes: it is long enough for a busy machine,
// and a wait that must not fail before an event never passes a shorter one.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 30000);

// Ends what a start of the program prints on standard error, after the reason, when it takes no
// part in the single-instance hand-over ("... is too long; this window runs on its own."): such a
// start neither answers another nor ends after handing its files over.
extern const QString RunsOnItsOwnTrace;
// Waits until `process`, a start of the program that should hand over, has ended or has said
// RunsOnItsOwnTrace, adding its standard error to `errors`; whether it ended. A test then fails at
// once with the program's reason instead of waiting out its time-out.
bool WaitForHandOver(QProcess& process, QString& errors, int timeoutMs = 30000);

} // namespace QuorvantaTest
