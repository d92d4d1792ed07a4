/*
 * Tests the notifier for sending and receiving mail by recording what its observers get. A fixture
 * registers one recording observer and runs on a manual clock, so the throttling of progress can
 * be checked to the millisecond without waiting. Events arrive during the Notify call, and
 * TakeEvents returns them and empties the record for the next step. The last test looks at the log
 * file instead.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/arc/ArcObject.h"
#include "framework/core/ManualClock.h"
#include "framework/rc/AutoReleasePool.h"
#include "inquiry/Texts.h"
#include "inquiry/observer/MailSendReceiveObservable.h"
#include "inquiry/observer/RecevieCallBack.h"
#include "inquiry/observer/SendCallBack.h"
#include "inquiry/res/ResPath.h"
#include "tests/framework/log/LogFixture.h"
#include "tests/support/Raised.h"

using namespace inquiry;
using namespace std::chrono_literals;
using orvane::test::RaisedText;
using vostra::MakeRef;
using vostra::Ref;

namespace {

// Writes one line per event it receives.
class TRecordingObserver : public vostra::TArcObject, public virtual IMailSendReciveObserver {
 public:
  std::vector<std::string> Events;

  void OnProcessBegin() override { Add("ProcessBegin"); }
  void OnProcessEnd() override { Add("ProcessEnd"); }
  void OnTaskBegin(int aTaskId, const std::string& aCaption) override {
    Add("TaskBegin " + std::to_string(aTaskId) + " " + aCaption);
  }
  void OnTaskEnd(int aTaskId) override { Add("TaskEnd " + std::to_string(aTaskId)); }
  void OnActivityBegin(int aTaskId, const std::string& aCaption, TRcResId* aAccount) override {
    // The account is dereferenced, so a test that notifies an activity has to pass a real one.
    Add("ActivityBegin " + std::to_string(aTaskId) + " " + aCaption + " " + aAccount->Id());
  }
  void OnActivityEnd(int aTaskId) override { Add("ActivityEnd " + std::to_string(aTaskId)); }
  // Count comes before index in the call but after it in the text: a count of 5 and an index of 2
  // give "2/5". The type is a byte, which to_string prints as a number and not as a character.
  void OnMailSwitch(int aTaskId, int aCount, int aIndex, std::uint8_t aType) override {
    Add("MailSwitch " + std::to_string(aTaskId) + " " + std::to_string(aIndex) + "/" +
        std::to_string(aCount) + " " + std::to_string(aType));
  }
  void OnMailUpdateDesc(int aTaskId, const std::string& aMailDesc) override {
    Add("MailUpdateDesc " + std::to_string(aTaskId) + " " + aMailDesc);
  }
  // The task id is left out of the text, and the arguments arrive as maximum, then current, the
  // reverse of how they are printed.
  void OnMailProgress(int, const std::string& aMessage, std::int64_t aMaxByte,
                      std::int64_t aCurrByte) override {
    Add(std::to_string(aCurrByte) + "/" + std::to_string(aMaxByte) + " " + aMessage);
  }
  void OnTaskUpdateInfo(int, const std::string& aMessage) override { Add("Info " + aMessage); }
  void OnTaskUpdateSubject(int, const std::string& aMessage, const std::string& aType) override {
    Add("Subject " + aMessage + " " + aType);
  }
  void OnTaskOccurError(int, const std::string& aMessage) override { Add("TaskError " + aMessage); }
  void OnOccurError(const std::string& aMessage) override { Add("Error " + aMessage); }
  // The class name shows whether the send or the receive callback was passed through.
  void OnError(vostra::TRcObject* aParam, const std::string& aMessage) override {
    Add("ItemError " + aParam->ClassName() + " " + aMessage);
  }
  void OnSuccess(vostra::TRcObject* aParam) override { Add("Success " + aParam->ClassName()); }

 private:
  void Add(std::string aEvent) { Events.push_back(std::move(aEvent)); }
};

class MailSendReceiveObservableTest : public ::testing::Test {
 protected:
  // Runs after the members below are initialised, so both objects exist by then.
  MailSendReceiveObservableTest() { FObservable->RegisterObserver(FObserver); }

  // Takes current before maximum, as the recorded text reads, and swaps them for the call. Task id
  // and message stay fixed, so only the numbers and the clock vary.
  void Progress(std::int64_t aCurr, std::int64_t aMax) {
    FObservable->NotifyMailProgress(7, aMax, aCurr, "m");
  }
  // Leaves an empty list behind, so the next call returns only what came after this one.
  std::vector<std::string> TakeEvents() { return std::exchange(FObserver->Events, {}); }

  // The order of these members matters: the scope refers to the clock, and the observable is
  // created with the manual clock already in place. Destruction in reverse order takes the clock
  // away last.
  vostra::TManualClock FClock;
  vostra::TCurrentClockScope FClockScope{FClock};
  Ref<TRcMailSendReceiveObservable> FObservable = MakeRef<TRcMailSendReceiveObservable>();
  Ref<TRecordingObserver> FObserver = MakeRef<TRecordingObserver>();
  Ref<TRcResPath> FPath = TRcResPath::Create(
      {TRcResId::Create(rtCloudAccount, "acc"), TRcResId::Create(rtInquiry, "i1")});
};

}  // namespace

// Walks through the throttle: the first value goes out, those after 30 and 60 ms are held back,
// and the final one passes after 90 ms because current has reached maximum.
TEST_F(MailSendReceiveObservableTest, ProgressThrottle) {
  Progress(0, 1000);
  FClock.Advance(30ms);
  Progress(10, 1000);
  FClock.Advance(30ms);
  Progress(20, 1000);
  FClock.Advance(30ms);
  Progress(1000, 1000);  // the end goes out within the interval
  Progress(1000, 1000);  // but not twice
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"0/1000 m", "1000/1000 m"}));

  // Counted from the last value sent, 150 ms is enough and the 99 ms further down are not, so the
  // interval lies between the two.
  FClock.Advance(150ms);
  Progress(500, 1000);
  FClock.Advance(200ms);
  Progress(500, 1000);  // unchanged values pass once the interval is over
  FClock.Advance(99ms);
  Progress(600, 1000);
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"500/1000 m", "500/1000 m"}));

  // Only 99 ms have passed since 500/1000 went out, so without the reset this repeat would be held
  // back.
  FObservable->NotifyTaskBegin(8, "task");
  Progress(500, 1000);  // the reset lets the same values through at once
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"TaskBegin 8 task", "500/1000 m"}));
}

TEST_F(MailSendReceiveObservableTest, ProgressOfFourGigabytes) {
  // Start and end of a 4 GiB transfer agree in their low 32 bits: the end
  // must still go out.
  const std::int64_t size = std::int64_t{1} << 32;
  // In 32 bits both 0 and 4294967296 are 0, so a narrowed comparison would take the end for a
  // repeat of the start.
  Progress(0, size);
  // This is well inside the interval, so only the rule for the end can let the next call through.
  FClock.Advance(10ms);
  Progress(size, size);
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"0/4294967296 m", "4294967296/4294967296 m"}));
}

// The clock stands still throughout, so a repeated value can pass only because the notification
// before it reset the throttle.
TEST_F(MailSendReceiveObservableTest, EveryResetNotificationLetsTheSameProgressThrough) {
  auto account = TRcResId::Create(rtCloudAccount, "acc");
  struct Case {
    const char* name;
    std::function<void()> notify;
  } cases[] = {
      {"ProcessBegin", [&] { FObservable->NotifyProcessBegin(); }},
      {"ProcessEnd", [&] { FObservable->NotifyProcessEnd(); }},
      {"TaskBegin", [&] { FObservable->NotifyTaskBegin(1, "c"); }},
      {"TaskEnd", [&] { FObservable->NotifyTaskEnd(1); }},
      {"ActivityBegin", [&] { FObservable->NotifyActivityBegin(1, "c", account.get()); }},
      {"ActivityEnd", [&] { FObservable->NotifyActivityEnd(1); }},
      {"MailSwitch", [&] { FObservable->NotifyMailSwitch(1, 3, 2, 1); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Progress(300, 1000);
    // Whether the first call went out depends on the round: after the first round it repeats the
    // last value sent. Its events are dropped for that reason.
    TakeEvents();
    c.notify();
    Progress(300, 1000);
    auto events = TakeEvents();
    // One event from the notification and one from the progress; the size is checked first because
    // index 1 is read next.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1], "300/1000 m");
  }
  // The loop ended with this same value, so this call is held back, and so is the one after the
  // info text, which does not reset the throttle. Only the text is recorded.
  Progress(300, 1000);
  FObservable->NotifyTaskUpdateInfo(1, "no reset");
  Progress(300, 1000);
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"Info no reset"}));
}

// Announcing a mail by its description raises the error flag, and only a reported success takes it
// back. An item that ends without a report thus counts as failed.
TEST_F(MailSendReceiveObservableTest, ErrorFlagFollowsTheLastReportedItem) {
  auto send = TRcSendCallBack::Create(FPath.get());
  auto receive = TRcRecevieCallBack::Create(FPath.get());
  struct Case {
    const char* name;
    std::function<void()> notify;
    bool failed;
  } cases[] = {
      {"description, then nothing", [&] { FObservable->NotifyMailUpdateDesc(1, "subject"); }, true},
      {"error, then a later success",
       [&] {
         // A success clears the flag even though an earlier item failed, so the flag speaks for
         // the last item and not for the whole run.
         FObservable->NotifyOnError(send.get(), "e");
         FObservable->NotifyMailUpdateDesc(1, "next");
         FObservable->NotifyOnSuccess(send.get());
       },
       false},
      {"task error", [&] { FObservable->NotifyTaskOccurError(1, "e"); }, true},
      {"general error", [&] { FObservable->NotifyOccurError("e"); }, true},
      {"item error", [&] { FObservable->NotifyOnError(receive.get(), "e"); }, true},
      {"progress texts only",
       [&] {
         // These texts must leave the flag as it was, which is false here.
         FObservable->NotifyTaskUpdateInfo(1, "i");
         FObservable->NotifyTaskUpdateSubject(1, "s", "t");
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a cleared flag, so the result does not depend on the case before it.
    FObservable->SetHasErrorOccur(false);
    c.notify();
    EXPECT_EQ(FObservable->GetHasErrorOccur(), c.failed);
  }
  // Cancelling has a flag of its own, which the errors above have not raised.
  EXPECT_FALSE(FObservable->GetCancel());
  FObservable->SetCancel(true);
  EXPECT_TRUE(FObservable->GetCancel());
}

// Sends each kind of notification except progress once, with differing arguments, so that a
// swapped or dropped one shows in the text. The Chinese captions check that UTF-8 passes through
// unchanged.
TEST_F(MailSendReceiveObservableTest, ObserversReceiveEveryEventWithItsArguments) {
  auto account = TRcResId::Create(rtCloudAccount, "acc");
  auto send = TRcSendCallBack::Create(FPath.get());
  auto receive = TRcRecevieCallBack::Create(FPath.get());
  FObservable->NotifyProcessBegin();
  FObservable->NotifyTaskBegin(3, "收信");
  FObservable->NotifyActivityBegin(3, "账户", account.get());
  FObservable->NotifyMailSwitch(3, 5, 2, 2);
  FObservable->NotifyMailUpdateDesc(3, "主题");
  FObservable->NotifyTaskUpdateInfo(3, "info");
  FObservable->NotifyTaskUpdateSubject(3, "subject", "type");
  FObservable->NotifyTaskOccurError(3, "task error");
  FObservable->NotifyOccurError("error");
  FObservable->NotifyOnError(receive.get(), "item error");
  FObservable->NotifyOnSuccess(send.get());
  FObservable->NotifyActivityEnd(3);
  FObservable->NotifyTaskEnd(3);
  FObservable->NotifyProcessEnd();
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{
                              "ProcessBegin",
                              "TaskBegin 3 收信",
                              "ActivityBegin 3 账户 acc",
                              "MailSwitch 3 2/5 2",
                              "MailUpdateDesc 3 主题",
                              "Info info",
                              "Subject subject type",
                              "TaskError task error",
                              "Error error",
                              "ItemError TRcRecevieCallBack item error",
                              "Success TRcSendCallBack",
                              "ActivityEnd 3",
                              "TaskEnd 3",
                              "ProcessEnd",
                          }));
}

// Uses the log fixture and has no recording observer, since the checks read the log.
class MailSendReceiveObservableLogTest : public orvane::test::LogFixture {};

// Checks the records of one nested run of process and task.
TEST_F(MailSendReceiveObservableLogTest, LinesOfABeginEndPair) {
  vostra::TLog::Start({"Orvane", "-LogToMode:File", "-LogOutLevel:Info"});
  auto observable = MakeRef<TRcMailSendReceiveObservable>();
  observable->NotifyProcessBegin();
  // The percent signs here and in the next call must reach the log as written; used as a format
  // string, they would be taken for placeholders.
  observable->NotifyTaskBegin(4, "发信 %s");
  observable->NotifyMailUpdateDesc(4, "100% done");
  observable->NotifyTaskEnd(4);
  observable->NotifyProcessEnd();
  // The log is stopped before its text is read, so its closing line is in the file and has to be
  // filtered out along with the opening one.
  vostra::TLog::Stop();

  std::vector<std::string> records;
  for (const auto& line : Lines(LogText())) {
    // What stands before "] " differs from run to run, so only the text after it is kept; lines
    // without it are no records of interest.
    auto at = line.find("] ");
    if (at != std::string::npos && line.find(vostra::kTextLogStarted) == std::string::npos &&
        line.find(vostra::kTextLogEnded) == std::string::npos &&
        line.find("====") == std::string::npos)
      records.push_back(line.substr(at + 2));
  }
  // The parentheses are needed: with braces this would be a string of two characters.
  const std::string separator(60, '-');
  // Nested records may be indented; compare their text without the indent.
  for (auto& record : records) record.erase(0, record.find_first_not_of(' '));
  // A separator line comes before the start and before the end of a task, but not before the
  // description or around the process lines.
  EXPECT_EQ(records,
            (std::vector<std::string>{
                ">> TRcMailSendReceiveObservable.NotifyProcessBegin",
                separator,
                "TRcMailSendReceiveObservable.NotifyTaskBegin = TaskId: 4; Caption: 发信 %s",
                "TRcMailSendReceiveObservable.NotifyMailUpdateDesc = aTaskId: 4; MailDesc: "
                "100% done",
                separator,
                "TRcMailSendReceiveObservable.NotifyTaskEnd = TaskId: 4",
                "<< TRcMailSendReceiveObservable.NotifyProcessEnd",
            }));
}
