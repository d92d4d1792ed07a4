// The inquiry tab over the real managers against an in-process stand-in:
// platforms with their counts, buyers, a buyer's inquiries, the search.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <chrono>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "biz/inner/Hooks.h"
#include "inquiry/account/AccountManager.h"
#include "inquiry/config/ConfigManager.h"
#include "inquiry/inquiry/InquiryManager.h"
#include "tests/support/biz/LoginAccount.h"
#include "tests/support/mail/MailRoot.h"
#include "tests/support/standin/StandinServer.h"
#include "tests/support/ui/QtAppFixture.h"
#include "ui/core/Progress.h"
#include "ui/core/Timings.h"
#include "ui/inquiry/FrameInquiryInfo.h"
#include "ui/kit/QtMainThreadPoster.h"
#include "ui/kit/UrlOpener.h"

// Texts in test failures.
inline void PrintTo(const QString& aText, std::ostream* aOut) { *aOut << aText.toStdString(); }

namespace orvane::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using inquiry::InquiryManager;
using inquiry::TRcResId;
using inquiry::TRcResPath;
using vostra::Ref;

constexpr const char* kStores = "platform!getPlatformList.action";

class InquiryTab : public QtAppTest {
 protected:
  void SetUp() override {
    QtAppTest::SetUp();
    FApp->setQuitOnLastWindowClosed(false);
    ui::TProgressQueue::SetMainThreadPoster(std::make_shared<ui::TQtMainThreadPoster>());
    FOpener = std::make_shared<RecordingOpener>();
    ui::SetUrlOpener(FOpener);
  }
  void TearDown() override {
    EXPECT_TRUE(WaitIdle());
    if (FStandin) FStandin->Server().ReleaseAll();
    EXPECT_TRUE(WaitIdle());
    FWindow.reset();
    FRoot.reset();
    FStandin.reset();
    ui::SetUrlOpener(nullptr);
    ui::TProgressQueue::SetMainThreadPoster(nullptr);
    QtAppTest::TearDown();
  }

  // The stand-in and the roots, logged in as aUserId, the mail account made
  // as after a login.
  void Start(const std::string& aUserId) {
    FStandin = std::make_unique<StandinServer>();
    MailRoot::Options options;
    options.StartEngine = false;
    options.Business =
        BizRoot::Servers{FStandin->BusinessUrl(), FStandin->FileUrl(), FStandin->RootUrl()};
    options.ServiceUrl = FStandin->MailServiceUrl();
    FRoot = std::make_unique<MailRoot>(std::move(options));
    // Platform kinds and their pictures come from the sample library beside
    // the program; the pictures of Skin/ and the style sheet too.
    const fs::path program = FRoot->Biz().ProgramFolder();
    fs::copy_file(ORVANE_TEST_PROFILES_LIBRARY, program / "AppProfilesLibrary.Prof",
                  fs::copy_options::overwrite_existing);
    InstallSkin(program);
    FRoot->Start();
    FRoot->Biz().Start();
    const std::string password = aUserId == StandinServer::NewbieUserId
                                     ? StandinServer::NewbiePassword
                                     : StandinServer::DemoPassword;
    FAccount = SaveLoginAccount(aUserId, StandinServer::Token(password));
    // The mail account of the user, as the login makes it.
    auto* accounts = inquiry::AccountManager();
    FPath = accounts->GetAccountResPath(aUserId == StandinServer::NewbieUserId ? "newbie" : "demo");
    if (!accounts->AccountExistsByResPath(FPath.get()))
      accounts->SaveAccount(accounts->CreateNewAccount(FPath->Last()->Id()).get());
    inquiry::ConfigManager()->SetAccountResPath(FPath.get());
    ASSERT_TRUE(FPath);
  }

  // An inquiry of aBuyer on the platform of kind aKind, aMinutes after 9:00.
  void Save(const std::string& aKind, const std::string& aBuyer, const std::string& aTitle,
            bool aSeen, int aMinutes, const std::string& aTarTitle = {}) {
    auto record = inquiry::TInquiryManager::CreateInquiry();
    record->SetMessageType(2);
    record->SetPlatformType(aKind);
    record->SetBuyer(aBuyer);
    record->SetMessageTitle(aTitle);
    record->SetTarMessageTitle(aTarTitle);
    record->SetSeenFlag(aSeen);
    record->SetDate(
        vostra::TDateTime::Encode({2026, 3, 7, 9 + aMinutes / 60, aMinutes % 60, 0, 0}));
    InquiryManager()->SaveInquiry(FPath.get(), record.get());
  }
  // Two platforms, two buyers of similar addresses on the first, a platform
  // message on the second.
  void SaveSample() {
    Save("1", "Li Wei <li@x.example>", "Quote for headphones", false, 0);
    Save("1", "Li Wei <li@x.example>", "Second question", true, 30, "第二个问题");
    Save("1", "Lily Chen <lily@x.example>", "Samples of cables", true, 60);
    Save("2", "notice@platform.example", "Platform notice", false, 90);
  }

