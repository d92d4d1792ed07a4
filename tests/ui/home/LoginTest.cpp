// The login of the home tab against the stand-in: what is checked before
// anything is sent, what the server receives, and how each answer ends.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "biz/BusinessManager.h"
#include "biz/account/AccountManager.h"
#include "inquiry/Texts.h"
#include "tests/ui/home/HomeFixture.h"
#include "ui/UiTexts.h"
#include "ui/kit/adapter/Tags.h"

namespace orvane::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* kLoginRoute = "quellinSeverAction!login.action";

// One login attempt with its expected end. OpensPanel and SelectsAccount are checked only when
// true; false leaves the point open and does not claim the opposite.
struct LoginCase {
  const char* Name;
  const char* Account;
  const char* Password;
  // Faults of the stand-in before the login.
  std::function<void(standin::TStandin&)> Before;
  std::vector<std::string> Boxes;
  std::size_t Requests;
  bool LoggedIn;
  // The login panel was opened for the box.
  bool OpensPanel;
  // After a refused login the account text is selected for typing again.
  bool SelectsAccount;
};

class LoginTableTest : public HomeTest, public ::testing::WithParamInterface<LoginCase> {};

// Types one pair of account and password, then compares the boxes, the requests received, the
// login state and the message to the mail side. Requests is 0 in the rows that fail the input
// check, which is how a check made too late would show.
TEST_P(LoginTableTest, ChecksSendsAndEndsAsTheAnswerSays) {
  const LoginCase& row = GetParam();
  StartRoots();
  // The faults wait on the login route, which loading the frame does not use with the flags off,
  // so they are still there when the login is sent.
  if (row.Before) row.Before(FStandin->Server());
  MakeFrame();
  ASSERT_TRUE(WaitIdle());

  TypeAndLogin(QString::fromUtf8(row.Account), QString::fromUtf8(row.Password));

  EXPECT_EQ(Boxes(), row.Boxes);
  const auto requests = FStandin->Server().RequestsOf(kLoginRoute);
  ASSERT_EQ(requests.size(), row.Requests);
  // The number of requests is asserted before this loop, so a row that expects four has each of
  // its repeats compared field by field.
  for (const auto& request : requests) {
    // Sent as typed, blanks and all; the password only as its token.
    EXPECT_EQ(request.Fields.at(0),
              std::make_pair(std::string("username"), std::string(row.Account)));
    EXPECT_EQ(request.Fields.at(1),
              std::make_pair(std::string("password"), StandinServer::Token(row.Password)));
  }
  EXPECT_EQ(FHome->Ctrl_GetLogin(), row.LoggedIn);
  // The test does not open the panel itself, so a panel showing now was opened by the failed
  // login.
  if (row.OpensPanel) {
    EXPECT_FALSE(FHome->PanLogin->isHidden());
  }
  if (row.SelectsAccount) {
    EXPECT_EQ(FHome->EdtAccount->selectedText(), QString::fromUtf8(row.Account));
    EXPECT_TRUE(FHome->EdtAccount->hasFocus());
  }
  // The mail side is told once for a login that succeeded and not at all for one that failed.
  EXPECT_EQ(FInitInquiryAccount, row.LoggedIn ? 1 : 0);
}

// The dropped connection row shows the repeats: four drops meet four attempts, and one box follows
// after the last. With three drops the fourth attempt would get its answer. The row with blanks
// around "bob" reaches the server, while an account of blanks alone does not.
const LoginCase kLoginCases[] = {
    {"EmptyAccount", "", "demo1234", nullptr, {ui::kTextInputAccount}, 0, false, true, false},
    {"BlankAccount", " \t ", "demo1234", nullptr, {ui::kTextInputAccount}, 0, false, true, false},
    {"BlankPassword", "demo", "   ", nullptr, {ui::kTextInputPassword}, 0, false, true, false},
    {"PasswordTheCipherCannotTake",
     "demo",
     "pass中",
     nullptr,
     {inquiry::kTextPasswordUnsupportedChar},
     0,
     false,
     true,
     false},
    {"BlanksAroundTheAccountAreSent",
     " bob ",
     "secret12",
     nullptr,
     {ui::kTextWrongAccountOrPassword},
     1,
     false,
     true,
     true},
    {"WrongPassword",
     "demo",
     "wrong-one",
     nullptr,
     {ui::kTextWrongAccountOrPassword},
     1,
     false,
     true,
     true},
    {"ConnectionDroppedOnEveryAttempt",
     "demo",
     "demo1234",
     [](standin::TStandin& aServer) { aServer.DropNext(kLoginRoute, 4); },
     {"无法访问服务器 (80001000) ！"},
     4,
     false,
     false,
     true},
    {"Demo", "demo", "demo1234", nullptr, {}, 1, true, false, false},
};

