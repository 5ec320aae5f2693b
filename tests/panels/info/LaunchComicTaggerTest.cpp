// Handing a comic to the external metadata editor: the first-use explanation and file dialog, the
// start folder, the question for a stored program that is gone, the open-comic question, the
// one-argument start, and the offer to forget a program that does not start. The editor is a
// stand-in script that records its arguments.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

#include "app/common/GuiUtilities.h"
#include "app/settings/Configuration.h"
#include "panels/info/LaunchComicTagger.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/gui/ModalDialogWatcher.h"
#include "tests/support/gui/RecordingComicHost.h"

namespace {

using QuorvantaTest::ModalDialogWatcher;

// Sets an environment variable for the scope; restores the old value (or its absence) after.
class ScopedEnvironment {
public:
  // Records whether the variable was set before overwriting it, because qgetenv returns an empty
  // array both for an unset variable and for one set to empty, and only `had` tells the two apart.
  ScopedEnvironment(const char* name, const QByteArray& value)
      : name(name), had(qEnvironmentVariableIsSet(name)), old(qgetenv(name)) {
    qputenv(name, value);
  }
  // An absent variable is unset again rather than restored as empty, so a later lookup such as
  // PATH or PROGRAMFILES sees the same state as before the scope.
  ~ScopedEnvironment() {
    if (had)
      qputenv(name, old);
    else
      qunsetenv(name);
  }

private:
  // Only the pointer is stored, so the string must outlive the object; every use here passes a
  // string literal.
  const char* name;
  bool had;
  QByteArray old;
};

// Each test gets a temporary folder holding a "program files" folder that PROGRAMFILES points at,
// a recording comic host, and the last file dialog's start folder and filters.
class LaunchComicTaggerTest : public ::testing::Test {
protected:
  // The stored editor path and the settings file are cleared first, so Saved() reports "<no file>"
  // until the code under test writes the file.
  void SetUp() override {
    Configuration::Instance().SetComicTaggerPath("");
    QFile::remove(SettingsFile());
    QDir().mkpath(programFiles());
  }
  // Configuration::Instance() is shared by every test, so the path is cleared again to keep one
  // test's editor from leaking into the next.
  void TearDown() override { Configuration::Instance().SetComicTaggerPath(""); }

  QString Path(const QString& name) const { return folder.filePath(name); }
  QString programFiles() const { return Path(QStringLiteral("program files")); }
  QString Record() const { return Path(QStringLiteral("record")); }

  // A stand-in editor at `path` that writes its argument count and arguments, one a line, to
  // Record().
  QString Editor(const QString& path) const {
    // Creates the parent folders first, so a path such as "Édition tools/comictagger" can be
    // written.
    QDir().mkpath(QFileInfo(path).path());
    QFile script(path);
    EXPECT_TRUE(script.open(QIODevice::WriteOnly));
    // The script writes to Record() plus ".tmp" and then moves it into place, so Recorded(), which
    // waits only for Record() to exist, never reads a half-written file; the first line is the
    // argument count "$#".
    script.write("#!/bin/sh\n{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; "
                 "done; } > '" +
                 Record().toUtf8() + ".tmp' && mv '" + Record().toUtf8() + ".tmp' '" +
                 Record().toUtf8() + "'\n");
    script.close();
    // The owner-execute bit lets the script be started; the last test takes it away again to make
    // the start fail.
    script.setPermissions(script.permissions() | QFile::ExeOwner);
    return path;
  }

  // The lines the stand-in wrote, once it has run; empty when it did not run within a while.
  QStringList Recorded() const {
    // Polls until the record appears; a program that never ran gives an empty list rather than a
    // failed read.
    if (!QuorvantaTest::WaitFor([&] { return QFile::exists(Record()); }))
      return {};
    QFile file(Record());
    file.open(QIODevice::ReadOnly);
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // The output ends with a newline, so splitting "1\n/x.cbz\n" gives ["1", "/x.cbz", ""] and the
    // trailing empty entry is dropped.
    lines.removeLast();
    // Removing the record makes the next launch in the same test wait for fresh output instead of
    // reading this one again.
    QFile::remove(Record());
    return lines;
  }

