/*
 * Checks a composite mail in both directions: a raw mail taken apart into header, HTML, picture
 * and attachment files, and such files put together into a raw mail. Most tests first build an
 * empty mail, fill its raw file or its header and bodies, and then call BuildOther or BuildRaw.
 * The results are read back from the temporary folder or described as a MIME tree. File names can
 * be compared exactly because the stamp in them is the constant kStamp.
 */
#include "inquiry/mail/MailComplex.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "framework/core/Exception.h"
#include "framework/platform/Paths.h"
#include "framework/util/AtomicFile.h"
#include "inquiry/Texts.h"
#include "inquiry/mail/CidPictures.h"
#include "tests/mail/complex/FsyncCounter.h"
#include "tests/mail/complex/TempFilesFixture.h"
#include "tests/mail/mime/MimeTree.h"

using namespace inquiry;
namespace fs = std::filesystem;
using orvane::test::DescribeMime;
using orvane::test::LeafContent;
using orvane::test::ReadFile;

namespace {

// HTML body files start with this mark on disk, and ReadHtmlContent returns the text without it.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

class ComplexMail : public orvane::test::StartedTempFilesFixture {
 protected:
  // A composite mail built from a raw mail as after a download.
  vostra::Ref<TRcMailComplex> FromRaw(const std::string& aRaw) {
    auto mail = TRcMailComplex::Create();
    // This has to come first: it gives the mail a raw file with a name, which the next line
    // overwrites with the test's bytes for BuildOther to read.
    mail->BuildEmptyWithEmptyRaw();
    orvane::test::WriteFile(Path(mail->Raw()->FileName()), aRaw);
    mail->BuildOther();
    return mail;
  }
  static std::string Corpus(const std::string& aName) {
    return ReadFile(fs::path(ORVANE_MAIL_DATA_DIR) / aName);
  }
  static fs::path Path(const std::string& aUtf8) { return vostra::platform::PathFromUtf8(aUtf8); }
  static std::string FileText(const std::string& aUtf8) { return ReadFile(Path(aUtf8)); }
};

}  // namespace

TEST_F(ComplexMail, BuildOtherTakesAReceivedMailApartIntoFiles) {
  auto mail = FromRaw(Corpus("cid-attachment.eml"));
  EXPECT_EQ(mail->MessageHeader().Subject, "picture both inline and attached");
  EXPECT_EQ(NameOf(mail->GetMsgHeaderFile()->FileName()),
            "picture both inline and attached" + std::string(kStamp) + ".msgh");
  std::string header = FileText(mail->GetMsgHeaderFile()->FileName());
  EXPECT_NE(header.find("Subject: picture both inline and attached\r\n"), std::string::npos);
  EXPECT_EQ(header.find("iVBOR"), std::string::npos) << "the header file holds no body";

  std::string cid = FileText(mail->HtmlBody()->FileName());
  EXPECT_TRUE(cid.starts_with(kBom));
  EXPECT_NE(cid.find("<img src=\"cid:photo1@example.com\">"), std::string::npos);
  EXPECT_EQ(mail->HtmlBody()->ReadHtmlContent(), cid.substr(kBom.size()));

  // An assertion that ends the test, so that GetItem(0) below is not reached with an empty list.
  ASSERT_EQ(mail->HtmlFileList()->GetCount(), 1);
  TRcMailComplexHtmlFile* picture = mail->HtmlFileList()->GetItem(0);
  // The stored id keeps its angle brackets, while the cid: reference in the HTML has none, so
  // matching the two has to allow for them.
  EXPECT_EQ(picture->ContentId(), "<photo1@example.com>");
  EXPECT_EQ(picture->RealFileName(), "photo.png");
  EXPECT_EQ(FileText(picture->FileName()), "\x89PNG\r\n\x1A\nfake image");
  // Appending an empty component gives the parent path a trailing separator, which TempFolder()
  // has too; without it the two paths would compare unequal.
  EXPECT_EQ(Path(picture->FileName()).parent_path() / "", TempFolder());

  std::string noCid = FileText(mail->NoCidHtmlBody()->FileName());
  EXPECT_TRUE(noCid.starts_with(kBom));
  // The second HTML body is the same page with the cid: reference replaced by a reference to the
  // extracted picture, so it can be shown from disk.
  EXPECT_NE(noCid.find("<img src=\"" + LocalFileReference(picture->FileName()) + "\">"),
            std::string::npos)
      << noCid;
  EXPECT_NE(mail->NoCidHtmlBody()->FileName(), mail->HtmlBody()->FileName());

  // The picture with disposition "attachment" is an attachment as well.
  std::vector<std::tuple<std::string, bool, std::string>> attachments;
  // Name, translate flag and content are collected in list order, so a changed order of the
  // attachments fails as well.
  for (TRcMailComplexAttachmentFile* file : *mail->AttachmentFileList())
    attachments.emplace_back(file->RealFileName(), file->NeedTranslate(),
                             FileText(file->FileName()));
  EXPECT_EQ(attachments, (std::vector<std::tuple<std::string, bool, std::string>>{
                             {"photo.png", true, "\x89PNG\r\n\x1A\nfake image"},
                             {"notes.txt", false, "plain notes"},
                             {"sheet.pdf", false, "%PDF fake"}}));
  EXPECT_TRUE(mail->Raw()->Valid());
  EXPECT_EQ(mail->Raw()->Size(), static_cast<std::int64_t>(Corpus("cid-attachment.eml").size()));
  EXPECT_TRUE(mail->ReportMessageId().empty());
}

