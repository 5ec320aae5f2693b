#pragma once

// For the start-up benchmarks: the time from starting a process to the main window's first
// answer, and the process's peak memory, measured on a child process that starts the window as
// the program does (settings loaded, window made and shown) in its own data and settings folders.
// The child answers from the event loop once the window is shown, then optionally refreshes the
// libraries, and ends at once (no teardown is measured).
//
// A benchmark's main calls RunChildIfAsked first; the parent side prepares a folder with
// PrepareFolder, writes what the start should find into its DataDirectory, and calls Measure.

#include <map>
#include <string>

#include <QString>

namespace QuorvantaTest {

class WindowStartProbe {
public:
  struct Figures {
    double answerMs = 0;      // process start to the window's first answer
    double answerPeakMiB = 0; // peak resident memory until then
    double refreshMs = 0;     // the Refresh command, when asked for
    double refreshPeakMiB = 0;
  };

  // When this process was started by Measure: runs the child and never returns.
  static void RunChildIfAsked(int argc, char** argv);

  // An empty start folder below `base` named `name`; writes a settings file there that lists
  // `libraries` (name to folder).
  static QString PrepareFolder(const QString& base, const QString& name,
                               const std::map<std::string, std::string>& libraries);
  // The folder where the program reads its settings and bookmark files, for a prepared folder.
  static QString DataDirectory(const QString& folder);

  // Starts this program as a child on the prepared folder; with `refresh`, the child also runs
  // the libraries panel's Refresh once after answering. Figures are 0 when the child failed.
  static Figures Measure(const QString& folder, bool refresh);
};

} // namespace QuorvantaTest
