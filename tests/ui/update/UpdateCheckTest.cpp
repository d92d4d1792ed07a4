// The background update check against the in-process stand-in: what it
// fetches, which box it shows and when it hands over to the updater.

#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "biz/appupdate/AppUpdateManager.h"
#include "framework/core/Exception.h"
#include "framework/core/ManualClock.h"
#include "framework/util/IniFile.h"
#include "framework/util/SafeSprintf.h"
#include "tests/support/TestEnv.h"
#include "tests/support/biz/BizRoot.h"
#include "tests/support/standin/StandinServer.h"
#include "tests/support/ui/QtAppFixture.h"
#include "ui/FormMain.h"
#include "ui/Program.h"
#include "ui/UiManager.h"
#include "ui/UiTexts.h"
#include "ui/core/ProcessLauncher.h"
#include "ui/core/Progress.h"
#include "ui/core/Timings.h"
#include "ui/kit/QtMainThreadPoster.h"
#include "ui/update/UpdateCheck.h"
#include "updater/core/UpgradeJob.h"

namespace orvane::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ui::TProgressQueue;
using ui::TUiManager;

constexpr const char* kRunning = "v0.9.0 Build 90";
constexpr const char* kNewest = "v1.0.0 Build 100";
constexpr const char* kDescribe = "修复若干问题";
constexpr const char* kRuleLibraryRoute = "Update/Config/RuleLibrary.Rule";
constexpr const char* kInfoRoute = "Update/info.json";
// What the loop returns when the flow left it running.
constexpr int kRanOn = 99;

// A newer version, then the running one: offered, not forced.
const std::string kNewerThenRunning = R"({"versions": [
  {"Version": "v1.0.0 Build 100", "ShortDescribe": "修复若干问题", "SetupUrl": "OrvaneSetup.sh"},
  {"Version": "v0.9.0 Build 90", "ShortDescribe": "首个版本", "SetupUrl": "OrvaneSetup.sh"}]})";
// Only versions newer than the running one: forced, as the list ends.
const std::string kOnlyNewer = R"({"versions": [
  {"Version": "v1.0.0 Build 100", "ShortDescribe": "修复若干问题", "SetupUrl": "OrvaneSetup.sh"}]})";

class RecordingLauncher : public ui::IProcessLauncher {
 public:
  bool StartDetached(const fs::path& aProgram, const std::vector<std::string>& aArgs,
                     vostra::PtrError aError) override {
    Started.push_back(aProgram);
    Arguments.push_back(aArgs);
    if (Failure.empty()) return true;
    return vostra::TError::SetErrorResult(false, aError,
                                          vostra::TError::Make(vostra::ecOtherError, Failure));
  }
  std::vector<fs::path> Started;
  std::vector<std::vector<std::string>> Arguments;
  // The reason of a start that fails; empty: every start succeeds.
  std::string Failure;
};

struct Arrangement {
  std::string Versions = kNewerThenRunning;
  // nullopt: no version configured ("<none>").
  std::optional<std::string> Version = kRunning;
  bool DebugMode = false;
  bool Updater = true;
};

// The UI manager over a business root whose update server is the stand-in,
// with the updater in the program folder, a recording launcher and boxes.
class UpdateCheckTest : public QtAppTest {
 protected:
  void SetUp() override {
    QtAppTest::SetUp();
    TProgressQueue::SetMainThreadPoster(std::make_shared<ui::TQtMainThreadPoster>());
    ui::SetProcessLauncher(FLauncher);
  }

  void TearDown() override {
    EndRow();
    ui::SetProcessLauncher(nullptr);
    TProgressQueue::SetMainThreadPoster(nullptr);
    QtAppTest::TearDown();
  }

  void Start(const Arrangement& aSetup) {
    FStandin = std::make_unique<StandinServer>(StandinServer::Options{.SeedText = aSetup.Versions});
    const std::string business = FStandin->BusinessUrl();
    FRoot = std::make_unique<BizRoot>(
        BizRoot::Servers{business, business, FStandin->RootUrl(), FStandin->UpdateUrl()}, false);
    vostra::TIniFile config(FRoot->ProgramConfigFile());
    config.WriteInteger("Develop", "DebugMode", aSetup.DebugMode ? 1 : 0);
    ASSERT_TRUE(config.UpdateFile());
    if (aSetup.Version) {
      vostra::TIniFile programIni(FRoot->ProgramFolder() / "Orvane.cfg");
      programIni.WriteString("Application", "Version", *aSetup.Version);
      ASSERT_TRUE(programIni.UpdateFile());
    }
    if (aSetup.Updater) WriteFile(Updater(), "#!/bin/sh\n# the updater of a test\n");
    FRoot->Start();
    TUiManager::SingletonFactory().Build();
    TUiManager::SingletonFactory().Init();
    FUiStarted = true;
  }