// Everything BuildOther writes lies in the run's temporary folder, which the
// next start empties: no file of it waits for the disk, however many parts
// the mail has.
TEST_F(ComplexMail, BuildOtherWaitsForTheDiskForNoPart) {
  // A negative count means that calls are not counted on this platform, and the differences below
  // would prove nothing.
  if (orvane::test::FsyncCalls() < 0) GTEST_SKIP() << "fsync is counted on Linux only";
  std::string raw =
      "From: a@example.com\r\nSubject: parts\r\nMIME-Version: 1.0\r\n"
      "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\n"
      "Content-Type: text/html\r\n\r\n<p><img src=\"cid:p0\"></p>\r\n";
  // Five small attachments, so that a wait per part would show as a count of five or more instead
  // of being taken for a single one.
  for (int i = 0; i < 5; ++i)
    raw += "--b\r\nContent-Disposition: attachment; filename=a" + std::to_string(i) +
           ".txt\r\n\r\nx\r\n";
  raw += "--b\r\nContent-Type: image/gif\r\nContent-ID: <p0>\r\n\r\nGIF89a\r\n--b--\r\n";

  // Counted as a difference, so calls made before this point do not matter.
  const int before = orvane::test::FsyncCalls();
  auto mail = FromRaw(raw);
  EXPECT_EQ(orvane::test::FsyncCalls() - before, 0);
  EXPECT_EQ(mail->AttachmentFileList()->GetCount(), 5);
  EXPECT_EQ(mail->HtmlFileList()->GetCount(), 1);
  // The counter sees the writes that do wait.
  vostra::TAtomicFile file(TempRoot().parent_path() / "kept.txt");
  ASSERT_TRUE(file.Open() && file.Write("kept") && file.Commit());
  EXPECT_EQ(orvane::test::FsyncCalls() - before, 1);
}

TEST_F(ComplexMail, BuildOtherTakesTheReportIdAndRendersPlainText) {
  auto receipt = FromRaw(Corpus("read-receipt.eml"));
  // The leading space belongs to the value, which is not trimmed. The receipt built further down
  // writes nothing between colon and id, and its id comes back without a space.
  EXPECT_EQ(receipt->ReportMessageId(), " <quote-17@example.com>");
  EXPECT_EQ(receipt->HtmlBody()->ReadHtmlContent(), "<div>Your message was displayed.</div>\r\n");

  // Each line of plain text becomes a div of its own, the empty one included, and &, < and > are
  // escaped. The subject a<b> also serves as file name, where both brackets turn into underscores.
  auto plain = FromRaw("Subject: a<b>\r\n\r\nline & one\r\n\r\n<two>\r\n");
  EXPECT_EQ(plain->HtmlBody()->ReadHtmlContent(),
            "<div>line &amp; one</div>\r\n<div></div>\r\n<div>&lt;two&gt;</div>\r\n");
  EXPECT_EQ(NameOf(plain->HtmlBody()->FileName()), "a_b_" + std::string(kStamp) + ".html");
}

