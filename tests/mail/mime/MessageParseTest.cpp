/*
 * Checks how a raw mail becomes a TMyIdMessage and then a TIdMessageBuilderHtmlEx, and how it goes
 * back. The usual path is Parse on text from the corpus folder, then InitByIdMessage, after which
 * the builder's HTML, plain text and file lists are compared; the round trips start at the other
 * end, with FillMessage and Write. Part contents stay in memory, or go to files when a
 * temporary-file maker is handed in. The tests of the configured key share the TConfigManager and
 * TLanguageManager singletons, which their fixture releases after each test.
 */
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <filesystem>
#include <sstream>
#include <thread>

#include "framework/core/Exception.h"
#include "framework/core/Text.h"
#include "framework/des/Des.h"
#include "inquiry/Texts.h"
#include "inquiry/config/ConfigManager.h"
#include "inquiry/config/LanguageManager.h"
#include "inquiry/mime/IdMessageBuilderEx.h"
#include "tests/mail/config/ConfigFixture.h"
#include "tests/mail/mime/MimeTree.h"
#include "tests/mail/mime/TestTempFiles.h"
#include "tests/support/TestEnv.h"

using namespace inquiry;

namespace {

// The folder comes from the ORVANE_MAIL_DATA_DIR macro, so the build has to define it for this
// file to compile.
std::string Corpus(const std::string& aName) {
  return orvane::test::ReadFile(std::filesystem::path(ORVANE_MAIL_DATA_DIR) / aName);
}

// The defaulted comparison covers both fields, so an expected list fails on a wrong flag as well
// as on a wrong name.
struct TItem {
  std::string Name;
  bool NeedTranslate;
  bool operator==(const TItem&) const = default;
};

// Reduces an attachment list to name and flag, in list order, so that one comparison checks count,
// order and both values. A file without the header counts as to be translated, because
// GetNeedTranslate answers true for a missing value.
std::vector<TItem> Items(const TIdMessageBuilderAttachments& aList) {
  std::vector<TItem> items;
  for (std::size_t i = 0; i < aList.Count(); ++i)
    items.push_back({aList[i].FName, GetNeedTranslate(aList[i].FExtraHeaders)});
  return items;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of TItem;
// without it a failed comparison would print raw bytes.
std::ostream& operator<<(std::ostream& aOut, const TItem& aItem) {
  return aOut << aItem.Name << (aItem.NeedTranslate ? "(translate)" : "(keep)");
}

// One mail and what must come out of it. An empty Html or Plain is a check too: the builder's text
// must then be empty, not merely unchecked. A filled one only has to occur somewhere in the text.
struct TCorpusRow {
  std::string File;
  std::string Subject;
  TMailAddress From;
  std::string Html;   // contained in the builder's HTML ("" = none)
  std::string Plain;  // contained in the builder's plain text ("" = none)
  std::vector<TItem> HtmlFiles;
  std::vector<TItem> Attachments;
  std::string ReportId;
};

class CorpusMail : public ::testing::TestWithParam<TCorpusRow> {};

}  // namespace

TEST_P(CorpusMail, IsTakenApartAsItsSenderMeantIt) {
  const TCorpusRow& row = GetParam();
  TMyIdMessage msg;
  // A mail that does not parse ends the test here, since the rest reads fields that Parse fills.
  ASSERT_TRUE(msg.Parse(Corpus(row.File)));
  EXPECT_EQ(msg.Subject, row.Subject);
  ASSERT_EQ(msg.From.size(), 1u);
  EXPECT_EQ(msg.From[0], row.From);

  TIdMessageBuilderHtmlEx builder;
  // No maker is passed, so the parts need no folder to be written to.
  builder.InitByIdMessage(msg);
  if (row.Html.empty())
    EXPECT_EQ(builder.FHtml, "");
  else
    EXPECT_NE(builder.FHtml.find(row.Html), std::string::npos) << builder.FHtml;
  if (row.Plain.empty())
    EXPECT_EQ(builder.FPlainText, "");
  else
    EXPECT_NE(builder.FPlainText.find(row.Plain), std::string::npos) << builder.FPlainText;
  EXPECT_EQ(Items(builder.FHtmlFiles), row.HtmlFiles);
  EXPECT_EQ(Items(builder.FAttachments), row.Attachments);
  // Rows for mails that are no receipts expect an empty id; the receipt row expects the id with
  // the blank before its angle bracket.
  EXPECT_EQ(builder.ReportMessageId(), row.ReportId);
  // Whatever charset the mail was written in, the texts must arrive as UTF-8. The find checks
  // above would miss a broken byte elsewhere in the text.
  for (const std::string* text : {&msg.Subject, &builder.FHtml, &builder.FPlainText})
    EXPECT_TRUE(vostra::IsValidUtf8(*text));
}

// In these rows \U takes exactly eight hex digits, so "\U00020000A" is one character beyond the
// 16-bit range followed by a plain letter A. The suite runs as Files/CorpusMail, which keeps it
// apart from the plain CorpusMail tests below.
INSTANTIATE_TEST_SUITE_P(
    Files, CorpusMail,
    ::testing::Values(TCorpusRow{"gbk-base64.eml",
                                 "询价：不锈钢水杯",
                                 {"张三", "zhang.san@example.cn"},
                                 "",
                                 "您好，这是一封测试询盘邮件。\r\n请报价。",
                                 {},
                                 {},
                                 ""},
                      TCorpusRow{"gbk-8bit.eml",
                                 "样品寄出",
                                 {"Li Si", "li.si@example.cn"},
                                 "<p>样品已寄出，请查收。</p>",
                                 "",
                                 {},
                                 {},
                                 ""},
                      TCorpusRow{"gb2312-gbk-chars.eml",
                                 "王喆与李堃的订单",
                                 {"王喆", "wang.zhe@example.cn"},
                                 "",
                                 "珺昇瑄：附件是报价单。\U00020000",
                                 {},
                                 {{"玥镕报价单.xls", true}},
                                 ""},
                      TCorpusRow{"big5-rfc822.eml",
                                 "Fwd: two mails",
                                 {"", "forwarder@example.com"},
                                 "",
                                 "Two mails are attached.",
                                 {},
                                 {{"樣品確認.eml", true}, {"Order 17.EML", true}},
                                 ""},
                      TCorpusRow{"rfc2047-quoted-name.eml",
                                 "新品目录",
                                 {"", "buyer@example.com"},
                                 "",
                                 "Catalogue attached.",
                                 {},
                                 {{"产品目录.pdf", true}},
                                 ""},
                      TCorpusRow{"rfc2231-name.eml",
                                 "RFC 2231 name",
                                 {"", "buyer@example.com"},
                                 "",
                                 "Datasheet attached.",
                                 {},
                                 {{"规格说明书.doc", true}},
                                 ""},
                      TCorpusRow{"raw-8bit-gbk-name.eml",
                                 "raw name",
                                 {"", "buyer@example.com"},
                                 "",
                                 "合同见附件。",
                                 {},
                                 {{"合同.doc", true}},
                                 ""},
                      TCorpusRow{"qp-gb18030.eml",
                                 "qp body",
                                 {"", "buyer@example.com"},
                                 "",
                                 "价格：€12，型号\U00020000A。",
                                 {},
                                 {},
                                 ""},
                      TCorpusRow{"read-receipt.eml",
                                 "Read: quotation",
                                 {"", "buyer@example.com"},
                                 "",
                                 "Your message was displayed.",
                                 {},
                                 {},
                                 " <quote-17@example.com>"},
                      TCorpusRow{"cid-attachment.eml",
                                 "picture both inline and attached",
                                 {"", "buyer@example.com"},
                                 "<img src=\"cid:photo1@example.com\">",
                                 "",
                                 {{"photo.png", true}},
                                 {{"photo.png", true}, {"notes.txt", false}, {"sheet.pdf", false}},
                                 ""},
                      TCorpusRow{"promotion.eml",
                                 "推广邮件测试",
                                 {"销售部", "sales@example.cn"},
                                 "<p>报价单见附件，图片如下：</p>",
                                 kTextHtmlViewerNeeded,
                                 {{"picture.png", true}},
                                 {},
                                 ""}),
    [](const auto& aInfo) {
      // Test names may hold only letters, digits and underscores, so "gbk-base64.eml" becomes
      // "gbk_base64_eml". Names must also be unique: two files that differ only in punctuation
      // would collide. The cast is needed because isalnum is undefined for negative char values.
      std::string name;
      for (char c : aInfo.param.File) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

// Runs the builder with a recording maker and follows two mails into their files: first attached
// mails, then a picture that the HTML refers to and that is also an attachment.
TEST(CorpusMail, PartsBecomeFilesThroughTheTemporaryFileMaker) {
  orvane::test::TempDir dir;
  auto maker = vostra::MakeRef<orvane::test::TFolderTempFilenameBuilder>(dir.Path());
  TMyIdMessage msg;
  ASSERT_TRUE(msg.Parse(Corpus("big5-rfc822.eml")));
  TIdMessageBuilderHtmlEx builder;
  builder.InitByIdMessage(msg, maker);
  // The attached mails are asked for by the names they are shown under.
  EXPECT_EQ(maker->FAsked, (std::vector<std::string>{"樣品確認.eml", "Order 17.EML"}));
  ASSERT_EQ(builder.FAttachments.Count(), 2u);
  const auto& first = builder.FAttachments[0];
  // With a maker the content is in the file named by FFileName, and the in-memory pointer stays
  // null.
  EXPECT_FALSE(first.FData);
  // The name is held as UTF-8 bytes. Going through u8string makes the path read them as UTF-8
  // instead of the platform's narrow encoding, which matters for the Chinese name.
  std::u8string path(first.FFileName.begin(), first.FFileName.end());
  std::string saved = orvane::test::ReadFile(std::filesystem::path(path));
  TMyIdMessage inner;
  // The saved file must be a complete mail in its own right, so it is parsed again and its decoded
  // subject, sender and body are compared.
  ASSERT_TRUE(inner.Parse(saved));
  EXPECT_EQ(inner.Subject, "樣品確認");
  EXPECT_EQ(inner.From, (TMailAddressList{{"陳先生", "chen@example.tw"}}));
  EXPECT_EQ(inner.Body, "請確認樣品顏色。\r\n");

  // A part with a content id that is also an attachment gives one file to each list.
  ASSERT_TRUE(msg.Parse(Corpus("cid-attachment.eml")));
  builder.InitByIdMessage(msg, maker);
  ASSERT_EQ(builder.FHtmlFiles.Count(), 1u);
  EXPECT_EQ(builder.FHtmlFiles[0].FContentID, "<photo1@example.com>");
  std::u8string image(builder.FHtmlFiles[0].FFileName.begin(),
                      builder.FHtmlFiles[0].FFileName.end());
  // The bytes include a high byte, a CR LF pair and a lone LF, so a conversion of charset or line
  // ends on the way to the file would show.
  EXPECT_EQ(orvane::test::ReadFile(std::filesystem::path(image)), "\x89PNG\r\n\x1a\nfake image");
}

// The counterpart of the test above: with no maker, FData holds the decoded content.
TEST(CorpusMail, WithoutAMakerThePartsStayInMemory) {
  TMyIdMessage msg;
  ASSERT_TRUE(msg.Parse(Corpus("rfc2231-name.eml")));
  TIdMessageBuilderHtmlEx builder;
  builder.InitByIdMessage(msg);
  ASSERT_EQ(builder.FAttachments.Count(), 1u);
  // The pointer must be set before the next line dereferences it.
  ASSERT_TRUE(builder.FAttachments[0].FData);
  EXPECT_EQ(*builder.FAttachments[0].FData, "fake doc");
  EXPECT_EQ(builder.FAttachments[0].FContentType, "application/msword");
}

// Feeds Parse an empty text, binary bytes and text without headers. The return value is left
// unchecked; what counts is the state of the message afterwards.
TEST(ParseMail, WhatGMimeCannotReadGivesAMessageWithoutParts) {
  // The length is given because the text starts with a zero byte, at which a plain C string would
  // end: 3 control bytes and 11 characters make 14.
  for (std::string raw : {std::string(), std::string("\x00\x01\x02 not a mail", 14),
                          std::string("no colon here\r\n\r\nbody")}) {
    TMyIdMessage msg;
    // A leftover value shows whether Parse clears the fields of a message used before, even when
    // there is nothing to read.
    msg.Subject = "old";
    msg.Parse(raw);
    EXPECT_TRUE(msg.MessageParts.empty());
    EXPECT_NE(msg.Subject, "old");
    // Taking apart a message without parts must get through without an exception, which would fail
    // the test.
    TIdMessageBuilderHtmlEx builder;
    builder.InitByIdMessage(msg);
  }
  // A multipart cut off in the middle keeps what came before the cut.
  std::string cut = Corpus("cid-attachment.eml");
  // The marker has to match the corpus file byte for byte. If it were not found, find would give
  // npos and resize would throw.
  cut.resize(cut.find("--mix\r\nContent-Type: application/pdf"));
  TMyIdMessage msg;
  ASSERT_TRUE(msg.Parse(cut));
  EXPECT_EQ(msg.Subject, "picture both inline and attached");
  TIdMessageBuilderHtmlEx builder;
  builder.InitByIdMessage(msg);
  // The whole mail gives three attachments, as the table above lists; the two before the cut
  // remain.
  EXPECT_EQ(builder.FAttachments.Count(), 2u);
}

// Builds a mail nested far deeper than real ones and checks that Parse limits the depth instead of
// following it to the end.
TEST(ParseMail, DeepNestingIsBoundedAndKeepsTheOuterParts) {
  std::string raw = "Subject: deep\r\nContent-Type: multipart/mixed; boundary=b0\r\n\r\n";
  const int depth = 300;
  // Step i opens container b(i) inside b(i-1): for i = 1 it writes the delimiter --b0 and declares
  // boundary b1. No container is closed, so the mail is also cut off.
  for (int i = 1; i <= depth; ++i)
    raw += "--b" + std::to_string(i - 1) + "\r\nContent-Type: multipart/mixed; boundary=b" +
           std::to_string(i) + "\r\n\r\n";
  raw += "--b" + std::to_string(depth) + "\r\nContent-Type: text/plain\r\n\r\ninnermost\r\n";
  TMyIdMessage msg;
  ASSERT_TRUE(msg.Parse(raw));
  EXPECT_EQ(msg.Subject, "deep");
  // Without a limit there would be 301 parts below the top, the containers b1 to b300 and the
  // text. The check therefore has force only while kMaxMimeDepth + 1 is less than that.
  EXPECT_LE(msg.MessageParts.size(), static_cast<std::size_t>(kMaxMimeDepth + 1));
  TIdMessageBuilderHtmlEx builder;
  builder.InitByIdMessage(msg);
  std::ostringstream out;
  // The shortened tree must still be whole enough to be taken apart and written out again.
  EXPECT_TRUE(msg.Write(out));
}

// Sends a promotion mail through FillMessage, Write, Parse and InitByIdMessage, then swaps the
// encrypted part for one made under another key and reads again.
TEST(Promotion, TheRightKeyGivesTheHtmlAndAnotherKeyGarbleWithoutError) {
  const std::string html = "<p>真正的内容 <img src=\"cid:img1\"></p>";
  TIdMessageBuilderHtmlEx builder;
  builder.FPlainText = kTextHtmlViewerNeeded;
  builder.FHtml = html;
  builder.FHtmlCharSet = "utf-8";
  builder.FHtmlContentTransfer = "base64";
  builder.FHtmlFiles.Add(std::make_shared<const std::string>("png bytes"), "image/png", "img1");
  // This is the HTML for programs that cannot decrypt the promotion part; the reader below must
  // get the real HTML, not this one.
  builder.SetPromotHtml("<p>请使用客户端</p>");
  TMyIdMessage msg;
  builder.FillMessage(&msg);
  std::ostringstream out;
  ASSERT_TRUE(msg.Write(out));

  TMyIdMessage back;
  ASSERT_TRUE(back.Parse(out.str()));
  TIdMessageBuilderHtmlEx reader;
  reader.InitByIdMessage(back);
  // The cipher carries the UTF-8 padded with blanks to whole blocks.
  EXPECT_EQ(vostra::Trim(reader.FHtml), html);
  // DES works on blocks of 8 bytes. The HTML is 43 bytes of UTF-8, so 5 blanks bring it to 48, and
  // the reader does not take them off.
  EXPECT_EQ(reader.FHtml.size() % 8, 0u);
  EXPECT_EQ(reader.FPlainText, kTextHtmlViewerNeeded);
  ASSERT_EQ(reader.FHtmlFiles.Count(), 1u);
  EXPECT_EQ(*reader.FHtmlFiles[0].FData, "png bytes");
  // The encrypted part is consumed as the HTML and must not show up among the attachments.
  EXPECT_EQ(reader.FAttachments.Count(), 0u);

  // The same part made under another key.
  for (auto& part : back.MessageParts) {
    // Only the encrypted part is replaced; the visible texts and the picture stay as they were
    // parsed.
    if (part.MediaType() != kMediaTypePromot) continue;
    std::ostringstream other;
    // The outer remainder keeps a text that already fills its blocks from getting 8 more blanks.
    // Here it is (8 - 43 % 8) % 8 = 5.
    vostra::DesEncryptToStream(html + std::string((8 - html.size() % 8) % 8, ' '), "Other#Ky",
                               other);
    part.Data = std::make_shared<const std::string>(other.str());
  }
  // A wrong key cannot be told from the cipher itself, so reading yields some text instead of an
  // error.
  EXPECT_NO_THROW(reader.InitByIdMessage(back));
  EXPECT_EQ(reader.FHtml.find("真正的内容"), std::string::npos);
  // Decrypting with the wrong key gives arbitrary bytes, yet what reaches FHtml must still be
  // valid UTF-8.
  EXPECT_TRUE(vostra::IsValidUtf8(reader.FHtml));
}

// Builds a read receipt the way a sender would, writes and parses it, and expects the id back
// unchanged and the receipt part out of the attachment list.
TEST(ReadReceipt, TheReportIdRoundTripsWithItsLeadingBlank) {
  TIdMessageBuilderHtmlEx builder;
  builder.FPlainText = kTextHtmlViewerNeeded;
  builder.FHtml = kTextMailReportHtml;
  // The blank is part of the value: it equals what follows the colon of Original-Message-ID in the
  // receipt text below.
  builder.SetReportMessageId(" <quote-17@example.com>");
  // The reference points into the attachment list, so it is used before anything else is added.
  auto& receipt = builder.FAttachments.Add(
      std::make_shared<const std::string>(
          "Reporting-UA: Orvane\r\nFinal-Recipient:rfc822;me@example.com\r\n"
          "Original-Message-ID: <quote-17@example.com>\r\n"
          "Disposition:manual-action/MDN-sent-manually;displayed\r\n"),
      "message/disposition-notification");
  SetNeedTranslate(receipt.FExtraHeaders, false);
  TMyIdMessage msg;
  builder.FillMessage(&msg);
  // FillMessage picks the report type for this mail by itself; the test sets no content type on
  // the message.
  EXPECT_EQ(msg.ContentType, kContentTypeReport);
  std::ostringstream out;
  ASSERT_TRUE(msg.Write(out));
  TMyIdMessage back;
  ASSERT_TRUE(back.Parse(out.str()));
  TIdMessageBuilderHtmlEx reader;
  reader.InitByIdMessage(back);
  EXPECT_EQ(reader.ReportMessageId(), " <quote-17@example.com>");
  EXPECT_EQ(reader.FHtml, kTextMailReportHtml);
  // The receipt was added as an attachment but must not come back as one for the user to open.
  EXPECT_EQ(reader.FAttachments.Count(), 0u);
}

// Fixes the reading rule of the flag and its two written forms. The comparison is exact, so "True"
// and "yes" both count as false.
TEST(NeedTranslate, MissingMeansTrueAndOnlyLowerCaseTrueIsTrue) {
  THeaderList headers;
  EXPECT_TRUE(GetNeedTranslate(headers));
  // The first element fixes the type as a pair of const char* and bool; the bare braces after it
  // could not be deduced alone.
  for (auto [value, expected] :
       {std::pair{"true", true}, {"True", false}, {"false", false}, {"yes", false}}) {
    headers.SetValues(kHeaderNeedTranslate, value);
    EXPECT_EQ(GetNeedTranslate(headers), expected) << value;
  }
  SetNeedTranslate(headers, true);
  EXPECT_EQ(headers.Values(kHeaderNeedTranslate), "true");
  SetNeedTranslate(headers, false);
  EXPECT_EQ(headers.Values(kHeaderNeedTranslate), "false");
  // Six writes to the same name leave one entry, so setting a value replaces the old one instead
  // of adding a line.
  EXPECT_EQ(headers.Count(), 1u);
}

TEST(ParseMail, DatesAreReadAsLocalTime) {
  TMyIdMessage msg;
  ASSERT_TRUE(msg.Parse(Corpus("gbk-base64.eml")));
  // The date may be absent, and it is dereferenced next.
  ASSERT_TRUE(msg.Date);
  // The tests run with TZ=UTC: 10:20:30 +0800 is 02:20:30 here.
  auto parts = msg.Date->Decode();
  // Both sides must be arrays of six ints for the comparison to compile.
  EXPECT_EQ(
      (std::array{parts.Year, parts.Month, parts.Day, parts.Hour, parts.Minute, parts.Second}),
      (std::array{2024, 1, 2, 2, 20, 30}));
  EXPECT_EQ(msg.MsgId, "<gbk-base64@example.cn>");
}

// Runs four corpus mails through the full cycle of reading and writing, 20 times each, in
// parallel. It is most telling under a thread checker.
TEST(ParseMail, ThreadsReadAndWriteMailsAtOnce) {
  // Each thread has its own messages; only GMime's start and its caches are shared.
  std::vector<std::thread> threads;
  // Counts the threads that finished all their rounds. A failed Parse or Write returns early, so
  // the total would fall short of 4.
  std::atomic<int> good{0};
  for (const char* file :
       {"gb2312-gbk-chars.eml", "big5-rfc822.eml", "promotion.eml", "cid-attachment.eml"}) {
    // The file is read on the main thread and its text moved into the closure, so each thread owns
    // its input. The counter is the one variable of the test they share.
    threads.emplace_back([&good, raw = Corpus(file)] {
      for (int i = 0; i < 20; ++i) {
        TMyIdMessage msg;
        TIdMessageBuilderHtmlEx builder;
        if (!msg.Parse(raw)) return;
        builder.InitByIdMessage(msg);
        TMyIdMessage again;
        builder.FillMessage(&again);
        std::ostringstream out;
        if (!again.Write(out)) return;
      }
      ++good;
    });
  }
  // Joining comes before the counter is read and before it goes out of scope, since the threads
  // hold a reference to it.
  for (auto& t : threads) t.join();
  EXPECT_EQ(good.load(), 4);
}

namespace {

// The engine's configuration and language table built as at start, from a
// program folder of the test's own.
class PromotionSettings : public orvane::test::MailConfigFixture {
 protected:
  // The base class goes first because it sets up the program folder written to here. The language
  // file has to be on disk before Start builds the language manager; its entry appears later as
  // the file name of the promotion part.
  void SetUp() override {
    MailConfigFixture::SetUp();
    orvane::test::WriteFile(ProgramFolder() / "Skin" / "Default" / "Message.cfg",
                            "[Language]\n6176=推广.dat\n");
  }
  // Releases in the reverse order of Start, then lets the base class clean up. One test has
  // released both singletons already, so this runs a second time after it.
  void TearDown() override {
    TLanguageManager::ReleaseInstance();
    TConfigManager::ReleaseInstance();
    MailConfigFixture::TearDown();
  }
  // Each test calls this once with its own configuration text. The file must be written before
  // BuildInstance, and the configuration is built before the language table.
  void Start(const std::string& aConfig) {
    WriteProgramConfig(aConfig);
    TConfigManager::BuildInstance();
    TLanguageManager::BuildInstance();
  }
  // Returns the mail as raw text, so that a test can read it back under other settings than those
  // it was made with.
  static std::string BuildPromotion(const std::string& aHtml) {
    TIdMessageBuilderHtmlEx builder;
    builder.FPlainText = kTextHtmlViewerNeeded;
    builder.FHtml = aHtml;
    builder.SetPromotHtml("<p>请使用客户端</p>");
    TMyIdMessage msg;
    builder.FillMessage(&msg);
    std::ostringstream out;
    EXPECT_TRUE(msg.Write(out));
    return out.str();
  }
  // Trims the result because the decrypted HTML still carries the blanks that filled its last
  // block.
  static std::string ReadHtml(const std::string& aRaw) {
    TMyIdMessage msg;
    EXPECT_TRUE(msg.Parse(aRaw));
    TIdMessageBuilderHtmlEx reader;
    reader.InitByIdMessage(msg);
    return vostra::Trim(reader.FHtml);
  }
};

}  // namespace

// Makes a promotion mail under a configured key and checks its structure, its cipher and what a
// reader sees with and without that key.
TEST_F(PromotionSettings, TheConfiguredKeyAndTheLanguageTableNameThePart) {
  Start("[Security]\nPromotKey=Zz8!Qq1X\n");
  std::string raw = BuildPromotion("<p>secret offer</p>");
  // The encrypted part is the second child of the inner multipart, which is itself second below
  // the top; this is the path {1, 1} used below.
  EXPECT_EQ(orvane::test::DescribeMime(raw),
            "multipart/alternative{text/plain[us-ascii,7bit], multipart/alternative{"
            "text/html[utf-8,base64], application/x-zelkor-promot-v1[base64,inline,推广.dat]}}");
  EXPECT_EQ(ReadHtml(raw), "<p>secret offer</p>");
  // The part holds the HTML under the configured key, not under the default.
  std::string cipher = orvane::test::LeafContent(raw, {1, 1});
  std::istringstream stream(cipher);
  // The 19 bytes of HTML are followed by 5 blanks, which makes 24 bytes or three blocks.
  EXPECT_EQ(vostra::DesDecryptFromStream(stream, "Zz8!Qq1X"), "<p>secret offer</p>     ");

  // An installation on the default key cannot read it, and says nothing.
  TLanguageManager::ReleaseInstance();
  // With both singletons gone the reader falls back to the default key.
  TConfigManager::ReleaseInstance();
  EXPECT_NE(ReadHtml(raw), "<p>secret offer</p>");
}

// Guards mails already sent: the corpus file holds a stored cipher, so a change of the default key
// or of the cipher would make it unreadable here. The empty configuration sets no key.
TEST_F(PromotionSettings, TheCommittedPromotionMailReadsUnderTheDefaultKey) {
  Start("");
  EXPECT_NE(ReadHtml(Corpus("promotion.eml")).find("报价单见附件"), std::string::npos);
}

namespace {

// A maker that breaks its contract by returning an empty name.
class TEmptyNameMaker : public vostra::TArcObject,
                        public virtual IMessageBuilderTempFilenameBuilder {
 public:
  std::string GetTempFilename(const std::string&) override { return {}; }
};

}  // namespace

// An empty name is treated as a mistake of the caller, not as a bad mail. With NDEBUG set it must
// throw; otherwise the process must die with "misused" in its error output.
TEST(CorpusMail, AMakerThatGivesNoNameIsAProgrammingError) {
  TMyIdMessage msg;
  ASSERT_TRUE(msg.Parse(Corpus("rfc2231-name.eml")));
  TIdMessageBuilderHtmlEx builder;
  auto maker = vostra::MakeRef<TEmptyNameMaker>();
#ifdef NDEBUG
  EXPECT_THROW(builder.InitByIdMessage(msg, maker), EAssertionFailed);
#else
  EXPECT_DEATH(builder.InitByIdMessage(msg, maker), "misused");
#endif
}

namespace {

// Without a name it gives a bare part, such as a text or a container. With a name it gives an
// in-memory attachment whose content is its own name. A parent of -1 means the top of the mail.
TIdMessagePart HandMadePart(const std::string& aType, int aParent, const std::string& aName = {}) {
  TIdMessagePart part;
  part.ContentType = aType;
  part.ParentPart = aParent;
  if (!aName.empty()) {
    part.Kind = TIdMessagePartKind::AttachmentMemory;
    part.FileName = aName;
    part.Data = std::make_shared<const std::string>(aName);
  }
  return part;
}

}  // namespace

// Builds the part list by hand, since a parser would not produce this order.
TEST(TakingApart, PartsAreWalkedContainerByContainerWhereverTheListHoldsThem) {
  // Parts of two containers interleaved in the list, a container listed
  // after its parts, a part of itself and one of a container that is not
  // there: each container's parts go in the order of the list, depth first.
  TMyIdMessage msg;
  msg.ContentType = "multipart/mixed; boundary=x";
  msg.AddPart(HandMadePart("text/html", -1));                       // 0
  msg.AddPart(HandMadePart("application/pdf", 5, "inner-1.pdf"));   // 1
  msg.AddPart(HandMadePart("application/pdf", -1, "outer-1.pdf"));  // 2
  msg.AddPart(HandMadePart("multipart/mixed", 3, "self"));          // 3
  msg.AddPart(HandMadePart("application/pdf", 99, "nowhere.pdf"));  // 4
  msg.AddPart(HandMadePart("multipart/mixed", -1));                 // 5
  msg.AddPart(HandMadePart("application/pdf", 5, "inner-2.pdf"));   // 6
  msg.AddPart(HandMadePart("application/pdf", -1, "outer-2.pdf"));  // 7
  // The helper made this named part an attachment. As Text it is a plain container whose parent
  // index, 3, is its own, so a walk that followed it would not end.
  msg.MessageParts[3].Kind = TIdMessagePartKind::Text;
  msg.MessageParts[0].Body = "<p>hello</p>";
  TIdMessageBuilderHtmlEx builder;
  builder.InitByIdMessage(msg);
  EXPECT_EQ(builder.FHtml, "<p>hello</p>");
  // From the top the walk meets parts 0, 2, 5 and 7, and goes into 5 for parts 1 and 6 before it
  // reaches 7. Parts 3 and 4 cannot be reached from the top and are left out.
  EXPECT_EQ(Items(builder.FAttachments), (std::vector<TItem>{{"outer-1.pdf", true},
                                                             {"inner-1.pdf", true},
                                                             {"inner-2.pdf", true},
                                                             {"outer-2.pdf", true}}));

  // The same list taken apart again gives the same, whatever came before.
  builder.InitByIdMessage(msg);
  // The count stays at 4 and does not grow to 8, so InitByIdMessage empties the lists first.
  EXPECT_EQ(builder.FAttachments.Count(), 4u);
}

namespace {

// A maker that names one file whatever it is asked.
class TOneNameMaker : public vostra::TArcObject, public virtual IMessageBuilderTempFilenameBuilder {
 public:
  explicit TOneNameMaker(std::string aName) : FName(std::move(aName)) {}
  std::string GetTempFilename(const std::string&) override { return FName; }

 private:
  std::string FName;
};

}  // namespace

// Hands out the name of an existing file and expects an exception instead of an overwrite.
TEST(TakingApart, APartIsNeverWrittenOverAFileThatStandsAtItsName) {
  orvane::test::TempDir dir;
  const auto taken = dir / "taken.pdf";
  orvane::test::WriteFile(taken, "someone else's");
  TMyIdMessage msg;
  msg.AddPart(HandMadePart("application/pdf", -1, "report.pdf"));
  TIdMessageBuilderHtmlEx builder;
  // The maker's interface passes names as UTF-8 in a std::string, so the path is converted byte by
  // byte.
  auto u8 = taken.u8string();
  EXPECT_THROW(builder.InitByIdMessage(
                   msg, vostra::MakeRef<TOneNameMaker>(std::string(u8.begin(), u8.end()))),
               vostra::Exception);
  EXPECT_EQ(orvane::test::ReadFile(taken), "someone else's");
}
