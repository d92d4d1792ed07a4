/*
 * Runs whole downloads against a fake HTTP server, with a launcher that records what would be
 * opened. A test prepares a reply and a job, Run waits for the finish callback, and the checks
 * then compare the final snapshot, the save folder and the launcher's record. Together they hold
 * the downloader to one order: the old setup is replaced only by a complete file that passes any
 * digest given, and a program is opened only after a digest matched.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "tests/support/FakeHttpServer.h"
#include "tests/support/TestEnv.h"
#include "tests/support/WaitUntil.h"
#include "tests/tarsel/support/RecordingLauncher.h"
#include "updater/core/Sha256.h"
#include "updater/core/Texts.h"
#include "updater/core/UpgradeDownloader.h"

namespace tarsel {
namespace {

using namespace std::chrono_literals;
using orvane::test::FakeHttpServer;
using orvane::test::FakeReply;
using orvane::test::ReadFile;
using orvane::test::TempDir;
using orvane::test::WriteFile;

// 28 + 200,000 bytes, large enough to arrive in many pieces when a reply is streamed.
const std::string kSetup = "#!/bin/sh\n# a setup program\n" + std::string(200'000, 'x');
constexpr const char* kPath = "/Update/Install/Setup.bin";

class UpgradeDownloader : public ::testing::Test {
 protected:
  // The default job takes the full path, with a matching digest and opening asked for; tests
  // change single fields to leave it.
  TUpgradeJob Job(const std::string& aPath = kPath) {
    TUpgradeJob job;
    job.Url = FServer.Url(aPath);
    job.SavePath = (FDir / "Install").string();
    job.DoExec = true;
    job.Sha256 = TSha256::HexOf(kSetup);
    return job;
  }

  // Runs the download to its end and returns the final state.
  TDownloadSnapshot Run(TUpgradeJob aJob) {
    TUpgradeDownloader d(std::move(aJob), FLauncher, [this] { Notify(); });
    d.Start();
    // Declared after the downloader, so the lock is released before the downloader is destroyed.
    std::unique_lock lock(FLock);
    // The predicate is checked before waiting, so a download that finished earlier is not missed.
    EXPECT_TRUE(FCond.wait_for(lock, 30s, [this] { return FFinished; }));
    return d.State().Snapshot();
  }

  void Notify() {
    std::lock_guard lock(FLock);
    FFinished = true;
    FCond.notify_all();
  }

  // Files in the save folder (a temporary file would show here).
  std::vector<std::string> SavedFiles() {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code, a folder that does not exist gives an empty list instead of an
    // exception.
    for (auto& e : std::filesystem::directory_iterator(FDir / "Install", ec))
      names.push_back(e.path().filename().string());
    return names;
  }

  TempDir FDir;
  FakeHttpServer FServer;
  vostra::Ref<test::TRecordingLauncher> FLauncher = vostra::MakeRef<test::TRecordingLauncher>();
  std::mutex FLock;
  std::condition_variable FCond;
  // Stays true after a run. A test that calls Run again has to clear it first, or the second wait
  // returns at once.
  bool FFinished = false;
};

TEST_F(UpgradeDownloader, SavesOverAnOldFileAndOpensTheVerifiedSetup) {
  WriteFile(FDir / "Install" / "Setup.bin", "an older setup");
  FServer.On(kPath, FakeReply::Bytes(kSetup).Streamed(FakeReply::Framing::Length, 16'384, 1ms));
  auto s = Run(Job());
  EXPECT_EQ(s.Phase, TDownloadPhase::Done) << s.Message;
  EXPECT_EQ(s.Received, static_cast<std::int64_t>(kSetup.size()));
  EXPECT_EQ(s.Total, static_cast<std::int64_t>(kSetup.size()));
  EXPECT_EQ(ReadFile(FDir / "Install" / "Setup.bin"), kSetup);
  // The exact list also shows that no temporary file is left.
  EXPECT_EQ(SavedFiles(), std::vector<std::string>{"Setup.bin"});
  EXPECT_EQ(FLauncher->Opened(),
            std::vector<std::filesystem::path>{FDir / "Install" / "Setup.bin"});
  auto request = FServer.Requests(kPath).at(0);
  EXPECT_EQ(request.Method, "GET");
  EXPECT_EQ(request.Header("Cache-Control"), "no-cache");
  EXPECT_EQ(request.Header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(request.Header("Accept"),
            "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
  EXPECT_TRUE(request.Body.empty());
}

TEST_F(UpgradeDownloader, TemporaryFilesOfAKilledRunAreGoneAfterTheNextOne) {
  // Follows the pattern of a temporary name for this target: a dot, the file name, 16 hex digits
  // and .tmp. Only such a name is swept away; the user's file next to it stays.
  const std::string stale = ".Setup.bin.00000000deadbeef.tmp";
  WriteFile(FDir / "Install" / stale, "half a setup");
  WriteFile(FDir / "Install" / "notes.txt", "the user's own");
  FServer.On(kPath, FakeReply::Bytes(kSetup));
  EXPECT_EQ(Run(Job()).Phase, TDownloadPhase::Done);
  auto files = SavedFiles();
  // Directory order is unspecified. By byte value the capital S sorts before n.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"Setup.bin", "notes.txt"}));
}

TEST_F(UpgradeDownloader, TargetIsTheSaveFolderAndTheNameFromTheUrl) {
  auto job = Job();
  // The trailing slash must not change the target. The download is never started, so no callback
  // is needed.
  job.SavePath = (FDir / "Install").string() + "/";
  TUpgradeDownloader d(job, FLauncher, nullptr);
  EXPECT_EQ(d.TargetFile(), FDir / "Install" / "Setup.bin");
}

TEST_F(UpgradeDownloader, WithoutALengthCompletesWhenTheTransferEnds) {
  // Without a length the end of the connection is the only sign of completion, and the total stays
  // at -1.
  FServer.On(kPath, FakeReply::Bytes(kSetup).Streamed(FakeReply::Framing::UntilClose, 16'384, 1ms));
  auto s = Run(Job());
  EXPECT_EQ(s.Phase, TDownloadPhase::Done) << s.Message;
  EXPECT_EQ(s.Total, -1);
  EXPECT_EQ(ReadFile(FDir / "Install" / "Setup.bin"), kSetup);
  EXPECT_EQ(FLauncher->Opened().size(), 1u);
}

TEST_F(UpgradeDownloader, FailuresSaveNothingAndOpenNothing) {
  struct Case {
    const char* Name;
    FakeReply Reply;
    std::string Path;
    std::string Message;  // the start of the failure text
  };
  // The dropped case leaves its text open: an empty start matches every message, so there only the
  // check for a non-empty message counts. The last two URLs yield the names "" and "..", which are
  // refused although the server would answer with good bytes.
  const Case cases[] = {
      {"not found", FakeReply::Text(404, "no such file"), kPath, "404 Not Found"},
      {"server error", FakeReply::Text(500), kPath, "500 Internal Server Error"},
      {"dropped", FakeReply::Drop(kSetup, 50'000), kPath, ""},
      {"no file name", FakeReply::Bytes(kSetup), "/Update/Install/", texts::kBadFileName},
      {"dot dot", FakeReply::Bytes(kSetup), "/Update/Install/..", texts::kBadFileName},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    FFinished = false;
    FServer.On(c.Path, c.Reply);
    auto s = Run(Job(c.Path));
    EXPECT_EQ(s.Phase, TDownloadPhase::Failed);
    EXPECT_FALSE(s.Message.empty());
    // rfind from position 0 can only match at the start, so this tests for a prefix.
    EXPECT_EQ(s.Message.rfind(c.Message, 0), 0u) << s.Message;
    // All cases share one folder, so a file left by one would also fail those after it.
    EXPECT_TRUE(SavedFiles().empty());
    EXPECT_TRUE(FLauncher->Opened().empty());
  }
}

TEST_F(UpgradeDownloader, SaveFolderThatCannotBeMadeIsAFailure) {
  WriteFile(FDir / "Install", "a file where the folder should be");
  FServer.On(kPath, FakeReply::Bytes(kSetup));
  auto s = Run(Job());
  EXPECT_EQ(s.Phase, TDownloadPhase::Failed);
  EXPECT_EQ(s.Message.rfind(texts::kSaveFailed, 0), 0u) << s.Message;
  // No request at all: the save folder is tried before the server is asked.
  EXPECT_EQ(FServer.Count(kPath), 0u);
}

TEST_F(UpgradeDownloader, UnverifiedSetupIsKeptButNotOpened) {
  FServer.On(kPath, FakeReply::Bytes(kSetup));
  auto noDigestOverHttp = Job();
  // With no digest in the job and a plain HTTP address, nothing vouches for the bytes. The file is
  // kept, but the run ends in NotVerified.
  noDigestOverHttp.Sha256.clear();
  auto s = Run(noDigestOverHttp);
  EXPECT_EQ(s.Phase, TDownloadPhase::NotVerified);
  // In this phase the message carries the path of the saved file, not an error text.
  EXPECT_EQ(s.Message, (FDir / "Install" / "Setup.bin").string());
  EXPECT_EQ(ReadFile(FDir / "Install" / "Setup.bin"), kSetup);
  EXPECT_TRUE(FLauncher->Opened().empty());
  // A job that opens nothing needs no verification.
  FFinished = false;
  auto saveOnly = noDigestOverHttp;
  saveOnly.DoExec = false;
  EXPECT_EQ(Run(saveOnly).Phase, TDownloadPhase::Done);
  EXPECT_TRUE(FLauncher->Opened().empty());
}

TEST_F(UpgradeDownloader, AWrongOrIncompleteFileLeavesTheOldSetupByteForByte) {
  const std::string html = "<html><body>502 Bad Gateway</body></html>";
  // Above 9223372036854775807, the largest signed 64-bit value, so the length cannot be held in a
  // 64-bit count.
  const std::string twentyDigits = "12345678901234567890";
  // The body is the full setup with the right digest; the status 206 alone makes it incomplete.
  FakeReply partial = FakeReply::Bytes(kSetup);
  partial.Status = 206;
  struct Case {
    const char* Name;
    FakeReply Reply;
    bool DoExec;
    const char* Message;
  };
  // The second case has DoExec off and still fails: a digest that is given gets checked whether or
  // not the file is to be opened. Only a job without one skips the check.
  const Case cases[] = {
      {"an error page where the job names a digest", FakeReply::Html(html), true,
       texts::kDigestMismatch},
      {"a wrong digest in a job that opens nothing", FakeReply::Bytes(kSetup + "x"), false,
       texts::kDigestMismatch},
      {"a length of 20 digits",
       FakeReply::Bytes(kSetup.substr(0, 1'000))
           .Streamed(FakeReply::Framing::UntilClose, 0, 0ms)
           .WithHeader("Content-Length", twentyDigits),
       true, texts::kIncomplete},
      {"206 partial content", partial, true, texts::kIncomplete},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Written anew for each case, so a case cannot pass or fail on what the one before it left.
    WriteFile(FDir / "Install" / "Setup.bin", "the good old setup");
    FFinished = false;
    FServer.On(kPath, c.Reply);
    auto job = Job();
    job.DoExec = c.DoExec;
    auto s = Run(job);
    EXPECT_EQ(s.Phase, TDownloadPhase::Failed);
    EXPECT_EQ(s.Message, c.Message);
    EXPECT_EQ(ReadFile(FDir / "Install" / "Setup.bin"), "the good old setup");
    EXPECT_EQ(SavedFiles(), std::vector<std::string>{"Setup.bin"});
    EXPECT_TRUE(FLauncher->Opened().empty());
  }
}

TEST_F(UpgradeDownloader, AVerifiedSetupThatCannotBeOpenedIsAFailureWithTheReason) {
  FServer.On(kPath, FakeReply::Bytes(kSetup));
  FLauncher->FailWith("Permission denied");
  // The download itself succeeds, so the new setup stays in place and only the phase tells that
  // opening failed.
  auto s = Run(Job());
  EXPECT_EQ(s.Phase, TDownloadPhase::OpenFailed);
  EXPECT_EQ(s.Message, "Permission denied");
  EXPECT_EQ(ReadFile(FDir / "Install" / "Setup.bin"), kSetup);
  // The launcher records the attempt even when it is set to fail.
  EXPECT_EQ(FLauncher->Opened().size(), 1u);
}

TEST_F(UpgradeDownloader, CancelInTheMiddleLeavesNoFile) {
  WriteFile(FDir / "Install" / "Setup.bin", "an older setup");
  // About 201 pieces at 50 ms each take some ten seconds, which leaves ample time to cancel
  // midway.
  FServer.On(kPath, FakeReply::Bytes(kSetup).Streamed(FakeReply::Framing::Length, 1'000, 50ms));
  TUpgradeDownloader d(Job(), FLauncher, [this] { Notify(); });
  d.Start();
  orvane::test::WaitUntil([&] { return d.State().Snapshot().Received > 0; }, 20s);
  // The wait above may also end by its time limit; this stops the test if nothing arrived by then.
  ASSERT_GT(d.State().Snapshot().Received, 0);
  d.Cancel();
  // Read right after Cancel with no wait in between, so the final phase and the removal of the
  // temporary file must be done when Cancel returns.
  EXPECT_EQ(d.State().Snapshot().Phase, TDownloadPhase::Cancelled);
  // A cancelled download does not call the finish callback, so this test cannot use Run, which
  // waits for it.
  EXPECT_FALSE(FFinished);
  EXPECT_EQ(SavedFiles(), std::vector<std::string>{"Setup.bin"});
  EXPECT_EQ(ReadFile(FDir / "Install" / "Setup.bin"), "an older setup");
  EXPECT_TRUE(FLauncher->Opened().empty());
}

}  // namespace
}  // namespace tarsel
