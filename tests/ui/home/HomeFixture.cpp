#include "tests/ui/home/HomeFixture.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <chrono>
#include <filesystem>

#include "biz/BusinessManager.h"
#include "biz/account/AccountManager.h"
#include "biz/config/ConfigManager.h"
#include "biz/typ/ResType.h"
#include "framework/util/IniFile.h"
#include "ui/MessageDispatcher.h"
#include "ui/core/Progress.h"
#include "ui/kit/QtMainThreadPoster.h"
#include "ui/kit/UrlOpener.h"

namespace orvane::test {

using namespace std::chrono_literals;

void HomeTest::SetUp() {
  QtAppTest::SetUp();
  // Tests close and destroy their window while the application object goes on, so the last window
  // must not end it.
  FApp->setQuitOnLastWindowClosed(false);
  ui::TProgressQueue::SetMainThreadPoster(std::make_shared<ui::TQtMainThreadPoster>());
  FOpener = std::make_shared<RecordingOpener>();
  ui::SetUrlOpener(FOpener);
  FTimings.Set(&ui::TTimings::LoginSlide, 0ms)
      .Set(&ui::TTimings::CounterHover, 0ms)
      .Set(&ui::TTimings::LoginPanelClose, 0ms);
}

void HomeTest::TearDown() {
  // Waits first, so that no worker is left to report to a frame that the next line destroys
  // together with its window.
  EXPECT_TRUE(WaitIdle());
  FWindow.reset();
  FHome = nullptr;
  ui::SetUrlOpener(nullptr);
  ui::TProgressQueue::SetMainThreadPoster(nullptr);
  QtAppTest::TearDown();
}

void HomeTest::StartRoots(Setup aSetup) {
  if (!aSetup.WithoutStandin)
    FStandin = aSetup.SeedText ? std::make_unique<StandinServer>(*aSetup.SeedText)
                               : std::make_unique<StandinServer>();
  MailRoot::Options options;
  options.StartBusiness = true;
  options.ProgramConfig = aSetup.ProgramConfig;
  if (aSetup.Business)
    options.Business = aSetup.Business;
  else if (FStandin)
    options.Business =
        BizRoot::Servers{FStandin->BusinessUrl(), FStandin->FileUrl(), FStandin->RootUrl()};
  if (FStandin) options.ServiceUrl = FStandin->MailServiceUrl();
  FRoot = std::make_unique<MailRoot>(std::move(options));
  InstallSkin(FRoot->Biz().ProgramFolder());
}

ui::TFreHome* HomeTest::MakeFrame(bool aInit) {
  FWindow = std::make_unique<QWidget>();
  auto* layout = new QVBoxLayout(FWindow.get());
  layout->setContentsMargins(0, 0, 0, 0);
  FDispatcher = new ui::TMessageDispatcher(FWindow.get());
  FDispatcher->Register<ui::TWindowMessageId::WM_InitInquiryAccount>(
      [this](const ui::TNoPayload&) { ++FInitInquiryAccount; });
  FHome = new ui::TFreHome(FWindow.get(), FDispatcher);
  layout->addWidget(FHome);
  FWindow->resize(ui::TFreBase::kDesignWidth, ui::TFreBase::kDesignHeight);
  FWindow->show();
  // The tests look at keyboard focus, which a widget has only in an active window.
  FWindow->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(FWindow.get()));
  if (aInit) FHome->Init(AccountPath());
  return FHome;
}

bool HomeTest::WaitIdle() {
  // Polls while events are processed, so completions posted to the main thread can run. It gives
  // false when the default time of qWaitFor passes first.
  return QTest::qWaitFor([] {
    return !QApplication::activeModalWidget() && ui::TProgressQueue::LiveWorkers() == 0 &&
           ui::TProgressQueue::PendingCompletions() == 0;
  });
}

void HomeTest::TypeAndLogin(const QString& aAccount, const QString& aPassword) {
  FHome->EdtAccount->setText(aAccount);
  FHome->EdtPsd->setText(aPassword);
  QTest::keyClick(FHome->EdtPsd, Qt::Key_Return);
  EXPECT_TRUE(WaitIdle());
}

std::vector<std::string> HomeTest::Boxes() const {
  std::vector<std::string> texts;
  for (const ui::TMessageBoxRequest& request : FPresenter->Requests) texts.push_back(request.Text);
  return texts;
}

vostra::IResPath HomeTest::AccountPath() const {
  return biz::BizAccountManager()->AccountFolderPath()->Append(
      vostra::MakeRef<vostra::TResId>(biz::ResType_Account, "1"));
}

std::optional<std::string> HomeTest::StoredPassword() const {
  // Opened read-only and anew for each call, so the result is what has been committed to the file
  // by then.
  SQLite::Database db((FRoot->Biz().DataFolder() / "AppData.db3").string(), SQLite::OPEN_READONLY);
  SQLite::Statement query(db, "SELECT Password FROM Account WHERE Id = ?");
  query.bind(1, "1");
  if (!query.executeStep()) return std::nullopt;
  return query.getColumn(0).getString();
}

std::string HomeTest::LogonValue(const char* aKey) const {
  vostra::TIniFile ini(FRoot->Biz().DataFolder() / "AppConfig.Ini");
  return ini.ReadString("Logon", aKey, "");
}

void HomeTest::SaveStoredAccount(const std::string& aName, const std::string& aToken) {
  auto* config = biz::BizConfigManager();
  const bool keep = config->KeepUserAndPassword();
  // A save with both flags off would drop the token, so the keep flag is on for this save and gets
  // its old value back afterwards.
  config->SetKeepUserAndPassword(true);
  auto account = biz::TAccountManager::CreateAccount();
  account->OAccount()->Name = aName;
  account->OAccount()->Password = aToken;
  account->OAccount()->RealId = StandinServer::DemoUserId;
  EXPECT_TRUE(biz::BizAccountManager()->SaveAccount(AccountPath(), account));
  config->SetKeepUserAndPassword(keep);
}

}  // namespace orvane::test
