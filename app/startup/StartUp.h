#pragma once

// The steps of the program's start-up that main calls: translations, the style sheet and the
// hand-over of the command line to an instance that is already running. GUI thread only.

#include <QString>
#include <QStringList>

class QApplication;
class QTranslator;
class SingleApplication;

// Sets the toolkit's image decode limit, for every thread, to the entry cap (MaxEntrySize, in MiB
// of pixels): a 6000 × 9000 scan decodes and a larger image is refused. Call before any image is
// read.
void SetImageDecodeLimit();

// Applies ":/ComicDesktop/style.qss" to the whole application; nothing when it cannot be read.
void LoadStyleSheet(QApplication& app);

// Loads the program's translation "quorvanta_<locale>" from the data directory, else from the
// current directory, installs it when found, and records the outcome in LoadedTranslationPath
// and AppTranslationLoaded.
void LoadAppTranslation(QTranslator& translator, QApplication& app, const QString& locale);

// The second-instance message: every argument made absolute against `currentFolder` (an empty
// one stays empty) and followed by "**".
QString ForwardedMessage(const QStringList& arguments, const QString& currentFolder);

enum class Forwarding {
  NoneRunning, // this start is the primary instance: it opens its files itself
  HandedOver,  // the running instance took the files (or there were none): end with status 0
  NotAnswered, // the running instance did not answer; said on standard error: end with 1
};

// How long a second start waits for the running instance to answer: 5000 ms, or the positive
// number of milliseconds in QUORVANTA_ANSWER_TIMEOUT_MS (the tests shorten the wait with it).
int AnswerTimeoutMs();

// Hands the message of the arguments after the program name (nothing when there are none) to
// the running instance, waiting at most AnswerTimeoutMs(). When it does not answer and has ended
// meanwhile, this start takes over as the primary instance (NoneRunning).
Forwarding ForwardToRunningInstance(SingleApplication& app);
