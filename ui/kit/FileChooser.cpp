/*
 * Lets the user pick a file through a replaceable chooser and registers the choice. ChooseUserFile
 * asks the current chooser, makes the path absolute and passes it on if TUserFiles accepts it.
 */
#include "ui/kit/FileChooser.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "framework/log/Log.h"
#include "framework/util/UserFiles.h"

namespace ui {

namespace {

std::shared_ptr<IFileChooser>& CurrentChooser() {
  // Made on first use, so Qt's dialog is the chooser until another is set.
  static std::shared_ptr<IFileChooser> chooser = std::make_shared<TQtFileChooser>();
  return chooser;
}

}  // namespace

QString TQtFileChooser::ChooseOpenFile(QWidget* aParent, const QString& aTitle,
                                       const QString& aFilter) {
  QFileDialog dialog(aParent ? aParent->window() : nullptr, aTitle, FLastFolder, aFilter);
  dialog.setObjectName(kDialogName);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (dialog.exec() != QDialog::Accepted) return {};
  const QString chosen = dialog.selectedFiles().value(0);
  // A cancelled dialog leaves the remembered folder as it was.
  if (!chosen.isEmpty()) FLastFolder = QFileInfo(chosen).absolutePath();
  return chosen;
}

IFileChooser& FileChooser() { return *CurrentChooser(); }

void SetFileChooser(std::shared_ptr<IFileChooser> aChooser) {
  // The pointer is never left empty, which FileChooser() relies on when it dereferences it.
  CurrentChooser() = aChooser ? std::move(aChooser) : std::make_shared<TQtFileChooser>();
}

QString ChooseUserFile(QWidget* aParent, const QString& aTitle, const QString& aFilter) {
  // Held while the dialog runs: a test may put another chooser in place.
  const std::shared_ptr<IFileChooser> chooser = CurrentChooser();
  const QString chosen = chooser->ChooseOpenFile(aParent, aTitle, aFilter);
  if (chosen.isEmpty()) return {};
  const QString path = QDir::toNativeSeparators(QFileInfo(chosen).absoluteFilePath());
  // The path registered is the very one returned, so callers should use it unchanged.
  if (!vostra::TUserFiles::Add(path.toStdString())) {
    vostra::TLog::O(vostra::lolWorn, "chosen file not taken: it is no existing regular file");
    return {};
  }
  return path;
}

}  // namespace ui
