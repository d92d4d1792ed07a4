#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/ManualClock.h"
#include "framework/log/Log.h"
#include "inquiry/Business.h"
#include "inquiry/Texts.h"
#include "inquiry/account/Account.h"
#include "inquiry/account/AccountManager.h"
#include "inquiry/appupdate/AppUpdateManager.h"
#include "inquiry/config/ConfigManager.h"
#include "inquiry/config/LanguageManager.h"
#include "inquiry/data/SQLiteDatabase.h"
#include "inquiry/inquiry/InquiryMailManager.h"
#include "inquiry/inquiry/InquiryManager.h"
#include "inquiry/listing/ResVisitorFactoryBase.h"
#include "inquiry/listing/ResourceManager.h"
#include "inquiry/mail/TempFileManager.h"
#include "inquiry/server/ServerDriver.h"
#include "tests/mail/scheduler/SchedulerHarness.h"
#include "tests/support/Raised.h"
#include "tests/support/mail/MailRoot.h"

using namespace inquiry;
using orvane::test::AccountPath;
using orvane::test::ItemPath;
using orvane::test::MailRoot;
using orvane::test::RaisedText;
using orvane::test::TCycleRecorder;
using vostra::TDateTime;
using Strings = std::vector<std::string>;

namespace fs = std::filesystem;

namespace {

// The engine's singletons as its root hands them out, class function and
// free function alike; nil where one is missing.
struct TEngine {
  TResourceManager* Resources;
  TConfigManager* Config;
  TLanguageManager* Language;
  TTempFileManager* TempFiles;
  TAccountManager* Accounts;
  TServerDriver* Driver;
  TInquiryManager* Inquiries;
  TInquiryMailManager* InquiryMails;
  TAppUpdateManager* AppUpdate;

  static TEngine Now() {
    EXPECT_EQ(BusinessResourceManager(), TBusiness::ResourceManager());
    EXPECT_EQ(BusinessConfigManager(), TBusiness::ConfigManager());
    EXPECT_EQ(BusinessLanguageManager(), TBusiness::LanguageManager());
    EXPECT_EQ(BusinessAccountManager(), TBusiness::AccountManager());
    EXPECT_EQ(BusinessServerDriver(), TBusiness::ServerDriver());
    EXPECT_EQ(BusinessInquiryManager(), TBusiness::InquiryManager());
    EXPECT_EQ(BusinessInquiryMailManager(), TBusiness::InquiryMailManager());
    EXPECT_EQ(BusinessAppUpdateManager(), TBusiness::AppUpdateManager());
    return {TBusiness::ResourceManager(), TBusiness::ConfigManager(),
            TBusiness::LanguageManager(), TBusiness::TempFileManager(),
            TBusiness::AccountManager(),  TBusiness::ServerDriver(),
            TBusiness::InquiryManager(),  TBusiness::InquiryMailManager(),
            TBusiness::AppUpdateManager()};
  }
  bool AllNil() const {
    return !Resources && !Config && !Language && !TempFiles && !Accounts && !Driver && !Inquiries &&
           !InquiryMails && !AppUpdate;
  }
  bool AllBuilt() const {
    return Resources && Config && Language && TempFiles && Accounts && Driver && Inquiries &&
           InquiryMails && AppUpdate;
  }
  bool operator==(const TEngine&) const = default;
};

class EngineRoot : public ::testing::Test {
 protected:
  void SetUp() override {
    vostra::TLog::Start({"Orvane", "-LogToMode:File", "-LogOutLevel:Debug"});
  }
  void TearDown() override {
    // The mail thread writes to the log until the engine has stopped.
    if (FRoot.IsStarted()) FRoot.Stop();
    vostra::TLog::Stop();
  }

