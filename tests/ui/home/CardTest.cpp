// The user's card after a login, against a business server of the test's
// own: the head picture from the user's address, the name's fall-backs, and
// a user that cannot be fetched.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/FakeHttpServer.h"
#include "tests/ui/home/HomeFixture.h"
#include "ui/UiTexts.h"
#include "ui/kit/RoundImage.h"
#include "ui/kit/Skin.h"

namespace orvane::test {
namespace {

constexpr const char* kUserId = "77";

struct UserTexts {
  std::string Nickname;
  std::string ChineseName;
  std::string Account;
  std::string ImageUrl;
};

// The card's texts come from three objects of the reply: account, profile and company. Email and
// company are fixed, so the tests can compare them with known values.
std::string UserReply(const UserTexts& aUser) {
  nlohmann::json reply = {
      {"result", true},
      {"user", {{"account", aUser.Account}}},
      {"userProfile",
       {{"nickName", aUser.Nickname},
        {"chineseName", aUser.ChineseName},
        {"email", "card@orvane.example"},
        {"imageURL", aUser.ImageUrl}}},
      {"userCompany", {{"companyName", "卡片贸易公司"}}},
  };
  return reply.dump();
}

// Encodes in memory for the fake server. PNG keeps the pixels exactly, which lets a test compare
// the shown picture with the one it drew.
QByteArray Png(const QImage& aImage) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  aImage.save(&buffer, "PNG");
  return bytes;
}

// QImages of different formats compare unequal even when they look alike, so both sides are
// converted first.
QImage Argb(const QImage& aImage) { return aImage.convertToFormat(QImage::Format_ARGB32); }

class CardTest : public HomeTest {
 protected:
  void SetUp() override {
    HomeTest::SetUp();
    const std::string base = FServer.BaseUrl() + "/";
    StartRoots({.Business = BizRoot::Servers{base, base, base}, .WithoutStandin = true});
    // The replies are set before MakeFrame and before any login, so that a request finds its
    // answer ready.
    FServer.On("/quellinSeverAction!login.action",
               FakeReply::Json(nlohmann::json{{"result", true}, {"userId", kUserId}}.dump()));
    FServer.On("/quellinSeverAction!getPlatformInfo.action",
               FakeReply::Json(R"({"result": true, "data": []})"));
    MakeFrame();
    ASSERT_TRUE(WaitIdle());
    // Starts from no message boxes, so that a later look at Boxes concerns the test's own steps.
    ASSERT_EQ(Boxes(), std::vector<std::string>{});
  }

  void LogInAs(const UserTexts& aUser) {
    // Set before the login, which fetches the user. A later call replaces the reply, so one test
    // can log in several users in turn.
    FServer.On("/quellinSeverAction!getUserInfo.action", FakeReply::Json(UserReply(aUser)));
    TypeAndLogin("card", "card1234");
    ASSERT_TRUE(FHome->Ctrl_GetLogin());
  }

  FakeHttpServer FServer;
};

TEST_F(CardTest, TheHeadComesFromTheUsersPictureAndGoesWithTheLogout) {
  QImage head(40, 40, QImage::Format_ARGB32);
  head.fill(QColor(0x12, 0x80, 0xE0));
  // The yellow corner makes the picture uneven, so a turned or mirrored one would not compare
  // equal.
  QPainter(&head).fillRect(0, 0, 20, 20, Qt::yellow);
  FServer.On("/pictures/head.png", FakeReply::Bytes(Png(head).toStdString(), "image/png"));

  LogInAs({"卡片", "", "card", FServer.Url("/pictures/head.png")});

  EXPECT_EQ(FServer.Count("/pictures/head.png"), 1u);
  EXPECT_EQ(Argb(FHome->ImgHead->Image()), Argb(head));
  EXPECT_EQ(FHome->ImgHead->XRadius(), ui::TFreHome::kHeadRadius);
  EXPECT_EQ(FHome->UserEmail->text(), "card@orvane.example");
  EXPECT_EQ(FHome->UserCompany->text(), QString::fromUtf8("卡片贸易公司"));

  FHome->BtnUnloginClick();
  // Drawn at the size and pixel ratio of ImgHead, as a picture of another size would not compare
  // equal.
  const QImage defaultHead =
      ui::TSkin::Pixmap(ui::kDefaultHeadPicture, FHome->ImgHead->size(), FHome->devicePixelRatioF())
          .toImage();
  // Two null images are equal, so without this check a missing default picture would pass.
  ASSERT_FALSE(defaultHead.isNull());
  EXPECT_EQ(FHome->ImgHead->Image(), defaultHead);
}

TEST_F(CardTest, ABlankPictureAddressShowsTheDefaultHead) {
  // Spaces alone count as no address.
  LogInAs({"卡片", "", "card", "   "});
  EXPECT_EQ(FServer.Count("/pictures/head.png"), 0u);
  EXPECT_EQ(
      FHome->ImgHead->Image(),
      ui::TSkin::Pixmap(ui::kDefaultHeadPicture, FHome->ImgHead->size(), FHome->devicePixelRatioF())
          .toImage());
}

// The order is nickname, Chinese name, account. A nickname of a space and a tab is passed over for
// 中文名, and with all three empty the name stays empty.
TEST_F(CardTest, TheNameIsTheFirstThatIsNotBlank) {
  struct NameCase {
    UserTexts User;
    const char* Shown;
  };
  const NameCase cases[] = {
      {{"昵称", "中文名", "acc"}, "昵称"},
      {{" \t", "中文名", "acc"}, "中文名"},
      {{"", "  ", "acc"}, "acc"},
      {{"", "", ""}, ""},
  };
  for (const NameCase& row : cases) {
    LogInAs(row.User);
    EXPECT_EQ(FHome->UserName->text(), QString::fromUtf8(row.Shown)) << row.Shown;
    // Logs out so that the next case can log in again.
    FHome->BtnUnloginClick();
  }
}

TEST_F(CardTest, AUserThatCannotBeFetchedLeavesAnEmptyCardAndTheLoginStands) {
  // Only the request for the user fails. The login itself still gets the good reply from SetUp, so
  // it has to stand without a message box.
  FServer.On("/quellinSeverAction!getUserInfo.action", FakeReply::Text(500, "down"));
  TypeAndLogin("card", "card1234");

  EXPECT_TRUE(FHome->Ctrl_GetLogin());
  EXPECT_EQ(Boxes(), std::vector<std::string>{});
  EXPECT_EQ(FInitInquiryAccount, 1);
  EXPECT_FALSE(FHome->RealAccount());
  for (QLabel* text : {FHome->UserName, FHome->UserEmail, FHome->UserCompany})
    EXPECT_TRUE(text->text().isEmpty());
  // The empty card still offers the way out.
  EXPECT_TRUE(FHome->LyLogin->isVisible());
  EXPECT_TRUE(FHome->BtnUnlogin->isVisible());
}

}  // namespace
}  // namespace orvane::test
