/*
 * Runs the manager's two downloads against a local fake HTTP server and checks the requests sent
 * and the files left on disk. The two differ on failure: the version list is retried and its old
 * file survives, while the rule library is asked for once and its old file is gone before the
 * request is made. A manual clock replaces real waiting between attempts. Other tests cover an
 * empty server address, which must touch neither file, and temporary files left by an interrupted
 * writer.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "biz/Texts.h"
#include "framework/core/Clock.h"
#include "framework/core/ManualClock.h"
#include "framework/util/AtomicFile.h"
#include "tests/biz/update/UpdateFixture.h"
#include "tests/support/FakeHttpServer.h"

namespace {

namespace fs = std::filesystem;
using orvane::test::FakeHttpServer;
using orvane::test::FakeReply;
using orvane::test::ReadFile;
using orvane::test::UpdateFixture;
using orvane::test::WriteFile;

// Both paths lie below the /Orvane/ folder that Base() returns, so they must change together with
// it.
constexpr const char* kInfoPath = "/Orvane/Update/info.json";
constexpr const char* kRulePath = "/Orvane/Update/Config/RuleLibrary.Rule";
// Differs from every list the server sends, so a test can tell a kept file from a replaced one.
constexpr const char* kOldInfo = R"({"VersionList": [{"Version": "v0.0.1 Build 1"}]})";

// Bytes that no text encoding step may change: Chinese text, an escaped
// character, no trailing line break.
const std::string kChineseInfo =
    R"({"VersionList":[{"Version":"v1.0.1 Build 101","ShortDescribe":"新版本：客户分组与“批量上架”\u00e9","SetupUrl":"Setup.exe"},{"Version":"v1.0.0 Build 100"}]})";

// Byte i is i * 7 % 251, so the values run 0, 7, 14 up to 245 and then continue with 1. The
// content includes zero bytes and line-break bytes, which text handling would alter. The pattern
// repeats every 251 bytes, out of step with power-of-two block sizes, so a lost or swapped block
// shows up in the comparison.
std::string RuleLibraryBytes(std::size_t aSize) {
  std::string bytes;
  for (std::size_t i = 0; bytes.size() < aSize; ++i) bytes += static_cast<char>(i * 7 % 251);
  return bytes;
}

class Download : public UpdateFixture {
 protected:
  std::string Base() const { return FServer.Url("/Orvane/"); }

  // Every file of the rule library's folder, temporary ones included.
  std::vector<std::string> RuleFolderFiles() const {
    // The error code keeps a missing folder from throwing; it simply yields an empty list.
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(RuleLibrary().parent_path(), ec))
      names.push_back(entry.path().filename().string());
    return names;
  }

  FakeHttpServer FServer;
  // The transport's pauses between attempts pass at once.
  vostra::TManualClock FClock;
  // Declared after FClock because it refers to it: members are destroyed in reverse order, so the
  // scope ends while the clock still exists. Both exist before SetUp runs, so the base fixture is
  // already set up under this clock.
  vostra::TCurrentClockScope FClockScope{FClock};

  void SetUp() override {
    UpdateFixture::SetUp();
    // A sleep moves the manual clock forward by itself; nothing else in these tests advances it.
    FClock.SetAdvanceOnSleep(true);
  }
};

TEST_F(Download, UpdateInfoIsPostedEmptyAndStoredByteForByteWithoutAByteOrderMark) {
  WriteFile(InfoFile(), kOldInfo);
  // The two replies are used in turn, one for each download below: first the plain text, then the
  // same text behind a byte-order mark.
  FServer.Then(kInfoPath, FakeReply::Json(kChineseInfo));
  FServer.Then(kInfoPath, FakeReply::Json("\xEF\xBB\xBF" + kChineseInfo));

  Manager().DownLoadUpdateInfoFile(Base());
  EXPECT_EQ(ReadFile(InfoFile()), kChineseInfo);
  // Fatal, because front() on an empty request list would be undefined.
  ASSERT_EQ(FServer.Count(kInfoPath), 1u);
  const auto request = FServer.Requests(kInfoPath).front();
  EXPECT_EQ(request.Method, "POST");
  EXPECT_EQ(request.Body, "");
  EXPECT_EQ(request.Header("Content-Type"), "application/x-www-form-urlencoded");

  // A byte-order mark of the server's does not reach the file.
  Manager().DownLoadUpdateInfoFile(Base());
  EXPECT_EQ(ReadFile(InfoFile()), kChineseInfo);
  EXPECT_TRUE(Manager().LocalUpdateInfoFileExist());

  // And the text comes back intact.
  biz::TVersionCheckResult result;
  Manager().CheckVersion("https://u.example.com/", "v1.0.0 Build 100", result);
  EXPECT_TRUE(result.OldFlag);
  EXPECT_EQ(result.ShortDescribe, "新版本：客户分组与“批量上架”é");
}

TEST_F(Download, AFailedUpdateInfoDownloadKeepsTheOldFileAndSaysSo) {
  CaptureLog();
  struct Case {
    const char* Name;
    FakeReply Reply;
  };
  const Case cases[] = {
      {"500", FakeReply::Text(500, "oops")},
      {"dropped connection", FakeReply::Drop(kChineseInfo, 10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Written anew for each case, so that no round relies on what the one before it left.
    WriteFile(InfoFile(), kOldInfo);
    // A standing reply, so that all attempts of one download meet the same failure.
    FServer.On(kInfoPath, c.Reply);
    // The server's count runs on over all cases, so each round measures its own difference.
    const std::size_t before = FServer.Count(kInfoPath);
    Manager().DownLoadUpdateInfoFile(Base());
    EXPECT_EQ(ReadFile(InfoFile()), kOldInfo);
    // The business transport's attempts.
    EXPECT_EQ(FServer.Count(kInfoPath) - before, 4u);
  }
  // An empty reply keeps the old file too.
  FServer.On(kInfoPath, FakeReply::Json(""));
  // The empty reply arrives with success, so here the missing content, not a transport error, has
  // to keep the old file.
  Manager().DownLoadUpdateInfoFile(Base());
  EXPECT_EQ(ReadFile(InfoFile()), kOldInfo);
  EXPECT_NE(LogText().find(biz::kTextUpdateInfoDownloadFailed), std::string::npos);
}

TEST_F(Download, RuleLibraryReplacesTheOldOneWhole) {
  WriteFile(RuleLibrary(), "old library");
  const std::string bytes = RuleLibraryBytes(300 * 1024);
  // Set by the server's reply handler while the test itself is inside the download call, hence
  // atomic.
  std::atomic<bool> oldGoneWhenAsked{false};
  FServer.OnCall(kRulePath, [&](const orvane::test::FakeRequest&) {
    // Looks at the disk at the moment of the request, the only point where deleting before asking
    // can be told from replacing afterwards.
    oldGoneWhenAsked = !fs::exists(RuleLibrary());
    return FakeReply::Bytes(bytes);
  });

  Manager().DownLoadRuleLibrary(Base());
  EXPECT_TRUE(oldGoneWhenAsked);
  EXPECT_EQ(ReadFile(RuleLibrary()), bytes);
  ASSERT_EQ(FServer.Count(kRulePath), 1u);
  EXPECT_EQ(FServer.Requests(kRulePath).front().Method, "GET");
  // The final name alone may remain, which shows that the temporary file of the download is gone
  // as well.
  EXPECT_EQ(RuleFolderFiles(), std::vector<std::string>{"RuleLibrary.Rule"});
}

TEST_F(Download, AFailedRuleLibraryDownloadLeavesNoLibraryAndNoTemporaryFile) {
  const std::string bytes = RuleLibraryBytes(200 * 1024);
  struct Case {
    const char* Name;
    FakeReply Reply;
  };
  // The first case breaks off after 102400 of 204800 bytes, so a partly received body must not end
  // up as the library.
  const Case cases[] = {
      {"dropped halfway", FakeReply::Drop(bytes, bytes.size() / 2)},
      {"404", FakeReply::Text(404, "not here")},
      {"500", FakeReply::Text(500)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteFile(RuleLibrary(), "old library");
    FServer.On(kRulePath, c.Reply);
    const std::size_t before = FServer.Count(kRulePath);
    Manager().DownLoadRuleLibrary(Base());
    EXPECT_EQ(FServer.Count(kRulePath) - before, 1u);  // one attempt
    // Stricter than checking the library alone: neither the old file, a partial one nor a
    // temporary one may remain.
    EXPECT_TRUE(RuleFolderFiles().empty());
  }
}

TEST_F(Download, WithoutAnUpdateServerNothingIsSentAndNothingChanges) {
  WriteFile(InfoFile(), kOldInfo);
  WriteFile(RuleLibrary(), "old library");
  // Working replies are prepared, so a request sent by mistake would succeed and be noticed both
  // in the count and in the files.
  FServer.On(kInfoPath, FakeReply::Json(kChineseInfo));
  FServer.On(kRulePath, FakeReply::Bytes("new library"));

  Manager().DownLoadUpdateInfoFile("");
  // The early removal of the old library must not happen here: without an address, it stays.
  Manager().DownLoadRuleLibrary("");
  EXPECT_TRUE(FServer.Requests().empty());
  EXPECT_EQ(ReadFile(InfoFile()), kOldInfo);
  EXPECT_EQ(ReadFile(RuleLibrary()), "old library");
}

TEST_F(Download, TemporaryFilesOfAKilledRunAreRemoved) {
  // Names the atomic writer gives its temporary files, as a killed writer
  // leaves them.
  vostra::TAtomicFile leftInfo(InfoFile());
  vostra::TAtomicFile leftRules(RuleLibrary());
  // Opening creates the temporary files. Neither writer is committed, which leaves the folder as
  // an interrupted run would.
  ASSERT_TRUE(leftInfo.Open() && leftRules.Open());
  const fs::path infoTemp = leftInfo.TempPath();
  const fs::path rulesTemp = leftRules.TempPath();
  ASSERT_TRUE(fs::exists(infoTemp) && fs::exists(rulesTemp));

  FServer.On(kInfoPath, FakeReply::Json(kChineseInfo));
  FServer.On(kRulePath, FakeReply::Bytes("new library"));
  Manager().DownLoadUpdateInfoFile(Base());
  Manager().DownLoadRuleLibrary(Base());
  // Both writers are still in scope here, so it is the downloads that removed the files and not
  // the writers' destructors.
  EXPECT_FALSE(fs::exists(infoTemp));
  EXPECT_FALSE(fs::exists(rulesTemp));
  EXPECT_EQ(ReadFile(RuleLibrary()), "new library");
  EXPECT_EQ(ReadFile(InfoFile()), kChineseInfo);
}

}  // namespace
