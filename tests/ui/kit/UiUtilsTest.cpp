// The screen helpers: the boxes they ask for, the checks of typed texts, the
// link opener's refusals, the password form and the business look-ups.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPixmap>
#include <QTest>
#include <QThread>

#include <atomic>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "biz/BusinessManager.h"
#include "inquiry/Texts.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/Raised.h"
#include "tests/support/biz/BizRoot.h"
#include "tests/support/biz/LoginAccount.h"
#include "tests/support/mail/MailRoot.h"
#include "tests/support/standin/StandinServer.h"
#include "tests/support/ui/QtAppFixture.h"
#include "ui/UiTexts.h"
#include "ui/core/Progress.h"
#include "ui/kit/GoodError.h"
#include "ui/kit/QtMainThreadPoster.h"
#include "ui/kit/UiUtils.h"
#include "ui/kit/UrlOpener.h"

namespace orvane::test {
namespace {

using ui::TUiUtils;

// The boxes go to FPresenter, which keeps each request in Requests and replies from Answers, so a
// test can read what would have been shown without a window that waits for a click.
class UiUtilsBoxes : public QtAppTest {};

TEST_F(UiUtilsBoxes, AnErrorWithoutTextStillSaysSomething) {
  // With no error object at all, the text is the general one for an unreachable server.
  TUiUtils::AlertSysErrorMsgDlg(nullptr, ui::elStreamline);
  // This error carries a code but no text of its own, so the message is chosen by the code: the
  // time-out has its own wording.
  TUiUtils::AlertSysErrorMsgDlg(vostra::TError::Make(vostra::ecHttpTimeOut), ui::elStreamline);
  ASSERT_EQ(FPresenter->Requests.size(), 2u);
  EXPECT_EQ(FPresenter->Requests[0].Title, ui::kTitleError);
  EXPECT_EQ(FPresenter->Requests[0].Text, ui::kTextCannotReachServerEllipsis);
  EXPECT_EQ(FPresenter->Requests[0].Type, ui::mtError);
  EXPECT_EQ(FPresenter->Requests[0].Buttons, ui::mbsOK);
  EXPECT_EQ(FPresenter->Requests[1].Text, "无法访问服务器，超时 ！");
}

TEST_F(UiUtilsBoxes, AQuestionFillsItsFormatButNeverItsValues) {
  // The answers are used up in order: Yes for the first question, OK for the second.
  FPresenter->Answers = {ui::mrYes, ui::mrOk};
  EXPECT_EQ(TUiUtils::AlertConfirmationMsgDlg(
                "发现新版本（%s：%s）", fmt::make_printf_args("v2 %1", "%s %d"), ui::mbtYesNO),
            ui::mrYes);
  // A format that does not fit its values is shown as it stands.
  EXPECT_EQ(
      TUiUtils::AlertConfirmationMsgDlg("共 %d 项", fmt::make_printf_args("三"), ui::mbtOKCancel),
      ui::mrOk);
  ASSERT_EQ(FPresenter->Requests.size(), 2u);
  EXPECT_EQ(FPresenter->Requests[0].Title, ui::kTitleConfirmation);
  // The values hold "%1", "%s" and "%d" on purpose. A second formatting pass over the finished
  // text, by printf or by QString::arg, would replace them; here they must come out unchanged.
  EXPECT_EQ(FPresenter->Requests[0].Text, "发现新版本（v2 %1：%s %d）");
  EXPECT_EQ(FPresenter->Requests[0].Buttons, ui::mbsYesNo);
  EXPECT_EQ(FPresenter->Requests[1].Text, "共 %d 项");
  EXPECT_EQ(FPresenter->Requests[1].Buttons, ui::mbsOKCancel);
}

TEST_F(UiUtilsBoxes, TheProcedureRunsOnYesOrOkOnly) {
  // The four answers pair with the four buttons of the loop: Yes and No for the Yes/No boxes, OK
  // and Cancel for the others. Two of them agree, hence two runs.
  FPresenter->Answers = {ui::mrYes, ui::mrNo, ui::mrOk, ui::mrCancel};
  int runs = 0;
  for (auto button : {ui::mbtYesNO, ui::mbtYesNO, ui::mbtOKCancel, ui::mbtOKCancel})
    TUiUtils::AlertConfirmationMsgDlg("继续？", button, [&runs] { ++runs; });
  EXPECT_EQ(runs, 2);
}

TEST_F(UiUtilsBoxes, AnUnknownButtonTypeIsRefusedByEveryQuestion) {
  // The cast makes a button type that the questions do not know. Each form of the call is tried
  // with it: plain, with format values, with a procedure and with a custom title.
  auto bad = static_cast<ui::TMsgButtonType>(2);
  EXPECT_EQ(RaisedText([&] { TUiUtils::AlertConfirmationMsgDlg("?", bad); }),
            ui::kTextDialogTypeError);
  EXPECT_EQ(
      RaisedText([&] { TUiUtils::AlertConfirmationMsgDlg("%s", fmt::make_printf_args("x"), bad); }),
      ui::kTextDialogTypeError);
  EXPECT_EQ(RaisedText([&] { TUiUtils::AlertConfirmationMsgDlg("?", bad, [] {}); }),
            ui::kTextDialogTypeError);
  EXPECT_EQ(
      RaisedText([&] { TUiUtils::AlertCustomMsgDlg("t", "?", ui::mtWarning, bad, ui::mbYes); }),
      ui::kTextDialogTypeError);
  // The refusal comes before the presenter is asked, so not one box has been requested.
  EXPECT_TRUE(FPresenter->Requests.empty());
}

TEST_F(UiUtilsBoxes, ProgressHudWorksOnAWorkerUnderAnUndimmedOverlayInsideTheControl) {
  // The poster carries the completion from the worker to the main thread; the checks on
  // completedOnMain depend on it.
  ui::TProgressQueue::SetMainThreadPoster(std::make_shared<ui::TQtMainThreadPoster>());
  QWidget panel;
  panel.resize(300, 200);
  // A filled white background gives the corner pixel a known colour. It is read before the overlay
  // exists, so that a dimming overlay would show as a difference.
  panel.setAutoFillBackground(true);
  panel.setPalette(QPalette(Qt::white));
  panel.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
  const QColor corner = panel.grab().toImage().pixelColor(2, 2);

  // Holds the worker in its procedure until the overlay has been looked at. Without it the work
  // could end, and the overlay vanish, before the first check.
  std::atomic<bool> release{false};
  std::atomic<bool> onWorker{false};
  bool completedOnMain = false;
  // The call has to return while the worker is still blocked, because release is set further down
  // on this same thread.
  TUiUtils::ProgressHud(
      &panel, "正在加载...",
      [&] {
        onWorker = QThread::currentThread() != panel.thread();
        release.wait(false);
      },
      [&] { completedOnMain = QThread::currentThread() == panel.thread(); });

  // The overlay is looked up among the panel's descendants by object name, which also shows that
  // it lies inside the control and is no window of its own.
  QWidget* root = panel.findChild<QWidget*>("hudRoot");
  ASSERT_TRUE(root);
  EXPECT_TRUE(root->isVisible());
  EXPECT_EQ(panel.findChild<QLabel*>("hudText")->text(), "正在加载...");
  EXPECT_EQ(panel.grab().toImage().pixelColor(2, 2), corner) << "no dimming";

  // The value must change before the notification: a woken waiter compares it again and goes on
  // sleeping while it is still false.
  release = true;
  release.notify_all();
  // qWaitFor runs the event loop while it waits, which lets the posted completion reach the main
  // thread.
  EXPECT_TRUE(QTest::qWaitFor([&] { return completedOnMain; }));
  EXPECT_TRUE(onWorker);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !panel.findChild<QWidget*>("hudRoot"); }));
  // The poster is removed only once no worker is left that could still need it.
  EXPECT_TRUE(QTest::qWaitFor([] { return ui::TProgressQueue::LiveWorkers() == 0; }));
  ui::TProgressQueue::SetMainThreadPoster(nullptr);
}

