// The file chooser seam: what the user chose is registered as a file of
// this run, anything else is not; and Qt's own dialog opens with the
// caller's title and filter and answers the file it was given.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include <filesystem>
#include <memory>
#include <string>

#include "framework/util/UserFiles.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ui/QtAppFixture.h"
#include "ui/kit/FileChooser.h"

namespace orvane::test {
namespace {

// Answers what it was told to, remembering how it was asked.
class ScriptedChooser : public ui::IFileChooser {
 public:
  explicit ScriptedChooser(QString aAnswer) : FAnswer(std::move(aAnswer)) {}
  QString ChooseOpenFile(QWidget*, const QString& aTitle, const QString& aFilter) override {
    Title = aTitle;
    Filter = aFilter;
    return FAnswer;
  }
  QString Title;
  QString Filter;

 private:
  QString FAnswer;
};

class FileChooserTest : public QtAppTest {
 protected:
  void TearDown() override {
    ui::SetFileChooser(nullptr);
    QtAppTest::TearDown();
  }
  QString Choose(const QString& aAnswer) {
    auto chooser = std::make_shared<ScriptedChooser>(aAnswer);
    ui::SetFileChooser(chooser);
    const QString chosen = ui::ChooseUserFile(nullptr, "title", "filter (*.png)");
    EXPECT_EQ(chooser->Title, "title");
    EXPECT_EQ(chooser->Filter, "filter (*.png)");
    return chosen;
  }
  TempDir FFolder;
};

TEST_F(FileChooserTest, OnlyAnExistingRegularFileTheUserChoseIsRegistered) {
  const std::filesystem::path picture = FFolder / "chosen.png";
  WriteFile(picture, "png");
  const std::string other = (FFolder / "not chosen.png").string();
  WriteFile(other, "png");

  const QString chosen = Choose(QString::fromStdString(picture.string()));
  EXPECT_TRUE(std::filesystem::equivalent(chosen.toStdString(), picture));
  EXPECT_TRUE(vostra::TUserFiles::IsUserFile(chosen.toStdString()));
  EXPECT_FALSE(vostra::TUserFiles::IsUserFile(other));

  // Nothing chosen, a folder, a file that is not there: nothing is taken.
  for (const std::string& answer :
       {std::string(), FFolder.Path().string(), (FFolder / "missing.png").string()}) {
    SCOPED_TRACE(answer);
    EXPECT_TRUE(Choose(QString::fromStdString(answer)).isEmpty());
    EXPECT_FALSE(vostra::TUserFiles::IsUserFile(answer));
  }
}

TEST_F(FileChooserTest, QtsDialogAsksWithTheCallersTitleAndFilter) {
  const std::filesystem::path picture = FFolder / "photo.jpg";
  WriteFile(picture, "jpg");
  QString title;
  QStringList filters;
  // Answers the dialog once it runs its own loop.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->objectName(), ui::TQtFileChooser::kDialogName);
    title = dialog->windowTitle();
    filters = dialog->nameFilters();
    dialog->selectFile(QString::fromStdString(picture.string()));
    static_cast<QDialog*>(dialog)->accept();
  });
  const QString chosen = ui::ChooseUserFile(nullptr, QString::fromUtf8("选择关联产品图片"),
                                            QString::fromUtf8("支持所有图片 (*.png *.jpg)"));
  EXPECT_EQ(title, QString::fromUtf8("选择关联产品图片"));
  EXPECT_EQ(filters, QStringList{QString::fromUtf8("支持所有图片 (*.png *.jpg)")});
  EXPECT_TRUE(std::filesystem::equivalent(chosen.toStdString(), picture));
  EXPECT_TRUE(vostra::TUserFiles::IsUserFile(chosen.toStdString()));
}

}  // namespace
}  // namespace orvane::test
