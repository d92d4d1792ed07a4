/*
 * Puts the log under load from several threads and checks that the file stays well formed. In the
 * first test, workers encrypt, decrypt and log while another thread keeps switching the log's
 * destination; in the second, the log is stopped in the middle of a thread's writing. Both read
 * the file only after the threads are joined and the log is stopped, so the text no longer
 * changes.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "framework/des/Des.h"
#include "tests/framework/log/LogFixture.h"

namespace {

using namespace vostra;
using orvane::test::LogFixture;

class LogThreadsTest : public LogFixture {};

// Threads log and encipher at once while the destination is switched; every
// record arrives whole, once, under its thread's name.
TEST_F(LogThreadsTest, LogAndEncipherAtOnce) {
  TLog::Start({"Orvane", "-LogToMode:File", "-LogOutLevel:Debug"});
  constexpr int cThreads = 6;
  constexpr int cRecords = 150;
  std::atomic<int> wrongCiphers{0};
  std::atomic<bool> done{false};

  ::testing::internal::CaptureStderr();
  std::thread switcher([&] {
    TLog::UpdateCurrentThreadName("切换");
    for (int i = 0; !done.load(); ++i) {
      // Even rounds choose file and view, odd rounds the file alone. Both include the file, so no
      // record may be missing from it.
      SetLogToMode(i % 2 ? lmFile : lmFileAndView);
      std::this_thread::yield();
    }
    SetLogToMode(lmFile);
  });
  std::vector<std::thread> workers;
  for (int t = 0; t < cThreads; ++t) {
    // The thread number is captured by value because the loop variable changes while the worker
    // runs.
    workers.emplace_back([t, &wrongCiphers] {
      TLog::UpdateCurrentThreadName("工作" + std::to_string(t));
      std::string key = "key" + std::to_string(t);
      for (int i = 0; i < cRecords; ++i) {
        std::string text = "record " + std::to_string(i) + " of thread " + std::to_string(t);
        std::string cipher = DesEncryptHex(text, key);
        if (DesDecryptHex(cipher, key) != text) ++wrongCiphers;
        TLog::Mdd("Round", [&] {
          TLog::OFmt(lolInfo, "%s -> %d digits", text.c_str(), static_cast<int>(cipher.size()));
        });
      }
    });
  }
  // The workers finish before done is set, so switching goes on during all their records. The
  // switcher is joined before the capture ends, so no thread is still writing by then.
  for (auto& w : workers) w.join();
  done.store(true);
  switcher.join();
  ::testing::internal::GetCapturedStderr();
  TLog::Stop();

  EXPECT_EQ(wrongCiphers.load(), 0);
  auto lines = Lines(LogText());
  // A thread name is required here (\S+), since each thread that writes has one.
  std::regex record(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} (INFO |DEBUG) \S+\[\d+\] .*$)");
  std::vector<int> perThread(cThreads, 0);
  for (const auto& line : lines) {
    ASSERT_TRUE(std::regex_match(line, record)) << line;
    // The blank before the name and the bracket after it pin the whole name. Each worker should
    // reach 3 * 150 = 450 lines.
    for (int t = 0; t < cThreads; ++t)
      if (line.find(" 工作" + std::to_string(t) + "[") != std::string::npos) ++perThread[t];
  }
  // Entry, message and exit for each round.
  for (int t = 0; t < cThreads; ++t) EXPECT_EQ(perThread[t], 3 * cRecords) << "thread " << t;
}

}  // namespace

namespace {

// The log stops while another thread writes: the writer's lines up to the
// stop arrive whole, nothing follows the last line, and later writes are
// dropped without harm.
TEST_F(LogThreadsTest, StoppingWhileAThreadWritesDropsItsLaterLines) {
  TLog::Start({"Orvane", "-LogToMode:File", "-LogOutLevel:Debug"});
  std::atomic<int> written{0};
  std::atomic<bool> stopped{false};
  std::thread writer([&] {
    TLog::UpdateCurrentThreadName("写");
    while (!stopped.load()) {
      TLog::OFmt(lolInfo, "line %d", written.load());
      // There is a single writer, so the count passes through exactly 50 and one notification is
      // enough.
      if (++written == 50) written.notify_all();
    }
    for (int i = 0; i < 100; ++i) TLog::O(lolError, "after the stop");
  });
  // wait returns once the value differs from the one last seen, so the loop reads it again until
  // it reaches 50. If it is already there, the loop does not wait at all.
  for (int seen = written.load(); seen < 50; seen = written.load()) written.wait(seen);
  TLog::Stop();
  stopped.store(true);
  writer.join();

  auto lines = Lines(LogText());
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find(kTextLogEnded), std::string::npos) << lines.back();
  for (const auto& line : lines) EXPECT_EQ(line.find("after the stop"), std::string::npos);
}

}  // namespace