TEST(UiUtils, PasswordsAreSixToTwentyLettersDigitsOrUnderscores) {
  struct Case {
    const char* Password;
    bool Accepted;
  };
  // The long pair marks the upper limit: up to "7_" there are 20 characters, with the final "8"
  // there are 21. The Chinese word has six characters and "abc١٢٣" has six too, so both fail for
  // their characters and not for their length; a digit has to be an ASCII digit.
  for (const Case& c : {Case{"abc12", false}, Case{"abc123", true},
                        Case{"A_b_C_1_2_3_4_5_6_7_8", false}, Case{"A_b_C_1_2_3_4_5_6_7_", true},
                        Case{"abc-123", false}, Case{"-abc123", false}, Case{"abc 123", false},
                        Case{"密码密码密码", false}, Case{"abc١٢٣", false}, Case{"", false}})
    EXPECT_EQ(TUiUtils::CheckPsd(c.Password), c.Accepted) << c.Password;
}

TEST(UiUtils, AnAddressIsFoundAmongWords) {
  struct Case {
    const char* Text;
    bool Found;
  };
  // The address is searched for within the text and need not be the whole of it. It needs a part
  // before the @ and a domain with a dot, so "anna@example" and "@example.com" both fail.
  for (const Case& c : {Case{"请联系 anna.schmidt@example.de 谢谢", true},
                        Case{"o'brien+sales@mail.example.co.uk", true}, Case{"anna@example", false},
                        Case{"@example.com", false}, Case{"没有地址", false}})
    EXPECT_EQ(TUiUtils::CheckEmail(c.Text), c.Found) << c.Text;
}

