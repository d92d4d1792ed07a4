/*
 * Checks mails from the builder to the wire and back. A builder collects texts, inline files and
 * attachments, FillMessage turns them into the body parts of a message, and Write produces the raw
 * text. That text is compared as a described MIME tree, checked against general wire rules, or
 * parsed again to see that headers and bodies return unchanged. Files are read from temporary
 * directories, and a missing one shows up when the message is written. The last steps of a read
 * receipt go the other way, from a parsed message back into a builder.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "framework/core/Text.h"
#include "framework/des/Des.h"
#include "inquiry/Texts.h"
#include "inquiry/mime/IdMessageBuilderEx.h"
#include "tests/mail/mime/MimeTree.h"
#include "tests/support/TestEnv.h"

using namespace inquiry;
using orvane::test::DescribeMime;

namespace {

// Uses EXPECT and not ASSERT, because ASSERT needs a function without a return value. After a
// failed write the caller gets whatever was written so far.
std::string Written(const TMyIdMessage& aMsg) {
  std::ostringstream out;
  vostra::Ref<vostra::IError> error;
  EXPECT_TRUE(aMsg.Write(out, &error)) << (error ? error->OError()->Message() : "");
  return out.str();
}

// What every mail we write keeps to, whatever its shape.
void ExpectWireRules(const std::string& aRaw) {
  // An LF counts as a line end only directly after a CR. The ASSERT leaves this function, not the
  // test that called it.
  for (std::size_t i = 0; i < aRaw.size(); ++i) {
    if (aRaw[i] != '\n') continue;
    ASSERT_TRUE(i > 0 && aRaw[i - 1] == '\r') << "bare LF at " << i;
  }
  // A line with a single dot ends the message in SMTP, so none may occur inside or at the end of
  // the text.
  EXPECT_EQ(aRaw.find("\r\n.\r\n"), std::string::npos);
  // The text needs at least three bytes here; for a shorter one the start position would wrap
  // around and substr would throw.
  EXPECT_NE(aRaw.substr(aRaw.size() - 3), ".\r\n");
  // Looks at the header block, up to the first empty line. The bytes are read as unsigned, since
  // with a signed char those from 0x80 up would be negative and pass the comparison.
  for (unsigned char c : aRaw.substr(0, aRaw.find("\r\n\r\n"))) {
    ASSERT_LT(c, 0x80);
  }
}

// One mail shape: the flags choose what goes into the builder, and Tree is the description
// expected from DescribeMime. Report takes precedence over Attachments, whose usual two items are
// then replaced by the receipt.
struct TShapeRow {
  const char* Name;
  bool Plain, Html, Files, Attachments, Promotion, Report;
  std::string Tree;
};

class MessageShape : public ::testing::TestWithParam<TShapeRow> {
 protected:
  orvane::test::TempDir FDir;
};

const std::string kPlain = "text/plain[us-ascii,7bit]";
const std::string kHtml = "text/html[utf-8,base64]";
// The first image is added under the id "img1" and the second as "<img2@x>". Both appear with one
// pair of angle brackets.
const std::string kImages =
    "image/png[base64,inline,<img1>,a.png], image/jpeg[base64,inline,<img2@x>,b.jpg]";
// The nt value shows what SetNeedTranslate put into the extra headers of the item.
const std::string kAttachments =
    "application/pdf[base64,attachment,规格说明.pdf,nt=false], "
    "application/octet-stream[base64,attachment,notes.bin,nt=true]";

}  // namespace

TEST_P(MessageShape, BuildsTheTreeOfTheRow) {
  const TShapeRow& row = GetParam();
  orvane::test::WriteFile(FDir / "a.png", "\x89PNG image one");
  orvane::test::WriteFile(FDir / "b.jpg", "\xFF\xD8 image two");
  orvane::test::WriteFile(FDir / "规格说明.pdf", "%PDF sheet");

  TIdMessageBuilderHtmlEx builder;
  // Holds a bare LF, which the wire rules below do not allow, so writing has to turn it into CRLF.
  if (row.Plain) builder.FPlainText = "Plain words.\nSecond line.";
  if (row.Html) {
    builder.FHtml = row.Report ? kTextMailReportHtml : "<p>报价 <img src=\"cid:img1\"></p>";
    builder.FHtmlCharSet = "utf-8";
    builder.FHtmlContentTransfer = "base64";
  }
  if (row.Files) {
    builder.FHtmlFiles.Add((FDir / "a.png").string(), "img1");
    builder.FHtmlFiles.Add((FDir / "b.jpg").string(), "<img2@x>");
  }
  if (row.Attachments && !row.Report) {
    // Each reference is used up before the next Add, so nothing here depends on whether the list
    // moves its items when it grows.
    auto& sheet = builder.FAttachments.Add((FDir / "规格说明.pdf").string());
    SetNeedTranslate(sheet.FExtraHeaders, false);
    // Data in memory has no file name to derive a type or a name from, so the type is passed in
    // and the name set by hand.
    auto& memory = builder.FAttachments.Add(std::make_shared<const std::string>("memory bytes"),
                                            "application/octet-stream");
    memory.FName = "notes.bin";
    SetNeedTranslate(memory.FExtraHeaders, true);
  }
  if (row.Report) {
    builder.SetReportMessageId("<quote-17@example.com>");
    // The receipt part carries the id of the mail it answers, in a body of its own type. It is
    // named through FFileName, whereas the memory item above uses FName.
    auto& receipt = builder.FAttachments.Add(
        std::make_shared<const std::string>("Original-Message-ID:<quote-17@example.com>\r\n"),
        "message/disposition-notification");
    receipt.FFileName = "msgReport.txt";
    SetNeedTranslate(receipt.FExtraHeaders, false);
  }
  if (row.Promotion) builder.SetPromotHtml("<p>Please use the client</p>");

  TMyIdMessage msg;
  msg.Subject = "报价单 quotation";
  msg.From = {{"王喆", "wang@example.cn"}};
  msg.To = {{"Buyer, Inc.", "buyer@example.com"}};
  msg.Date = vostra::TDateTime::Encode({2024, 1, 2, 3, 4, 5, 0});
  // The headers can be set before this call, because FillMessage replaces the body and leaves them
  // alone.
  builder.FillMessage(&msg);
  std::string raw = Written(msg);

  EXPECT_EQ(DescribeMime(raw), row.Tree) << raw;
  ExpectWireRules(raw);
  // The tree shows the decoded name, so the encoded form has to be looked for in the raw text.
  // Lower case makes the search independent of how the charset and the letter B are written.
  if (row.Attachments && !row.Report) {
    // A non-ASCII file name is an RFC 2047 word inside the quoted parameters.
    std::string lower = vostra::LowerCase(raw);
    EXPECT_NE(lower.find("name=\"=?utf-8?b?"), std::string::npos);
    EXPECT_NE(lower.find("filename=\"=?utf-8?b?"), std::string::npos);
  }
  if (row.Files) {
    EXPECT_NE(raw.find("Content-ID: <img1>"), std::string::npos);
  }
}

// The flags in each row stand in the order Plain, Html, Files, Attachments, Promotion, Report.
// Inline files wrap the HTML in a related part, attachments put a mixed part around everything,
// and with a promotion the images join the inner alternative part instead. The row name becomes
// part of the test name, so it must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Rows, MessageShape,
    ::testing::Values(
        TShapeRow{"HtmlOnly", false, true, false, false, false, false, kHtml},
        TShapeRow{"PlainOnly", true, false, false, false, false, false, kPlain},
        TShapeRow{"PlainHtml", true, true, false, false, false, false,
                  "multipart/alternative{" + kPlain + ", " + kHtml + "}"},
        TShapeRow{"PlainHtmlFiles", true, true, true, false, false, false,
                  "multipart/alternative{" + kPlain + ", multipart/related(type=text/html){" +
                      kHtml + ", " + kImages + "}}"},
        TShapeRow{"PlainHtmlAttachments", true, true, false, true, false, false,
                  "multipart/mixed{multipart/alternative{" + kPlain + ", " + kHtml + "}, " +
                      kAttachments + "}"},
        TShapeRow{"PlainHtmlFilesAttachments", true, true, true, true, false, false,
                  "multipart/mixed{multipart/alternative{" + kPlain +
                      ", multipart/related(type=text/html){" + kHtml + ", " + kImages + "}}, " +
                      kAttachments + "}"},
        // Without plain text of its own, the viewer text stands beside the
        // HTML in the mixed part, as the builder has always made it.
        TShapeRow{"HtmlAttachments", false, true, false, true, false, false,
                  "multipart/mixed{" + kPlain + ", " + kHtml + ", " + kAttachments + "}"},
        TShapeRow{"PromotionWithFiles", true, true, true, false, true, false,
                  "multipart/alternative{" + kPlain + ", multipart/alternative{" + kHtml +
                      ", application/x-zelkor-promot-v1[base64,inline], " + kImages + "}}"},
        TShapeRow{"ReadReceipt", true, true, false, true, false, true,
                  "multipart/report(report-type=disposition-notification){"
                  "multipart/alternative{" +
                      kPlain + ", " + kHtml +
                      "}, message/disposition-notification[attachment,msgReport.txt,nt=false]}"}),
    [](const auto& aInfo) { return std::string(aInfo.param.Name); });

TEST(MessageBuilder, SizesCountMemoryAndFilesAndAMissingFileAsNothing) {
  orvane::test::TempDir dir;
  orvane::test::WriteFile(dir / "five.bin", "12345");
  TIdMessageBuilderHtml builder;
  builder.FAttachments.Add(std::make_shared<const std::string>("abc"), "text/plain");
  builder.FAttachments.Add((dir / "five.bin").string());
  builder.FAttachments.Add((dir / "missing.bin").string());
  builder.FHtmlFiles.Add((dir / "five.bin").string(), "a");
  builder.FHtmlFiles.Add(std::make_shared<const std::string>(std::string(1000, 'x')), "image/png",
                         "b");
  // 3 bytes in memory, 5 in the file and 0 for the missing one. The HTML files are summed
  // separately: 5 + 1000.
  EXPECT_EQ(builder.AttachmentsSize(), 8);
  EXPECT_EQ(builder.HtmlFilesSize(), 1005);
  builder.Clear();
  EXPECT_EQ(builder.AttachmentsSize(), 0);
  EXPECT_EQ(builder.HtmlFilesSize(), 0);
}

// Neither Add nor FillMessage reports the missing file. The failure comes from Write, with an
// error that names the file, so a caller has to check that result.
TEST(MessageBuilder, AnAttachmentFileThatCannotBeReadFailsTheWrite) {
  orvane::test::TempDir dir;
  TIdMessageBuilderHtml builder;
  builder.FHtml = "<p>x</p>";
  builder.FAttachments.Add((dir / "gone.pdf").string());
  TMyIdMessage msg;
  builder.FillMessage(&msg);
  std::ostringstream out;
  vostra::Ref<vostra::IError> error;
  EXPECT_FALSE(msg.Write(out, &error));
  ASSERT_TRUE(error);
  EXPECT_NE(error->OError()->Message().find("gone.pdf"), std::string::npos);
}

TEST(MessageBuilder, AMemoryItemWithoutDataIsAProgrammingError) {
  TIdMessageBuilderAttachments list;
#ifdef NDEBUG
  // The outcome depends on the build: with NDEBUG the misuse raises an exception, without it the
  // process ends. EXPECT_DEATH runs the call in a child process, so the test itself goes on.
  EXPECT_THROW(list.Add(TMimeData(), "image/png"), EAssertionFailed);
#else
  EXPECT_DEATH(list.Add(TMimeData(), "image/png"), "misused");
#endif
}

TEST(MessageBuilder, FillMessageLeavesHeadersAndIgnoresNil) {
  TIdMessageBuilderHtml builder;
  // A null message is accepted and nothing happens.
  builder.FillMessage(nullptr);
  builder.FPlainText = "text";
  TMyIdMessage msg;
  msg.Subject = "kept";
  msg.Body = "old body";
  // Old content that must not survive: a single text goes into Body, and the three earlier parts
  // have to disappear, or the mail would be written with both.
  msg.MessageParts.resize(3);
  builder.FillMessage(&msg);
  EXPECT_EQ(msg.Subject, "kept");
  EXPECT_EQ(msg.Body, "text");
  EXPECT_TRUE(msg.MessageParts.empty());
  EXPECT_EQ(msg.ContentType, "text/plain");
  auto fresh = builder.NewMessage();
  EXPECT_EQ(fresh->Body, "text");
}

TEST(MessageHeaders, RoundTripThroughTheWireAndTheHeaderFile) {
  TMyIdMessage msg;
  // Long enough to need several encoded words, so the round trip also covers folding and joining.
  msg.Subject =
      "关于不锈钢水杯的询价以及样品寄送时间的确认，请尽快回复，谢谢！ and some English words";
  msg.From = {{"王喆", "wang@example.cn"}};
  msg.To = {{"Buyer, Inc.", "buyer@example.com"}, {"", "second@example.com"}};
  msg.Cc = {{"Ünïcode Name", "cc@example.com"}};
  msg.ReplyTo = {{"Reply \"Desk\"", "reply@example.com"}};
  msg.Date = vostra::TDateTime::Encode({2024, 5, 6, 7, 8, 9, 0});
  msg.MsgId = "<id-1@example.cn>";
  msg.ExtraHeaders.Add("X-Mailer", "Orvane");
  msg.ExtraHeaders.Add("X-Note", "备注 value");
  msg.Body = "body";

  // The same headers go out in two ways, alone as for a header file and as part of the whole mail,
  // and both must read back alike.
  std::ostringstream headers;
  msg.WriteHeaders(headers);
  std::string raw = Written(msg);
  ExpectWireRules(raw);
  for (const std::string& text : {headers.str(), raw}) {
    // Encoded header lines stay within 76 columns.
    std::istringstream lines(text.substr(0, text.find("\r\n\r\n")));
    // getline removes the LF but leaves the CR, so 76 columns come out as a length of 77.
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 77u) << line;
    TMyIdMessage back;
    // The header text has no body and is read with ParseHeaders; the whole mail goes through
    // Parse.
    ASSERT_TRUE(text == raw ? back.Parse(text) : back.ParseHeaders(text));
    EXPECT_EQ(back.Subject, msg.Subject);
    EXPECT_EQ(back.From, msg.From);
    EXPECT_EQ(back.To, msg.To);
    EXPECT_EQ(back.Cc, msg.Cc);
    EXPECT_EQ(back.ReplyTo, msg.ReplyTo);
    EXPECT_EQ(back.Date, msg.Date);
    EXPECT_EQ(back.MsgId, msg.MsgId);
    EXPECT_EQ(back.ExtraHeaders.Values("X-Note"), "备注 value");
    EXPECT_EQ(back.ExtraHeaders.Values("X-Mailer"), "Orvane");
  }
}

TEST(MessageHeaders, TheMessageIdGoesOutInAngleBracketsAndStaysAsItWasStored) {
  // Stored is what the message holds and Field is what goes out. Brackets are added once and outer
  // spaces dropped, so "ABC" and "  <ABC> " both give "<ABC>". A blank id gives no field at all.
  struct TRow {
    const char* Stored;
    const char* Field;  // nullptr: no Message-ID field
  };
  for (const TRow& row :
       {TRow{"ABC", "<ABC>"}, TRow{"<ABC>", "<ABC>"}, TRow{"  <ABC> ", "<ABC>"},
        TRow{"0123456789ABCDEF0123456789ABCDEF", "<0123456789ABCDEF0123456789ABCDEF>"},
        TRow{"", nullptr}, TRow{"  ", nullptr}}) {
    TMyIdMessage msg;
    msg.Subject = "s";
    msg.MsgId = row.Stored;
    msg.Body = "body";
    std::ostringstream headers;
    msg.WriteHeaders(headers);
    for (const std::string& text : {headers.str(), Written(msg)}) {
      const std::size_t at = text.find("Message-ID:");
      if (row.Field == nullptr) {
        EXPECT_EQ(at, std::string::npos) << text;
        continue;
      }
      ASSERT_NE(at, std::string::npos) << text;
      // Compares up to the end of the line, so a second bracket or a trailing space would be
      // noticed.
      EXPECT_EQ(text.substr(at, text.find("\r\n", at) - at),
                std::string("Message-ID: ") + row.Field);
      TMyIdMessage back;
      ASSERT_TRUE(back.Parse(text));
      // The parsed id has brackets even where the stored one had none, so the two are compared by
      // their bare form.
      EXPECT_EQ(BareMessageId(back.MsgId), BareMessageId(row.Stored)) << row.Stored;
      EXPECT_TRUE(SameMessageId(back.MsgId, row.Stored)) << row.Stored;
    }
    // Writing adds the brackets to the output and leaves the message's own id as it was.
    EXPECT_EQ(msg.MsgId, row.Stored);
  }
}

TEST(ReadReceipt, AReceiptForAMailWithTheEditorsIdMatchesThatMail) {
  TMyIdMessage sent;
  sent.Subject = "quotation";
  sent.From = {{"", "trader@example.cn"}};
  sent.To = {{"", "buyer@example.com"}};
  // Stored without brackets. It gains them on the wire, so the receipt later quotes a different
  // spelling of the same id.
  sent.MsgId = "0123456789ABCDEF0123456789ABCDEF";
  sent.Body = "body";
  // The buyer's client reads the id as it came on the wire and acknowledges it.
  TMyIdMessage received;
  ASSERT_TRUE(received.Parse(Written(sent)));
  TIdMessageBuilderHtmlEx builder;
  builder.FPlainText = kTextHtmlViewerNeeded;
  builder.FHtml = kTextMailReportHtml;
  builder.SetReportMessageId(received.MsgId);
  auto& report = builder.FAttachments.Add(
      std::make_shared<const std::string>("Original-Message-ID: " + received.MsgId + "\r\n"),
      "message/disposition-notification");
  SetNeedTranslate(report.FExtraHeaders, false);
  TMyIdMessage receipt;
  builder.FillMessage(&receipt);

  TMyIdMessage back;
  ASSERT_TRUE(back.Parse(Written(receipt)));
  TIdMessageBuilderHtmlEx reader;
  reader.InitByIdMessage(back);
  // The leading space comes from the receipt line, where the id follows "Original-Message-ID:"
  // after a space, and the value is taken as it stands behind the colon. Code that looks up the
  // mail must therefore use SameMessageId and not compare strings.
  EXPECT_EQ(reader.ReportMessageId(), " <0123456789ABCDEF0123456789ABCDEF>");
  EXPECT_TRUE(SameMessageId(reader.ReportMessageId(), sent.MsgId));
  // Differs from the sent id in its last digit alone, to show that the comparison forgives
  // brackets and spaces but not the id itself.
  EXPECT_FALSE(SameMessageId(reader.ReportMessageId(), "0123456789ABCDEF0123456789ABCDEE"));
}

TEST(MessageHeaders, LineBreaksInValuesCannotAddHeaderLines) {
  TMyIdMessage msg;
  // Written as it is, the part after the line break would become a field of its own. It has to
  // stay within the value, and the test expects to find it in the parsed subject.
  msg.Subject = "Hello\r\nBcc: victim@example.com";
  msg.To = {{"Name\r\nX-Injected: 1", "to@example.com>\r\nBcc: other@example.com"}};
  msg.ExtraHeaders.Add("X-Ok", "a\nb");
  // A field name cannot contain a space, so this header is left out as a whole.
  msg.ExtraHeaders.Add("Bad Name", "dropped");
  msg.Body = "body";
  std::string raw = Written(msg);
  std::string head = raw.substr(0, raw.find("\r\n\r\n"));
  EXPECT_EQ(head.find("\nBcc"), std::string::npos) << head;
  EXPECT_EQ(head.find("\nX-Injected"), std::string::npos) << head;
  EXPECT_EQ(head.find("Bad Name"), std::string::npos) << head;
  TMyIdMessage back;
  ASSERT_TRUE(back.Parse(raw));
  EXPECT_TRUE(back.Bcc.empty());
  // The line break and the bracket inside the address must not make a second recipient out of it.
  EXPECT_EQ(back.To.size(), 1u);
  EXPECT_NE(back.Subject.find("Bcc: victim@example.com"), std::string::npos);
}

TEST(MessageBuilder, TextOutsideItsNamedCharsetGoesAsUtf8) {
  TIdMessageBuilderHtml builder;
  builder.FHtml = "<p>中文 and € and 😀</p>";
  // ISO-8859-1 has neither the Chinese characters nor the euro sign, so the part is written and
  // labelled as utf-8. The plain text fits into gb2312 and keeps the charset it was given.
  builder.FHtmlCharSet = "iso-8859-1";
  builder.FPlainText = "纯文本";
  builder.FPlainTextCharSet = "gb2312";
  TMyIdMessage msg;
  builder.FillMessage(&msg);
  std::string raw = Written(msg);
  EXPECT_EQ(DescribeMime(raw),
            "multipart/alternative{text/plain[gb2312,base64], text/html[utf-8,base64]}");
  TMyIdMessage back;
  ASSERT_TRUE(back.Parse(raw));
  ASSERT_EQ(back.MessageParts.size(), 2u);
  // Parsing turns both parts back into UTF-8, whatever charset each had on the wire.
  EXPECT_EQ(back.MessageParts[0].Body, "纯文本");
  EXPECT_EQ(back.MessageParts[1].Body, "<p>中文 and € and 😀</p>");
}
