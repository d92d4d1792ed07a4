#include "tests/support/ui/TabFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "biz/BusinessManager.h"
#include "biz/account/AccountManager.h"
#include "biz/typ/ResType.h"
#include "framework/typ/ResId.h"
#include "tests/support/biz/LoginAccount.h"
#include "ui/core/Progress.h"
#include "ui/kit/FrameBase.h"
#include "ui/kit/QtMainThreadPoster.h"

namespace orvane::test {

namespace fs = std::filesystem;

void TabTest::StartOver(const char* aSeedFile, const std::string& aProgramConfig) {
  // Closing the last window would otherwise ask the application to quit while a test still goes
  // on.
  FApp->setQuitOnLastWindowClosed(false);
  ui::TProgressQueue::SetMainThreadPoster(std::make_shared<ui::TQtMainThreadPoster>());

  std::ifstream file(fs::path(ORVANE_SOURCE_DIR) / "tests/data/standin" / aSeedFile);
  std::ostringstream seed;
  seed << file.rdbuf();
  // A file that cannot be opened also yields an empty string, so a missing seed stops here, before
  // any server or manager exists.
  if (seed.str().empty()) throw std::runtime_error(std::string(aSeedFile) + " not read");
  FStandin = std::make_unique<StandinServer>(seed.str());
  MailRoot::Options options;
  options.StartBusiness = true;
  options.Business =
      BizRoot::Servers{FStandin->BusinessUrl(), FStandin->FileUrl(), FStandin->RootUrl()};
  options.ServiceUrl = FStandin->MailServiceUrl();
  options.ProgramConfig = aProgramConfig;
  FRoot = std::make_unique<MailRoot>(std::move(options));
  InstallSkin(FRoot->Biz().ProgramFolder());
}

void TabTest::TearDown() {
  // FStandin is still null when StartOver threw or was never called.
  if (FStandin) FStandin->Server().ReleaseAll();
  EXPECT_TRUE(WaitIdle());
  // Users go before what they use: the window, the managers, then the server whose URLs the
  // managers were given.
  FWindow.reset();
  FRoot.reset();
  FStandin.reset();
  ui::TProgressQueue::SetMainThreadPoster(nullptr);
  QtAppTest::TearDown();
}

void TabTest::ShowWindow() {
  FWindow->resize(ui::TFreBase::kDesignWidth, ui::TFreBase::kDesignHeight);
  FWindow->show();
  FWindow->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(FWindow.get()));
}

// qWaitFor handles events between checks, so completions posted to the main thread can run; false
// once its default time is up.
bool TabTest::WaitIdle() {
  return QTest::qWaitFor([] {
    return !QApplication::activeModalWidget() && ui::TProgressQueue::LiveWorkers() == 0 &&
           ui::TProgressQueue::PendingCompletions() == 0;
  });
}

void TabTest::Login(const std::string& aUserId, const std::string& aPassword) {
  SaveLoginAccount(aUserId, StandinServer::Token(aPassword));
}

vostra::IResPath TabTest::AccountPath() const {
  return biz::BizAccountManager()->AccountFolderPath()->Append(
      vostra::MakeRef<vostra::TResId>(biz::ResType_Account, "1"));
}

void TabTest::ClickAndWait(QAbstractButton* aButton) {
  QTest::mouseClick(aButton, Qt::LeftButton);
  EXPECT_TRUE(WaitIdle());
}

std::vector<std::string> TabTest::Boxes() const {
  std::vector<std::string> texts;
  for (const ui::TMessageBoxRequest& request : FPresenter->Requests) texts.push_back(request.Text);
  return texts;
}

std::string TabTest::LastBox() const {
  return FPresenter->Requests.empty() ? std::string() : FPresenter->Requests.back().Text;
}

std::vector<standin::TRecordedRequest> TabTest::Sent(const char* aRoute) const {
  return FStandin->Server().RequestsOf(aRoute);
}

// The bracketed texts keep a missing request and a missing field apart from an empty value.
std::string TabTest::LastField(const char* aRoute, const std::string& aName) const {
  const auto sent = Sent(aRoute);
  if (sent.empty()) return "<no request>";
  for (const auto& [name, value] : sent.back().Fields)
    if (name == aName) return value;
  return "<no field>";
}

}  // namespace orvane::test