TEST(UiUtils, LanguagesAndProductStates) {
  EXPECT_EQ(TUiUtils::LangStrTOLangID("简体中文"), 1);
  EXPECT_EQ(TUiUtils::LangStrTOLangID("阿拉伯语"), 13);
  EXPECT_EQ(TUiUtils::LangStrTOLangID("未知"), ui::kUnknownLanguageId);
  // A real language that the table lacks gets the same id as a meaningless name.
  EXPECT_EQ(TUiUtils::LangStrTOLangID("德语"), ui::kUnknownLanguageId);
  EXPECT_EQ(TUiUtils::LangIdTOLangStr(11), "西班牙语");
  EXPECT_EQ(TUiUtils::LangIdTOLangStr(5), "未知");
  EXPECT_EQ(TUiUtils::GetLangStyleName(6), "Russian");
  // Id 1 is a known language, yet it has no style name; the result is then empty and not the word
  // for unknown.
  EXPECT_EQ(TUiUtils::GetLangStyleName(1), "");

  struct Case {
    int Index;
    const char* Library;
    const char* Store;
  };
  // One index has two wordings, picked by the flag: true for the library, false for the store.
  // Indexes 2 and 8 read the same in both, while 0 and 9 lie outside the table at either end and
  // give the unknown text.
  for (const Case& c : {Case{1, "供货中", "已上架"}, Case{2, "新上架", "新上架"},
                        Case{6, "供货审核中", "上架审核中"}, Case{8, "数据不完整", "数据不完整"},
                        Case{0, "未知", "未知"}, Case{9, "未知", "未知"}}) {
    EXPECT_EQ(TUiUtils::GetProductStatus(c.Index, true), c.Library) << c.Index;
    EXPECT_EQ(TUiUtils::GetProductStatus(c.Index, false), c.Store) << c.Index;
  }
}

TEST(UiUtils, OnlyWebLinksAreOpenedAndRefusalsLogNoQuery) {
  // Takes the links in place of the desktop, so the test starts no browser or mail program.
  auto opener = std::make_shared<RecordingOpener>();
  ui::SetUrlOpener(opener);
  CapturedLog log;
  struct Case {
    const char* Url;
    bool AllowMailto;
    bool Opened;
  };
  for (const Case& c :
       {Case{"https://help.example.com/faq?sso=SECRET1", false, true},
        Case{"HTTP://help.example.com/", false, true}, Case{"mailto:sales@example.com", true, true},
        Case{"mailto:sales@example.com?body=SECRET2", false, false},
        Case{"file:///etc/passwd?SECRET3", false, false},
        Case{"\\\\host\\share\\run.exe", false, false},
        Case{"javascript:alert('SECRET4')", true, false},
        Case{"ftp://x.example/?SECRET5", false, false}, Case{"www.x.com/?SECRET6", false, false},
        Case{"/usr/bin/xterm", false, false}, Case{"https:///nohost", false, false}})
    EXPECT_EQ(TUiUtils::OpenUrl(c.Url, c.AllowMailto), c.Opened) << c.Url;
  ui::SetUrlOpener(nullptr);

  EXPECT_EQ(opener->Opened,
            (std::vector<std::string>{"https://help.example.com/faq?sso=SECRET1",
                                      "http://help.example.com/", "mailto:sales@example.com"}));
  std::string text = log.Text();
  // The refusal still names scheme and host, enough to find the link's origin without its query.
  EXPECT_NE(text.find("scheme 'ftp', host 'x.example'"), std::string::npos) << text;
  // SECRET1 is not in this list because its link was opened and not refused.
  for (const char* secret : {"SECRET2", "SECRET3", "SECRET4", "SECRET5", "SECRET6"})
    EXPECT_EQ(text.find(secret), std::string::npos) << secret;
}