  // The lines of the log, which the test stops first.
  Strings LogLines() {
    vostra::TLog::Stop();
    Strings lines;
    for (const auto& entry :
         fs::recursive_directory_iterator(FRoot.Biz().ProgramFolder() / "Log")) {
      std::ifstream in(entry.path());
      for (std::string line; std::getline(in, line);) lines.push_back(line);
    }
    return lines;
  }
  // Index of the first line at or after aFrom that ends with aText; -1 when none.
  static int Position(const Strings& aLines, const std::string& aText, int aFrom = 0) {
    for (std::size_t i = aFrom; i < aLines.size(); ++i)
      if (aLines[i].size() >= aText.size() &&
          aLines[i].compare(aLines[i].size() - aText.size(), aText.size(), aText) == 0)
        return static_cast<int>(i);
    return -1;
  }
  // Each text in order, each after the one before.
  static void ExpectInOrder(const Strings& aLines, const Strings& aTexts) {
    int previous = -1;
    for (const auto& text : aTexts) {
      const int at = Position(aLines, text, previous + 1);
      EXPECT_GT(at, previous) << text << " is missing or out of order";
      if (at >= 0) previous = at;
    }
  }

  // Queues a job that runs no runnable through the driver and waits for its
  // cycle to end: the mail thread is alive.
  void RunPop3Job(const std::string& aAccount) {
    const int cycles = FRecorder->Cycles();
    const TDateTime day = TDateTime::Encode({2024, 3, 1, 0, 0, 0, 0});
    ServerDriver()->PriorityReceivePop3AndNoTranslate(AccountPath(aAccount).get(), day, day);
    FRecorder->WaitCycles(cycles + 1);
  }

