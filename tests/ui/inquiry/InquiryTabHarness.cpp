#include "tests/ui/inquiry/InquiryTabHarness.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <utility>

#include "framework/core/Types.h"
#include "inquiry/account/AccountManager.h"
#include "inquiry/config/ConfigManager.h"
#include "inquiry/data/SQLiteDatabase.h"
#include "inquiry/data/SQLiteQueryEx.h"
#include "inquiry/inquiry/InquiryManager.h"
#include "tests/support/biz/LoginAccount.h"
#include "ui/core/Progress.h"
#include "ui/kit/FrameBase.h"
#include "ui/kit/QtMainThreadPoster.h"
#include "ui/kit/UrlOpener.h"

namespace orvane::test {

namespace fs = std::filesystem;
using inquiry::InquiryManager;
using inquiry::TRcResId;
using inquiry::TRcResPath;
using vostra::Ref;

// A file that cannot be opened yields an empty string, not an error.
std::string InquiryTabHarness::InquiryTabSeed() {
  std::ifstream file(fs::path(ORVANE_SOURCE_DIR) / "tests/data/standin/inquiry-tab.json");
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

void InquiryTabHarness::Start(const std::string& aUserId, Options aOptions) {
  // A seed that is present but empty still counts as given; only a missing one selects the demo
  // seed.
  FStandin = aOptions.SeedText ? std::make_unique<StandinServer>(std::move(*aOptions.SeedText))
                               : std::make_unique<StandinServer>();
  MailRoot::Options options;
  // The start is made by hand further down, once the library and the skin lie in the program
  // folder, which is known only after the root exists.
  options.StartEngine = false;
  options.Business =
      BizRoot::Servers{FStandin->BusinessUrl(), FStandin->FileUrl(), FStandin->RootUrl()};
  options.ServiceUrl = FStandin->MailServiceUrl();
  options.ProgramConfig =
      "[QuellinServer]\nFileManagerServerUrl=" + FStandin->FileManagerHost() + "\n";
  FRoot = std::make_unique<MailRoot>(std::move(options));
  // Platform kinds and their pictures come from the sample library beside
  // the program; the pictures of Skin/ and the style sheet too.
  const fs::path program = FRoot->Biz().ProgramFolder();
  // Without overwrite_existing the copy would throw if the folder already held a library.
  fs::copy_file(ORVANE_TEST_PROFILES_LIBRARY, program / "AppProfilesLibrary.Prof",
                fs::copy_options::overwrite_existing);
  // Calling an empty std::function throws, so a caller without a skin is let through here.
  if (aOptions.InstallSkin) aOptions.InstallSkin(program);
  FRoot->Start();
  FRoot->Biz().Start();
  // Any id other than the newbie's gets the demo user's password and mail account.
  const bool newbie = aUserId == StandinServer::NewbieUserId;
  const std::string password = newbie ? StandinServer::NewbiePassword : StandinServer::DemoPassword;
  FAccount = SaveLoginAccount(aUserId, StandinServer::Token(password));
  // The engine's jobs act for the logged-in user.
  inquiry::ConfigManager()->SetAccountPath(FAccount);
  // The mail account of the user, as the login makes it.
  auto* accounts = inquiry::AccountManager();
  FPath = accounts->GetAccountResPath(newbie ? "newbie" : "demo");
  // Only a missing account is made, so one that is already stored keeps its settings. The newbie's
  // is saved without a mail address.
  if (!accounts->AccountExistsByResPath(FPath.get())) {
    auto account = accounts->CreateNewAccount(FPath->Last()->Id());
    if (!newbie) account->SetEmail(StandinServer::DemoMailAddress);
    accounts->SaveAccount(account.get());
  }
  inquiry::ConfigManager()->SetAccountResPath(FPath.get());
}

// Held answers are released first, since a worker waiting for one would keep WaitIdle busy until
// its timeout. A test may call this itself before TearDown does so again: FStandin is then null
// and the resets do nothing.
void InquiryTabHarness::Finish() {
  if (FStandin) FStandin->Server().ReleaseAll();
  WaitIdle();
  FWindow.reset();
  // The window owned the frame and deleted it, so the pointer is only cleared.
  FFrame = nullptr;
  FRoot.reset();
  FStandin.reset();
}

void InquiryTabHarness::Save(const std::string& aKind, const std::string& aBuyer,
                             const std::string& aTitle, bool aSeen, int aMinutes,
                             const std::string& aTarTitle) {
  auto record = inquiry::TInquiryManager::CreateInquiry();
  record->SetMessageType(2);
  record->SetPlatformType(aKind);
  record->SetBuyer(aBuyer);
  record->SetMessageTitle(aTitle);
  record->SetTarMessageTitle(aTarTitle);
  record->SetSeenFlag(aSeen);
  // aMinutes of 90 gives hour 9 + 1 and minute 30, so 10:30. It must stay below 900, where the
  // hour would reach 24.
  record->SetDate(vostra::TDateTime::Encode({2026, 3, 7, 9 + aMinutes / 60, aMinutes % 60, 0, 0}));
  InquiryManager()->SaveInquiry(FPath.get(), record.get());
}

void InquiryTabHarness::SaveSample() {
  Save("1", "Li Wei <li@x.example>", "Quote for headphones", false, 0);
  Save("1", "Li Wei <li@x.example>", "Second question", true, 30, "第二个问题");
  Save("1", "Lily Chen <lily@x.example>", "Samples of cables", true, 60);
  Save("2", "notice@platform.example", "Platform notice", false, 90);
}

// Writes straight into the account's database with one prepared insert instead of going through
// the manager. Start must have run, as FPath names the folder.
void InquiryTabHarness::SaveMany(const std::string& aKind, int aBuyers, int aEach) {
  inquiry::TSQLiteDatabase db(FRoot->AccountsFolder() / FPath->Last()->Id() / "Account.db");
  db.BeginTransaction();
  inquiry::TSQLiteQueryEx insert(
      db,
      "insert into [CloudInquiry]([Id], [PlatformType], [Buyer], [MessageTitle], "
      "[TarMessageTitle], [SrcContent], [TarContent], [SeenFlag], [DeleteFlag], [MessageType], "
      "[State], [Date], [CreateTime]) values(?, ?, ?, ?, '', '', '', 0, 0, 2, 1, ?, ?)");
  for (int buyer = 0; buyer < aBuyers; ++buyer) {
    char name[32];
    // Four padded digits make the order of the addresses that of the numbers, up to 10,000 buyers.
    std::snprintf(name, sizeof name, "buyer%04d", buyer);
    for (int each = 0; each < aEach; ++each) {
      // The id is built from kind, buyer and number, as in "MANY-1-buyer0007-1", so a second call
      // for the same kind would repeat ids.
      const std::string id = "MANY-" + aKind + "-" + name + "-" + std::to_string(each);
      // Buyer 7's inquiry 1 gets 46000.00070001. Dates rise within a buyer and stay below the next
      // buyer's while aEach is at most 10,000.
      const double date = 46000.0 + buyer / 10'000.0 + each / 100'000'000.0;
      insert.BindStr(1, id);
      insert.BindStr(2, aKind);
      insert.BindStr(3, std::string(name) + "@many.example");
      insert.BindStr(4, "Inquiry " + std::string(name) + "-" + std::to_string(each));
      insert.BindDouble(5, date);
      insert.BindDouble(6, date);
      insert.Exec();
    }
  }
  db.Commit();
}

ui::TFreInquiryInfo* InquiryTabHarness::Open(ui::TMessageDispatcher* aMsgSys) {
  FWindow = std::make_unique<QWidget>();
  auto* layout = new QVBoxLayout(FWindow.get());
  layout->setContentsMargins(0, 0, 0, 0);
  FFrame = new ui::TFreInquiryInfo(FWindow.get(), aMsgSys);
  layout->addWidget(FFrame);
  FWindow->resize(ui::TFreBase::kDesignWidth, ui::TFreBase::kDesignHeight);
  FWindow->show();
  // The window is exposed before Init, so the tab loads its lists at its real size.
  EXPECT_TRUE(QTest::qWaitForWindowExposed(FWindow.get()));
  FFrame->Init(FAccount);
  EXPECT_TRUE(WaitIdle());
  return FFrame;
}

// qWaitFor keeps the event loop running, so posted completions can arrive meanwhile. They are
// counted apart from workers because a worker may be done while its result still waits. An open
// modal box makes this time out and return false.
bool InquiryTabHarness::WaitIdle() {
  return QTest::qWaitFor([] {
    return !QApplication::activeModalWidget() && ui::TProgressQueue::LiveWorkers() == 0 &&
           ui::TProgressQueue::PendingCompletions() == 0;
  });
}

// Null for a row out of range, a row without a widget, as in long lists away from the view, or a
// missing label.
QLabel* InquiryTabHarness::Element(QListWidget* aList, int aRow, const char* aName) {
  QListWidgetItem* item = aList->item(aRow);
  QWidget* widget = item ? aList->itemWidget(item) : nullptr;
  return widget ? widget->findChild<QLabel*>(QLatin1String(aName)) : nullptr;
}

QStringList InquiryTabHarness::Texts(QListWidget* aList, const char* aName) {
  QStringList texts;
  for (int row = 0; row < aList->count(); ++row) {
    QLabel* label = Element(aList, row, aName);
    // The placeholder keeps one text per row, so positions still match the list.
    texts << (label ? label->text() : QStringLiteral("<none>"));
  }
  return texts;
}

QStringList InquiryTabHarness::Counts() const {
  QStringList counts;
  for (int row = 0; row < FFrame->lbPlatform->count(); ++row) {
    if (FFrame->lbPlatform->item(row)->isHidden()) continue;
    QLabel* count = Element(FFrame->lbPlatform, row, "TextCount");
    counts << (count && !count->isHidden() ? count->text() : QString());
  }
  return counts;
}

int InquiryTabHarness::PlatformRow(const std::string& aKind) const {
  return FFrame->Ctrl_FindPlatFormIndex(
      FPath->Append(TRcResId::Create(inquiry::rtPlatform, aKind).get()).get());
}

Ref<TRcResPath> InquiryTabHarness::InquiryOf(const std::string& aCloudId) const {
  const auto record = InquiryManager()->GetInquiryByCloudMessageid(FPath.get(), aCloudId);
  return record ? FPath->Append(record->ResId()) : nullptr;
}

// Only the last parts of the paths are compared. An inquiry not stored yet ends the loop at once
// and gives -1.
int InquiryTabHarness::InquiryRow(const std::string& aCloudId) const {
  const Ref<TRcResPath> wanted = InquiryOf(aCloudId);
  for (int row = 0; wanted && row < FFrame->lbMailDetail->count(); ++row) {
    const Ref<TRcResPath> path = FFrame->InquiryPath(row);
    if (path && path->Last()->Equals(wanted->Last())) return row;
  }
  return -1;
}

void InquiryTab::SetUp() {
  QtAppTest::SetUp();
  // Closing the test's window must not end the application's event loop.
  FApp->setQuitOnLastWindowClosed(false);
  ui::TProgressQueue::SetMainThreadPoster(std::make_shared<ui::TQtMainThreadPoster>());
  FOpener = std::make_shared<RecordingOpener>();
  ui::SetUrlOpener(FOpener);
}

// The tab goes while poster and opener are still set, and the application goes last because the
// widgets need it.
void InquiryTab::TearDown() {
  EXPECT_TRUE(WaitIdle());
  Finish();
  ui::SetUrlOpener(nullptr);
  ui::TProgressQueue::SetMainThreadPoster(nullptr);
  QtAppTest::TearDown();
}

void InquiryTab::Start(const std::string& aUserId, std::optional<std::string> aSeed) {
  InquiryTabHarness::Start(
      aUserId, {std::move(aSeed), [this](const fs::path& aProgram) { InstallSkin(aProgram); }});
}

// Tests compare this before and after an action to see how often the tab asked the service.
std::size_t InquiryTab::StoreRequests() const {
  return FStandin->Server().RequestsOf("platform!getPlatformList.action").size();
}

}  // namespace orvane::test
