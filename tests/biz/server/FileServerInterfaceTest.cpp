/*
 * Checks uploads and downloads against a local fake server. An upload works only for a file
 * entered in TUserFiles before, so ChosenFile writes a file and registers it in one step. Other
 * names are refused as a parameter error without a request, while a bad answer or a failed
 * download gives a query error.
 */
#include <sstream>

#include "framework/platform/Paths.h"
#include "framework/util/UserFiles.h"
#include "tests/biz/server/ServerFixture.h"
#include "tests/support/TestEnv.h"

using namespace biz;
using namespace server_test;
using orvane::test::FakeReply;
using vostra::Ref;

namespace {

class FileServerInterfaceTest : public ServerInterfaceTest {
 protected:
  const std::string kUpload = "/files/fileAction!uploadFile.action";

  std::string ChosenFile(const std::string& aName, const std::string& aContent) {
    auto path = FDir / aName;
    orvane::test::WriteFile(path, aContent);
    std::string text = vostra::platform::PathToUtf8(path);
    // Without this registration the upload would end with a parameter error and not reach the
    // server.
    EXPECT_TRUE(vostra::TUserFiles::Add(text));
    return text;
  }

  // Part of the fixture, which gtest builds anew for each test, so files of one test do not show
  // in another.
  orvane::test::TempDir FDir;
};

}  // namespace

TEST_F(FileServerInterfaceTest, AnUploadWithoutAnIdIsAQueryError) {
  const std::string file = ChosenFile("doc.tar.gz", "zip");
  // An empty id, no id, an empty body and a status of 500 all lead to the same error code.
  const struct {
    FakeReply Reply;
  } cases[] = {
      {FakeReply::Json(R"({"result":true,"fileID":""})")},
      {FakeReply::Json(R"({"result":true})")},
      {FakeReply::Json("")},
      {FakeReply::Text(500)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Reply.Body);
    FServer.On(kUpload, c.Reply);
    Ref<vostra::IError> error;
    EXPECT_EQ(FFile.UploadFile(file, &error), "");
    EXPECT_EQ(CodeOf(error), vostra::ecHttpQueryError);
    EXPECT_FALSE(error->OError()->Error());
  }
  // The file's own name is not sent: of doc.tar.gz only the last extension is kept, behind a fixed
  // name.
  EXPECT_EQ(FServer.Requests(kUpload).back().Parts.at(0).FileName, "aaa.gz");
}

TEST_F(FileServerInterfaceTest, OnlyAFileTheUserChoseIsUploaded) {
  // The file exists and the server would accept it, so only the lack of a registration can cause
  // the refusal.
  auto path = FDir / "secret.txt";
  orvane::test::WriteFile(path, "not chosen");
  FServer.On(kUpload, FakeReply::Json(R"({"result":true,"fileID":"F"})"));
  for (const std::string& name : {vostra::platform::PathToUtf8(path), std::string("/etc/passwd"),
                                  std::string("http://evil/x.png"), std::string()}) {
    Ref<vostra::IError> error;
    EXPECT_EQ(FFile.UploadFile(name, &error), "") << name;
    EXPECT_EQ(CodeOf(error), vostra::ecParamError);
  }
  // The refusal comes before any request, not from the server's answer.
  EXPECT_EQ(FServer.Count(kUpload), 0u);
}

TEST_F(FileServerInterfaceTest, DownloadsGiveTheBodyOrAQueryError) {
  // The length 6 is given because the content has a zero byte; read as a plain C string it would
  // end after four bytes.
  FServer.On("/pics/1.png", FakeReply::Bytes(std::string("\x89PNG\0\x01", 6), "image/png"));
  Ref<vostra::IError> error;
  auto stream = FFile.DownloadStream(FServer.Url("/pics/1.png"), &error);
  ASSERT_TRUE(stream);
  std::ostringstream body;
  body << stream->Obj().rdbuf();
  EXPECT_EQ(body.str(), std::string("\x89PNG\0\x01", 6));
  EXPECT_FALSE(error);

  orvane::test::TempDir dir;
  // The file is really there, so the null for its file address cannot come from a file that is not
  // found.
  orvane::test::WriteFile(dir / "local.txt", "local");
  for (const std::string& url : {FServer.Url("/pics/missing.png"),
                                 "file://" + vostra::platform::PathToUtf8(dir / "local.txt"),
                                 std::string("ftp://127.0.0.1/x")}) {
    SCOPED_TRACE(url);
    error = nullptr;
    EXPECT_FALSE(FFile.DownloadStream(url, &error));
    EXPECT_EQ(CodeOf(error), vostra::ecHttpQueryError);
  }
  // Only the two picture requests over HTTP arrived; the file and ftp addresses caused none.
  EXPECT_EQ(FServer.Requests().size(), 2u);
}