  ui::TFreInquiryInfo* Open() {
    FWindow = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(FWindow.get());
    layout->setContentsMargins(0, 0, 0, 0);
    FFrame = new ui::TFreInquiryInfo(FWindow.get());
    layout->addWidget(FFrame);
    FWindow->resize(ui::TFreBase::kDesignWidth, ui::TFreBase::kDesignHeight);
    FWindow->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(FWindow.get()));
    FFrame->Init(FAccount);
    EXPECT_TRUE(WaitIdle());
    return FFrame;
  }

  static bool WaitIdle() {
    return QTest::qWaitFor([] {
      return !QApplication::activeModalWidget() && ui::TProgressQueue::LiveWorkers() == 0 &&
             ui::TProgressQueue::PendingCompletions() == 0;
    });
  }

  static QLabel* Element(QListWidget* aList, int aRow, const char* aName) {
    QListWidgetItem* item = aList->item(aRow);
    QWidget* widget = item ? aList->itemWidget(item) : nullptr;
    return widget ? widget->findChild<QLabel*>(QLatin1String(aName)) : nullptr;
  }
  static QStringList Texts(QListWidget* aList, const char* aName) {
    QStringList texts;
    for (int row = 0; row < aList->count(); ++row) {
      QLabel* label = Element(aList, row, aName);
      texts << (label ? label->text() : QStringLiteral("<none>"));
    }
    return texts;
  }
  // The count each visible platform row shows ("" when hidden).
  QStringList Counts() const {
    QStringList counts;
    for (int row = 0; row < FFrame->lbPlatform->count(); ++row) {
      if (FFrame->lbPlatform->item(row)->isHidden()) continue;
      QLabel* count = Element(FFrame->lbPlatform, row, "TextCount");
      counts << (count && !count->isHidden() ? count->text() : QString());
    }
    return counts;
  }
  int PlatformRow(const std::string& aKind) const {
    return FFrame->Ctrl_FindPlatFormIndex(
        FPath->Append(TRcResId::Create(inquiry::rtPlatform, aKind).get()).get());
  }
  std::size_t StoreRequests() { return FStandin->Server().RequestsOf(kStores).size(); }

  std::unique_ptr<StandinServer> FStandin;
  std::unique_ptr<MailRoot> FRoot;
  std::shared_ptr<RecordingOpener> FOpener;
  std::unique_ptr<QWidget> FWindow;
  ui::TFreInquiryInfo* FFrame = nullptr;
  vostra::IResPath FAccount;
  Ref<TRcResPath> FPath;
};

TEST_F(InquiryTab, ListsPlatformsWithCountsBuyersAndTheFirstBuyersInquiries) {
  Start(StandinServer::DemoUserId);
  SaveSample();
  Open();
  EXPECT_TRUE(FFrame->NoPlatform->isHidden());
  EXPECT_TRUE(FFrame->lbPlatform->item(0)->isHidden()) << "the library";
  EXPECT_EQ(Counts(), (QStringList{"1", "1"}));
  ASSERT_GE(PlatformRow("1"), 1);
  EXPECT_EQ(FFrame->lbPlatform->currentRow(), PlatformRow("1"));

  // Buyers named by their address; only Li has unread mail. The first is
  // chosen and its inquiries show, oldest first, the translated title where
  // there is one, unread ones bold; none chosen.
  EXPECT_EQ(Texts(FFrame->lbContacts, "contactemail"),
            (QStringList{"li@x.example", "lily@x.example"}));
  EXPECT_EQ(Texts(FFrame->lbContacts, "contactname"), (QStringList{"li", "lily"}));
  QLabel* liFlag = Element(FFrame->lbContacts, 0, "newflag");
  QLabel* lilyFlag = Element(FFrame->lbContacts, 1, "newflag");
  ASSERT_TRUE(lilyFlag && liFlag);
  EXPECT_FALSE(liFlag->isHidden());
  EXPECT_TRUE(lilyFlag->isHidden());
  EXPECT_EQ(FFrame->lbContacts->currentRow(), 0);
  EXPECT_EQ(FFrame->lbContacts->item(1)->data(Qt::AccessibleTextRole).toString(),
            "From:[Lily Chen <lily@x.example>] Subject:[Samples of cables] ");
  EXPECT_EQ(Texts(FFrame->lbMailDetail, "messagetitle"),
            (QStringList{"Quote for headphones", "第二个问题"}));
  EXPECT_EQ(Texts(FFrame->lbMailDetail, "time"), (QStringList{"AM 09:00", "AM 09:30"}));
  EXPECT_EQ(Texts(FFrame->lbMailDetail, "date"), (QStringList{"26-03-07", "26-03-07"}));
  EXPECT_TRUE(Element(FFrame->lbMailDetail, 0, "messagetitle")->font().bold());
  EXPECT_FALSE(Element(FFrame->lbMailDetail, 1, "messagetitle")->font().bold());
  EXPECT_EQ(FFrame->lbMailDetail->currentRow(), -1);
  // The header names the buyer's newest inquiry.
  EXPECT_FALSE(FFrame->layoutrighttop->isHidden());
  EXPECT_EQ(FFrame->Name->text(), "li");
  EXPECT_EQ(FFrame->Email->text(), "li@x.example");
  EXPECT_EQ(FFrame->lbData->text(), "2026-03-07");
  EXPECT_EQ(FFrame->lbTime->text(), "09:30 AM");

  // Another buyer, an afternoon inquiry.
  FFrame->lbContacts->setCurrentRow(1);
  EXPECT_EQ(Texts(FFrame->lbMailDetail, "messagetitle"), (QStringList{"Samples of cables"}));
  EXPECT_EQ(Texts(FFrame->lbMailDetail, "time"), (QStringList{"AM 10:00"}));

  // The other platform: its one message.
  FFrame->lbPlatform->setCurrentRow(PlatformRow("2"));
  EXPECT_EQ(Texts(FFrame->lbContacts, "contactemail"), (QStringList{"notice@platform.example"}));
  EXPECT_EQ(Texts(FFrame->lbMailDetail, "messagetitle"), (QStringList{"Platform notice"}));
}