INSTANTIATE_TEST_SUITE_P(Home, LoginTableTest, ::testing::ValuesIn(kLoginCases),
                         [](const auto& aInfo) { return std::string(aInfo.param.Name); });

// Follows one successful login through its results: the stored account, the card, the closed
// panel, the new meaning of the tile, and an Init that has nothing left to do.
TEST_F(HomeTest, ADemoLoginSavesAccountOneShowsTheCardAndClosesThePanel) {
  StartRoots();
  MakeFrame();
  ASSERT_TRUE(WaitIdle());
  FHome->BtnLoginClick();
  ASSERT_FALSE(FHome->PanLogin->isHidden());

  TypeAndLogin("demo", "demo1234");

  ASSERT_TRUE(FHome->Ctrl_GetLogin());
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(FInitInquiryAccount, 1);
  auto stored = biz::BizAccountManager()->GetAccount(AccountPath());
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->OAccount()->Name, StandinServer::DemoUser);
  EXPECT_EQ(stored->OAccount()->RealId, StandinServer::DemoUserId);
  // The manager's account holds the token although neither flag is on, because the running session
  // needs it.
  EXPECT_EQ(stored->OAccount()->Password, StandinServer::Token(StandinServer::DemoPassword));
  EXPECT_EQ(FHome->UserName->text(), QString::fromUtf8("演示用户"));
  EXPECT_EQ(FHome->UserEmail->text(), QString::fromUtf8(StandinServer::DemoMailAddress));
  EXPECT_EQ(FHome->UserCompany->text(), QString::fromUtf8("杭州维尔莫拉贸易有限公司"));
  EXPECT_TRUE(FHome->LyLogin->isVisible());
  EXPECT_FALSE(FHome->LoginTitle->isVisible());
  ASSERT_TRUE(FHome->RealAccount());
  EXPECT_EQ(FHome->RealAccount()->ORealAccount()->Profile_Nickname, "演示用户");
  // The panel closes by a timer and a slide. Even at 0 ms these need the event loop, so the end is
  // waited for.
  EXPECT_TRUE(QTest::qWaitFor([&] { return FHome->PanLogin->isHidden(); }));

  // Logged in, the tile stands for the settings.
  QObject* clicked = nullptr;
  FHome->SetOnImageClick([&](QObject* aSender) { clicked = aSender; });
  FHome->BtnLoginClick();
  // The same click handler that opened the panel before the login now passes the settings object
  // on, and the panel stays shut.
  EXPECT_EQ(clicked, FHome->SetLogin);
  EXPECT_TRUE(FHome->PanLogin->isHidden());
  // Init while logged in changes nothing and asks nothing.
  FStandin->Server().ClearRequests();
  FHome->Init(AccountPath());
  ASSERT_TRUE(WaitIdle());
  EXPECT_TRUE(FStandin->Server().Requests().empty());
}

TEST_F(HomeTest, WhileALoginWaitsForItsAnswerEnterSendsNothingMore) {
  StartRoots();
  MakeFrame();
  ASSERT_TRUE(WaitIdle());
  // Holds the answer back, so the login stays under way for as long as the test needs. It has to
  // be set before Enter sends the request.
  FStandin->Server().HoldNext(kLoginRoute);
  FHome->BtnLoginClick();
  FHome->EdtAccount->setText("demo");
  FHome->EdtPsd->setText("demo1234");
  QTest::keyClick(FHome->EdtPsd, Qt::Key_Return);
  // Waits until the request has reached the server; the second try then surely falls into a
  // running login.
  ASSERT_TRUE(FStandin->Server().WaitHeld(kLoginRoute, 1, 10s));
  EXPECT_TRUE(FHome->LoginRunning());

  // Tries both ways of starting a login, the key and the button's handler. With the answer held, a
  // second request would raise the count checked after the release.
  QTest::keyClick(FHome->EdtPsd, Qt::Key_Return);
  FHome->BtnLogClick();
  FStandin->Server().Release(kLoginRoute);
  ASSERT_TRUE(WaitIdle());

  EXPECT_EQ(FStandin->Server().RequestsOf(kLoginRoute).size(), 1u);
  EXPECT_TRUE(FHome->Ctrl_GetLogin());
  EXPECT_EQ(FInitInquiryAccount, 1);
}

