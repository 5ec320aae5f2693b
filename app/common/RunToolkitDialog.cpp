/*
 * Builds a file dialog set up like the toolkit's static file functions for the requested kind. It
 * then runs the dialog through RunToolkitDialog, so the settings-store checks happen before it is
 * made and before it is destroyed.
 */
#include "app/common/RunToolkitDialog.h"

#include <QFileDialog>

namespace {

struct FileDialogMode {
  QFileDialog::FileMode files;
  QFileDialog::AcceptMode accept;
  QFileDialog::Options options;
};

// By FileDialogKind, as the static functions set them.
const FileDialogMode Modes[] = {
    {QFileDialog::ExistingFile, QFileDialog::AcceptOpen, {}},
    {QFileDialog::AnyFile, QFileDialog::AcceptSave, {}},
    {QFileDialog::Directory, QFileDialog::AcceptOpen, QFileDialog::ShowDirsOnly},
};

} // namespace

QString ChooseFileName(QWidget* parent, FileDialogKind kind, const QString& caption,
                       const QString& start, const QString& filter) {
  // Modes is indexed by the enum value, so its rows must stay in FileDialogKind order: Open 0,
  // Save 1, Folder 2.
  const FileDialogMode& mode = Modes[static_cast<int>(kind)];
  const auto make = [&] {
    auto dialog = std::make_unique<QFileDialog>(parent, caption, start, filter);
    dialog->setFileMode(mode.files);
    dialog->setOptions(mode.options);
    // Offering only the file scheme keeps choices to local files.
    dialog->setSupportedSchemes({QStringLiteral("file")});
    dialog->setAcceptMode(mode.accept);
    return dialog;
  };
  // value(0) yields an empty text when nothing was selected; value_or does the same for a
  // cancelled dialog.
  return RunToolkitDialog(make,
                          [](const QFileDialog& dialog) { return dialog.selectedFiles().value(0); })
      .value_or(QString());
}
