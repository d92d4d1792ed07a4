/*
 * Tests the main window in process: tab switching before and after login, the assistant's events,
 * the hidden developer menu, and the set-up of the mail account after a login. Recording frames
 * replace the real pages and write what they are told into one shared log, which the tests compare
 * as a whole, so order and surplus calls count too. The fixture registers the frame makers before
 * a window is built, because the constructor already makes the home frame. The account tests at
 * the end run the real event loop, as their work passes through background workers and completions
 * posted back to it.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QLayout>
#include <QMenu>
#include <QPointer>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "biz/BusinessManager.h"
#include "biz/account/AccountManager.h"
#include "biz/config/ConfigManager.h"
#include "biz/typ/ResType.h"
#include "framework/core/ManualClock.h"
#include "framework/platform/Paths.h"
#include "inquiry/Texts.h"
#include "inquiry/config/ConfigManager.h"
#include "inquiry/data/AccountFolder.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/TestEnv.h"
#include "tests/support/biz/LoginAccount.h"
#include "tests/support/mail/MailRoot.h"
#include "tests/support/standin/StandinServer.h"
#include "tests/support/ui/QtAppFixture.h"
#include "ui/FormMain.h"
#include "ui/UiTexts.h"
#include "ui/core/Progress.h"
#include "ui/core/Timings.h"
#include "ui/kit/FrameBase.h"
#include "ui/kit/QtMainThreadPoster.h"
#include "ui/kit/TitleBarButton.h"
#include "ui/kit/adapter/Tags.h"

namespace orvane::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ui::TfrmMain;

// What the recording frames were told, in order: "make 2", "init 2",
// "exit 1", "login panel".
using TFrameLog = std::vector<std::string>;

// Writes "<call> <tab number>" into the fixture's log for each call it gets. The log is held by
// reference, so it must outlive the frame.
class RecordingFrame : public ui::TFreBase {
 public:
  RecordingFrame(QWidget* aParent, int aTab, TFrameLog& aLog)
      : TFreBase(aParent), FTab(aTab), FLog(aLog) {
    Note("make");
  }
  void Init(const vostra::IResPath& aPath) override {
    Note("init");
    // Keeps the path object itself, so tests can compare pointers and see that the window passed
    // its own account path.
    LastPath = aPath;
  }
  void OnExit() override { Note("exit"); }

  vostra::IResPath LastPath;

 protected:
  void Note(const char* aWhat) { FLog.push_back(std::string(aWhat) + " " + std::to_string(FTab)); }

  int FTab;
  TFrameLog& FLog;
};

// Plays the home tab: tests set LoggedIn and User to choose the login state the window sees.
// OnImageClick keeps the handler the window installs, so a test can press a tile without drawing
// one.
class RecordingHome : public RecordingFrame, public ui::IHomeFrame {
 public:
  using RecordingFrame::RecordingFrame;
  bool Ctrl_GetLogin() override { return LoggedIn; }
  // Just notes the request and leaves LoggedIn as it is, so a test can click button after button
  // in the same logged-out state.
  void Ctrl_OpenLogin() override { FLog.push_back("login panel"); }
  vostra::Ref<biz::IRealAccount> RealAccount() override { return User; }
  void SetOnImageClick(ui::TNotifyEvent aEvent) override { OnImageClick = std::move(aEvent); }

  bool LoggedIn = false;
  vostra::Ref<biz::IRealAccount> User;
  ui::TNotifyEvent OnImageClick;
};

// Plays the assistant tab. It stores the three events the window installs, and tells the plain
// Init from the one with a user by a different log line.
class RecordingAssistant : public RecordingFrame, public ui::IAssistantFrame {
 public:
  using RecordingFrame::Init;
  using RecordingFrame::RecordingFrame;
  void SetInitCustomerNoneGroup(ui::TNotifyEvent aEvent) override {
    InitCustomerNoneGroup = std::move(aEvent);
  }
  void SetInitProcedure(ui::TNotifyEvent aEvent) override { InitProcedure = std::move(aEvent); }
  void SetloadInquiry(ui::TNotifyEvent aEvent) override { loadInquiry = std::move(aEvent); }
  void Init(const vostra::IResPath& aPath,
            const vostra::Ref<biz::IRealAccount>& aRealAccount) override {
    Note("init with user");
    LastPath = aPath;
    User = aRealAccount;
  }

  ui::TNotifyEvent InitCustomerNoneGroup, InitProcedure, loadInquiry;
  vostra::Ref<biz::IRealAccount> User;
};

// The program's managers over the in-process stand-in, the main window's
// frames as recording frames, and completions posted to the application.
class MainWindowTest : public QtAppTest {
 protected:
  // FRoot is built from the addresses of FStandin, so FStandin must stay declared before it:
  // members are initialized in the order of their declaration.
  MainWindowTest()
      : FRoot({.Business =
                   BizRoot::Servers{FStandin.BusinessUrl(), FStandin.FileUrl(), FStandin.RootUrl()},
               .StartBusiness = true}) {}

  void SetUp() override {
    QtAppTest::SetUp();
    // As in the program: the loop ends only when asked to.
    FApp->setQuitOnLastWindowClosed(false);
    // Completions of background work are posted to the application's thread, so they run when a
    // test lets the event loop turn.
    ui::TProgressQueue::SetMainThreadPoster(std::make_shared<ui::TQtMainThreadPoster>());
    RegisterRecordingFrames();
  }

  void TearDown() override {
    // Work still under way could touch objects of this test, so it has to drain before the poster
    // and the managers go. The wait processes events, which lets the posted completions run.
    EXPECT_TRUE(QTest::qWaitFor([] {
      return ui::TProgressQueue::LiveWorkers() == 0 &&
             ui::TProgressQueue::PendingCompletions() == 0;
    }));
    // The registry is static and the makers capture this fixture; left registered, they would
    // point to a dead object in the next test.
    for (int tab = 0; tab < TfrmMain::kTabCount; ++tab) TfrmMain::RegisterFrameMaker(tab, nullptr);
    ui::TProgressQueue::SetMainThreadPoster(nullptr);
    QtAppTest::TearDown();
  }

  void RegisterRecordingFrames() {
    TfrmMain::RegisterFrameMaker(TfrmMain::tabHome, [this](QWidget* aParent) {
      FHome = new RecordingHome(aParent, TfrmMain::tabHome, FLog);
      // Copied when the frame is made. Changing FLoggedIn afterwards has no effect on an existing
      // window; set FHome->LoggedIn for that.
      FHome->LoggedIn = FLoggedIn;
      return FHome;
    });
    TfrmMain::RegisterFrameMaker(TfrmMain::tabAssistant, [this](QWidget* aParent) {
      FAssistant = new RecordingAssistant(aParent, TfrmMain::tabAssistant, FLog);
      return FAssistant;
    });
    // Covers tabs 1 to 5. Home (0) and assistant (6) have makers of their own, because the window
    // uses further interfaces of those frames.
    for (int tab = TfrmMain::tabGoods; tab <= TfrmMain::tabSetting; ++tab)
      TfrmMain::RegisterFrameMaker(
          tab, [this, tab](QWidget* aParent) { return new RecordingFrame(aParent, tab, FLog); });
  }

  // The window with its home frame logged in (or not).
  std::unique_ptr<TfrmMain> MakeWindow(bool aLoggedIn) {
    FLoggedIn = aLoggedIn;
    auto window = std::make_unique<TfrmMain>();
    window->show();
    // Drops "make 0" and "init 0" from the construction, so the tests see just what their own
    // steps cause.
    FLog.clear();
    return window;
  }

  StandinServer FStandin;
  MailRoot FRoot;
  TFrameLog FLog;
  bool FLoggedIn = false;
  // Belongs to its parent widget, as the assistant does; both pointers are valid only while the
  // window that made them lives.
  RecordingHome* FHome = nullptr;
  RecordingAssistant* FAssistant = nullptr;
};

TEST_F(MainWindowTest, TheWindowOpensOnTheHomeTabWithItsFrameMadeAndInited) {
  FLoggedIn = false;
  TfrmMain window;
  // Both lines are there before the window is shown: the constructor alone makes and inits the
  // home frame.
  EXPECT_EQ(FLog, (TFrameLog{"make 0", "init 0"}));
  EXPECT_EQ(window.size(), QSize(TfrmMain::kWidth, TfrmMain::kHeight));
  EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_EQ(window.TabControl->currentWidget(), window.TabClould);
  EXPECT_TRUE(window.BtnCloud->isChecked());
  ASSERT_TRUE(window.AccountPath());
  EXPECT_EQ(window.AccountPath()->ToString(),
            biz::BizAccountManager()
                ->AccountFolderPath()
                ->Append(vostra::MakeRef<vostra::TResId>(biz::ResType_Account, "1"))
                ->ToString());
  EXPECT_EQ(FHome->LastPath.get(), window.AccountPath().get());
  // Seven pressable buttons in one group, with their names for the keyboard
  // and the screen reader.
  ASSERT_EQ(window.TopBtn->buttons().size(), TfrmMain::kTabCount);
  for (int tab = 0; tab < TfrmMain::kTabCount; ++tab) {
    QAbstractButton* button = window.TopBtn->button(tab);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->accessibleName(), QString::fromUtf8(ui::kTabNames[tab]));
    // The Tab key reaches the buttons, while a mouse click leaves the focus where it was.
    EXPECT_EQ(button->focusPolicy(), Qt::TabFocus);
  }
  EXPECT_EQ(window.TopBtn->button(TfrmMain::tabSetting),
            static_cast<QAbstractButton*>(window.BtnSet));
}

TEST_F(MainWindowTest, BeforeLoginEveryButtonGivesTheHomeTabAndOpensTheLoginPanel) {
  auto window = MakeWindow(false);
  for (QAbstractButton* button : window->TopBtn->buttons()) {
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(window->TabControl->currentIndex(), TfrmMain::tabHome)
        << button->objectName().toStdString();
    EXPECT_TRUE(window->BtnCloud->isChecked()) << button->objectName().toStdString();
  }
  // One login panel per click; no other frame was made.
  EXPECT_EQ(FLog, TFrameLog(TfrmMain::kTabCount, "login panel"));
  // Starts at 1, as the home frame exists from the construction on.
  for (int tab = 1; tab < TfrmMain::kTabCount; ++tab) EXPECT_FALSE(window->Frame(tab)) << tab;
}

TEST_F(MainWindowTest, WithoutAHomeFrameNobodyIsLoggedIn) {
  // Takes back the maker registered in SetUp, before the window is built and would use it.
  TfrmMain::RegisterFrameMaker(TfrmMain::tabHome, nullptr);
  TfrmMain window;
  // A bare frame stands on the home tab.
  ASSERT_TRUE(window.Frame(TfrmMain::tabHome));
  EXPECT_EQ(window.Frame(TfrmMain::tabHome)->parentWidget(), window.TabClould);
  // With no home frame to ask, the window treats the user as logged out: the click falls back to
  // the home tab and makes no goods frame.
  window.BtnGoods->click();
  EXPECT_EQ(window.TabControl->currentIndex(), TfrmMain::tabHome);
  EXPECT_TRUE(window.BtnCloud->isChecked());
  EXPECT_FALSE(window.Frame(TfrmMain::tabGoods));
}

TEST_F(MainWindowTest, AfterLoginEachFrameIsMadeOnceAndInitedOnEveryChoice) {
  auto window = MakeWindow(true);
  window->BtnGoods->click();
  window->BtnStoreMonitor->click();
  window->BtnGoods->click();
  window->BtnCloud->click();
  // Traced: the first click makes and inits 1. Leaving goods sends "exit 1" before frame 2 is
  // made, while leaving the store sends nothing. The return to goods inits 1 without making it
  // again, and the last click gives "exit 1" and "init 0".
  EXPECT_EQ(FLog, (TFrameLog{"make 1", "init 1", "exit 1", "make 2", "init 2", "init 1", "exit 1",
                             "init 0"}));
  EXPECT_EQ(window->TabControl->currentIndex(), TfrmMain::tabHome);
  auto* goods = static_cast<RecordingFrame*>(window->Frame(TfrmMain::tabGoods));
  EXPECT_EQ(goods->LastPath.get(), window->AccountPath().get());
  // The frame fills its page.
  EXPECT_EQ(goods->parentWidget(), window->TabGoods);
  EXPECT_EQ(window->TabGoods->layout()->indexOf(goods), 0);
}

TEST_F(MainWindowTest, TheCurrentTabsButtonInitsNothingButTellsGoodsCustomersAndSettings) {
  // Tabs 1, 4 and 5 are told of a second press on their own button by an exit call; for the other
  // four the log stays empty.
  struct {
    int Tab;
    TFrameLog Told;
  } const rows[] = {
      {TfrmMain::tabHome, {}},
      {TfrmMain::tabGoods, {"exit 1"}},
      {TfrmMain::tabStore, {}},
      {TfrmMain::tabInquiry, {}},
      {TfrmMain::tabCustomer, {"exit 4"}},
      {TfrmMain::tabSetting, {"exit 5"}},
      {TfrmMain::tabAssistant, {}},
  };
  auto window = MakeWindow(true);
  for (const auto& row : rows) {
    window->TopBtn->button(row.Tab)->click();
    // The first click may switch tabs and log make, init or an exit of the tab before. Clearing
    // here leaves just the effect of the second click.
    FLog.clear();
    window->TopBtn->button(row.Tab)->click();
    EXPECT_EQ(FLog, row.Told) << row.Tab;
    EXPECT_EQ(window->TabControl->currentIndex(), row.Tab);
  }
}

TEST_F(MainWindowTest, TabButtonsActOnTheKeyboard) {
  auto window = MakeWindow(true);
  window->BtnInquiry->setFocus();
  // Return has to press a tab button just as Space does below.
  QTest::keyClick(window->BtnInquiry, Qt::Key_Return);
  EXPECT_EQ(window->TabControl->currentIndex(), TfrmMain::tabInquiry);
  QTest::keyClick(window->BtnCustomer, Qt::Key_Space);
  EXPECT_EQ(window->TabControl->currentIndex(), TfrmMain::tabCustomer);
  EXPECT_TRUE(window->BtnCustomer->isChecked());
}

TEST_F(MainWindowTest, TheAssistantGetsItsEventsAndTheHomeTabsUser) {
  auto window = MakeWindow(true);
  window->BtnMyAssistant->click();
  // While RealAccount gives no user, the assistant is inited by the path alone; once it gives one,
  // the call with the user takes its place.
  EXPECT_EQ(FLog, (TFrameLog{"make 6", "init 6"})) << "no user logged in on the home frame";

  FHome->User = biz::TAccountManager::CreateRealAccount();
  // The current tab's button inits nothing, so the window must leave the assistant before the next
  // click can init it again.
  window->BtnCloud->click();
  FLog.clear();
  window->BtnMyAssistant->click();
  EXPECT_EQ(FLog, (TFrameLog{"init with user 6"}));
  EXPECT_EQ(FAssistant->User.get(), FHome->User.get());
  EXPECT_EQ(FAssistant->LastPath.get(), window->AccountPath().get());

  // Event is a reference to the frame's own member, so the handlers called are those the window
  // installed.
  struct {
    ui::TNotifyEvent& Event;
    QAbstractButton* Button;
    int Tab;
  } const events[] = {
      {FAssistant->InitProcedure, window->BtnGoods, TfrmMain::tabGoods},
      {FAssistant->loadInquiry, window->BtnInquiry, TfrmMain::tabInquiry},
      {FAssistant->InitCustomerNoneGroup, window->BtnCustomer, TfrmMain::tabCustomer},
  };
  for (const auto& event : events) {
    // Each event moves the window to another tab, so the assistant is chosen again before the next
    // one is fired.
    window->BtnMyAssistant->click();
    ASSERT_TRUE(event.Event);
    event.Event(FAssistant);
    EXPECT_EQ(window->TabControl->currentIndex(), event.Tab);
    EXPECT_TRUE(event.Button->isChecked()) << event.Tab;
  }
}

TEST_F(MainWindowTest, HomeTilesPressTheirTabsButtonAndSwitch) {
  auto window = MakeWindow(true);
  ASSERT_TRUE(FHome->OnImageClick);
  QObject tile;
  for (int tab = TfrmMain::tabGoods; tab <= TfrmMain::tabSetting; ++tab) {
    // The handler learns the wanted tab from the tag of the sender, so a bare QObject will do as a
    // tile.
    ui::TTags::SetTag(&tile, tab);
    FHome->OnImageClick(&tile);
    EXPECT_EQ(window->TabControl->currentIndex(), tab);
    EXPECT_TRUE(window->TopBtn->button(tab)->isChecked()) << tab;
  }
}

TEST_F(MainWindowTest, UnInitFreesTheInquiryFrameOnly) {
  auto window = MakeWindow(true);
  window->BtnInquiry->click();
  window->BtnGoods->click();
  // A QPointer turns null when its object is destroyed. No events are processed after UnInit, so a
  // deletion put off to the event loop would fail the check.
  QPointer<ui::TFreBase> inquiry = window->Frame(TfrmMain::tabInquiry);
  ASSERT_TRUE(inquiry);
  window->UnInit();
  EXPECT_FALSE(inquiry);
  EXPECT_FALSE(window->Frame(TfrmMain::tabInquiry));
  EXPECT_TRUE(window->Frame(TfrmMain::tabGoods));
}

// --- The developer menu ----------------------------------------------------

struct TTap {
  // 1 to 4 name the corner labels; 0 is a pause, which moves the clock without a click.
  int Corner;
  std::chrono::milliseconds After;  // since the tap before
};

// Turns digits into taps: "314" gives corners 3, 1 and 4. The gap lies before each tap, the first
// one included.
std::vector<TTap> Taps(const std::string& aCorners, std::chrono::milliseconds aGap = 100ms) {
  std::vector<TTap> taps;
  for (char corner : aCorners) taps.push_back({corner - '0', aGap});
  return taps;
}

std::vector<TTap> operator+(std::vector<TTap> aLeft, const std::vector<TTap>& aRight) {
  aLeft.insert(aLeft.end(), aRight.begin(), aRight.end());
  return aLeft;
}

// The code is 3 1 1 4 2 2 1 3. In "331142213" the second 3 stands where a 1 is due, so the try is
// dropped and that 3 is not counted as a new start. The remaining 1 1 4 2 2 1 match no beginning,
// and the last 3 merely begins a try, so nothing opens. A gap of exactly 2000 ms still counts, one
// of 2001 ms starts over.
TEST_F(MainWindowTest, TheLogosCornersInTheCodesOrderOpenTheDeveloperMenu) {
  const auto pause = [](std::chrono::milliseconds aGap) { return std::vector<TTap>{{0, aGap}}; };
  struct {
    const char* Name;
    std::vector<TTap> Taps;
    int Opened;
  } const rows[] = {
      {"the code", Taps("31142213"), 1},
      {"the code, 2000 ms apart", Taps("31142213", 2000ms), 1},
      {"a pause over 2000 ms before the last corner", Taps("3114221") + Taps("3", 2001ms), 0},
      {"a pause starts over", Taps("3114") + pause(2001ms) + Taps("31142213"), 1},
      {"a wrong corner clears", Taps("314") + Taps("31142213"), 1},
      {"the wrong corner does not start a new try", Taps("331142213"), 0},
      {"twice", Taps("3114221331142213"), 2},
      {"seven corners", Taps("3114221"), 0},
  };
  auto window = MakeWindow(false);
  QWidget* corners[] = {nullptr, window->LyDebug1, window->LyDebug2, window->LyDebug3,
                        window->LyDebug4};
  int opened = 0;
  QObject::connect(window->pmDebug, &QMenu::aboutToShow, [&] { ++opened; });
  // Time moves only by Advance, so the limits are tested to the millisecond and without waiting.
  // The scope makes this the current clock for the window.
  vostra::TManualClock clock;
  vostra::TCurrentClockScope scope(clock);
  for (const auto& row : rows) {
    // Whatever the last row left is long past.
    clock.Advance(1h);
    opened = 0;
    for (const TTap& tap : row.Taps) {
      clock.Advance(tap.After);
      if (tap.Corner == 0) continue;
      QTest::mouseClick(corners[tap.Corner], Qt::LeftButton);
      // Hidden after each tap, so that a menu opened by one try is closed before the next, which
      // the row "twice" relies on.
      window->pmDebug->hide();
    }
    EXPECT_EQ(opened, row.Opened) << row.Name;
  }
}

TEST_F(MainWindowTest, InDebugModeOneTapOpensTheMenu) {
  auto window = MakeWindow(false);
  // Outside debug mode a lone tap opens nothing. Corner 2 does not even begin the default code,
  // which starts with 3.
  QTest::mouseClick(window->LyDebug2, Qt::LeftButton);
  EXPECT_FALSE(window->pmDebug->isVisible());
  biz::BizConfigManager()->SetDebugMode(true);
  QTest::mouseClick(window->LyDebug2, Qt::LeftButton);
  EXPECT_TRUE(window->pmDebug->isVisible());
}

TEST_F(MainWindowTest, TheAccessCodeComesFromTheSettings) {
  struct {
    const char* Config;
    const char* Code;
  } const rows[] = {
      {"[Develop]\nDebugMenuCode=12341234\n", "12341234"},
      // Not a code of the four corners: the default stands.
      {"[Develop]\nDebugMenuCode=1234\n", "31142213"},
      {"[Develop]\nDebugMenuCode=12345123\n", "31142213"},
  };
  // The settings of the test environment are kept and each row is added to this first copy, so
  // rows do not pile up in the file.
  const std::string config = ReadFile(vostra::platform::ProgramIniFile());
  for (const auto& row : rows) {
    WriteFile(vostra::platform::ProgramIniFile(), config + row.Config);
    auto window = MakeWindow(false);
    QWidget* corners[] = {nullptr, window->LyDebug1, window->LyDebug2, window->LyDebug3,
                          window->LyDebug4};
    // Both codes are tapped for each row, so a row passes when its own code opens the menu and the
    // other does not. No progress is carried over: with 12341234 set, the taps 31142213 end in a 3
    // where a 2 is due, which clears the try.
    for (const char* code : {"31142213", "12341234"}) {
      for (const char* corner = code; *corner; ++corner)
        QTest::mouseClick(corners[*corner - '0'], Qt::LeftButton);
      EXPECT_EQ(window->pmDebug->isVisible(), std::string(code) == row.Code)
          << row.Config << " taps " << code;
      window->pmDebug->hide();
    }
  }
}

TEST_F(MainWindowTest, TheMenuRunsWhatTheProgramRegistered) {
  int browsers = 0;
  ui::TFrmBase::RegisterDebugMenuAction(ui::dmaResourceBrowser, [&] { ++browsers; });
  auto window = MakeWindow(false);
  // Unlike exec, popup returns at once, so the test can go on and look at the items.
  window->pmDebug->popup(window->mapToGlobal(QPoint(10, 10)));
  const QList<QAction*> items = window->pmDebug->actions();
  ASSERT_EQ(items.size(), 4);
  QStringList texts;
  for (QAction* item : items) texts << item->text();
  EXPECT_EQ(texts, (QStringList{QString::fromUtf8(ui::kCaptionResourceBrowser),
                                QString::fromUtf8(ui::kTextMenuDebugMode),
                                QString::fromUtf8(ui::kTextMenuTestForm),
                                QString::fromUtf8(ui::kTextMenuTestInquiry)}));
  EXPECT_TRUE(items[0]->isEnabled());
  // The item stays in the menu but is disabled as long as no action is registered for it.
  EXPECT_FALSE(items[3]->isEnabled()) << "nothing registered for it";
  items[0]->trigger();
  EXPECT_EQ(browsers, 1);

  EXPECT_FALSE(biz::BizConfigManager()->DebugMode());
  items[1]->trigger();
  EXPECT_TRUE(biz::BizConfigManager()->DebugMode());
  // The registration outlives the window and refers to the local counter, so it is taken back
  // before the counter goes.
  ui::TFrmBase::RegisterDebugMenuAction(ui::dmaResourceBrowser, nullptr);
}

// --- WM_InitInquiryAccount ---------------------------------------------------

// Runs the application's loop until aDone holds (exit code 7), the program
// ends it itself, or a minute passes (99).
int RunLoopUntil(QCoreApplication& aApp, const std::function<bool()>& aDone) {
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    // The condition is checked on the loop's own thread between other events, so it may read
    // window and presenter state without locking.
    if (aDone()) QCoreApplication::exit(7);
  });
  poll.start(10);
  QTimer::singleShot(60s, [] { QCoreApplication::exit(99); });
  // A quit by the program itself returns 0, which keeps it apart from 7 and 99.
  return aApp.exec();
}

// Both counts are needed: a worker may have ended while its completion still waits to run on the
// main thread.
bool QueuesIdle() {
  return ui::TProgressQueue::LiveWorkers() == 0 && ui::TProgressQueue::PendingCompletions() == 0;
}

class InitInquiryAccountTest : public MainWindowTest {
 protected:
  // The file a successful database upgrade leaves behind; the tests use it to tell that the
  // upgrade has gone through.
  fs::path Marker() const { return FRoot.DataFolder() / "1.0.4"; }
  // Sends WM_InitInquiryAccount once the loop runs, as the home tab does
  // after a login.
  void SendOnceRunning(TfrmMain& aWindow) {
    // Naming the window as context drops the call if the window is destroyed before the loop gets
    // to it.
    QTimer::singleShot(0, &aWindow, [&aWindow] {
      aWindow.MsgSys()->Send<ui::TWindowMessageId::WM_InitInquiryAccount>();
    });
  }

  CapturedLog FCapturedLog;
};

TEST_F(InitInquiryAccountTest, TheLoginsMailAccountBecomesTheEnginesAndTheDatabasesAreUpgraded) {
  SaveLoginAccount(StandinServer::DemoUserId, StandinServer::Token(StandinServer::DemoPassword));
  auto window = MakeWindow(true);
  SendOnceRunning(*window);
  // The marker alone could appear while the last completion is still pending, so the queues must
  // be idle as well before the results are read.
  EXPECT_EQ(RunLoopUntil(*FApp, [&] { return fs::exists(Marker()) && QueuesIdle(); }), 7);

  EXPECT_TRUE(FPresenter->Requests.empty());
  ASSERT_TRUE(inquiry::ConfigManager()->AccountPath());
  EXPECT_EQ(inquiry::ConfigManager()->AccountPath()->ToString(), window->AccountPath()->ToString());
  ASSERT_TRUE(inquiry::ConfigManager()->AccountResPath());
  EXPECT_EQ(inquiry::ConfigManager()->AccountResPath()->ToString(),
            std::string("\\CloudAccount:") + StandinServer::DemoUser);

  const std::string log = FCapturedLog.Text();
  const std::string lines[] = {ui::kTextInitInquiryAccountStart,
                               std::string(">> ") + ui::kTextInitInquiryAccount,
                               std::string("<< ") + ui::kTextInitInquiryAccount};
  std::size_t at = 0;
  for (const std::string& line : lines) {
    // Each search starts at the previous match, so lines that are present but in another order
    // fail.
    at = log.find(line, at);
    ASSERT_NE(at, std::string::npos) << line << " in order in\n" << log;
  }
}

TEST_F(InitInquiryAccountTest, AnUnknownPlatformUserIsShownAndTheProgramRunsOn) {
  SaveLoginAccount("99999", StandinServer::Token(StandinServer::DemoPassword));
  auto window = MakeWindow(true);
  SendOnceRunning(*window);
  // Waits for the box instead of the marker, which this run is expected not to write. Code 7 shows
  // that the error did not end the loop.
  EXPECT_EQ(RunLoopUntil(*FApp, [&] { return !FPresenter->Requests.empty() && QueuesIdle(); }), 7);

  ASSERT_EQ(FPresenter->Requests.size(), 1u);
  EXPECT_EQ(FPresenter->Requests[0].Title, ui::kTitleError);
  EXPECT_EQ(FPresenter->Requests[0].Text, inquiry::kTextNoPlatformAccount);
  EXPECT_FALSE(fs::exists(Marker())) << "no upgrade after a failed refresh";
}

TEST_F(InitInquiryAccountTest, AFailedUpgradeIsShownAndEndsTheLoop) {
  SaveLoginAccount(StandinServer::DemoUserId, StandinServer::Token(StandinServer::DemoPassword));
  auto window = MakeWindow(true);
  SendOnceRunning(*window);
  // The first run has to succeed, because it creates the account database that is spoilt below.
  ASSERT_EQ(RunLoopUntil(*FApp, [&] { return fs::exists(Marker()) && QueuesIdle(); }), 7);

  // The made account's database spoilt, and the upgrade due again.
  WriteFile(
      FRoot.AccountsFolder() / inquiry::AccountFolderName(StandinServer::DemoUser) / "Account.db",
      std::string(4096, 'x'));
  // With the marker in place the second run would skip the upgrade and not notice the damage.
  fs::remove(Marker());
  SendOnceRunning(*window);
  // The condition never holds, so 0 can come only from the program quitting by itself; had it run
  // on, the result would be 99 after a minute.
  EXPECT_EQ(RunLoopUntil(*FApp, [] { return false; }), 0) << "the program ended the loop";

  ASSERT_EQ(FPresenter->Requests.size(), 1u);
  EXPECT_EQ(FPresenter->Requests[0].Text, ui::kTextDataBaseUpdataFailed);
  EXPECT_FALSE(fs::exists(Marker()));
}

}  // namespace
}  // namespace orvane::test