TEST_F(ComplexMail, BadRawMailsStillGiveTheOtherFiles) {
  // The length is given because the text starts with a zero byte, at which a string made from the
  // bare literal would end.
  auto mail = FromRaw(std::string("\0\x01\xFF garbage without headers", 26));
  EXPECT_TRUE(mail->GetMsgHeaderFile()->Exists());
  EXPECT_TRUE(mail->HtmlBody()->Exists());
  EXPECT_TRUE(mail->NoCidHtmlBody()->Exists());
  EXPECT_EQ(mail->HtmlFileList()->GetCount(), 0);
  EXPECT_EQ(mail->AttachmentFileList()->GetCount(), 0);
  EXPECT_TRUE(mail->Raw()->Valid());
  // No subject can be read from these bytes, so the file names fall back to a fixed base.
  EXPECT_TRUE(NameOf(mail->HtmlBody()->FileName()).starts_with("empty_subject"));

  auto empty = FromRaw("");
  EXPECT_EQ(empty->HtmlBody()->ReadHtmlContent(), "");
  EXPECT_TRUE(empty->Raw()->Valid());

  auto missing = TRcMailComplex::Create();
  // This way of building leaves the raw file without a name, so BuildOther has nothing to read and
  // must raise instead of giving an empty mail.
  missing->BuildEmptyWithRawNoVaild();
  EXPECT_THROW(missing->BuildOther(), vostra::EInOutError);
}

TEST_F(ComplexMail, AnEmptyMailHasEmptyFilesAndNoValidRaw) {
  auto mail = TRcMailComplex::Create();
  mail->BuildEmptyWithRawNoVaild();
  EXPECT_EQ(NameOf(mail->GetMsgHeaderFile()->FileName()),
            "empty_subject" + std::string(kStamp) + ".msgh");
  EXPECT_EQ(FileText(mail->GetMsgHeaderFile()->FileName()), "");
  // An empty body is not an empty file: the three bytes of the mark are written even when there is
  // no HTML.
  EXPECT_EQ(FileText(mail->HtmlBody()->FileName()), kBom);
  EXPECT_EQ(FileText(mail->NoCidHtmlBody()->FileName()), kBom);
  EXPECT_TRUE(mail->Raw()->FileName().empty());
  EXPECT_FALSE(mail->Raw()->Valid());
  // -1 stands for a raw mail that is not valid, which keeps it apart from the valid but empty one
  // below, whose size is 0.
  EXPECT_EQ(mail->Raw()->Size(), -1);

  auto download = TRcMailComplex::Create();
  // The variant for a download creates the raw file at once and marks it valid, though it has no
  // bytes yet.
  download->BuildEmptyWithEmptyRaw();
  EXPECT_EQ(NameOf(download->Raw()->FileName()), "empty_subject" + std::string(kStamp) + ".eml");
  EXPECT_TRUE(download->Raw()->Valid());
  EXPECT_EQ(download->Raw()->Size(), 0);
}