TEST_F(HomeTest, ThePanelOpensFromTheTileAndGoesBackByButtonOrEscape) {
  StartRoots();
  MakeFrame();
  ASSERT_TRUE(WaitIdle());
  EXPECT_TRUE(FHome->PanLogin->isHidden());

  FHome->Ctrl_OpenLogin();
  EXPECT_FALSE(FHome->PanLogin->isHidden());
  // The fixture sets the slide to 0 ms, so the panel covers the page as soon as it opens.
  EXPECT_EQ(FHome->PanLogin->geometry(), FHome->Page->rect());
  EXPECT_TRUE(FHome->EdtAccount->hasFocus());
  // Enter in the account goes on to the password.
  QTest::keyClick(FHome->EdtAccount, Qt::Key_Return);
  EXPECT_TRUE(FHome->EdtPsd->hasFocus());

  QTest::mouseClick(FHome->BtnBackLogin, Qt::LeftButton);
  EXPECT_TRUE(FHome->PanLogin->isHidden());

  FHome->Ctrl_OpenLogin();
  // Escape is sent to the password edit, not to the panel, so the key has to work from inside the
  // form.
  QTest::keyClick(FHome->EdtPsd, Qt::Key_Escape);
  EXPECT_TRUE(FHome->PanLogin->isHidden());
  EXPECT_TRUE(FStandin->Server().RequestsOf(kLoginRoute).empty());
}

TEST_F(HomeTest, ThePanelSlidesOutOfTheTileOverTheWholePage) {
  StartRoots();
  MakeFrame();
  ASSERT_TRUE(WaitIdle());
  // A slide of real length, watched at its start and end.
  ui::TTimingsScope slide(&ui::TTimings::LoginSlide, 300ms);
  FHome->BtnLoginClick();
  // The part of the page where the slide starts and ends: from kPanelStartLeft to the right edge,
  // and from the top down to kPanelStartBottom above the lower edge.
  const QRect tile(ui::TFreHome::kPanelStartLeft, 0,
                   ui::TFreHome::kPageWidth - ui::TFreHome::kPanelStartLeft,
                   ui::TFreHome::kPageHeight - ui::TFreHome::kPanelStartBottom);
  // Tested with contains, since at the start the panel has to lie within the tile but need not
  // fill it yet.
  EXPECT_TRUE(tile.contains(FHome->PanLogin->geometry()));
  EXPECT_TRUE(QTest::qWaitFor([&] { return FHome->PanLogin->geometry() == FHome->Page->rect(); }));
  FHome->BtnBackLoginClick();
  // Still visible right after the click, because the panel is hidden when the slide back ends and
  // not when it begins.
  EXPECT_FALSE(FHome->PanLogin->isHidden());
  EXPECT_TRUE(QTest::qWaitFor([&] { return FHome->PanLogin->isHidden(); }));
  EXPECT_EQ(FHome->PanLogin->geometry(), tile);
}

TEST_F(HomeTest, TheTilesNameTheirTabs) {
  StartRoots();
  MakeFrame();
  ASSERT_TRUE(WaitIdle());
  std::vector<int> tags;
  // The handler receives the clicked tile itself, and its tag is the number that tells the tiles
  // apart.
  FHome->SetOnImageClick([&](QObject* aSender) { tags.push_back(ui::TTags::Tag(aSender)); });
  for (QAbstractButton* tile : {FHome->Image8, FHome->Image6, FHome->Image4, FHome->Image3})
    QTest::mouseClick(tile, Qt::LeftButton);
  // The tags follow the order of the clicks, so Image8 gives 1, Image6 gives 2, Image4 gives 3 and
  // Image3 gives 4. A tile that reported twice or not at all would change the length of the list.
  EXPECT_EQ(tags, (std::vector<int>{1, 2, 3, 4}));
}

}  // namespace
}  // namespace orvane::test