TEST(UiUtils, ThePasswordFormIsTheOneTheServerChecks) {
  MailRoot root;
  std::string token = TUiUtils::EncryDes(StandinServer::DemoPassword);
  EXPECT_EQ(token, StandinServer::Token(StandinServer::DemoPassword));
  EXPECT_EQ(TUiUtils::DecryDes(token), StandinServer::DemoPassword);
  // Latin-1 is kept; wider characters would fold into another password.
  EXPECT_EQ(TUiUtils::DecryDes(TUiUtils::EncryDes("pässwört")), "pässwört");
  EXPECT_EQ(RaisedText([] { TUiUtils::EncryDes("密码1234"); }),
            inquiry::kTextPasswordUnsupportedChar);
}

// The business root over the stand-in with the sample profiles library; the
// icons are pictures, which need the application.
class UiUtilsBusiness : public QtAppTest {
 protected:
  UiUtilsBusiness()
      : FRoot(BizRoot::Servers{FStandin.BusinessUrl(), FStandin.FileUrl(), FStandin.RootUrl()},
              false) {
    // The library is copied in before Start, so the business layer has it from its first look-up.
    std::filesystem::copy_file(ORVANE_TEST_PROFILES_LIBRARY,
                               FRoot.ProgramFolder() / "AppProfilesLibrary.Prof");
    FRoot.Start();
  }

  StandinServer FStandin;
  BizRoot FRoot;
};

TEST_F(UiUtilsBusiness, PlatformNamesAndIcons) {
  // Platform 0 and the unknown 9 share the fallback name for other inquiries.
  EXPECT_EQ(TUiUtils::GetPlatformName(0), "其他询盘");
  EXPECT_EQ(TUiUtils::GetPlatformName(1), "Marbleway");
  EXPECT_EQ(TUiUtils::GetPlatformName(9), "其他询盘");

  QPixmap white = TUiUtils::GetPlatformImage(1, true);
  EXPECT_EQ(white.size(), QSize(16, 16));
  EXPECT_FALSE(TUiUtils::GetPlatformImage(1, false).isNull());
  // A platform without an icon yields a null pixmap and no error, so callers have to test for it.
  EXPECT_TRUE(TUiUtils::GetPlatformImage(2, false).isNull());
  EXPECT_TRUE(TUiUtils::GetPlatformImage(0, true).isNull());
}

TEST_F(UiUtilsBusiness, CustomersAreTheAddressesOfTheAllGroupInListOrder) {
  EXPECT_TRUE(TUiUtils::GetCustomers().empty()) << "nobody logged in yet";
  // The account is saved with the password's token, the form the server compares, and not with the
  // plain password.
  SaveLoginAccount(StandinServer::DemoUserId, StandinServer::Token(StandinServer::DemoPassword));
  std::vector<std::string> emails = TUiUtils::GetCustomers();
  ASSERT_FALSE(emails.empty());
  // The first address is fixed because the list's order is kept; the next check only asks that the
  // other one is somewhere in it.
  EXPECT_EQ(emails.front(), "anna.schmidt@example.de");
  EXPECT_NE(std::find(emails.begin(), emails.end(), "liming@example.cn"), emails.end());
  for (const std::string& email : emails) EXPECT_TRUE(TUiUtils::CheckEmail(email)) << email;
}

TEST_F(UiUtilsBusiness, AClassWithoutRuleHasNone) {
  EXPECT_FALSE(TUiUtils::GetProductRule(nullptr, "no-such-class"));
}

}  // namespace
}  // namespace orvane::test
