// The picture frame: pictures fill the slots from the first, the next empty
// slot shows while there is room, deleting moves the later ones forward, the
// frame grows by rows of four and by its error text, and a file that is no
// picture is refused.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/TestEnv.h"
#include "tests/support/ui/QtAppFixture.h"
#include "tests/ui/goods/GoodsTestSupport.h"
#include "ui/UiTexts.h"
#include "ui/goods/AddImage.h"
#include "ui/kit/FileChooser.h"
#include "ui/kit/adapter/Tags.h"

namespace orvane::test {
namespace {

using ui::TFrmAddImage;

class AddImageTest : public QtAppTest {
 protected:
  void SetUp() override {
    QtAppTest::SetUp();
    FChooser = std::make_shared<ScriptedChooser>();
    ui::SetFileChooser(FChooser);
    FFrame = std::make_unique<TFrmAddImage>();
    FFrame->SetMaxImage(5);
  }
  void TearDown() override {
    FFrame.reset();
    ui::SetFileChooser(nullptr);
    QtAppTest::TearDown();
  }

  // Chooses a picture file for the first empty slot, as a click on its "+".
  std::string Add(const std::string& aName) {
    const std::filesystem::path file = FFolder / aName;
    WritePicture(file);
    FChooser->Files.push_back(file);
    for (int i = 0; i < TFrmAddImage::kSlots; ++i) {
      if (FFrame->Pic[i]->isHidden() || FFrame->Ph[i]->isHidden()) continue;
      QTest::mouseClick(FFrame->Ph[i], Qt::LeftButton);
      break;
    }
    return file.string();
  }
  // The visible slots: "+" for an empty one, else the file's name.
  std::vector<std::string> Slots() const {
    std::vector<std::string> shown;
    for (int i = 0; i < TFrmAddImage::kSlots; ++i) {
      if (FFrame->Pic[i]->isHidden()) continue;
      QLabel* image = FFrame->Ctrl_GetImage(i);
      shown.push_back(
          FFrame->Ph[i]->isHidden()
              ? std::filesystem::path(ui::TTags::TagString(image).toStdString()).filename().string()
              : "+");
    }
    return shown;
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> files;
    for (const QString& file : FFrame->Ctrl_GetImageFileList())
      files.push_back(std::filesystem::path(file.toStdString()).filename().string());
    return files;
  }