  // Ends a row of a table: the window, the UI manager and the roots go and
  // what the fakes recorded is forgotten, so the next row starts afresh.
  void EndRow() {
    FWindow.reset();
    if (FUiStarted) StopUi();
    EXPECT_TRUE(QTest::qWaitFor([] { return Idle(); }));
    FRoot.reset();
    FStandin.reset();
    FPresenter->Requests.clear();
    FPresenter->Answers.clear();
    *FLauncher = RecordingLauncher();
  }

  void StopUi() {
    FUiStarted = false;
    TUiManager::SingletonFactory().Uninit();
    TUiManager::SingletonFactory().Release();
  }

  // Makes the main window, whose creation starts the check, and runs the
  // loop until the flow ends it (0) or leaves it running once all its work
  // is done (kRanOn).
  int RunFlow() {
    QTimer::singleShot(0, [this] { FWindow = std::make_unique<ui::TfrmMain>(); });
    QTimer idle;
    idle.callOnTimeout([this] {
      if (FWindow && Idle()) QCoreApplication::exit(kRanOn);
    });
    idle.start(1);
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.callOnTimeout([] {
      ADD_FAILURE() << "the check did not end in time";
      QCoreApplication::exit(kRanOn);
    });
    deadline.start(60s);
    return FApp->exec();
  }

  static bool Idle() {
    return TProgressQueue::LiveWorkers() == 0 && TProgressQueue::PendingCompletions() == 0;
  }

  std::size_t RequestsOf(const char* aRoute) {
    return FStandin->Server().RequestsOf(aRoute).size();
  }
  fs::path Updater() const { return FRoot->ProgramFolder() / ui::kUpdaterFileName; }
  fs::path UpdateFolder() const { return FRoot->DataFolder() / "Update"; }
  fs::path JobFile() const { return UpdateFolder() / "Tarsel.json"; }

  std::unique_ptr<StandinServer> FStandin;
  std::unique_ptr<BizRoot> FRoot;
  std::unique_ptr<ui::TfrmMain> FWindow;
  std::shared_ptr<RecordingLauncher> FLauncher = std::make_shared<RecordingLauncher>();
  ui::TTimingsScope FTimings{&ui::TTimings::UpdateCheckDelay, 0ms};
  bool FUiStarted = false;
};

std::string AskText() { return vostra::SafeSprintf(ui::kTextAskUpdate, kNewest, kDescribe); }
std::string ForcedText() { return vostra::SafeSprintf(ui::kTextForcedUpdate, kNewest, kDescribe); }

struct FlowCase {
  const char* Name;
  Arrangement Arrange;
  // The answer to a question, and a fault of the version list.
  int Answer = ui::mrNo;
  bool ListAsHtml = false;
  // What the flow did.
  bool LibraryFetched = true;
  bool ListFetched = true;
  // The one box shown: its kind and text; none when Text is empty.
  ui::TMsgDlgButtons Buttons = ui::mbsOK;
  std::string Text;
  bool HandedOver = false;
};