TEST_F(ComplexMail, AComposedMailSurvivesBuildRawAndBuildOther) {
  auto mail = TRcMailComplex::Create();
  mail->BuildEmptyWithRawNoVaild();
  // A reference into the mail, so the values set here are what BuildRaw writes, and the same
  // object serves as the expected value after the round trip.
  TMyIdMessage& header = mail->MessageHeader();
  header.Subject = "Re: 报价单 2024";
  header.From = {{"销售", "sales@example.com"}};
  header.To = {{"", "buyer@example.com"}, {"Second Buyer", "second@example.org"}};
  header.Cc = {{"", "boss@example.com"}};
  header.MsgId = "<0123456789ABCDEF@example.com>";
  header.ExtraHeaders.Add("X-Has-Attach", "no");
  std::string picture = TempFile("pic.png", "picture bytes");
  // The body is written with a local picture path, as an editor would leave it; the cid form for
  // sending is derived from it in the next step.
  mail->NoCidHtmlBody()->WriteHtmlContent("<html><body><p>您好</p><img src=\"file://" + picture +
                                          "\"></body></html>");
  // Must follow the write above, because it reads that body. It replaces the picture path by a
  // content id and enters the picture in HtmlFileList, on which the expected tree below relies.
  mail->MakeCidHtmlBodyByNoCidHtmlBody();
  std::string sheet = TempFile("upload.tmp", std::string(5000, 'S'));
  // The name on disk and the name shown to the recipient differ on purpose: the mail must carry
  // the second and not upload.tmp.
  mail->AttachmentFileList()->Add(
      TRcMailComplexAttachmentFile::Create(sheet, "报价单.xlsx", false).get());
  mail->AttachmentFileList()->Add(
      TRcMailComplexAttachmentFile::Create(TempFile("n.txt", "notes"), "notes.txt", true).get());

  mail->BuildRaw();
  ASSERT_TRUE(mail->Raw()->Valid());
  EXPECT_EQ(NameOf(mail->Raw()->FileName()), "Re_ 报价单 2024" + std::string(kStamp) + ".eml");
  std::string raw = FileText(mail->Raw()->FileName());
  // The nesting matters: related ties the picture to the HTML, alternative offers plain text
  // beside that pair, and mixed adds the attachments. The content id is created during the test,
  // so it is taken from the list; substr(1) drops its opening bracket, which the literal before it
  // already supplies.
  EXPECT_EQ(DescribeMime(raw),
            "multipart/mixed{multipart/alternative{text/plain[us-ascii,7bit], "
            "multipart/related(type=text/html){text/html[utf-8,base64], "
            "image/png[base64,inline,<" +
                mail->HtmlFileList()->GetItem(0)->ContentId().substr(1) +
                ",pic.png]}}, "
                "application/octet-stream[base64,attachment,报价单.xlsx,nt=false], "
                "text/plain[base64,attachment,notes.txt,nt=true]}");

  // A second mail reads the bytes just written, so the checks below compare what was sent with
  // what a recipient gets out of it.
  auto back = FromRaw(raw);
  const TMyIdMessage& read = back->MessageHeader();
  EXPECT_EQ(read.Subject, "Re: 报价单 2024");
  EXPECT_EQ(read.From, header.From);
  EXPECT_EQ(read.To, header.To);
  EXPECT_EQ(read.Cc, header.Cc);
  EXPECT_EQ(read.MsgId, header.MsgId);
  EXPECT_EQ(read.ExtraHeaders.Values("X-Has-Attach"), "no");
  ASSERT_EQ(back->HtmlFileList()->GetCount(), 1);
  EXPECT_EQ(back->HtmlFileList()->GetItem(0)->RealFileName(), "pic.png");
  EXPECT_EQ(back->HtmlFileList()->GetItem(0)->ContentId(),
            mail->HtmlFileList()->GetItem(0)->ContentId());
  EXPECT_EQ(FileText(back->HtmlFileList()->GetItem(0)->FileName()), "picture bytes");
  ASSERT_EQ(back->AttachmentFileList()->GetCount(), 2);
  EXPECT_EQ(back->AttachmentFileList()->GetItem(0)->RealFileName(), "报价单.xlsx");
  EXPECT_FALSE(back->AttachmentFileList()->GetItem(0)->NeedTranslate());
  EXPECT_EQ(FileText(back->AttachmentFileList()->GetItem(0)->FileName()), std::string(5000, 'S'));
  EXPECT_TRUE(back->AttachmentFileList()->GetItem(1)->NeedTranslate());
  // The cid bodies must match exactly. The other pair names local picture files, and the second
  // mail has extracted its own copy, so only the paragraph is looked for there.
  EXPECT_EQ(back->HtmlBody()->ReadHtmlContent(), mail->HtmlBody()->ReadHtmlContent());
  EXPECT_NE(back->NoCidHtmlBody()->ReadHtmlContent().find("<p>您好</p>"), std::string::npos);

  // The promotion flag sends the promotion page and part in place of the HTML.
  mail->SetExtension(true);
  // The same mail is built a second time, so BuildRaw must not depend on being called once. The
  // file name is read again afterwards instead of being reused.
  mail->BuildRaw();
  std::string promoted = DescribeMime(FileText(mail->Raw()->FileName()));
  EXPECT_NE(promoted.find("multipart/alternative{text/html[utf-8,base64], "
                          "application/x-zelkor-promot-v1[base64,inline"),
            std::string::npos)
      << promoted;
}

