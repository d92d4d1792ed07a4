/*
 * Tests the server driver from build over Init and UnInit to release, together with the scheduler
 * and the thread behind it. The fixture registers scripted runnables, builds a driver and adds a
 * recorder as observer, all under a manual clock. The tests then look at the order of the shutdown
 * in the log, at the fate of running and queued jobs, at the job each operation queues, and at the
 * observers. Results are read after the release or after a finished cycle, as jobs run on the
 * driver's thread.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "framework/log/Log.h"
#include "inquiry/Texts.h"
#include "inquiry/server/ServerDriver.h"
#include "tests/framework/log/LogFixture.h"
#include "tests/mail/scheduler/SchedulerHarness.h"
#include "tests/support/Raised.h"

using namespace inquiry;
using orvane::test::AccountPath;
using orvane::test::ItemPath;
using orvane::test::RaisedText;
using orvane::test::TCycleRecorder;
using orvane::test::TScript;
using orvane::test::TScriptBook;
using Strings = std::vector<std::string>;

namespace {

// Set-up and tear-down both walk this list, so each entry that is registered is also taken out
// again.
constexpr TRunableKind kKinds[] = {TRunableKind::ReceiveInquiry, TRunableKind::SendInquiry,
                                   TRunableKind::ReceiveCloudMail, TRunableKind::SendCloudMail};

class ServerDriverTest : public orvane::test::LogFixture {
 protected:
  void SetUp() override {
    LogFixture::SetUp();
    vostra::TLog::Start({"Orvane", "-LogToMode:File", "-LogOutLevel:Debug"});
    // The entries below hold copies of this factory, because they are called long after SetUp has
    // returned.
    const auto factory = orvane::test::ScriptedFactory(FBook);
    for (auto kind : kKinds)
      TRunableFactory::RegisterEntry(
          kind, [factory, kind](int aId, TRcResPath* aPath,
                                TRcMailSendReceiveObservable* aObservable, int aMode) {
            return factory.Make(kind, aId, aPath, aObservable, aMode);
          });
    TServerDriver::BuildInstance();
    ServerDriver()->RegisterObserver(FRecorder);
  }
  void TearDown() override {
    // The release comes before the entries go, since a thread still running could ask for a
    // runnable. Several tests release the driver themselves, so this must also work with no
    // instance left.
    TServerDriver::ReleaseInstance();
    for (auto kind : kKinds) TRunableFactory::UnRegisterEntry(kind);
    LogFixture::TearDown();
  }

  // The position of the first record that ends with aText, or -1.
  static int Position(const Strings& aLines, const std::string& aText) {
    // Log lines start with time, level and thread, so the text is compared with the end of each
    // line. The size is checked first because the unsigned difference would wrap for a line
    // shorter than the text.
    for (std::size_t i = 0; i < aLines.size(); ++i)
      if (aLines[i].size() >= aText.size() &&
          aLines[i].compare(aLines[i].size() - aText.size(), aText.size(), aText) == 0)
        return static_cast<int>(i);
    return -1;
  }

  vostra::TManualClock FClock;
  // Declared after FClock and therefore destroyed before it, so the scope does not outlive the
  // clock it refers to.
  vostra::TCurrentClockScope FClockScope{FClock};
  TScriptBook FBook;
  vostra::Ref<TCycleRecorder> FRecorder = vostra::MakeRef<TCycleRecorder>();
};

TEST_F(ServerDriverTest, UnInitWhileTheThreadWaitsEndsItAndTheReleaseWaitsForIt) {
  EXPECT_EQ(RaisedText([] { TServerDriver::BuildInstance(); }), kTextSingletonAlreadyBuilt);
  ServerDriver()->Init();
  // Makes sure that the thread is asleep in its wait when UnInit comes; otherwise the test could
  // pass without the loop ever having been woken.
  ASSERT_TRUE(FClock.WaitForSleepers(1));
  ServerDriver()->UnInit();
  TServerDriver::ReleaseInstance();
  EXPECT_EQ(ServerDriver(), nullptr);
  // The log is stopped before its file is read, so that the last records are in it.
  vostra::TLog::Stop();

  const Strings lines = Lines(LogText());
  const Strings driverLines = {
      ">> Business.ServerDriver 初始化",   "<< Business.ServerDriver 初始化",
      ">> Business.ServerDriver 反初始化", "取消 可能存在的收发信动作",
      "通知 邮件发送接收调度执行器 终止",  "通知 邮件发送接收调度线程 终止",
      "<< Business.ServerDriver 反初始化", "Business.ServerDriver 析构",
      "释放 邮件发送接收调度线程",         "释放 邮件发送接收调度执行器",
  };
  // Each text has to stand after the one before it. A text that is not found gives -1, which is
  // not greater than any earlier position, and so fails as well.
  int previous = -1;
  for (const auto& text : driverLines) {
    const int at = Position(lines, text);
    EXPECT_GT(at, previous) << text;
    previous = at;
  }
  // The loop ends once told to, and the scheduler goes only after the
  // thread has ended.
  const int told = Position(lines, "通知 邮件发送接收调度执行器 终止");
  const int ended = Position(lines, "TSchedulingRunable.Run 执行器被终止，跳出循环");
  const int left = Position(lines, "<< TSchedulingRunable.Run");
  const int freed = Position(lines, "释放 邮件发送接收调度执行器");
  EXPECT_LT(told, ended);
  EXPECT_LT(ended, left);
  EXPECT_LT(left, freed);
}

TEST_F(ServerDriverTest, UnInitWhileAJobRunsCancelsItAndTheLoopEndsAfterTheCycle) {
  FBook.Script("acc", TScript::Block);
  ServerDriver()->Init();
  ServerDriver()->PriorityReceiveInquiry(AccountPath("acc").get());
  FBook.WaitBlocked();
  // The thread is held in the first job, so this one is sure to be still in the queue when UnInit
  // is called.
  ServerDriver()->PriorityReceiveInquiry(AccountPath("later").get());
  ServerDriver()->UnInit();
  // The release waits for the thread, so the book can be read below without a race.
  TServerDriver::ReleaseInstance();
  EXPECT_EQ(FBook.Cancels(), Strings{"ReceiveInquiry 1 0 acc"});
  // The job queued meanwhile never started: the loop ended after the
  // cancelled cycle.
  EXPECT_EQ(FBook.Runs(), Strings{"ReceiveInquiry 1 0 acc"});
  EXPECT_EQ(FBook.Alive(), 0);
}

TEST_F(ServerDriverTest, ADriverReleasedWithoutUnInitCancelsAndStopsFirst) {
  FBook.Script("acc", TScript::Block);
  ServerDriver()->Init();
  ServerDriver()->PriorityReceiveInquiry(AccountPath("acc").get());
  FBook.WaitBlocked();
  // Nothing unblocks the job here. The release has to cancel it by itself, or it would wait for
  // the thread without end.
  TServerDriver::ReleaseInstance();
  EXPECT_EQ(FBook.Cancels(), Strings{"ReceiveInquiry 1 0 acc"});
  EXPECT_EQ(FBook.Alive(), 0);
}

TEST_F(ServerDriverTest, ADriverNeverInitialisedRunsNothing) {
  ServerDriver()->PriorityReceiveInquiry(AccountPath("acc").get());
  // Init was not called, so the queued job has no running loop. UnInit and the release have to
  // cope with that.
  ServerDriver()->UnInit();
  TServerDriver::ReleaseInstance();
  EXPECT_EQ(FBook.Runs(), Strings{});
}

TEST_F(ServerDriverTest, EachOperationQueuesItsJob) {
  auto account = AccountPath("acc");
  auto item = ItemPath("acc", "i");
  // Path is compared as a pointer, so the job has to refer to the very object that was passed.
  // SendOne marks the operations whose job carries an option with the path of the mail.
  struct Case {
    std::function<void(TServerDriver&)> Queue;
    TRcWorker::TAction Action;
    TRcResPath* Path;
    bool SendOne;
  } cases[] = {
      {[&](TServerDriver& d) { d.PriorityReceiveInquiry(account.get()); },
       TRcWorker::waReceiveInquiry, account.get(), false},
      {[&](TServerDriver& d) { d.PriorityReceiveOneInquiry(item.get()); },
       TRcWorker::waReceiveOneInquiry, item.get(), false},
      {[&](TServerDriver& d) { d.PrioritySendInquiry(item.get()); }, TRcWorker::waSendOneInquiry,
       item.get(), true},
      {[&](TServerDriver& d) { d.PriorityReceive(account.get()); }, TRcWorker::waReceive,
       account.get(), false},
      {[&](TServerDriver& d) { d.PriorityReceiveMail(item.get()); }, TRcWorker::waReceiveOne,
       item.get(), false},
      {[&](TServerDriver& d) { d.PrioritySend(account.get()); }, TRcWorker::waSend, account.get(),
       false},
      {[&](TServerDriver& d) { d.PrioritySendMail(item.get()); }, TRcWorker::waSendOne, item.get(),
       true},
  };
  // The driver is not initialised in this test, so jobs pile up in the queue and the newest one is
  // at the front.
  for (const auto& c : cases) {
    SCOPED_TRACE(TRcWorker::ActionName(c.Action));
    c.Queue(*ServerDriver());
    auto queue = ServerDriver()->SchedulingRunable()->OuterWorkList();
    ASSERT_FALSE(queue.empty());
    const auto& job = queue.front();
    EXPECT_EQ(job->Action(), c.Action);
    EXPECT_EQ(job->Interval(), 0);
    EXPECT_EQ(job->ResPath(), c.Path);
    // The cast gives null for a job without an option and for one with an option of another type,
    // so both count as not send-one.
    auto* sendOne = dynamic_cast<ISendOneWorkerOpertion*>(job->Opertion());
    EXPECT_EQ(sendOne != nullptr, c.SendOne);
    if (sendOne) {
      EXPECT_EQ(sendOne->MailResPath(), c.Path);
    }
  }
  // Both paths belong to the account "acc", so this single call empties the queue.
  ServerDriver()->DeleteAccountAllSendReceive(account.get());
  EXPECT_TRUE(ServerDriver()->SchedulingRunable()->OuterWorkList().empty());
}

TEST_F(ServerDriverTest, ObserversGoToTheSchedulersObservable) {
  // SetUp has registered the recorder already, so a second time has to raise. The same holds for
  // taking it out twice.
  EXPECT_EQ(RaisedText([&] { ServerDriver()->RegisterObserver(FRecorder); }),
            kTextObserverRegistered);
  ServerDriver()->UnRegisterObserver(FRecorder);
  EXPECT_EQ(RaisedText([&] { ServerDriver()->UnRegisterObserver(FRecorder); }),
            kTextObserverNotRegistered);

  ServerDriver()->RegisterObserver(FRecorder);
  ServerDriver()->Init();
  ServerDriver()->PriorityReceiveInquiry(AccountPath("acc").get());
  // The cycle reaches the recorder through its second registration, which shows that taking it out
  // and adding it again works.
  FRecorder->WaitCycles(1);
  EXPECT_EQ(FRecorder->Tasks(), Strings{"1 "});
}

}  // namespace
