/*
 * Writes job files as raw bytes and checks what ReadUpgradeJob makes of them: a filled job, or an
 * empty optional for input it refuses. ReadText puts each text into a Tarsel.json in a temporary
 * folder and returns the result, so the cases differ only in the bytes they supply. The last test
 * checks where JobFilePath looks for that file.
 */
#include <gtest/gtest.h>

#include "framework/core/Text.h"
#include "framework/platform/Paths.h"
#include "tests/support/TestEnv.h"
#include "updater/core/UpgradeJob.h"

namespace tarsel {
namespace {

using orvane::test::TempDir;
using orvane::test::WriteFile;

constexpr const char* kBom = "\xEF\xBB\xBF";

// Writes each code unit low byte first after the mark FF FE, so 'U' (0x0055) becomes 55 00.
std::string Utf16Le(const std::string& aUtf8) {
  std::string out = "\xFF\xFE";
  for (char16_t u : vostra::Utf8ToUtf16(aUtf8)) {
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>(u >> 8));
  }
  return out;
}

std::string Utf16Be(const std::string& aUtf8) {
  std::string out = "\xFE\xFF";
  for (char16_t u : vostra::Utf8ToUtf16(aUtf8)) {
    out.push_back(static_cast<char>(u >> 8));
    out.push_back(static_cast<char>(u & 0xFF));
  }
  return out;
}

const std::string kFullJob =
    R"({"Url":"http://update.example/Update/Install/Setup.exe","SavePath":"/data/Update/Install",)"
    R"("ShortDescribe":"修复若干问题","DoExec":true,"Sha256":"ab12"})";

std::optional<TUpgradeJob> ReadText(const std::string& aBytes) {
  TempDir dir;
  WriteFile(dir / "Tarsel.json", aBytes);
  return ReadUpgradeJob(dir / "Tarsel.json");
}

TEST(ReadUpgradeJob, EncodingsAndMembers) {
  for (const auto& bytes : {kBom + kFullJob, kFullJob, Utf16Le(kFullJob), Utf16Be(kFullJob)}) {
    auto job = ReadText(bytes);
    ASSERT_TRUE(job) << bytes;
    EXPECT_EQ(job->Url, "http://update.example/Update/Install/Setup.exe");
    EXPECT_EQ(job->SavePath, "/data/Update/Install");
    EXPECT_EQ(job->ShortDescribe, "修复若干问题");
    EXPECT_TRUE(job->DoExec);
    EXPECT_EQ(job->Sha256, "ab12");
  }
}

TEST(ReadUpgradeJob, RefusedJobs) {
  TempDir dir;
  EXPECT_FALSE(ReadUpgradeJob(dir / "Tarsel.json")) << "missing file";
  // Blank values count as missing. In the raw string \t stays a JSON escape, so SavePath becomes a
  // tab only when the text is parsed. The oversized job has a description of 1 << 20 = 1,048,576
  // bytes.
  const std::string refused[] = {
      "",
      kBom,
      "not json",
      R"(["Url","SavePath"])",
      R"("text")",
      R"({"Url":"  ","SavePath":"/data/Install"})",
      R"({"Url":"http://h/S.exe","SavePath":"\t"})",
      R"({"SavePath":"/data/Install"})",
      R"({"Url":"http://h/S.exe"})",
      // Larger than any job.
      R"({"Url":"http://h/S.exe","SavePath":"/d","ShortDescribe":")" + std::string(1 << 20, 'x') +
          R"("})",
      // Nested past what the readers may walk: refused quietly, like any text that is not JSON.
      R"({"Url":"http://h/S.exe","SavePath":"/d","ShortDescribe":)" + std::string(40'000, '[') +
          std::string(40'000, ']') + "}",
  };
  for (const auto& text : refused) EXPECT_FALSE(ReadText(text)) << text;
}

TEST(ReadUpgradeJob, TolerantMembers) {
  struct Case {
    std::string DoExecMember;  // the text after "DoExec": or empty for none
    bool DoExec;
  };
  // A number is true when it is not zero, while text has to spell the word: 2 gives true and so
  // does "TRUE", but the quoted "1" gives false. A job without the member gives false too.
  const Case cases[] = {
      {"true", true}, {"\"TRUE\"", true}, {"1", true},      {"2", true},
      {"0", false},   {"false", false},   {"\"1\"", false}, {"", false},
  };
  for (const auto& c : cases) {
    std::string text = R"({"Url":"http://h/S.exe","SavePath":"/d")";
    if (!c.DoExecMember.empty()) text += R"(,"DoExec":)" + c.DoExecMember;
    text += "}";
    auto job = ReadText(text);
    ASSERT_TRUE(job) << text;
    EXPECT_EQ(job->DoExec, c.DoExec) << text;
    EXPECT_EQ(job->ShortDescribe, "");
    EXPECT_EQ(job->Sha256, "");
  }
  // A member of another kind is taken in its text form.
  auto job = ReadText(R"({"Url":"http://h/S.exe","SavePath":12,"ShortDescribe":false})");
  ASSERT_TRUE(job);
  EXPECT_EQ(job->SavePath, "12");
  EXPECT_EQ(job->ShortDescribe, "false");
}

TEST(JobFilePath, BesideTheProgramWhateverItsName) {
  TempDir dir;
  vostra::platform::OverrideProgramFolder(dir.Path(), "Renamed");
  EXPECT_EQ(JobFilePath(), dir / "Tarsel.json");
  // The override outlasts the test body, so it is cleared here; otherwise later tests would still
  // be pointed at this folder.
  vostra::platform::OverrideProgramFolder({});
}

}  // namespace
}  // namespace tarsel