TEST_F(ComplexMail, AReadReceiptHasItsShapeAndFourLines) {
  auto mail = TRcMailComplex::Create();
  mail->BuildEmptyWithRawNoVaild();
  mail->MessageHeader().Subject = "Read: quotation";
  mail->MessageHeader().From = {{"Sales", "sales@example.com"}};
  mail->MessageHeader().To = {{"", "buyer@example.com"}};
  // The report id is what turns the mail into a receipt: BuildRaw then writes a multipart/report
  // with a notification part.
  mail->SetReportMessageId("<quote-17@example.com>");
  mail->BuildRaw();
  ASSERT_TRUE(mail->Raw()->Valid());
  std::string raw = FileText(mail->Raw()->FileName());
  std::string tree = DescribeMime(raw);
  // A pattern is needed because the notification's file name has a changing part between msgReport
  // and .txt. The brackets and braces of the tree are escaped, being special characters in a
  // regular expression.
  EXPECT_TRUE(std::regex_match(
      tree, std::regex("multipart/report\\(report-type=disposition-notification\\)\\{"
                       "multipart/alternative\\{text/plain\\[us-ascii,7bit\\], "
                       "text/html\\[utf-8,base64\\]\\}, "
                       "message/disposition-notification\\[attachment,msgReport.*\\.txt,"
                       "nt=false\\]\\}")))
      << tree;
  // The numbers are a path of child positions from the root: {0, 0} is the plain text inside the
  // first part, {1} the notification itself.
  EXPECT_EQ(LeafContent(raw, {0, 0}), kTextHtmlViewerNeeded);
  // The final recipient is the From address of the receipt, since whoever sends it is the one who
  // received the original mail.
  EXPECT_EQ(LeafContent(raw, {1}),
            "Reporting-UA: Orvane MailAgent\r\n"
            "Final-Recipient:rfc822;sales@example.com\r\n"
            "Original-Message-ID:<quote-17@example.com>\r\n"
            "Disposition:manual-action/MDN-sent-manually;displayed\r\n");
  EXPECT_EQ(FromRaw(raw)->ReportMessageId(), "<quote-17@example.com>");

  // Without a From address the recipient line ends after its semicolon;
  // line breaks in the id cannot add lines.
  mail->MessageHeader().From.clear();
  mail->SetReportMessageId("<a@b>\r\nX-Injected: 1");
  mail->BuildRaw();
  raw = FileText(mail->Raw()->FileName());
  // CR and LF each become a space, hence the two spaces before X-Injected; the part keeps its four
  // lines and the text stays within the id.
  EXPECT_EQ(LeafContent(raw, {1}),
            "Reporting-UA: Orvane MailAgent\r\n"
            "Final-Recipient:rfc822;\r\n"
            "Original-Message-ID:<a@b>  X-Injected: 1\r\n"
            "Disposition:manual-action/MDN-sent-manually;displayed\r\n");
}

TEST_F(ComplexMail, TheHeaderFileHoldsTheHeaderOnly) {
  auto mail = TRcMailComplex::Create();
  mail->BuildEmptyWithRawNoVaild();
  mail->MessageHeader().Subject = "状态";
  mail->MessageHeader().To = {{"", "a@example.com"}};
  mail->MessageHeaderSaveToFile();
  // Clearing in between makes sure that the values checked next come from the file and were not
  // simply left in memory.
  mail->MessageHeader().Clear();
  mail->MessageHeaderLoadFromFile();
  EXPECT_EQ(mail->MessageHeader().Subject, "状态");
  EXPECT_EQ(mail->MessageHeader().To.size(), 1u);

  // A header file that holds a whole mail is read up to its first empty line.
  orvane::test::WriteFile(Path(mail->GetMsgHeaderFile()->FileName()),
                          "Subject: whole\r\nTo: b@example.com\r\n\r\nSubject: body\r\n");
  mail->MessageHeaderLoadFromFile();
  EXPECT_EQ(mail->MessageHeader().Subject, "whole");
  fs::remove(Path(mail->GetMsgHeaderFile()->FileName()));
  // Loading also has to discard what was there: the subject "whole" from the step before must be
  // gone, without an error for the missing file.
  mail->MessageHeaderLoadFromFile();
  EXPECT_EQ(mail->MessageHeader().Subject, "") << "a missing file is an empty header";
}
