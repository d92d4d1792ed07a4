// The real program on a real X server: log in as demo, open the settings
// tab, save a new nickname with a picture chosen in the file dialog, save a
// province and city of the company, and try a password the rule refuses.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/standin/StandinServer.h"
#include "tests/support/ui/DemoLogin.h"
#include "tests/support/ui/ProgramSandbox.h"
#include "tests/support/ui/RunOrvane.h"
#include "ui/FormMain.h"
#include "ui/UiTexts.h"
#include "ui/home/FrameHome.h"
#include "ui/kit/FileChooser.h"
#include "ui/kit/RoundImage.h"
#include "ui/kit/TitleBarButton.h"
#include "ui/setting/FrameSetting.h"

namespace orvane::test {
namespace {

QString Q(const char* aText) { return QString::fromUtf8(aText); }

// The user of the stand-in as it holds it now.
standin::TUser StoredUser(ProgramSandbox& aSandbox, const std::string& aUserId) {
  for (const standin::TUser& user : aSandbox.Standin().Server().Snapshot().Users)
    if (user.UserId == aUserId) return user;
  return {};
}

// The picture the program shows for a user without one, at the screen's density.
QImage DefaultHead(const ProgramSandbox& aSandbox, qreal aRatio) {
  const std::filesystem::path skin = aSandbox.ProgramFolder() / "Skin";
  return QImage(
      QString::fromStdString((skin / (aRatio > 1 ? "OHead@2x.png" : "OHead.png")).string()));
}

TEST(SettingE2E, ProfileWithPictureCompanyAndARefusedPassword) {
  if (qgetenv("QT_QPA_PLATFORM") != "xcb" || !std::getenv("DISPLAY"))
    GTEST_SKIP() << "needs an X server";
  ProgramSandbox sandbox;
  const std::filesystem::path picture = sandbox.Home() / "my-head.png";
  {
    QImage image(120, 120, QImage::Format_RGB32);
    image.fill(QColor(0x25, 0x63, 0xEB));
    ASSERT_TRUE(image.save(QString::fromStdString(picture.string()), "PNG"));
  }

  const int code = RunOrvane([&](UiDriver& aUi) {
    ui::TfrmMain* window = StartAsDemo(aUi);
    ASSERT_TRUE(window);

    // The settings tab shows the demo's profile and the default head.
    auto* frame = OpenTab<ui::TFreSetting>(aUi, window, window->BtnSet, ui::TfrmMain::tabSetting);
    ASSERT_TRUE(frame);
    ASSERT_FALSE(aUi.OnMain([&] { return frame->Loading(); }));
    EXPECT_EQ(aUi.OnMain([&] { return frame->EdtName->text(); }), Q("演示用户"));
    EXPECT_EQ(aUi.OnMain([&] { return frame->EdtRealName->text(); }), Q("王晓明"));
    EXPECT_EQ(aUi.OnMain([&] { return frame->EdtEmail->text(); }), Q("demo@orvane.example"));
    const qreal ratio = aUi.OnMain([&] { return frame->devicePixelRatioF(); });
    EXPECT_EQ(aUi.OnMain([&] { return frame->ImgHead->Image(); }), DefaultHead(sandbox, ratio));
    EXPECT_FALSE(aUi.OnMain([&] { return frame->BtnProfileSave->isVisible(); }));
    aUi.Screenshot(window, "profile");

    // A new nickname and a picture chosen in the file dialog.
    // Chinese comes through an input method, which commits the whole text.
    aUi.OnMain([&] {
      frame->EdtName->setFocus();
      frame->EdtName->selectAll();
      frame->EdtName->insert(Q("新的昵称"));
    });
    auto* dialog = qobject_cast<QFileDialog*>(aUi.OpenModal([frame] { frame->ImgHeadClick(); }));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(aUi.OnMain([&] { return dialog->nameFilters(); }),
              QStringList{Q(ui::kFilterHeadPicture)});
    auto* fileName = aUi.OnMain([&] { return dialog->findChild<QLineEdit*>("fileNameEdit"); });
    ASSERT_TRUE(fileName);
    aUi.Type(fileName, QString::fromStdString(picture.string()));
    aUi.Screenshot(dialog, "choose_picture");
    aUi.Key(fileName, Qt::Key_Return);
    ASSERT_TRUE(aUi.WaitUntil([] { return !QApplication::activeModalWidget(); }));
    EXPECT_EQ(aUi.OnMain([&] { return frame->ImgHead->Image().pixelColor(10, 10); }),
              QColor(0x25, 0x63, 0xEB));
    ASSERT_TRUE(aUi.OnMain([&] { return frame->BtnProfileSave->isVisible(); }));
    aUi.Screenshot(window, "profile_changed");
    aUi.Click(frame->BtnProfileSave);
    EXPECT_EQ(aUi.AnswerBox(Q(ui::kTextButtonOk)).Text, Q(ui::kTextSaveSucceeded));
    {
      const standin::TUser user = StoredUser(sandbox, "10001");
      EXPECT_EQ(user.Profile.at("nickName"), "新的昵称");
      EXPECT_EQ(user.Profile.at("imageURL").rfind(sandbox.Standin().RootUrl() + "files/", 0), 0u)
          << user.Profile.at("imageURL");
    }

    // The company's province and city.
    aUi.Click(frame->BtnCompany);
    ASSERT_TRUE(aUi.WaitUntil([&] { return frame->TabControl1->currentIndex() == 1; }));
    EXPECT_EQ(aUi.OnMain([&] { return frame->ComChina->currentIndex(); }), -1)
        << "the demo's province is none of the list";
    aUi.OnMain([&] { frame->ComChina->setCurrentIndex(frame->ComChina->findText(Q("浙江"))); });
    aUi.OnMain([&] { frame->ComCity->setCurrentIndex(frame->ComCity->findText(Q("杭州"))); });
    ASSERT_TRUE(aUi.OnMain([&] { return frame->BtnCompanySave->isVisible(); }));
    aUi.Screenshot(window, "company");
    aUi.Click(frame->BtnCompanySave);
    EXPECT_EQ(aUi.AnswerBox(Q(ui::kTextButtonOk)).Text, Q(ui::kTextSaveSucceeded));
    {
      const standin::TUser user = StoredUser(sandbox, "10001");
      EXPECT_EQ(user.Company.at("province"), "浙江");
      EXPECT_EQ(user.Company.at("city"), "杭州");
      EXPECT_EQ(user.Company.at("natureCompany"), "私营企业");
      EXPECT_EQ(user.Company.at("companyNumber"), "50-99");
    }
    aUi.OnMain([&] { frame->VertScrollBox1->ensureWidgetVisible(frame->ComCount); });
    aUi.Screenshot(window, "company_advanced");

    // A new password the rule refuses.
    aUi.Click(frame->BtnPassword);
    ASSERT_TRUE(aUi.WaitUntil([&] { return frame->TabControl1->currentIndex() == 2; }));
    aUi.Type(frame->EdtRPsd, "demo1234");
    aUi.Type(frame->EdtNPsd, "abc-12");
    aUi.Type(frame->EdtNPsd1, "abc-12");
    QWidget* box = aUi.OpenModal([frame] { frame->BtnConfirmClick(); });
    ASSERT_TRUE(box);
    aUi.Screenshot(window, "password_refused");
    EXPECT_EQ(aUi.AnswerBox(Q(ui::kTextButtonOk)).Text, Q(ui::kTextPasswordRule));
    EXPECT_TRUE(
        sandbox.Standin().Server().RequestsOf("quellinSeverAction!changePassword.action").empty());

    Quit(aUi, window);
  });
  EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace orvane::test
