// The sign-up window on the real browser engine: the stand-in's page
// submitted to its end, links that lead elsewhere, and addresses that show
// nothing.

#include <gtest/gtest.h>

#include <QApplication>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/FakeHttpServer.h"
#include "tests/support/standin/StandinServer.h"
#include "tests/support/ui/UiDriver.h"
#include "tests/support/ui/WebEngineApp.h"
#include "ui/UiTexts.h"
#include "ui/home/Register.h"
#include "ui/kit/UrlOpener.h"

namespace orvane::test {
namespace {

using namespace std::chrono_literals;

// Drives ui::TFrmRegister::DoneRegister against local pages and checks its result together with
// what two recorders collected: FPresenter the message boxes, FOpener the links handed outside.
// The tests that show a window open it through OpenModal inside a UiDriver script. They keep the
// result in an optional, which stays empty until DoneRegister returns. Widgets and the page are
// touched through OnMain, and WaitUntil bridges the gap until the page or the window has reacted.
// The last test needs no script, because its addresses must be turned down before a window
// appears.
constexpr auto kPageTimeOut = 30s;

class RegisterWebTest : public WebEngineAppTest {
 protected:
  void SetUp() override {
    WebEngineAppTest::SetUp();
    // Set after the base has prepared the application; from here on, links opened outside land in
    // FOpener->Opened.
    ui::SetUrlOpener(FOpener);
  }
  void TearDown() override {
    // The opener is set for the whole process, so it is withdrawn before the base tears down and
    // does not outlast the test.
    ui::SetUrlOpener(nullptr);
    WebEngineAppTest::TearDown();
  }

  // The window's page once its document of that title loaded.
  static QWebEngineView* LoadedView(UiDriver& aUi, const QString& aTitle) {
    // A missing view and a page that did not load in time both give nullptr, so callers need just
    // one assertion.
    auto* view = aUi.Find<QWebEngineView>("EmbeddedWB");
    if (!view) return nullptr;
    // The title serves as the sign of loading, so each page a test waits for needs a title that
    // differs from the one before it.
    const bool loaded = aUi.WaitUntil([&] { return view->title() == aTitle; }, kPageTimeOut);
    return loaded ? view : nullptr;
  }
  static void RunInPage(UiDriver& aUi, QWebEngineView* aView, const QString& aScript) {
    // runJavaScript only hands the script over and does not wait for it to run, so a caller must
    // wait for the script's effect, not for this call.
    aUi.OnMain([&] { aView->page()->runJavaScript(aScript); });
  }
  static bool RegisterWindowShows() {
    // topLevelWidgets also lists hidden windows, so the name alone would not prove that the window
    // shows.
    for (QWidget* window : QApplication::topLevelWidgets())
      if (window->objectName() == "FrmRegister" && window->isVisible()) return true;
    return false;
  }