TEST_F(UpdateCheckTest, FlowFromStartToHandOver) {
  const FlowCase cases[] = {
      {.Name = "debug mode: nothing at all",
       .Arrange = {.DebugMode = true},
       .LibraryFetched = false,
       .ListFetched = false},
      {.Name = "no version: the library only",
       .Arrange = {.Version = std::nullopt},
       .ListFetched = false},
      {.Name = "no updater: the library only", .Arrange = {.Updater = false}, .ListFetched = false},
      {.Name = "list not newer", .Arrange = {.Version = kNewest}},
      {.Name = "newer, answered no", .Buttons = ui::mbsYesNo, .Text = AskText()},
      {.Name = "newer, answered yes",
       .Answer = ui::mrYes,
       .Buttons = ui::mbsYesNo,
       .Text = AskText(),
       .HandedOver = true},
      {.Name = "all newer: forced",
       .Arrange = {.Versions = kOnlyNewer},
       .Text = ForcedText(),
       .HandedOver = true},
      {.Name = "list answered with HTML", .ListAsHtml = true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Start(c.Arrange);
    if (c.ListAsHtml) FStandin->Server().FailNext(kInfoRoute, 100, standin::TFault::Html());
    FPresenter->Answers = {c.Answer};

    const int code = RunFlow();

    EXPECT_EQ(RequestsOf(kRuleLibraryRoute) > 0, c.LibraryFetched);
    EXPECT_EQ(RequestsOf(kInfoRoute) > 0, c.ListFetched);
    EXPECT_EQ(FPresenter->Requests.size(), c.Text.empty() ? 0u : 1u);
    if (!c.Text.empty() && !FPresenter->Requests.empty()) {
      EXPECT_EQ(FPresenter->Requests[0].Text, c.Text);
      EXPECT_EQ(FPresenter->Requests[0].Buttons, c.Buttons);
    }
    EXPECT_EQ(code, c.HandedOver ? ui::kExitOk : kRanOn) << "the loop ends on a hand-over only";
    EXPECT_EQ(fs::exists(JobFile()), c.HandedOver);
    if (c.HandedOver) {
      EXPECT_EQ(FLauncher->Started, std::vector<fs::path>{UpdateFolder() / ui::kUpdaterFileName});
      EXPECT_EQ(FLauncher->Arguments, std::vector<std::vector<std::string>>{{}});
      auto job = tarsel::ReadUpgradeJob(JobFile());
      ASSERT_TRUE(job);
      EXPECT_EQ(job->Url, FStandin->UpdateUrl() + "Update/Install/OrvaneSetup.sh");
      EXPECT_EQ(job->ShortDescribe, kDescribe);
      EXPECT_EQ(job->Sha256.size(), 64u) << "the stand-in's digest is carried";
    } else {
      EXPECT_TRUE(FLauncher->Started.empty());
    }

    EndRow();
  }
}

// A hand-over that cannot be readied or started leaves the program running
// and says why in the error box.
TEST_F(UpdateCheckTest, AHandOverThatFailsIsShownAndTheProgramRunsOn) {
  struct Case {
    const char* Name;
    std::function<void()> Arrange;
    std::string Error;
    bool Started;
  };
  const Case cases[] = {
      {"the job's name is taken by a folder", [this] { WriteFile(JobFile() / "inside", "kept"); },
       std::make_error_code(std::errc::directory_not_empty).message(), false},
      {"the updater does not start", [this] { FLauncher->Failure = "no display"; },
       vostra::SafeSprintf(ui::kTextUpdaterNotStarted, "no display"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Start({});
    c.Arrange();
    FPresenter->Answers = {ui::mrYes};

    EXPECT_EQ(RunFlow(), kRanOn);

    ASSERT_EQ(FPresenter->Requests.size(), 2u);
    EXPECT_EQ(FPresenter->Requests[0].Text, AskText());
    EXPECT_EQ(FPresenter->Requests[1].Type, ui::mtError);
    EXPECT_EQ(FPresenter->Requests[1].Text, c.Error);
    EXPECT_EQ(FLauncher->Started.size(), c.Started ? 1u : 0u);

    EndRow();
  }
}

// The wait after the rule library ends as soon as the program stops, though
// the clock never moves; nothing further is fetched or shown.
TEST_F(UpdateCheckTest, StoppingEndsTheWaitAtOnce) {
  const std::pair<const char*, std::function<void()>> stops[] = {
      {"the program's end", [] { TUiManager::StopBackgroundWork(); }},
      {"the UI manager's Uninit", [this] { StopUi(); }},
  };
  for (const auto& [name, stop] : stops) {
    SCOPED_TRACE(name);
    vostra::TManualClock clock;
    vostra::TCurrentClockScope clockScope(clock);
    ui::TTimingsScope timings(&ui::TTimings::UpdateCheckDelay, 5000ms);
    Start({});
    FWindow = std::make_unique<ui::TfrmMain>();
    ASSERT_TRUE(clock.WaitForSleepers(1));

    stop();

    EXPECT_TRUE(QTest::qWaitFor([] { return Idle(); }));
    EXPECT_EQ(RequestsOf(kRuleLibraryRoute), 1u);
    EXPECT_EQ(RequestsOf(kInfoRoute), 0u);
    EXPECT_TRUE(FPresenter->Requests.empty());

    EndRow();
  }
}

// A check that ends after the UI manager stopped shows nothing, though it
// found a newer version.
TEST_F(UpdateCheckTest, ACompletionAfterUninitShowsNothing) {
  Start({});
  FStandin->Server().HoldNext(kInfoRoute);
  FWindow = std::make_unique<ui::TfrmMain>();
  ASSERT_TRUE(FStandin->Server().WaitHeld(kInfoRoute, 1, 30s));

  StopUi();
  FStandin->Server().Release(kInfoRoute);

  EXPECT_TRUE(QTest::qWaitFor([] { return Idle(); }));
  EXPECT_TRUE(fs::exists(biz::TAppUpdateManager::UpdateInfoFile())) << "the list arrived";
  EXPECT_TRUE(FPresenter->Requests.empty());
  EXPECT_TRUE(FLauncher->Started.empty());
}

}  // namespace
}  // namespace orvane::test
