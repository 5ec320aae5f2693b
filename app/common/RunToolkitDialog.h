#pragma once

// The one way the program shows a dialog of the toolkit's own (file and colour dialogs). The
// toolkit reads its own settings store (QtProject.conf) when such a dialog is made and writes it
// when the dialog is destroyed, and looks at none of the names it opens for that. Here each is
// preceded by the check the program's own stores get (UserSettings::CheckStores): before the
// dialog is made, and again after its event loop has ended and before it is destroyed, as a name
// may have been taken while it ran. When a name cannot be cleared, the toolkit's write goes to the
// session's store like the program's. GUI thread only; eighteen stat calls besides the dialog.

#include <memory>
#include <optional>

#include <QDialog>
#include <QString>

#include "app/common/UserSettings.h"

class QWidget;

// Makes a dialog with `make` (which returns a std::unique_ptr to it), runs it modally, checks the
// names, then destroys it. What `read` took from it when it was accepted; nothing when it was not.
template <class Make, class Read> auto RunToolkitDialog(Make make, Read read) {
  UserSettings::CheckStores();
  const auto dialog = make();
  std::optional<decltype(read(*dialog))> result;
  if (dialog->exec() == QDialog::Accepted)
    result = read(*dialog);
  UserSettings::CheckStores();
  return result;
}

// What a file dialog asks for: a file to open, a name to save to, or a folder.
enum class FileDialogKind { Open, Save, Folder };

// Asks for a local file or folder as the toolkit's static file dialog functions do (the same
// dialog, modes and options), through RunToolkitDialog; `start` is where the dialog opens and
// `filter` its name filters. Empty when the dialog was cancelled.
QString ChooseFileName(QWidget* parent, FileDialogKind kind, const QString& caption,
                       const QString& start, const QString& filter = QString());
