/*
 * Checks that a raw mail is uploaded without its blind copies, in three steps: the header filter
 * on plain strings, the copying of a file through it, and the whole upload to the fake
 * file-manager server. UploadRawMail leaves the given file as it is and sends a temporary copy,
 * which must be gone afterwards whether the upload succeeds or raises. The tests with files run in
 * the fixture's sandbox, because their names come from the engine's temporary folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "framework/platform/Paths.h"
#include "framework/util/SafeSprintf.h"
#include "inquiry/Texts.h"
#include "inquiry/config/LanguageManager.h"
#include "inquiry/mail/TempFileManager.h"
#include "inquiry/server/RawMailUpload.h"
#include "tests/mail/send/SendFixture.h"
#include "tests/support/Raised.h"
#include "tests/support/TestEnv.h"

using namespace inquiry;
using orvane::test::FakeReply;
using orvane::test::RaisedText;

namespace fs = std::filesystem;

namespace {

// Adds a count of leftover files to the sandbox. It goes by the start of the name, so a test's own
// mail.eml is not mistaken for a leftover copy whose name starts with "eml".
class RawMailUploadTest : public orvane::test::SendFixture {
 protected:
  // Files in the run's temporary folder whose names start with aPrefix.
  static int TempFilesNamed(const std::string& aPrefix) {
    int count = 0;
    // Looks at the folder itself, without its subfolders.
    for (const auto& entry : fs::directory_iterator(TempFileManager()->TempFolder()))
      if (entry.path().filename().string().starts_with(aPrefix)) ++count;
    return count;
  }
};

}  // namespace

// A field runs up to the next line that does not begin with a space or tab, so "BCC: b@x,\r\n
// c@x,\r\n\td@x\r\n" goes as one piece. Case does not matter, a blank may stand before the colon,
// and lines may end in a bare \n. An indented " Bcc:" continues the To field above it and stays.
TEST(RawMailUpload, RemoveBccFieldTakesTheWholeFieldOnly) {
  struct Case {
    const char* Head;
    const char* Kept;
  } cases[] = {
      {"", ""},
      {"To: a@x\r\nBcc: b@x\r\nSubject: s\r\n", "To: a@x\r\nSubject: s\r\n"},
      {"BCC: b@x,\r\n c@x,\r\n\td@x\r\nSubject: s\r\n", "Subject: s\r\n"},
      {"bcc:\r\nTo: a@x\r\n", "To: a@x\r\n"},
      {"Bcc : b@x\nX: 1\n", "X: 1\n"},
      {"To: a@x,\r\n Bcc: not a field\r\n", "To: a@x,\r\n Bcc: not a field\r\n"},
      {"X-Bcc: b@x\r\nBcc-Note: n\r\nResent-Bcc: r@x\r\n",
       "X-Bcc: b@x\r\nBcc-Note: n\r\nResent-Bcc: r@x\r\n"},
      {"Subject: s\r\nBcc: last@x", "Subject: s\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(RemoveBccField(c.Head), c.Kept) << c.Head;
}

TEST_F(RawMailUploadTest, CopyLeavesTheBodyAndNestedHeadersAlone) {
  const std::string raw = TempFile("raw.eml");
  orvane::test::WriteFile(raw,
                          "From: me@x\r\nBcc: hidden@x,\r\n other@x\r\nSubject: s\r\n\r\n"
                          "Bcc: in the body\r\n--b\r\nBcc: part@x\r\n");
  const std::string copy = TempFile("copy.eml");
  // The filter stops at the first empty line; what follows, nested part headers included, is
  // copied unchanged.
  CopyRawMailWithoutBcc(vostra::platform::PathFromUtf8(raw), vostra::platform::PathFromUtf8(copy));
  EXPECT_EQ(orvane::test::ReadFile(copy),
            "From: me@x\r\nSubject: s\r\n\r\nBcc: in the body\r\n--b\r\nBcc: part@x\r\n");

  // A mail that is all header, without a last line end.
  orvane::test::WriteFile(raw, "Subject: s\r\nBcc: b@x");
  // Writes over the longer copy from above, of which nothing may remain.
  CopyRawMailWithoutBcc(vostra::platform::PathFromUtf8(raw), vostra::platform::PathFromUtf8(copy));
  EXPECT_EQ(orvane::test::ReadFile(copy), "Subject: s\r\n");
}

TEST_F(RawMailUploadTest, UploadsTheCopyWithoutBccAndRemovesIt) {
  // The blanks around the object show that Text is not trimmed, while Json is still parsed from
  // it.
  const std::string reply = R"( {"guId":"0123456789abcdef0123456789abcdef","fileName":"eml.eml"} )";
  Files().On("/FileManager/", FakeReply::Json(reply));
  const std::string raw = TempFile("mail.eml");
  const std::string content = "To: a@x\r\nBcc: hidden@x\r\n\r\nbody\r\n";
  orvane::test::WriteFile(raw, content);

  FileUploader uploader;
  TFileServerReply result = UploadRawMail(uploader, raw, {});

  EXPECT_EQ(result.Text, reply) << "passed on as it came";
  EXPECT_EQ(result.Json.value("fileName", ""), "eml.eml");
  auto seen = Files().Requests("/FileManager/").at(0);
  EXPECT_EQ(seen.Parts.at(1).FileName, "eml.eml");
  EXPECT_EQ(seen.Parts.at(1).Content, "To: a@x\r\n\r\nbody\r\n");
  EXPECT_EQ(orvane::test::ReadFile(raw), content) << "the local raw mail keeps its Bcc";
  EXPECT_EQ(TempFilesNamed("eml"), 0);
}

TEST_F(RawMailUploadTest, FailedUploadRunsTheHookRaisesAndRemovesTheCopy) {
  const std::string raw = TempFile("mail.eml");
  orvane::test::WriteFile(raw, "To: a@x\r\n\r\nbody\r\n");
  // The two answers are taken in this order, one by each call of upload below.
  Files().Then("/FileManager/", FakeReply::Json(R"({"fileName":"eml.eml"})"));
  Files().Then("/FileManager/", FakeReply::Html("<html>down</html>"));

  FileUploader uploader;
  int failures = 0;
  auto upload = [&] { UploadRawMail(uploader, raw, {}, [&] { ++failures; }); };
  // The number in the text is the uploader's error code, 4 for a reply without guId.
  EXPECT_EQ(RaisedText(upload), vostra::SafeSprintf(kTextUploadFailed, 4, kTextUploaderNoGuId));
  EXPECT_EQ(failures, 1);
  // The uploader itself accepts a reply that is not JSON. The failure comes later, when the reply
  // is parsed, hence the other text and no call of the hook.
  EXPECT_EQ(RaisedText(upload), LanguageManager()->LanguageId(kTextIdReplyFormat));
  EXPECT_EQ(failures, 1) << "a reply that is no JSON leaves the state alone";
  EXPECT_EQ(TempFilesNamed("eml"), 0);
}