TEST_F(InquiryTab, AUserWithoutAPlatformIsOfferedOne) {
  Start(StandinServer::NewbieUserId);
  Open();
  EXPECT_FALSE(FFrame->NoPlatform->isHidden());
  EXPECT_TRUE(FFrame->lyClient->isHidden());
  EXPECT_TRUE(FFrame->LeftPanel->isHidden());
  EXPECT_EQ(FFrame->lbContacts->count(), 0);

  QTest::mouseClick(FFrame->btnBuyPlatForm, Qt::LeftButton);
  ASSERT_TRUE(WaitIdle());
  ASSERT_EQ(FOpener->Opened.size(), 1u);
  EXPECT_NE(FOpener->Opened[0].find(std::string("userID=") + StandinServer::NewbieUserId),
            std::string::npos)
      << FOpener->Opened[0];
  EXPECT_NE(FOpener->Opened[0].find("sessionKey="), std::string::npos);
}

TEST_F(InquiryTab, ASearchFiltersBuyersAndInquiriesAndWaitsForTheLastKeystroke) {
  Start(StandinServer::DemoUserId);
  SaveSample();
  ui::TTimingsScope timings(&ui::TTimings::InquirySearchDelay, 1h);
  Open();
  const int before = FFrame->RefreshCount();
  const std::size_t requests = StoreRequests();

  // Typing reloads nothing while the delay runs; Enter reloads at once, once.
  QTest::keyClicks(FFrame->EditSearch, "quote");
  EXPECT_EQ(FFrame->RefreshCount(), before);
  QTest::keyClick(FFrame->EditSearch, Qt::Key_Return);
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(FFrame->RefreshCount(), before + 1);
  EXPECT_EQ(StoreRequests(), requests + 1);
  EXPECT_EQ(Texts(FFrame->lbContacts, "contactemail"), (QStringList{"li@x.example"}));
  EXPECT_EQ(Texts(FFrame->lbMailDetail, "messagetitle"), (QStringList{"Quote for headphones"}));

  // The button searches too; an empty search lists all again.
  FFrame->EditSearch->clear();
  QTest::mouseClick(FFrame->BtnSearch, Qt::LeftButton);
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(FFrame->RefreshCount(), before + 2);
  EXPECT_EQ(Texts(FFrame->lbContacts, "contactemail"),
            (QStringList{"li@x.example", "lily@x.example"}));
}

TEST_F(InquiryTab, TheSearchRunsOnItsOwnAfterTheDelay) {
  Start(StandinServer::DemoUserId);
  SaveSample();
  ui::TTimingsScope timings(&ui::TTimings::InquirySearchDelay, 0ms);
  Open();
  const int before = FFrame->RefreshCount();
  QTest::keyClicks(FFrame->EditSearch, "cables");
  ASSERT_TRUE(QTest::qWaitFor([&] { return FFrame->RefreshCount() > before; }));
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(Texts(FFrame->lbContacts, "contactemail"), (QStringList{"lily@x.example"}));
}

}  // namespace
}  // namespace orvane::test