  static QString SettingsFile() { return GetDataDirectory() + QStringLiteral("Quorvanta.ini"); }
  static QString Stored() { return FromStdString(Configuration::Instance().GetComicTaggerPath()); }
  // The editor path as saved in the personal settings file.
  static QString Saved() {
    QFile file(SettingsFile());
    // "<no file>" and "<no key>" are distinct from "", which means a saved empty path.
    if (!file.open(QIODevice::ReadOnly))
      return QStringLiteral("<no file>");
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
      if (line.startsWith(QLatin1String("ComicTaggerPath=")))
        return line.mid(16);
    return QStringLiteral("<no key>");
  }

  // Makes the watcher answer the file dialog with `choice` (empty: cancel) and note its folder.
  void AnswerFileDialog(ModalDialogWatcher& watcher, const QString& choice) {
    // The handler notes the folder and filters the dialog opened with before answering, so tests
    // can check the start folder even when the dialog is cancelled.
    watcher.SetDialogHandler([this, choice](QDialog* dialog) {
      auto* files = qobject_cast<QFileDialog*>(dialog);
      ASSERT_NE(files, nullptr);
      dialogFolder = files->directory().absolutePath();
      dialogFilters = files->nameFilters();
      if (choice.isEmpty()) {
        files->reject();
        return;
      }
      files->selectFile(choice);
      dialog->accept(); // the file dialog's own accept, which takes the selected file
    });
  }

