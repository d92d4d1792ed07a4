/*
 * Drives the scheduler loop through a table of named scenarios, each run on a harness of its own,
 * and checks job ids under several threads in a separate test. A scenario queues jobs, scripts how
 * the runnables of a path behave, starts the thread and waits for a number of finished cycles
 * before it compares runs, cancels and queue. Time comes from a manual clock, so a wait runs out
 * when the scenario advances it. The waits between the steps matter, because the scheduler works
 * on another thread than the checks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <latch>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "framework/core/Types.h"
#include "inquiry/Texts.h"
#include "inquiry/server/Pop3NoTranslateOpertionImpl.h"
#include "inquiry/server/SchedulingRunable.h"
#include "tests/mail/scheduler/SchedulerHarness.h"

using namespace inquiry;
using namespace std::chrono_literals;
using orvane::test::AccountPath;
using orvane::test::ItemPath;
using orvane::test::TSchedulerHarness;
using orvane::test::TScript;
using Strings = std::vector<std::string>;

namespace {

struct Scenario {
  // Becomes part of the test name, so it has to be unique in the table and made of letters, digits
  // and underscores.
  const char* Name;
  // An ASSERT that fails in here leaves just the steps, as it returns from the lambda.
  std::function<void(TSchedulerHarness&)> Steps;
};

// A run reads as runnable kind, job id, mode and last path element: "SendInquiry 3 1 third" is job
// 3 in mode 1. A queue entry reads as job id, action, state and milliseconds until it is due.
const Scenario kScenarios[] = {
    {"TheLaterOfTwoJobsQueuedDuringACycleRunsFirst",
     [](TSchedulerHarness& h) {
       h.FBook.Script("first", TScript::Block);
       h.Start();
       // The first wait is set by the scheduler thread, so it can be read once that thread sleeps.
       ASSERT_TRUE(h.FClock.WaitForSleepers(1));
       EXPECT_EQ(h.FScheduler->CurrentWaitMs(), TSchedulingRunable::kWaitInfinite);
       h.FScheduler->AddPriorityReceiveInquiry(ItemPath("acc", "first").get());
       // The first job has to be running before the next two are queued, or all three could land
       // in the same cycle.
       h.FBook.WaitBlocked();
       h.FScheduler->AddPriorityReceiveOneInquiry(ItemPath("acc", "second").get());
       h.FScheduler->AddPrioritySendOneInquiry(ItemPath("acc", "third").get());
       h.FBook.Unblock();
       // The first cycle holds job 1 alone, the second the two jobs queued meanwhile. Job 3 went
       // to the front of job 2 and so runs before it.
       h.WaitIdleAfter(2);
       EXPECT_EQ(h.FBook.Runs(), (Strings{"ReceiveInquiry 1 0 first", "SendInquiry 3 1 third",
                                          "ReceiveInquiry 2 1 second"}));
       EXPECT_EQ(h.Queue(), Strings{});
       EXPECT_EQ(h.FScheduler->CurrentWaitMs(), 7'200'000u);
     }},

    {"AFailingJobStopsTheCycleAndTheJobsBehindItKeepTheirState",
     [](TSchedulerHarness& h) {
       h.FScheduler->UpdateAutoReceiveSendState(AccountPath("p").get(), true, 5);
       // The interval of 5 minutes has passed now, so the periodic job shows 0 ms in the queue
       // below and could run in the first cycle.
       h.FClock.Advance(5min);
       h.FScheduler->AddPriorityReceiveOneInquiry(ItemPath("acc", "later").get());
       h.FScheduler->AddPriorityReceiveOneInquiry(ItemPath("acc", "fail").get());
       h.FBook.Script("fail", TScript::ReportError);
       EXPECT_EQ(h.Queue(),
                 (Strings{"3 waReceiveOneInquiry wrsNew 0", "2 waReceiveOneInquiry wrsNew 0",
                          "1 waReceiveSend wrsNew 0"}));
       h.Start();
       h.WaitIdleAfter(1);
       // Job 3 reports an error, so neither job 2 nor job 1 is started, though both are due. The
       // failed job itself is not queued again.
       EXPECT_EQ(h.FBook.Runs(), Strings{"ReceiveInquiry 3 1 fail"});
       // The one-shot job is due again in 180 s, the periodic one after its interval.
       EXPECT_EQ(h.Queue(), (Strings{"2 waReceiveOneInquiry wrsWaitRun 180000",
                                     "1 waReceiveSend wrsWaitRun 300000"}));
       // The nearest due time decides: 180000 of 180000 and 300000.
       EXPECT_EQ(h.FScheduler->CurrentWaitMs(), 180'000u);

       h.FClock.Advance(180s);
       h.WaitIdleAfter(2);
       EXPECT_EQ(h.FBook.Runs(), (Strings{"ReceiveInquiry 3 1 fail", "ReceiveInquiry 2 1 later"}));
       // The periodic job was not due in this cycle: 300000 - 180000 leaves 120000 ms, which is
       // also the next wait.
       EXPECT_EQ(h.Queue(), Strings{"1 waReceiveSend wrsNoToTime 120000"});
       EXPECT_EQ(h.FScheduler->CurrentWaitMs(), 120'000u);
     }},

    {"ACancelDuringAJobEndsItAsCancelledAndDropsIt",
     [](TSchedulerHarness& h) {
       h.FScheduler->AddPriorityReceiveOneInquiry(ItemPath("acc", "behind").get());
       // Queued second and so put in front: job 2 runs while job 1 waits behind it.
       h.FScheduler->AddPriorityReceiveOneInquiry(ItemPath("acc", "running").get());
       h.FBook.Script("running", TScript::Block);
       h.Start();
       h.FBook.WaitBlocked();
       // No Unblock follows. The cancel has to reach the blocked runnable, or the cycle would not
       // end and the wait below would not return.
       h.FScheduler->Cancel();
       h.WaitIdleAfter(1);
       EXPECT_EQ(h.FBook.Cancels(), Strings{"ReceiveInquiry 2 1 running"});
       EXPECT_EQ(h.FBook.Runs(), Strings{"ReceiveInquiry 2 1 running"});
       EXPECT_EQ(h.Queue(), Strings{"1 waReceiveOneInquiry wrsWaitRun 180000"});
     }},

    {"ACancelBetweenCyclesChangesNothingInTheNext",
     [](TSchedulerHarness& h) {
       // No cycle is running yet, so there is nothing this cancel could apply to. It must not be
       // remembered for the first job that comes later.
       h.FScheduler->Cancel();
       h.FScheduler->AddPriorityReceiveInquiry(AccountPath("a").get());
       h.FScheduler->AddPriorityReceiveInquiry(AccountPath("b").get());
       h.Start();
       h.WaitIdleAfter(1);
       // Both ran: the first was not taken as cancelled.
       EXPECT_EQ(h.FBook.Runs(), (Strings{"ReceiveInquiry 2 0 b", "ReceiveInquiry 1 0 a"}));
       EXPECT_EQ(h.FBook.Cancels(), Strings{});
     }},

    {"TerminatingDuringAJobLetsItEndButStartsNoFurtherJob",
     [](TSchedulerHarness& h) {
       h.FScheduler->AddPriorityReceiveOneInquiry(ItemPath("acc", "behind").get());
       h.FScheduler->AddPriorityReceiveOneInquiry(ItemPath("acc", "running").get());
       h.FBook.Script("running", TScript::Block);
       h.Start();
       h.FBook.WaitBlocked();
       // Has to come before Unblock. The other way round the loop could go on to job 1 before it
       // learns that it is to end.
       h.FScheduler->Terminate();
       h.FBook.Unblock();
       h.Stop();
       EXPECT_EQ(h.FBook.Runs(), Strings{"ReceiveInquiry 2 1 running"});
       // The job that was not started stays in the queue with the same delay of 180 s as after a
       // failure or a cancel.
       EXPECT_EQ(h.Queue(), Strings{"1 waReceiveOneInquiry wrsWaitRun 180000"});
     }},

    {"TheWaitIsInfiniteFirstThenKeptBetweenOneMinuteAndTwoHours",
     [](TSchedulerHarness& h) {
       h.Start();
       ASSERT_TRUE(h.FClock.WaitForSleepers(1));
       EXPECT_EQ(h.FScheduler->CurrentWaitMs(), TSchedulingRunable::kWaitInfinite);
       h.FScheduler->AddPriorityReceiveInquiry(AccountPath("acc").get());
       h.WaitIdleAfter(1);
       EXPECT_EQ(h.FScheduler->CurrentWaitMs(), 7'200'000u);

       // A periodic job due in a minute.
       h.FScheduler->UpdateAutoReceiveSendState(AccountPath("p").get(), true, 1);
       // Queuing the periodic job wakes the loop. This second cycle finds it not yet due and sets
       // the wait from its 60000 ms.
       h.WaitIdleAfter(2);
       EXPECT_EQ(h.Queue(), Strings{"2 waReceiveSend wrsNoToTime 60000"});
       EXPECT_EQ(h.FScheduler->CurrentWaitMs(), 60'000u);

       // Due in 30 s: the wait is still one minute.
       h.FClock.Advance(30s);
       // This job is there to force a cycle at a moment when the periodic job has 30 s left. The
       // lower bound then lifts the wait from 30000 to 60000 ms.
       h.FScheduler->AddPriorityReceiveInquiry(AccountPath("acc").get());
       h.WaitIdleAfter(3);
       EXPECT_EQ(h.Queue(), Strings{"2 waReceiveSend wrsNoToTime 30000"});
       EXPECT_EQ(h.FScheduler->CurrentWaitMs(), 60'000u);

       // The wait runs out: the periodic job runs and is due a minute later.
       h.FClock.Advance(60s);
       h.WaitIdleAfter(4);
       EXPECT_EQ(h.FBook.Runs(), (Strings{"ReceiveInquiry 1 0 acc", "ReceiveInquiry 3 0 acc",
                                          "SendCloudMail 2 1 p", "ReceiveCloudMail 2 0 p"}));
       // The interval counts from the run, not from the missed due time. The job was due at 60 s
       // and ran at 90 s, so it is next due at 150 s, 60000 ms away.
       EXPECT_EQ(h.Queue(), Strings{"2 waReceiveSend wrsRunOk 60000"});
       EXPECT_EQ(h.FScheduler->CurrentWaitMs(), 60'000u);
     }},

    {"AutoReceiveSendPutsATailJobOrDropsThePeriodicJob",
     [](TSchedulerHarness& h) {
       auto acc = AccountPath("acc");
       h.FScheduler->AddPriorityReceiveInquiry(ItemPath("acc", "x").get());
       h.FScheduler->UpdateAutoReceiveSendState(acc.get(), true, 10);
       h.FScheduler->AddPriorityReceiveInquiry(ItemPath("other", "y").get());
       h.FScheduler->UpdateAutoReceiveSendState(AccountPath("other").get(), true, 5);
       // One-shot jobs stand at the head with the latest first, periodic jobs at the tail in the
       // order they were switched on. An interval of 10 minutes shows as 600000 ms.
       EXPECT_EQ(h.Queue(),
                 (Strings{"3 waReceiveInquiry wrsNew 0", "1 waReceiveInquiry wrsNew 0",
                          "2 waReceiveSend wrsNew 600000", "4 waReceiveSend wrsNew 300000"}));
       EXPECT_EQ(h.FScheduler->OuterWorkList()[2]->Interval(), 10);

       // Off: only the account's periodic job goes; its one-shot jobs stay.
       h.FScheduler->UpdateAutoReceiveSendState(ItemPath("acc", "any").get(), false, 10);
       EXPECT_EQ(h.Queue(), (Strings{"3 waReceiveInquiry wrsNew 0", "1 waReceiveInquiry wrsNew 0",
                                     "4 waReceiveSend wrsNew 300000"}));
       // On again with another interval: one new job at the tail.
       h.FScheduler->UpdateAutoReceiveSendState(acc.get(), true, 20);
       // Switching on twice must not leave two periodic jobs for one account. The one that stays
       // has id 6, as the ids of dropped jobs are not used again.
       h.FScheduler->UpdateAutoReceiveSendState(acc.get(), true, 20);
       EXPECT_EQ(h.Queue(),
                 (Strings{"3 waReceiveInquiry wrsNew 0", "1 waReceiveInquiry wrsNew 0",
                          "4 waReceiveSend wrsNew 300000", "6 waReceiveSend wrsNew 1200000"}));
     }},

    {"SwitchingAutoReceiveOffWhileItsJobRunsDropsItAfterTheCycle",
     [](TSchedulerHarness& h) {
       auto acc = AccountPath("acc");
       // The key names the runnable kind as well as the path, so the send half of the job blocks
       // and the receive half of the same account does not.
       h.FBook.Script("SendCloudMail/acc", TScript::Block);
       h.FScheduler->UpdateAutoReceiveSendState(acc.get(), true, 1);
       h.FClock.Advance(1min);
       h.Start();
       h.FBook.WaitBlocked();
       // The job is in the middle of its run here, so it cannot simply be taken out of the list.
       // It must also not be queued again when its run ends.
       h.FScheduler->UpdateAutoReceiveSendState(acc.get(), false, 1);
       h.FBook.Unblock();
       h.WaitIdleAfter(1);
       // With no job left the wait goes up to its limit of two hours.
       EXPECT_EQ(h.Queue(), Strings{});
       EXPECT_EQ(h.FScheduler->CurrentWaitMs(), 7'200'000u);
     }},

    {"DeleteAccountAllSendReceiveDropsEveryJobOfThatAccountOnly",
     [](TSchedulerHarness& h) {
       h.FScheduler->AddPriorityReceiveInquiry(ItemPath("acc", "a").get());
       h.FScheduler->AddPrioritySend(AccountPath("other").get());
       h.FScheduler->UpdateAutoReceiveSendState(AccountPath("acc").get(), true, 10);
       h.FScheduler->AddPrioritySendOneInquiry(ItemPath("acc", "b").get());
       h.FScheduler->UpdateAutoReceiveSendState(AccountPath("other").get(), true, 10);
       // Takes one-shot jobs 1 and 4 from the head as well as periodic job 3 from the tail. Jobs 2
       // and 5 belong to the other account and keep their order.
       h.FScheduler->DeleteAccountAllSendReceive(AccountPath("acc").get());
       EXPECT_EQ(h.Queue(), (Strings{"2 waSend wrsNew 0", "5 waReceiveSend wrsNew 600000"}));
     }},

    {"AJobThatRaisesCountsAsDoneAndTheNextOneRuns",
     [](TSchedulerHarness& h) {
       h.FScheduler->AddPriorityReceiveOneInquiry(ItemPath("acc", "after").get());
       h.FScheduler->AddPriorityReceiveOneInquiry(ItemPath("acc", "raise").get());
       h.FBook.Script("raise", TScript::Raise);
       h.Start();
       h.WaitIdleAfter(1);
       // An exception alone is no failure: the cycle goes on with job 1. Compare the next
       // scenario, where an error is reported before the exception.
       EXPECT_EQ(h.FBook.Runs(), (Strings{"ReceiveInquiry 2 1 raise", "ReceiveInquiry 1 1 after"}));
       EXPECT_EQ(h.Queue(), Strings{});
       EXPECT_EQ(h.FBook.Alive(), 0);  // released although Run raised
     }},

    {"AJobThatReportsAnErrorAndRaisesFailsAndStopsTheCycle",
     [](TSchedulerHarness& h) {
       h.FScheduler->AddPriorityReceiveOneInquiry(ItemPath("acc", "after").get());
       h.FScheduler->AddPriorityReceiveOneInquiry(ItemPath("acc", "raise").get());
       h.FBook.Script("raise", TScript::ReportErrorAndRaise);
       h.Start();
       h.WaitIdleAfter(1);
       EXPECT_EQ(h.FBook.Runs(), Strings{"ReceiveInquiry 2 1 raise"});
       // The reported error decides and not the exception, so job 1 is put off by 180 s as after
       // any failed job.
       EXPECT_EQ(h.Queue(), Strings{"1 waReceiveOneInquiry wrsWaitRun 180000"});
     }},

    {"ASendOneJobWithoutItsOptionRunsNothing",
     [](TSchedulerHarness& h) {
       auto path = ItemPath("acc", "m");
       // An option of another type than a send-one job needs. It has to be treated like no option
       // at all.
       auto wrongOption = vostra::MakeRef<TRcPop3NoTranslateOpertionImpl>(vostra::TDateTime{},
                                                                          vostra::TDateTime{});
       h.FScheduler->AddPriority(TRcWorker::waSendOne, path.get());
       h.FScheduler->AddPriority(TRcWorker::waSendOneInquiry, path.get());
       h.FScheduler->AddPriority(TRcWorker::waSendOne, path.get(), wrongOption.get());
       h.Start();
       h.WaitIdleAfter(1);
       EXPECT_EQ(h.FBook.Runs(), Strings{});
       // Observers still see each of the three jobs. The caption after the id is empty, as this
       // scenario builds no language table.
       EXPECT_EQ(h.FRecorder->Tasks(), (Strings{"3 ", "2 ", "1 "}));  // begun and ended
       EXPECT_EQ(h.Queue(), Strings{});
     }},

    {"ReceiveSendRunsReceiveAfterSendButNotAfterACancel",
     [](TSchedulerHarness& h) {
       auto acc = AccountPath("acc");
       h.FScheduler->UpdateAutoReceiveSendState(acc.get(), true, 1);
       h.FClock.Advance(1min);
       h.Start();
       h.WaitIdleAfter(1);
       // One job makes two runs under the same id, the send in mode 1 and then the receive in mode
       // 0.
       EXPECT_EQ(h.FBook.Runs(), (Strings{"SendCloudMail 1 1 acc", "ReceiveCloudMail 1 0 acc"}));
       EXPECT_EQ(h.Queue(), Strings{"1 waReceiveSend wrsRunOk 60000"});

       h.FBook.Script("SendCloudMail/acc", TScript::Block);
       h.FClock.Advance(1min);
       // The clock step wakes the loop for the second run of job 1. The cancel has to wait until
       // its send half is really running.
       h.FBook.WaitBlocked();
       h.FScheduler->Cancel();
       h.WaitIdleAfter(2);
       // Two runs from the first cycle and one from this: the receive half did not follow the
       // cancelled send.
       EXPECT_EQ(h.FBook.Runs().size(), 3u);
       EXPECT_EQ(h.FBook.Runs().back(), "SendCloudMail 1 1 acc");
       // Cancelled, yet a periodic job stays and is due after its interval.
       EXPECT_EQ(h.Queue(), Strings{"1 waReceiveSend wrsCancel 60000"});
     }},

    {"EveryKindRunsItsRunnablesInItsMode",
     [](TSchedulerHarness& h) {
       auto account = AccountPath("a");
       auto mail = ItemPath("a", "m");
       auto inquiry = ItemPath("a", "i");
       auto& s = *h.FScheduler;
       // Ids count from 1 in the order of these calls, and each job goes to the front, so the runs
       // below read from 9 down to 1.
       s.AddPriorityReceive(account.get());
       s.AddPriorityReceiveInquiry(account.get());
       s.AddPriorityReceiveOne(mail.get());
       s.AddPriorityReceiveOneInquiry(inquiry.get());
       s.AddPriorityPop3ReceiveNoTranslate(account.get(), vostra::TDateTime{}, vostra::TDateTime{});
       s.AddPrioritySend(account.get());
       s.AddPrioritySendOne(mail.get());
       s.AddPrioritySendOneInquiry(inquiry.get());
       s.AddPriority(TRcWorker::waSendInquiry, account.get());
       h.Start();
       h.WaitIdleAfter(1);
       EXPECT_EQ(h.FBook.Runs(), (Strings{
                                     "SendCloudMail 9 1 a",
                                     "SendInquiry 8 1 i",
                                     "SendCloudMail 7 3 m",
                                     "SendCloudMail 6 1 a",
                                     // 5: a POP3 receive runs nothing
                                     "ReceiveInquiry 4 1 i",
                                     "ReceiveCloudMail 3 1 m",
                                     "ReceiveInquiry 2 0 a",
                                     "ReceiveCloudMail 1 0 a",
                                 }));
       // Tasks begin in the order 9, 8, 7, 6, 5, so index 4 is the POP3 job. Its caption is a
       // fixed text and is there without a language table.
       EXPECT_EQ(h.FRecorder->Tasks()[4], std::string("5 ") + kTextCaptionPop3NoTranslate);
       EXPECT_EQ(h.FBook.Alive(), 0);
     }},
};

// GoogleTest finds this by the namespace of Scenario and prints the name. Without it a failure
// would show the bytes of the struct.
void PrintTo(const Scenario& aScenario, std::ostream* aOut) { *aOut << aScenario.Name; }

class SchedulerScenario : public ::testing::TestWithParam<Scenario> {};

TEST_P(SchedulerScenario, Runs) {
  TSchedulerHarness harness;
  GetParam().Steps(harness);
}

INSTANTIATE_TEST_SUITE_P(TSchedulingRunable, SchedulerScenario, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& aInfo) {
                           return std::string(aInfo.param.Name);
                         });

TEST(TSchedulingRunable, JobIdsFromManyThreadsAreUniqueAndCountUpFromOne) {
  // The scheduler is not started, so no job is taken from the queue while the threads fill it.
  TSchedulerHarness h;
  constexpr int kThreads = 4;
  constexpr int kJobsEach = 50;
  // Lets the threads begin to queue at the same moment, which makes clashes over the next id
  // likely.
  std::latch go(kThreads);
  {
    // The threads join when this block ends, so the queue is read after the last job has been
    // added.
    std::vector<std::jthread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&, t] {
        // The last path element carries the number of the thread, by which the check below finds
        // that thread's jobs again.
        auto path = ItemPath("acc", std::to_string(t));
        go.arrive_and_wait();
        for (int i = 0; i < kJobsEach; ++i) {
          if (t % 2 == 0)
            h.FScheduler->AddPriorityReceiveOneInquiry(path.get());
          else
            h.FScheduler->AddPrioritySendOneInquiry(path.get());
        }
      });
  }
  const auto queue = h.FScheduler->OuterWorkList();
  std::vector<int> ids;
  for (const auto& worker : queue) ids.push_back(worker->Id());
  // A job queued later stands before the same thread's earlier ones.
  for (int t = 0; t < kThreads; ++t) {
    // Starts at 201, above the highest possible id of 200, so the first job found passes. From
    // there the ids of one thread have to fall from front to back.
    int previous = kThreads * kJobsEach + 1;
    for (const auto& worker : queue) {
      if (worker->ResPath()->Last()->Id() != std::to_string(t)) continue;
      EXPECT_LT(worker->Id(), previous);
      previous = worker->Id();
    }
  }
  std::sort(ids.begin(), ids.end());
  std::vector<int> expected(kThreads * kJobsEach);
  for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<int>(i) + 1;
  // Equal to 1 to 200 after sorting means that no id was given twice and none was left out.
  EXPECT_EQ(ids, expected);
}

}  // namespace