  // A test that wants a manual clock installs it here: the engine's mail
  // thread waits on it until the root, made after it, has stopped.
  std::optional<vostra::TManualClock> FClock;
  std::optional<vostra::TCurrentClockScope> FClockScope;
  MailRoot FRoot{{.StartEngine = false}};
  vostra::Ref<TCycleRecorder> FRecorder = vostra::MakeRef<TCycleRecorder>();
};

TEST_F(EngineRoot, BuildsEverythingBeforeTheMailThreadAndStopsTheThreadBeforeReleasing) {
  EXPECT_TRUE(TEngine::Now().AllNil());
  FRoot.Start();
  EXPECT_TRUE(TEngine::Now().AllBuilt());
  ServerDriver()->RegisterObserver(FRecorder);
  RunPop3Job("acc");
  EXPECT_EQ(FRecorder->Tasks(), Strings{std::string("1 ") + kTextCaptionPop3NoTranslate});
  FRoot.Stop();
  EXPECT_TRUE(TEngine::Now().AllNil());

  const Strings lines = LogLines();
  // clang-format off
  ExpectInOrder(lines, {
      std::string(">> ") + kLogBusinessInit,
      "engine: building TResourceManager",
      "engine: building TConfigManager",
      "engine: building TLanguageManager",
      "engine: building TTempFileManager",
      "engine: building TAccountManager",
      "engine: building TServerDriver",
      "engine: building TInquiryManager",
      "engine: building TInquiryMailManager",
      "engine: building TAppUpdateManager",
      std::string(">> ") + kLogServerDriverInit,
      std::string("<< ") + kLogBusinessInit,
      std::string(">> ") + kLogBusinessUnInit,
      std::string(">> ") + kLogServerDriverUnInit,
      std::string("<< ") + kLogServerDriverUnInit,
      "engine: releasing TServerDriver",
      kLogServerDriverFreeScheduler,
      "engine: releasing TResourceManager",
      "engine: releasing TTempFileManager",
      "engine: releasing TInquiryManager",
      "engine: releasing TInquiryMailManager",
      "engine: releasing TLanguageManager",
      "engine: releasing TAccountManager",
      "engine: releasing TAppUpdateManager",
      "engine: releasing TConfigManager",
      std::string("<< ") + kLogBusinessUnInit,
  });
  // clang-format on
  // The loop ran on the mail thread, under its name, between the two.
  const int loop = Position(lines, kLogSchedulerLoopStart);
  ASSERT_GE(loop, 0);
  EXPECT_NE(lines[loop].find(std::string(kLogSchedulerThreadName) + "["), std::string::npos)
      << lines[loop];
  EXPECT_GT(loop, Position(lines, std::string(">> ") + kLogServerDriverInit));
  EXPECT_LT(loop, Position(lines, std::string(">> ") + kLogBusinessUnInit));
}

TEST_F(EngineRoot, ASecondInitRaisesAndLeavesTheEngineAsTheFirstBuiltIt) {
  FRoot.Start();
  const TEngine first = TEngine::Now();
  EXPECT_EQ(RaisedText([] { TBusiness::Init(); }), kTextSingletonAlreadyBuilt);
  EXPECT_EQ(TEngine::Now(), first);
  EXPECT_NE(TResVisitorFactoryBase::FactoryOf(rtCloudAccount), nullptr);
  ServerDriver()->RegisterObserver(FRecorder);
  RunPop3Job("acc");
  EXPECT_EQ(FRecorder->Tasks().size(), 1u);
}

TEST_F(EngineRoot, AFailedInitKeepsWhatItBuiltStartsNoThreadAndUnInitReleasesIt) {
  // A singleton that stands already makes the build fail at its turn.
  TAccountManager::BuildInstance();
  EXPECT_EQ(RaisedText([&] { FRoot.Start(); }), kTextSingletonAlreadyBuilt);
  const TEngine left = TEngine::Now();
  EXPECT_TRUE(left.Resources && left.Config && left.Language && left.TempFiles && left.Accounts);
  EXPECT_EQ(left.Driver, nullptr);
  EXPECT_EQ(left.AppUpdate, nullptr);
  // The units' registration went with the failure: a program that ends now
  // leaves no factory registered.
  EXPECT_EQ(TResVisitorFactoryBase::FactoryOf(rtCloudAccount), nullptr);
  FRoot.Stop();
  EXPECT_TRUE(TEngine::Now().AllNil());

  // And the engine starts again as new.
  FRoot.Start();
  EXPECT_TRUE(TEngine::Now().AllBuilt());
  // The log stops only after the mail thread, which writes to it.
  FRoot.Stop();
  const Strings lines = LogLines();
  const int secondInit = Position(lines, std::string(">> ") + kLogBusinessInit,
                                  Position(lines, std::string(">> ") + kLogBusinessInit) + 1);
  ASSERT_GT(secondInit, 0);
  EXPECT_GT(Position(lines, std::string(">> ") + kLogServerDriverInit), secondInit);
}

TEST_F(EngineRoot, UpAndDownTwiceInOneProcessFindsTheRegistrationAndTheSavedAccountAgain) {
  const TDateTime begin = TDateTime::Encode({2024, 3, 1, 0, 0, 0, 0});
  FRoot.Start();
  ServerDriver()->RegisterObserver(FRecorder);
  RunPop3Job("first");
  FRoot.Stop();

  FRoot.Start();
  auto first = AccountManager()->GetAccount(AccountPath("first").get());
  EXPECT_TRUE(AccountManager()->AccountExistsByResPath(AccountPath("first").get()));
  EXPECT_EQ(first->AutoReveiveEarliestDate(), begin);
  // An account saved in the second run gets the tables that the units
  // register with every start.
  auto second = AccountManager()->CreateNewAccount("second");
  AccountManager()->SaveAccount(second.get());
  TSQLiteDatabase db(FRoot.AccountsFolder() / "second" / "Account.db");
  EXPECT_TRUE(db.TableExists("MailComplex"));
}

TEST_F(EngineRoot, PlansThePeriodicJobOfAnAccountFromItsSettings) {
  vostra::TManualClock& clock = FClock.emplace();
  FClockScope.emplace(clock);
  FRoot.Start();
  ServerDriver()->RegisterObserver(FRecorder);
  auto account = AccountManager()->GetAccount(AccountPath("acc").get());
  account->SetAutoReveiveSend(true);
  account->SetAutoReveiveSendInterval(15);

  ServerDriver()->UpdateAutoReceiveSendState(ItemPath("acc", "i1").get());
  // The job wakes the loop, which finds it not yet due and sleeps again.
  FRecorder->WaitCycles(1);
  ASSERT_TRUE(clock.WaitForSleepers(1));
  auto queue = ServerDriver()->SchedulingRunable()->OuterWorkList();
  ASSERT_EQ(queue.size(), 1u);
  EXPECT_EQ(queue[0]->Action(), TRcWorker::waReceiveSend);
  EXPECT_EQ(queue[0]->Interval(), 15);
  EXPECT_EQ(queue[0]->AtTime().Ms - clock.Now().Ms, 15 * 60'000);
  EXPECT_EQ(ServerDriver()->SchedulingRunable()->CurrentWaitMs(), 15u * 60'000);

  account->SetAutoReveiveSend(false);
  ServerDriver()->UpdateAutoReceiveSendState(AccountPath("acc").get());
  EXPECT_TRUE(ServerDriver()->SchedulingRunable()->OuterWorkList().empty());

  const auto notAccount = TRcResPath::Create({TRcResId::Create(rtInquiry, "i1")});
  EXPECT_EQ(RaisedText([&] { ServerDriver()->UpdateAutoReceiveSendState(notAccount.get()); }),
            kTextPathFirstIdNotAccount);
  EXPECT_EQ(RaisedText([&] {
              ServerDriver()->PriorityReceivePop3AndNoTranslate(notAccount.get(), {}, {});
            }),
            kTextPathFirstIdNotAccount);
}

TEST_F(EngineRoot, ResourceAndPathTexts) {
  FRoot.Start();
  auto named = AccountManager()->CreateNewAccount("named");
  named->SetName("Li Lei");
  AccountManager()->SaveAccount(named.get());
  struct Case {
    const char* Name;
    vostra::Ref<TRcResPath> Path;
    std::string Resource;
    std::string Good;
  } cases[] = {
      {"nil", nullptr, kTextResourceNil, kTextResourceNil},
      {"empty", TRcResPath::Create({}), kTextResourceNil, ""},
      {"account without a database", AccountPath("x"), "<id: CloudAccount:x>", "\"\""},
      {"named account", AccountPath("named"), "Li Lei", "\"\""},
      {"account and inquiry", ItemPath("x", "i1"), kTextResourceWrongType,
       "\"\" -> \"Inquiry:i1\""},
      {"inquiry alone", TRcResPath::Create({TRcResId::Create(rtInquiry, "i1")}),
       kTextResourceWrongType, "\"Inquiry:i1\""},
      {"three ids",
       TRcResPath::Create({TRcResId::Create(rtCloudAccount, "x"), TRcResId::Create(rtPlatform, "p"),
                           TRcResId::Create(rtBuyer, "b")}),
       kTextResourceWrongType, "\"\" -> \"Platform:p\" -> \"Buyer:b\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(TBusiness::ResourceToString(c.Path.get()), c.Resource);
    EXPECT_EQ(TBusiness::PesPathToGoodString(c.Path.get()), c.Good);
  }
  FRoot.Stop();
  // Without the engine an account's text cannot be had; the others need nothing.
  EXPECT_EQ(RaisedText([] { TBusiness::ResourceToString(AccountPath("x").get()); }),
            kTextAccountManagerNotBuilt);
  EXPECT_EQ(TBusiness::PesPathToGoodString(ItemPath("x", "i1").get()), "\"\" -> \"Inquiry:i1\"");
}

TEST_F(EngineRoot, ClearDataPathAllDataOnlyLooksUpTheFolderAndRefusesWhileTheEngineRuns) {
  ASSERT_FALSE(fs::exists(FRoot.DataFolder()));
  TBusiness::ClearDataPathAllData();
  // The configuration it built is gone again; the folder it made stays, empty.
  EXPECT_EQ(ConfigManager(), nullptr);
  EXPECT_TRUE(fs::is_directory(FRoot.DataFolder()));
  FRoot.Start();
  TConfigManager* config = ConfigManager();
  EXPECT_EQ(RaisedText([] { TBusiness::ClearDataPathAllData(); }), kTextBusinessAlreadyInit);
  EXPECT_EQ(ConfigManager(), config);
}

}  // namespace
