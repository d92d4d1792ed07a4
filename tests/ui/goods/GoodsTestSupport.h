#pragma once

#include <QString>
#include <QStringList>

#include <deque>
#include <filesystem>
#include <string>

#include "ui/kit/FileChooser.h"

namespace orvane::test {

// Answers the file chooser with the files it is given, one per question
// (then nothing), and counts the questions.
class ScriptedChooser : public ui::IFileChooser {
 public:
  QString ChooseOpenFile(QWidget*, const QString& aTitle, const QString& aFilter) override {
    Titles << aTitle;
    Filters << aFilter;
    if (Files.empty()) return {};
    QString file = QString::fromStdString(Files.front().string());
    Files.pop_front();
    return file;
  }

  std::deque<std::filesystem::path> Files;
  QStringList Titles;
  QStringList Filters;
};

// A picture file of aWidth x aHeight pixels in one colour, in the format of
// its extension.
void WritePicture(const std::filesystem::path& aFile, int aWidth = 40, int aHeight = 30);

}  // namespace orvane::test
