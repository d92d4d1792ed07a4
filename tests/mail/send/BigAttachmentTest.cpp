/*
 * Tests how attachments over 20 MiB leave a mail: each is uploaded, turned into a list entry with
 * a download link and shown in a box at the end of the HTML body. The first tests take the steps
 * one by one, from icon class and box to entry and failed upload; the later ones run whole mails.
 * A fake HTTP server answers the uploads, so links and markup can be compared exactly. The box
 * goes into the body without content ids, and the body that is sent is built from that one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/platform/Paths.h"
#include "framework/util/SafeSprintf.h"
#include "inquiry/Texts.h"
#include "inquiry/config/LanguageManager.h"
#include "inquiry/mail/MailComplex.h"
#include "inquiry/mail/TempFileManager.h"
#include "inquiry/server/BigAttachmentUtils.h"
#include "tests/mail/send/SendFixture.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/Raised.h"
#include "tests/support/TestEnv.h"

using namespace inquiry;
using orvane::test::FakeReply;
using orvane::test::RaisedText;

namespace fs = std::filesystem;

namespace {

class BigAttachmentTest : public orvane::test::SendFixture {};

std::string BodyOf(const std::string& aFile) {
  return TRcMailComplexHtmlBodyFile::Create(aFile)->ReadHtmlContent();
}

}  // namespace

TEST(BigAttachment, IconClassByExactExtension) {
  struct Case {
    const char* Name;
    const char* Class;
  } cases[] = {
      {"a.doc", "word"},     {"a.docx", "word"},      {"a.xlsx", "excel"},  {"a.7z", "rar"},
      {"a.cab", "rar"},      {"a.rtf", "txt"},        {"a.tiff", "bmp"},    {"a.jpeg", "jpg"},
      {"a.pptx", "ppt"},     {"a.exe", "exe"},        {"a.apk", "apk"},     {"a.pdf", "pdf"},
      {"a.png", "png"},      {"a.shtml", "browser"},  {"a.svg", "browser"}, {"a.wave", "audio"},
      {"a.aac", "audio"},    {"a.mpeg1", "video"},    {"a.oga", "video"},   {"a.hlv", "video"},
      {"a.DOC", "normal"},   {"a.gif", "normal"},     {"doc", "normal"},    {"a.tar.gz", "normal"},
      {"a.zip.doc", "word"}, {"dir.zip/a", "normal"}, {"a.", "normal"},     {"", "normal"},
  };
  // The part after the last dot decides, with upper and lower case kept apart. "a.zip.doc" gives
  // word, "a.DOC" gives normal, and in "dir.zip/a" the dot belongs to the folder and does not
  // count.
  for (const Case& c : cases) EXPECT_EQ(GetAttachmentIconClass(c.Name), c.Class) << c.Name;
}

TEST_F(BigAttachmentTest, BoxGoesBeforeTheBodyEndWithItsExactMarkup) {
  const std::string file = TempFile("body.html");
  // The body tag is in capitals and has an attribute, so the search for its end must not depend on
  // case.
  TRcMailComplexHtmlBodyFile::Create(file)->WriteHtmlContent(
      "<!DOCTYPE html>\r\n<html><head></head><BODY class=x><p>hi</p>\r\n</BODY></html>\r\n");

  ASSERT_TRUE(InsertBigAttachmentBox("<li>e</li>\n\r", file));
  // What stood before and after the html element is gone, here the doctype and the last line
  // break. The line break before the closing body tag stays, and the box follows it.
  EXPECT_EQ(BodyOf(file),
            "<html><head></head><BODY class=x><p>hi</p>\r\n"
            "<div class=\"attachbox\"><div class=\"title\"><p>Bexil超大附件</p></div>     "
            "<div class=\"content\">       <ul><li>e</li>\n\r        </ul>     </div> </div>"
            "</BODY></html>");
}

TEST_F(BigAttachmentTest, WithoutBodyNoBoxButTheFileIsRewrittenFromItsHtmlElement) {
  const std::string file = TempFile("nobody.html");
  TRcMailComplexHtmlBodyFile::Create(file)->WriteHtmlContent(
      "<!-- lead --><html><head><title>t</title></head></html><!-- tail -->");
  // True tells that the file was written, not that a box was put in. The comments outside the html
  // element are lost in the rewrite.
  ASSERT_TRUE(InsertBigAttachmentBox("<li>e</li>\n\r", file));
  EXPECT_EQ(BodyOf(file), "<html><head><title>t</title></head></html>");

  // Blank entries change nothing.
  const std::string kept = "<!-- lead --><html><body></body></html>";
  TRcMailComplexHtmlBodyFile::Create(file)->WriteHtmlContent(kept);
  // Blank entries return before the file is written, so the leading comment is still there, unlike
  // in the case above.
  EXPECT_FALSE(InsertBigAttachmentBox(" \r\n", file));
  EXPECT_EQ(BodyOf(file), kept);
}

TEST_F(BigAttachmentTest, EntryLinksTheUploadedFileAndEscapesItsName) {
  // The size 20971521 is one byte over 20 * 1048576 and shows as 20.0 MB in the entry.
  Files().On("/FileManager/", FakeReply::Json(R"({"guId":"0123456789ABCDEF0123456789ABCDEF",)"
                                              R"("fileName":"a&<b> 询.doc","fileSize":20971521})"));
  const std::string file = TempFile("a.doc");
  orvane::test::WriteFile(file, "data");

  FileUploader uploader;
  const std::string entry = UploadBigAttachment(uploader, file, "a&<b> 询.doc", {});

  // The name is escaped in two ways. In the link it is percent-encoded from its UTF-8 bytes, so 询
  // becomes %E8%AF%A2, and the separators are written as &amp;. In the visible text just the HTML
  // characters are replaced.
  const std::string link = FileManagerUrl() +
                           "?do=d&amp;id=0123456789ABCDEF0123456789ABCDEF&amp;realName="
                           "a%26%3Cb%3E%20%E8%AF%A2.doc&amp;extr=0&amp;forcePartDownload=1";
  EXPECT_EQ(entry, "<li><span><p><a href=\"" + link + "\">下载</a></p></span>" +
                       "<div class=\"word\"></div><a href=\"" + link +
                       "\">a&amp;&lt;b&gt; 询.doc</a> （20.0 MB）</li>\n\r");
  // The upload itself gets the name as it is, without any escaping. The file is the second part of
  // the request.
  EXPECT_EQ(Files().Requests("/FileManager/").at(0).Parts.at(1).FileName, "a&<b> 询.doc");
}

TEST_F(BigAttachmentTest, FailedUploadsRaiseTheUploaderCodeOrTheFormatText) {
  const std::string file = TempFile("a.doc");
  orvane::test::WriteFile(file, "data");
  // Each reply serves one request, in this order, so the three calls of upload below meet the
  // three kinds of failure one after the other.
  Files().Then("/FileManager/", FakeReply::Text(500));
  Files().Then("/FileManager/", FakeReply::Html("<html>maintenance</html>"));
  Files().Then("/FileManager/", FakeReply::Json(R"(["not","an","object"])"));

  FileUploader uploader;
  auto upload = [&] { UploadBigAttachment(uploader, file, "a.doc", {}); };
  EXPECT_EQ(RaisedText(upload),
            vostra::SafeSprintf(kTextUploadFailed, 3, "500 Internal Server Error"));
  // The server answered, but not with a JSON object. A page that is no JSON and a valid JSON array
  // end in the same text.
  EXPECT_EQ(RaisedText(upload), LanguageManager()->LanguageId(kTextIdReplyFormat));
  EXPECT_EQ(RaisedText(upload), LanguageManager()->LanguageId(kTextIdReplyFormat));
}

TEST_F(BigAttachmentTest, OnlyAttachmentsOverTwentyMebibytesLeaveTheMailLastFirst) {
  // The reply repeats the uploaded name, so each link can be traced back to its attachment.
  Files().OnCall("/FileManager/", [](const orvane::test::FakeRequest& aRequest) {
    const std::string& name = aRequest.Parts.at(1).FileName;
    return FakeReply::Json(R"({"guId":"G-)" + name + R"(","fileName":")" + name +
                           R"(","fileSize":1})");
  });
  auto mail = TRcMailComplex::Create();
  mail->BuildEmptyWithRawNoVaild();
  mail->NoCidHtmlBody()->WriteHtmlContent("<html><body><p>reply</p></body></html>");
  // The limit is 20 * 1048576 = 20971520 bytes. The first file has exactly that size and stays,
  // the second has one byte more and goes; 31 << 20 is 31 MiB.
  struct Attachment {
    const char* Name;
    std::uintmax_t Size;
  } attachments[] = {{"exact.pdf", 20'971'520},
                     {"big.doc", 20'971'521},
                     {"small.txt", 10},
                     {"huge.zip", 31 << 20}};
  for (const Attachment& a : attachments) {
    const std::string file = TempFile(a.Name);
    orvane::test::WriteFile(file, "");
    // Gives the file its size without writing that many bytes.
    fs::resize_file(vostra::platform::PathFromUtf8(file), a.Size);
    // The shown name differs from the file name on disk, so the checks below can tell which of the
    // two is used.
    mail->AttachmentFileList()->Add(
        TRcMailComplexAttachmentFile::Create(file, std::string("real ") + a.Name, false).get());
  }

  std::vector<std::string> shown;
  FileUploader uploader;
  UploadBigAttachmentsOfMail(mail.get(), uploader,
                             [&](const std::string& aText) { shown.push_back(aText); }, {});

  // The big attachments are taken from the end of the list, so huge.zip is announced before
  // big.doc.
  EXPECT_EQ(shown, (std::vector<std::string>{
                       vostra::SafeSprintf(kTextUploadingBigAttachment, "real huge.zip"),
                       vostra::SafeSprintf(kTextUploadingBigAttachment, "real big.doc")}));
  std::vector<std::string> left;
  for (auto* a : *mail->AttachmentFileList()) left.push_back(a->RealFileName());
  EXPECT_EQ(left, (std::vector<std::string>{"real exact.pdf", "real small.txt"}));

  const std::string noCid = BodyOf(mail->NoCidHtmlBody()->FileName());
  // The icon classes stand for the two entries: the zip file has "rar" and the doc file "word".
  const std::size_t zip = noCid.find("<div class=\"rar\"></div>");
  const std::size_t doc = noCid.find("<div class=\"word\"></div>");
  ASSERT_NE(zip, std::string::npos) << noCid;
  ASSERT_NE(doc, std::string::npos) << noCid;
  EXPECT_LT(zip, doc) << "the last attachment comes first";
  // The box follows the old text directly, inside the body element.
  EXPECT_NE(noCid.find("<p>reply</p><div class=\"attachbox\">"), std::string::npos) << noCid;
  // The body that is sent is made again from the one with the box.
  EXPECT_NE(BodyOf(mail->HtmlBody()->FileName()).find("realName=real%20huge.zip"),
            std::string::npos);
}

// A mail without body text still tells its recipients where the big
// attachments went: the box gets a body of its own.
TEST_F(BigAttachmentTest, AMailWithoutBodyTextGetsTheBoxInANewBody) {
  // This reply stays in place for further requests, so it serves both rounds of the loop.
  Files().On("/FileManager/",
             FakeReply::Json(R"({"guId":"G1","fileName":"big.zip","fileSize":1})"));
  for (const bool named : {true, false}) {
    SCOPED_TRACE(named ? "empty body file" : "no body file");
    auto mail = TRcMailComplex::Create();
    mail->BuildEmptyWithRawNoVaild();
    // Without a file name the mail has no body file at all, so one has to be made before the box
    // can go in. In the other round the file exists but is empty.
    if (!named) mail->NoCidHtmlBody()->SetFileName({});
    const std::string file = TempFile("big.zip");
    orvane::test::WriteFile(file, "");
    fs::resize_file(vostra::platform::PathFromUtf8(file), 21 << 20);
    mail->AttachmentFileList()->Add(
        TRcMailComplexAttachmentFile::Create(file, "big.zip", false).get());

    FileUploader uploader;
    // Both callbacks are empty here, so they must be tested before they are called.
    UploadBigAttachmentsOfMail(mail.get(), uploader, {}, {});

    EXPECT_EQ(mail->AttachmentFileList()->GetCount(), 0);
    const std::string noCid = BodyOf(mail->NoCidHtmlBody()->FileName());
    // The box comes first in the new body, with nothing in front of it.
    EXPECT_TRUE(noCid.starts_with("<html><head></head><body><div class=\"attachbox\">")) << noCid;
    EXPECT_NE(BodyOf(mail->HtmlBody()->FileName()).find("realName=big.zip"), std::string::npos);
  }
}

TEST_F(BigAttachmentTest, NilMailOrNoBigAttachmentChangesNothing) {
  FileUploader uploader;
  // A null mail must be accepted and do nothing.
  UploadBigAttachmentsOfMail(nullptr, uploader, {}, {});
  auto mail = TRcMailComplex::Create();
  mail->BuildEmptyWithRawNoVaild();
  const std::string body = "<html><body>x</body></html>";
  mail->NoCidHtmlBody()->WriteHtmlContent(body);
  // The lists may be null as well: there is then no attachment to upload, and the body is not
  // rewritten.
  UploadBigAttachments(nullptr, nullptr, mail.get(), uploader, {}, {});
  EXPECT_EQ(BodyOf(mail->NoCidHtmlBody()->FileName()), body);
  // Holds for both calls above: neither sent a request to the file server.
  EXPECT_EQ(Files().Count("/FileManager/"), 0u);
}