  TempDir FFolder;
  std::shared_ptr<ScriptedChooser> FChooser;
  std::unique_ptr<TFrmAddImage> FFrame;
};

TEST_F(AddImageTest, PicturesFillTheSlotsAndDeletingMovesTheLaterOnesForward) {
  EXPECT_EQ(Slots(), (std::vector<std::string>{"+"}));
  EXPECT_EQ(FFrame->height(), 100);
  Add("a.png");
  Add("b.jpg");
  Add("c.png");
  EXPECT_EQ(Slots(), (std::vector<std::string>{"a.png", "b.jpg", "c.png", "+"}));
  EXPECT_EQ(FChooser->Titles.front(), QString::fromUtf8(ui::kCaptionChooseProductImage));
  EXPECT_EQ(FChooser->Filters.front(), QString::fromUtf8(ui::kFilterProductImages));
  EXPECT_EQ(FFrame->height(), 100);

  // The second goes: the third moves into its slot, the third slot is empty
  // and the fourth hidden.
  QTest::mouseClick(FFrame->BtnDel[1], Qt::LeftButton);
  EXPECT_EQ(Slots(), (std::vector<std::string>{"a.png", "c.png", "+"}));
  EXPECT_TRUE(FFrame->BtnDel[2]->isHidden());
  EXPECT_TRUE(FFrame->Pic[3]->isHidden());
  EXPECT_FALSE(FFrame->Ctrl_GetImage(3));
  EXPECT_EQ(Files(), (std::vector<std::string>{"a.png", "c.png"}));

  // A click on a picture chooses another for its slot.
  const std::filesystem::path other = FFolder / "d.jpeg";
  WritePicture(other);
  FChooser->Files.push_back(other);
  QTest::mouseClick(FFrame->Im[0], Qt::LeftButton);
  EXPECT_EQ(Files(), (std::vector<std::string>{"d.jpeg", "c.png"}));
}

TEST_F(AddImageTest, TheFrameGrowsByRowsOfFourAndByItsErrorText) {
  for (const char* name : {"1.png", "2.png", "3.png", "4.png"}) Add(name);
  // Four pictures show the fifth slot in a second row.
  EXPECT_EQ(Slots().size(), 5u);
  EXPECT_EQ(FFrame->height(), 200);
  FFrame->SetErrorText("请添加图片", true);
  EXPECT_EQ(FFrame->height(), 220);
  EXPECT_TRUE(FFrame->ErrorText->isVisibleTo(FFrame.get()));
  Add("5.png");
  // The last slot allowed is filled: no empty one follows.
  EXPECT_EQ(Slots(), (std::vector<std::string>{"1.png", "2.png", "3.png", "4.png", "5.png"}));
  QTest::mouseClick(FFrame->BtnDel[0], Qt::LeftButton);
  QTest::mouseClick(FFrame->BtnDel[0], Qt::LeftButton);
  // Fewer than four left: one row again, with the error text.
  EXPECT_EQ(Files(), (std::vector<std::string>{"3.png", "4.png", "5.png"}));
  EXPECT_EQ(FFrame->height(), 120);
  FFrame->SetErrorText(QString(), false);
  EXPECT_EQ(FFrame->height(), 100);
}

TEST_F(AddImageTest, AddressesWaitForTheirPicturesInTheirSlots) {
  FFrame->Ui_UpdateImageList(0, nullptr, "https://img.example/1.png");
  FFrame->Ui_UpdateImageList(1, nullptr, "https://img.example/2.png");
  EXPECT_EQ(FFrame->Ctrl_GetImage(0)->text(), QString::fromUtf8(ui::kTextImageLoading));
  // The first goes before its picture came: the second's picture finds it
  // in the first slot.
  QTest::mouseClick(FFrame->BtnDel[0], Qt::LeftButton);
  QImage picture(8, 8, QImage::Format_RGB32);
  picture.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  FFrame->Ui_SetLoadedImage("https://img.example/2.png",
                            biz::TBitmap::CreateFromBytes(bytes.toStdString()));
  FFrame->Ui_SetLoadedImage("https://img.example/1.png", nullptr);
  EXPECT_FALSE(FFrame->Ctrl_GetImage(0)->pixmap().isNull());
  EXPECT_EQ(FFrame->Ctrl_GetImageFileList(), QStringList{"https://img.example/2.png"});
  // An address whose picture does not come stays, saying so.
  FFrame->Ui_UpdateImageList(1, nullptr, "https://img.example/3.png");
  FFrame->Ui_SetLoadedImage("https://img.example/3.png", nullptr);
  EXPECT_EQ(FFrame->Ctrl_GetImage(1)->text(), QString::fromUtf8(ui::kTextImageNotShown));
  EXPECT_EQ(FFrame->Ctrl_GetImageFileList().size(), 2);
}

TEST_F(AddImageTest, AFileThatIsNoPictureLeavesTheSlotEmpty) {
  const std::filesystem::path broken = FFolder / "broken.png";
  WriteFile(broken, "this is no picture");
  FChooser->Files.push_back(broken);
  QTest::mouseClick(FFrame->Ph[0], Qt::LeftButton);
  ASSERT_EQ(FPresenter->Requests.size(), 1u);
  EXPECT_EQ(FPresenter->Requests[0].Text, ui::kTextImageUnreadable);
  EXPECT_EQ(Slots(), (std::vector<std::string>{"+"}));
  EXPECT_TRUE(FFrame->Ctrl_GetImageFileList().isEmpty());
  // Nothing chosen changes nothing either.
  QTest::mouseClick(FFrame->Ph[0], Qt::LeftButton);
  EXPECT_EQ(Slots(), (std::vector<std::string>{"+"}));
}

}  // namespace
}  // namespace orvane::test
