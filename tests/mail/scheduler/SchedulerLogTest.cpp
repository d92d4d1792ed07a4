/*
 * Checks the exact text the scheduler loop and one job cycle write to the log, and the captions
 * that jobs take from the language table. The log test runs a harness between start and stop of
 * the log, then cuts the file down to the records of the mail thread and compares the whole list.
 * The caption test builds the language manager before it queues a job and releases it once the
 * harness is gone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/log/Log.h"
#include "inquiry/Texts.h"
#include "inquiry/config/LanguageManager.h"
#include "tests/framework/log/LogFixture.h"
#include "tests/mail/scheduler/SchedulerHarness.h"

using namespace inquiry;
using orvane::test::ItemPath;
using orvane::test::TSchedulerHarness;
using orvane::test::TScript;
using Strings = std::vector<std::string>;

namespace {

class SchedulerLogTest : public orvane::test::LogFixture {
 protected:
  // The records the mail thread wrote, without time, level, thread and indent.
  Strings MailThreadRecords() {
    Strings records;
    // The search for "] " starts at this label, so brackets earlier in the line do not matter. For
    // "name[7]   x" the cut gives "  x" and the next step "x".
    const std::string label = std::string(kLogSchedulerThreadName) + "[";
    for (const auto& line : Lines(LogText())) {
      auto at = line.find(label);
      if (at == std::string::npos) continue;
      std::string text = line.substr(line.find("] ", at) + 2);
      // A record of blanks becomes an empty string: the search gives npos and erase then removes
      // everything.
      text.erase(0, text.find_first_not_of(' '));
      records.push_back(text);
    }
    return records;
  }
};

TEST_F(SchedulerLogTest, LinesOfTheLoopAndOfACycleWithAFailingJob) {
  vostra::TLog::Start({"Orvane", "-LogToMode:File", "-LogOutLevel:Debug"});
  std::string due;
  {
    TSchedulerHarness h;
    h.FBook.Script("raise", TScript::Raise);
    h.FScheduler->AddPriorityReceiveInquiry(ItemPath("acc", "raise").get());
    h.Start();
    h.WaitIdleAfter(1);
    // Nothing moves the manual clock in this test, so the time read here is also the one the cycle
    // logs as its time base.
    due = h.FClock.Now().ToText();
    h.Stop();
  }
  vostra::TLog::Stop();

  const std::string separator(60, '-');
  const std::string work =
      "Work{ ID: 1; 动作: waReceiveInquiry, 间隔: 0, 执行时间: 1899-12-30 00:00:00, 执行状态: %s, "
      "资源路径: \\\\CloudAccount:acc\\\\Inquiry:raise, 选项:  }";
  auto job = [&](const char* aState) { return vostra::SafeSprintf(work, aState); };
  const Strings records = MailThreadRecords();
  // 4,294,967.30 s is what 4294967295 ms gives with two decimals. The job goes from wrsNew over
  // wrsWaitRun to wrsRunOk although it raised, and is then gone from the outer list, so the next
  // wait is 7,200 s.
  const Strings expected = {
      ">> TSchedulingRunable.Run",
      separator,
      "TSchedulingRunable.Run 循环 start",
      "TSchedulingRunable.Run 休眠 4,294,967.30s 等待被唤醒",
      "TSchedulingRunable.Run wait result: wrSignaled",
      "TSchedulingRunable.Run 顺次执行调度器需要被执行的工作",
      ">> TRcMailSendReceiveObservable.NotifyProcessBegin",
      ">> 内部工作列表",
      "Wrok[0] = " + job("wrsNew"),
      "<< 内部工作列表",
      separator,
      "TRcMailSendReceiveObservable.NotifyTaskBegin = TaskId: 1; Caption: ",
      job("wrsWaitRun"),
      "异常(Exception)：boom",
      separator,
      "TRcMailSendReceiveObservable.NotifyTaskEnd = TaskId: 1",
      ">> 内部工作列表",
      "Wrok[0] = " + job("wrsRunOk"),
      "<< 内部工作列表",
      "时间基础 = " + due + ".000",
      ">> 对外工作列表",
      "<< 对外工作列表",
      "<< TRcMailSendReceiveObservable.NotifyProcessEnd",
      separator,
      "TSchedulingRunable.Run 循环 start",
      "TSchedulingRunable.Run 休眠 7,200.00s 等待被唤醒",
      "TSchedulingRunable.Run wait result: wrSignaled",
      "TSchedulingRunable.Run 执行器被终止，跳出循环",
      "<< TSchedulingRunable.Run",
  };
  EXPECT_EQ(records, expected);
}

// The captions of the jobs come from the language table when it is built.
class SchedulerCaptionTest : public orvane::test::LogFixture {};

TEST_F(SchedulerCaptionTest, CaptionsOfTheJobKinds) {
  const std::filesystem::path skin = std::filesystem::path(ORVANE_SOURCE_DIR) / "Skin" / "Default";
  std::filesystem::create_directories(ProgramFolder() / "Skin" / "Default");
  std::filesystem::copy_file(skin / "Message.cfg",
                             ProgramFolder() / "Skin" / "Default" / "Message.cfg");
  TLanguageManager::BuildInstance();
  {
    TSchedulerHarness h;
    auto path = ItemPath("acc", "x");
    h.FScheduler->AddPriorityReceiveInquiry(path.get());
    h.FScheduler->AddPrioritySendOneInquiry(path.get());
    h.FScheduler->UpdateAutoReceiveSendState(path.get(), true, 1);
    h.FScheduler->AddPriorityPop3ReceiveNoTranslate(path.get(), {}, {});
    // Makes the periodic job with its interval of one minute due, so that all four jobs run in the
    // first cycle.
    h.FClock.Advance(std::chrono::minutes(1));
    h.Start();
    h.WaitIdleAfter(1);
    // Priority jobs go to the front, which gives 4, 2, 1; the periodic job 3 stands at the tail.
    EXPECT_EQ(h.FRecorder->Tasks(),
              (Strings{"4 收 POP3 邮件且不翻译", "2 发送", "1 接收", "3 发送和接收"}));
  }
  TLanguageManager::ReleaseInstance();
}

}  // namespace
