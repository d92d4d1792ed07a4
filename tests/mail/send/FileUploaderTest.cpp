/*
 * Drives the file uploader against a fake HTTP server and checks both ends of the exchange: the
 * request the server recorded, and the result, error code and message the uploader gives back.
 * Each test that uploads makes its own server, temporary folder and uploader, so no state passes
 * from one test to the next. The server's answer has to be set up before UploadFile is called,
 * because that call returns with the outcome. A failed upload returns an empty string, and the
 * code and message read afterwards tell what went wrong.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/util/SafeSprintf.h"
#include "inquiry/Texts.h"
#include "inquiry/server/FileUploader.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/TestEnv.h"

using namespace inquiry;
using orvane::test::FakeHttpServer;
using orvane::test::FakeReply;
using orvane::test::TempDir;

namespace {

// The guId is what makes a JSON reply acceptable. The name and size are not compared with the file
// sent: the progress test uploads a big.bin of 3 MiB, gets this same reply and still ends with
// ueNone.
constexpr const char* kReply =
    R"({"guId":"0123456789abcdef0123456789abcdef","fileName":"a.txt","fileSize":5})";

// The file-manager server as the configuration names it: host and path.
std::string ServerOf(const FakeHttpServer& aServer) {
  return "127.0.0.1:" + std::to_string(aServer.Port()) + "/FileManager/";
}

}  // namespace

TEST(FileUploader, PostsFolderThenFileAndGivesTheReplyAsItCame) {
  FakeHttpServer server;
  server.On("/FileManager/", FakeReply::Json(kReply));
  TempDir dir;
  orvane::test::WriteFile(dir / "询盘 a.txt", "hello");

  FileUploader uploader;
  EXPECT_EQ(uploader.UploadFile(ServerOf(server), kUploadFolder, dir / "询盘 a.txt"), kReply);
  EXPECT_EQ(uploader.GetLastError(), FileUploader::ueNone);
  EXPECT_EQ(uploader.GetLastErrorMessage(), "");

  // at(0) throws when no request arrived, so the test fails there instead of reading past the end.
  auto seen = server.Requests("/FileManager/").at(0);
  EXPECT_EQ(seen.Method, "POST");
  EXPECT_EQ(seen.Query, "do=u");
  // An ASSERT, since the lines below index both parts; the order of folder and file is checked
  // too.
  ASSERT_EQ(seen.Parts.size(), 2u);
  EXPECT_EQ(seen.Parts[0].Name, "folder");
  // The literal pins what kUploadFolder sends, so a change of that constant shows up here.
  EXPECT_EQ(seen.Parts[0].Content, "./dev/");
  EXPECT_EQ(seen.Parts[1].Name, "file");
  EXPECT_EQ(seen.Parts[1].FileName, "询盘 a.txt");
  EXPECT_EQ(seen.Parts[1].ContentType, "application/octet-stream");
  EXPECT_EQ(seen.Parts[1].Content, "hello");

  // A name of the caller's choice replaces the file's own.
  uploader.UploadFile(ServerOf(server), kUploadFolder, dir / "询盘 a.txt", {}, "a&<b>.doc");
  // The second request of the same uploader, hence index 1. The characters & < > arrive unescaped.
  EXPECT_EQ(server.Requests("/FileManager/").at(1).Parts[1].FileName, "a&<b>.doc");
}

TEST(FileUploader, ServerGetsHttpInFrontUnlessItNamesItsScheme) {
  EXPECT_EQ(FileUploader::ServerUrl("files.example/fm/"), "http://files.example/fm/");
  EXPECT_EQ(FileUploader::ServerUrl("http://files.example/"), "http://files.example/");
  // The scheme is recognised whatever its case, and its spelling is kept.
  EXPECT_EQ(FileUploader::ServerUrl("HTTPS://files.example/"), "HTTPS://files.example/");
  EXPECT_EQ(FileUploader::ServerUrl("ftp://files.example/"), "http://ftp://files.example/");
}

TEST(FileUploader, FailuresGiveTheirCodesAndMessages) {
  FakeHttpServer server;
  TempDir dir;
  orvane::test::WriteFile(dir / "a.txt", "hello");
  struct Case {
    const char* Name;
    std::optional<FakeReply> Reply;  // none: nothing goes out
    std::string File;
    int Code;
    std::string Message;
    std::string Result;
  } cases[] = {
      {"missing file", std::nullopt, "missing.txt", FileUploader::ueFileUnreadable,
       vostra::SafeSprintf(kTextUploaderFileUnreadable, "missing.txt"), ""},
      {"status", FakeReply::Text(500, "boom"), "a.txt", FileUploader::ueStatus,
       "500 Internal Server Error", ""},
      {"created is not 200", FakeReply::Json(kReply, 201), "a.txt", FileUploader::ueStatus,
       "201 Created", ""},
      {"no guId", FakeReply::Json(R"({"fileName":"a.txt","fileSize":5})"), "a.txt",
       FileUploader::ueNoGuId, kTextUploaderNoGuId, ""},
      {"empty guId", FakeReply::Json(R"({"guId":"","fileName":"a.txt"})"), "a.txt",
       FileUploader::ueNoGuId, kTextUploaderNoGuId, ""},
      // Not JSON: the engine judges it.
      {"html", FakeReply::Html("<html>busy</html>"), "a.txt", FileUploader::ueNone, "",
       "<html>busy</html>"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Queues one answer for one request. The missing file sends no request, so an answer queued
    // for it would be left over and taken by the next case.
    if (c.Reply) server.Then("/FileManager/", *c.Reply);
    // A new uploader for each case, so a code or message left by the case before cannot pass for
    // this one's.
    FileUploader uploader;
    EXPECT_EQ(uploader.UploadFile(ServerOf(server), kUploadFolder, dir / c.File), c.Result);
    EXPECT_EQ(uploader.GetLastError(), c.Code);
    EXPECT_EQ(uploader.GetLastErrorMessage(), c.Message);
  }
  // The file is looked at before anything goes out.
  EXPECT_EQ(server.Count("/FileManager/"), std::size(cases) - 1);
}

TEST(FileUploader, TransportFailureIsCodeTwo) {
  FakeHttpServer server;
  server.On("/FileManager/", FakeReply::Drop(kReply, 3));
  TempDir dir;
  orvane::test::WriteFile(dir / "a.txt", "hello");
  FileUploader uploader;
  EXPECT_EQ(uploader.UploadFile(ServerOf(server), kUploadFolder, dir / "a.txt"), "");
  EXPECT_EQ(uploader.GetLastError(), FileUploader::ueTransport);
  // Formatting with an empty detail gives the fixed start of the message. The detail itself comes
  // from the transport and is not pinned, so the test asks just that something follows the prefix.
  const std::string prefix = vostra::SafeSprintf(kTextUploaderTransport, "");
  const std::string& message = uploader.GetLastErrorMessage();
  EXPECT_TRUE(message.starts_with(prefix) && message.size() > prefix.size()) << message;
}

TEST(FileUploader, ProgressOnlyGrowsAndEndsAtTheFileSize) {
  FakeHttpServer server;
  server.On("/FileManager/", FakeReply::Json(kReply));
  TempDir dir;
  // 3 << 20 is 3,145,728 bytes. The total reported must be this size alone, without the folder
  // field and the multipart headers that travel with it.
  const std::int64_t size = 3 << 20;
  orvane::test::WriteFile(dir / "big.bin", std::string(static_cast<std::size_t>(size), 'x'));

  std::vector<std::int64_t> sent;
  FileUploader uploader;
  uploader.UploadFile(ServerOf(server), kUploadFolder, dir / "big.bin",
                      [&](std::int64_t aSent, std::int64_t aTotal) {
                        EXPECT_EQ(aTotal, size);
                        sent.push_back(aSent);
                      });
  ASSERT_EQ(uploader.GetLastError(), FileUploader::ueNone) << uploader.GetLastErrorMessage();
  // Guards the back() below, which must not be called on an empty vector.
  ASSERT_FALSE(sent.empty());
  // Strictly greater, so a report that repeats the last value fails as well.
  for (std::size_t i = 1; i < sent.size(); ++i) EXPECT_GT(sent[i], sent[i - 1]);
  EXPECT_EQ(sent.back(), size);
}

TEST(FileUploader, CancelFromInsideTheProgressEndsWithCodeFive) {
  FakeHttpServer server;
  server.On("/FileManager/", FakeReply::Json(kReply));
  TempDir dir;
  orvane::test::WriteFile(dir / "big.bin", std::string(std::size_t{4} << 20, 'x'));

  FileUploader uploader;
  int calls = 0;
  std::string result = uploader.UploadFile(ServerOf(server), kUploadFolder, dir / "big.bin",
                                           [&](std::int64_t, std::int64_t) {
                                             ++calls;
                                             // Cancel is called while UploadFile is still waiting
                                             // for this callback to return, so it must not itself
                                             // wait for the upload to end.
                                             uploader.Cancel();
                                           });
  EXPECT_EQ(result, "");
  EXPECT_EQ(calls, 1) << "no progress after the cancel";
  EXPECT_EQ(uploader.GetLastError(), FileUploader::ueCancelled);
  EXPECT_EQ(uploader.GetLastErrorMessage(), kTextUploaderCancelled);

  // A cancelled uploader stays cancelled: nothing more goes out.
  const std::size_t before = server.Count("/FileManager/");
  EXPECT_EQ(uploader.UploadFile(ServerOf(server), kUploadFolder, dir / "big.bin"), "");
  EXPECT_EQ(uploader.GetLastError(), FileUploader::ueCancelled);
  // Compared with the count taken before, as the test leaves open whether the cancelled request
  // was recorded.
  EXPECT_EQ(server.Count("/FileManager/"), before);
}