  // GoogleTest builds a new fixture for each test, so Opened starts empty every time.
  std::shared_ptr<RecordingOpener> FOpener = std::make_shared<RecordingOpener>();
};

TEST_F(RegisterWebTest, TheStandinsPageSubmittedEndsTheSignUp) {
  StandinServer standin;
  const std::string address = standin.RootUrl() + "account/register";
  // Empty means that DoneRegister has not returned; false means that it returned without a
  // sign-up.
  std::optional<bool> done;

  UiDriver::RunScript([&](UiDriver& aUi) {
    QWidget* form = aUi.OpenModal([&] { done = ui::TFrmRegister::DoneRegister(address); });
    // A failed ASSERT leaves only this lambda, not the test, which is why the result is asserted
    // again after the script.
    ASSERT_TRUE(form);
    aUi.OnMain([&] {
      EXPECT_EQ(form->objectName(), "FrmRegister");
      EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
      EXPECT_TRUE(form->windowFlags().testFlag(Qt::FramelessWindowHint));
      EXPECT_FALSE(form->findChild<QWidget*>("btnMin")->isVisible());
    });
    QWebEngineView* view = LoadedView(aUi, QString::fromUtf8("注册"));
    ASSERT_TRUE(view);
    aUi.OnMain([&] {
      auto* panel = form->findChild<QWidget*>("Panel3");
      // The view has the panel's size and sits 5 pixels further right and down: a panel at (10,
      // 20) would put it at (15, 25).
      EXPECT_EQ(view->geometry(), panel->geometry().translated(5, 5));
    });
    RunInPage(aUi, view,
              "document.getElementById('username').value = 'newcomer';"
              "document.getElementById('password').value = 'secret12';"
              "document.getElementById('submit').click();");
    // The script never closes the window, so a value here means that the submitted page itself
    // ended the modal call.
    EXPECT_TRUE(aUi.WaitUntil([&] { return done.has_value(); }, kPageTimeOut));
  });

  ASSERT_TRUE(done.has_value());
  EXPECT_TRUE(*done);
  // Exactly one message is expected, so a second box or an error box beside the success text would
  // fail here.
  ASSERT_EQ(FPresenter->Requests.size(), 1u);
  EXPECT_EQ(FPresenter->Requests[0].Text, ui::kTextRegisterDone);
  EXPECT_EQ(FPresenter->Requests[0].Type, ui::mtInformation);
  EXPECT_TRUE(FOpener->Opened.empty());
}

TEST_F(RegisterWebTest, LinksToOtherHostsOpenOutsideAndThePageStays) {
  FakeHttpServer site;
  site.On("/signup", FakeReply::Html(R"(<!DOCTYPE html><html><head><title>site</title></head><body>
      <a id="away" href="http://elsewhere.example/terms">terms</a>
      <a id="file" href="file:///etc/passwd">file</a>
      <a id="same" href="/signup/step2">next</a>
      </body></html>)"));
  // The second page has its own title so that the move from "site" to "step2" can be waited for.
  site.On("/signup/step2",
          FakeReply::Html("<html><head><title>step2</title></head><body>two</body></html>"));
  std::optional<bool> done;

  UiDriver::RunScript([&](UiDriver& aUi) {
    QWidget* form =
        aUi.OpenModal([&] { done = ui::TFrmRegister::DoneRegister(site.Url("/signup")); });
    ASSERT_TRUE(form);
    QWebEngineView* view = LoadedView(aUi, "site");
    ASSERT_TRUE(view);

    RunInPage(aUi, view, "document.getElementById('away').click();");
    EXPECT_TRUE(aUi.WaitUntil([&] { return !FOpener->Opened.empty(); }, kPageTimeOut));
    // Nothing is expected of this click, so there is nothing to wait for; the exact list of opened
    // links at the end shows that it was not passed on.
    RunInPage(aUi, view, "document.getElementById('file').click();");
    // The page's own address goes on inside the window.
    RunInPage(aUi, view, "document.getElementById('same').click();");
    EXPECT_TRUE(aUi.WaitUntil([&] { return view->title() == "step2"; }, kPageTimeOut));
    EXPECT_EQ(aUi.OnMain([&] { return view->url().toString().toStdString(); }),
              site.Url("/signup/step2"));

    // This sign-up has no end page, so the window is closed by hand to let DoneRegister return.
    aUi.OnMain([&] { form->close(); });
    EXPECT_TRUE(aUi.WaitUntil([&] { return done.has_value(); }));
  });

  // Comparing the whole list proves both that the foreign link was opened once and that neither
  // the file link nor the page's own link went outside.
  EXPECT_EQ(FOpener->Opened, std::vector<std::string>{"http://elsewhere.example/terms"});
  ASSERT_TRUE(done.has_value());
  EXPECT_FALSE(*done) << "closed before the sign-up ended";
  EXPECT_TRUE(FPresenter->Requests.empty());
}

TEST_F(RegisterWebTest, AnAddressThatIsNoWebPageShowsNothing) {
  for (const std::string address : {"", "file:///etc/passwd", "javascript:alert(1)", "http://"}) {
    EXPECT_FALSE(ui::TFrmRegister::DoneRegister(address)) << address;
    EXPECT_FALSE(RegisterWindowShows()) << address;
  }
}

}  // namespace
}  // namespace orvane::test
