#pragma once

#include <QString>

#include <memory>

class QWidget;

namespace ui {

// Asks the user for a file to open. The program uses Qt's file dialog;
// tests put a recording one in its place.
class IFileChooser {
 public:
  virtual ~IFileChooser() = default;
  // The chosen file's path; empty when the user chose none. aFilter is a Qt
  // name filter ("支持所有图片 (*.png *.jpg)"); empty offers every file.
  virtual QString ChooseOpenFile(QWidget* aParent, const QString& aTitle,
                                 const QString& aFilter) = 0;
};

// Qt's file dialog, opened modally over aParent's window. It starts in the
// folder the user chose from last in this run.
class TQtFileChooser : public IFileChooser {
 public:
  // The dialog's object name, by which tests reach it.
  static constexpr const char* kDialogName = "FileChooserDialog";

  QString ChooseOpenFile(QWidget* aParent, const QString& aTitle, const QString& aFilter) override;

 private:
  QString FLastFolder;
};

// The chooser in use; main thread only.
IFileChooser& FileChooser();
// Puts aChooser in place; nullptr puts Qt's back.
void SetFileChooser(std::shared_ptr<IFileChooser> aChooser);

// Asks the chooser in use for a file and registers it as chosen by the user
// (vostra::TUserFiles), which is what lets it be read and uploaded; empty
// when nothing was chosen or the choice is not an existing regular file.
// Main thread only.
QString ChooseUserFile(QWidget* aParent, const QString& aTitle, const QString& aFilter);

}  // namespace ui