  QTemporaryDir folder;
  ScopedEnvironment programFilesVariable{"PROGRAMFILES", programFiles().toUtf8()};
  QuorvantaTest::RecordingComicHost host;
  QString dialogFolder;
  QStringList dialogFilters;
};

TEST_F(LaunchComicTaggerTest, FirstUseExplainsAsksForTheProgramSavesItAndStartsIt) {
  const QString editor = Editor(programFiles() + QStringLiteral("/ComicTagger/comictagger"));
  const QString comic = Path(QStringLiteral("Away 001.cbz"));
  ModalDialogWatcher watcher({QMessageBox::Ok});
  AnswerFileDialog(watcher, editor);
  LaunchComicTagger(comic);

  ASSERT_EQ(watcher.Dialogs().size(), 2u);
  const ModalDialogWatcher::Dialog& explanation = watcher.Dialogs()[0];
  EXPECT_EQ(explanation.title, "ComicTagger");
  EXPECT_EQ(explanation.icon, QMessageBox::Information);
  EXPECT_EQ(explanation.buttons, QMessageBox::Ok | QMessageBox::Cancel);
  EXPECT_EQ(explanation.text,
            QStringLiteral("ComicTagger must be installed separately. It can be downloaded from <a "
                           "href=\"%1\">%1</a>.If already installed, click OK to proceed with "
                           "selecting the install location.<br><br>")
                .arg(ComicTaggerUrl()));
  EXPECT_TRUE(ComicTaggerUrl().startsWith("https://"));
  EXPECT_EQ(watcher.Dialogs()[1].title, "Comic Tagger Path");
  // The dialog opens in the ComicTagger folder under PROGRAMFILES, because the editor was created
  // there.
  EXPECT_EQ(dialogFolder, programFiles() + QStringLiteral("/ComicTagger"));
  // The trailing space shows "comictagger" is one whole pattern among several joined filters.
  EXPECT_TRUE(dialogFilters.join(' ').contains(QLatin1String("comictagger ")));

  EXPECT_EQ(Stored(), editor);
  EXPECT_EQ(Saved(), editor);
  EXPECT_EQ(Recorded(), (QStringList{"1", comic}));
}

TEST_F(LaunchComicTaggerTest, DecliningTheExplanationOrTheDialogChangesNothing) {
  Editor(programFiles() + QStringLiteral("/ComicTagger/comictagger"));
  // Cancel stops at the explanation, giving one dialog; Ok reaches the file dialog, which is
  // cancelled, giving two; in neither case is anything stored or saved.
  for (const QMessageBox::StandardButton answer : {QMessageBox::Cancel, QMessageBox::Ok}) {
    ModalDialogWatcher watcher({answer});
    AnswerFileDialog(watcher, QString());
    LaunchComicTagger(Path(QStringLiteral("Away 001.cbz")));
    EXPECT_EQ(watcher.Dialogs().size(), answer == QMessageBox::Ok ? 2u : 1u);
    EXPECT_EQ(Stored(), "");
    EXPECT_EQ(Saved(), "<no file>");
  }
}

TEST_F(LaunchComicTaggerTest,
       DialogStartsInTheEditorFolderThenBesideThePathProgramThenProgramFiles) {
  const QString bin = Path(QStringLiteral("bin"));
  Editor(bin + QStringLiteral("/comictagger"));
  struct Case {
    const char* what;
    bool editorFolder;
    QString path;
    QString expected;
  } cases[] = {
      {"editor folder", true, bin, programFiles() + QStringLiteral("/ComicTagger")},
      {"on PATH", false, Path("empty") + QStringLiteral(":") + bin, bin},
      {"nowhere", false, Path("empty"), programFiles()},
  };
  for (const Case& c : cases) {
    // The ComicTagger folder is removed on each pass, so only the first case has it; there it wins
    // even though bin is also on PATH.
    QDir(programFiles() + QStringLiteral("/ComicTagger")).removeRecursively();
    if (c.editorFolder)
      QDir().mkpath(programFiles() + QStringLiteral("/ComicTagger"));
    ScopedEnvironment path("PATH", c.path.toUtf8());
    EXPECT_EQ(ComicTaggerStartFolder(), c.expected) << c.what;
  }
}

TEST_F(LaunchComicTaggerTest, TheComicArrivesAsTheOnlyArgumentAbsoluteAndUnchanged) {
  const QString editor = Editor(Path(QStringLiteral("Édition tools/comictagger")));
  Configuration::Instance().SetComicTaggerPath(editor.toUtf8().constData());
  const QString oldCurrent = QDir::currentPath();
  // The current folder is the temporary one, so relative names such as "-rf.cbz" are expected to
  // arrive as Path("-rf.cbz").
  QDir::setCurrent(folder.path());
  const struct Case {
    QString given;
    QString expected;
  } cases[] = {
      {Path("My comic 01 (2012).cbz"), Path("My comic 01 (2012).cbz")},
      {Path("Ünïcode – 02 ★.cbr"), Path("Ünïcode – 02 ★.cbr")},
      {"-rf.cbz", Path("-rf.cbz")},
      {"--help", Path("--help")},
      {Path("$(touch pwned) `id` ; \"q\" 'a'.cbz"), Path("$(touch pwned) `id` ; \"q\" 'a'.cbz")},
  };
  ModalDialogWatcher watcher;
  for (const Case& c : cases) {
    LaunchComicTagger(c.given);
    EXPECT_EQ(Recorded(), (QStringList{"1", c.expected})) << c.given.toStdString();
  }
  QDir::setCurrent(oldCurrent);
  EXPECT_TRUE(watcher.Dialogs().empty());
  // No "pwned" file shows that the "$(...)" in the last name was passed as text and not run by a
  // shell.
  EXPECT_FALSE(QFile::exists(Path("pwned")));
}

TEST_F(LaunchComicTaggerTest, AStoredProgramThatIsGoneIsAskedForAgain) {
  const QString gone = Path(QStringLiteral("old/comictagger"));
  const QString editor = Editor(Path(QStringLiteral("new/comictagger")));
  const QString comic = Path(QStringLiteral("Away 001.cbz"));
  Configuration::Instance().SetComicTaggerPath(gone.toUtf8().constData());
  struct Case {
    QMessageBox::StandardButton answer;
    QString choice;
    QString stored;
  } cases[] = {
      {QMessageBox::No, editor, gone},
      {QMessageBox::Yes, QString(), gone},
      {QMessageBox::Yes, editor, editor},
  };
  for (const Case& c : cases) {
    ModalDialogWatcher watcher({c.answer});
    AnswerFileDialog(watcher, c.choice);
    LaunchComicTagger(comic);
    ASSERT_FALSE(watcher.Dialogs().empty());
    EXPECT_EQ(watcher.Dialogs()[0].title, "Not found");
    EXPECT_EQ(watcher.Dialogs()[0].icon, QMessageBox::Warning);
    EXPECT_EQ(watcher.Dialogs()[0].text, "ComicTagger was not found in the previously selected "
                                         "location, select another?\n\n");
    EXPECT_EQ(Stored(), c.stored);
  }
  // dialogFolder comes from the last case's dialog, which opens under PROGRAMFILES rather than the
  // missing program's "old" folder.
  EXPECT_EQ(dialogFolder, programFiles()); // not the folder of the missing program
  EXPECT_EQ(Saved(), editor);
  EXPECT_EQ(Recorded(), (QStringList{"1", comic}));
}

TEST_F(LaunchComicTaggerTest, AnOpenComicMayBeClosedFirstAndIsEditedEitherWay) {
  const QString editor = Editor(Path(QStringLiteral("tools/comictagger")));
  Configuration::Instance().SetComicTaggerPath(editor.toUtf8().constData());
  const QString comic = Path(QStringLiteral("Away 001.cbz"));
  struct Case {
    QString open;
    QMessageBox::StandardButton answer;
    bool asked;
    bool closed;
  } cases[] = {
      {comic, QMessageBox::Yes, true, true},
      {comic, QMessageBox::No, true, false},
      {Path(QStringLiteral("AWAY 001.cbz")), QMessageBox::Yes, false, false}, // another file here
  };
  for (const Case& c : cases) {
    // Each case replaces the host's open comics and clears its closed list, so a close from an
    // earlier case is not counted.
    host.openComics = {c.open};
    host.closed.clear();
    ModalDialogWatcher watcher({c.answer});
    LaunchComicTagger(comic);
    ASSERT_EQ(watcher.Dialogs().size(), c.asked ? 1u : 0u) << c.open.toStdString();
    if (c.asked) {
      EXPECT_EQ(watcher.Dialogs()[0].title, "Comic open");
      EXPECT_EQ(watcher.Dialogs()[0].text,
                "The selected comic is currently open. It may not be able to be edited while "
                "open, would you like to close it?\n\n");
    }
    EXPECT_EQ(host.closed, c.closed ? std::vector<QString>{comic} : std::vector<QString>{});
    EXPECT_EQ(Recorded(), (QStringList{"1", comic})) << c.open.toStdString();
  }
}

TEST_F(LaunchComicTaggerTest, AProgramThatDoesNotStartMayBeForgotten) {
  const QString notExecutable = Path(QStringLiteral("tools/comictagger"));
  Editor(notExecutable);
  // Without the execute bit the start fails, which leads to the offer to forget the path.
  QFile::setPermissions(notExecutable, QFile::ReadOwner | QFile::WriteOwner);
  // No keeps the stored path and Yes clears it; the empty value saved at the end shows that
  // clearing it wrote the settings file.
  for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
    Configuration::Instance().SetComicTaggerPath(notExecutable.toUtf8().constData());
    ModalDialogWatcher watcher({answer});
    LaunchComicTagger(Path(QStringLiteral("Away 001.cbz")));
    ASSERT_EQ(watcher.Dialogs().size(), 1u);
    EXPECT_EQ(watcher.Dialogs()[0].title, "ComicTagger");
    EXPECT_EQ(watcher.Dialogs()[0].icon, QMessageBox::Critical);
    EXPECT_EQ(watcher.Dialogs()[0].text, "ComicTagger could not be launched. Do you want to remove "
                                         "your selected path for ComicTagger?");
    EXPECT_EQ(Stored(), answer == QMessageBox::Yes ? QString() : notExecutable);
  }
  EXPECT_EQ(Saved(), "");
  EXPECT_FALSE(QFile::exists(Record())) << "a program that could not start wrote nothing";
}

} // namespace
