/*
 * Checks the raw mail object, which holds one mail in three forms: its bytes, a parsed message and
 * a builder with text, HTML and attachments. The tests load bytes, convert them to message and
 * builder, change the builder and convert back. Others cover the names shown for attachments and
 * the index pages rendered from the builder. Extracted parts and index pages go to the temporary
 * folder, so its manager must have been started.
 */
#include "inquiry/mail/MailRaw.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "framework/core/Exception.h"
#include "framework/core/Text.h"
#include "framework/platform/Paths.h"
#include "framework/rc/ContainerErrors.h"
#include "inquiry/Texts.h"
#include "inquiry/mail/MailFileIo.h"
#include "tests/mail/complex/TempFilesFixture.h"
#include "tests/mail/mime/MimeTree.h"
#include "tests/support/Raised.h"

using namespace inquiry;
namespace fs = std::filesystem;
using orvane::test::ReadFile;
using orvane::test::WriteFile;

namespace {

using RawMail = orvane::test::StartedTempFilesFixture;

// Sixteen lines, each ended by CRLF, which is the count checked after splitting. No header speaks
// about translation, so the attachment shows the default for that flag.
const char* kMail =
    "From: buyer@example.com\r\n"
    "Subject: Offer\r\n"
    "MIME-Version: 1.0\r\n"
    "Content-Type: multipart/mixed; boundary=\"b\"\r\n"
    "\r\n"
    "--b\r\n"
    "Content-Type: text/plain; charset=utf-8\r\n"
    "\r\n"
    "price list\r\n"
    "--b\r\n"
    "Content-Type: application/pdf; name=\"list.pdf\"\r\n"
    "Content-Disposition: attachment; filename=\"list.pdf\"\r\n"
    "Content-Transfer-Encoding: base64\r\n"
    "\r\n"
    "JVBERg==\r\n"
    "--b--\r\n";

}  // namespace

TEST_F(RawMail, BytesMessageAndBuilderConvert) {
  auto raw = TRcMailRaw::Create();
  std::istringstream in(std::string("ignored") + kMail);
  // Skips the seven letters of "ignored": with a size given, loading starts at the current
  // position and not at the beginning.
  in.seekg(7);
  raw->RawStreamLoadFromStream(in, static_cast<std::int64_t>(std::string(kMail).size()));
  EXPECT_EQ(raw->RawStream(), kMail);
  std::istringstream whole(kMail);
  // Moves the stream off its start, so that the load below has to rewind to get the first byte.
  whole.get();
  raw->RawStreamLoadFromStream(whole, 0);
  EXPECT_EQ(raw->RawStream(), kMail) << "0: the whole stream from its start";

  std::vector<std::string> lines;
  raw->RawStreamSaveToStrings(lines);
  ASSERT_EQ(lines.size(), 16u);
  EXPECT_EQ(lines[1], "Subject: Offer");

  ASSERT_TRUE(raw->RawStreamToMessageAndBuilder());
  EXPECT_EQ(raw->Msg().Subject, "Offer");
  EXPECT_EQ(raw->Builder().FPlainText, "price list");
  ASSERT_EQ(raw->Builder().FAttachments.Count(), 1u);
  EXPECT_EQ(raw->GetBuilderAttachmentName(0), "list.pdf");
  // The mail says nothing about translation, and the flag is then true.
  EXPECT_TRUE(raw->GetBuilderAttachmentNeedTranslate(0));
  std::string stored = raw->Builder().FAttachments[0].FFileName;
  EXPECT_EQ(fs::path(stored).parent_path() / "", TempFolder()) << "parts become temporary files";
  EXPECT_EQ(raw->IndexOfBuilderAttachmentByFileName(vostra::UpperCase(stored)), 0)
      << "case is ignored";
  EXPECT_EQ(raw->IndexOfBuilderAttachmentByFileName(stored + "x"), -1);
  std::string copy = Utf8(Root() / "copy.pdf");
  raw->BuilderAttachmentSaveToFile(0, copy);
  EXPECT_EQ(ReadFile(copy), "%PDF");

  // Writing back: the viewer text, the attachment under its display name,
  // the need-translate header set.
  raw->SetBuilderAttachmentNeedTranslate(0, false);
  // A name outside ASCII that differs from the stored file's name, so the check shows that it
  // survives the encoding of the header.
  raw->Builder().FAttachments[0].FName = "价格表.pdf";
  raw->MessageAndBuilderToRawStream();
  EXPECT_EQ(orvane::test::DescribeMime(raw->RawStream()),
            "multipart/mixed{text/plain[utf-8,7bit], "
            "application/pdf[base64,attachment,价格表.pdf,nt=false]}");
  EXPECT_NE(raw->RawStream().find("Subject: Offer\r\n"), std::string::npos);
  EXPECT_EQ(orvane::test::LeafContent(raw->RawStream(), {0}), kTextHtmlViewerNeeded);

  std::string saved = Utf8(Root() / "saved.eml");
  raw->RawStreamSaveToFile(saved);
  auto again = TRcMailRaw::Create();
  again->RawStreamLoadFromFile(saved);
  EXPECT_EQ(again->RawStream(), raw->RawStream());
  EXPECT_THROW(again->RawStreamLoadFromFile(Utf8(Root() / "none.eml")), vostra::EInOutError);

  raw->Clear();
  EXPECT_TRUE(raw->RawStream().empty());
  EXPECT_TRUE(raw->Msg().Subject.empty());
  EXPECT_EQ(raw->Builder().FAttachments.Count(), 0u);
  // After Clear index 0 no longer exists, and the call must raise instead of returning an empty
  // name.
  EXPECT_THROW(raw->GetBuilderAttachmentName(0), vostra::EArgumentOutOfRange);
}

TEST_F(RawMail, AttachmentNamesFallBackToTheFileAndTheContentId) {
  auto raw = TRcMailRaw::Create();
  auto& attachments = raw->Builder().FAttachments;
  attachments.Add(Utf8(Root() / "dir" / "file.txt")).FName = "shown.txt";
  // The file does not have to exist: without a display name, the last part of the path is used.
  attachments.Add(Utf8(Root() / "dir" / "file.txt"));
  // Content held in memory has no path to take a name from, so the content id is what remains.
  attachments.Add(std::make_shared<const std::string>("x"), "text/plain", "<cid@x>");
  EXPECT_EQ(raw->GetBuilderAttachmentName(0), "shown.txt");
  EXPECT_EQ(raw->GetBuilderAttachmentName(1), "file.txt");
  EXPECT_EQ(raw->GetBuilderAttachmentName(2), "<cid@x>");
  std::string out = Utf8(Root() / "memory.txt");
  raw->BuilderAttachmentSaveToFile(2, out);
  EXPECT_EQ(ReadFile(out), "x");
}

TEST_F(RawMail, RenderingReplacesContentIdsOfExistingPictures) {
  auto raw = TRcMailRaw::Create();
  raw->Msg().Subject = "Offer 1";
  auto& builder = raw->Builder();
  builder.FHtml = "<img src=\"cid:pic@x\"><img src=\"CID:gone@x\">";
  std::string picture = TempFile("pic.png");
  builder.FHtmlFiles.Add(picture, "<pic@x>");
  // Listed but not created on disk, so its reference in the HTML stays as it is instead of
  // pointing to nothing.
  builder.FHtmlFiles.Add(Utf8(TempFolder() / "gone.png"), "<gone@x>");
  EXPECT_EQ(raw->BuilderToIndexHtmlStringWithCid(), builder.FHtml);
  EXPECT_EQ(raw->BuilderToIndexHtmlString(),
            "<img src=\"" + picture + "\"><img src=\"CID:gone@x\">");
  EXPECT_EQ(raw->IndexHtmlString(), raw->BuilderToIndexHtmlString());

  std::string index = raw->BuilderToIndexHtmlFileName();
  EXPECT_EQ(NameOf(index), "Offer 1_index" + std::string(kStamp) + ".html");
  EXPECT_EQ(raw->IndexHtmlFileName(), index);
  EXPECT_EQ(ReadHtmlFile(vostra::platform::PathFromUtf8(index)), raw->IndexHtmlString());

  // The callback changes a copy: were the stored page altered, IndexHtmlString() below would
  // already carry the bold tags and the comparison would fail.
  std::string custom =
      raw->CustomBuilderIndexHtml([](std::string& aHtml) { aHtml = "<b>" + aHtml + "</b>"; });
  EXPECT_EQ(NameOf(custom), "Offer 1_custom_index" + std::string(kStamp) + ".html");
  EXPECT_EQ(ReadHtmlFile(vostra::platform::PathFromUtf8(custom)),
            "<b>" + raw->IndexHtmlString() + "</b>");
  raw->Msg().Subject.clear();
  // Without a subject the separating underscore is dropped as well, leaving plain "index".
  EXPECT_EQ(NameOf(raw->BuilderToIndexHtmlFileName()), "index" + std::string(kStamp) + ".html");
}

// A plain TEST without the fixture, so no manager is started. Taking a message apart has nowhere
// to put its parts and must say so.
TEST(RawMailWithoutManager, TakingApartNeedsTheTemporaryFolder) {
  auto raw = TRcMailRaw::Create();
  EXPECT_EQ(orvane::test::RaisedText([&] { raw->MessageToBuilder(); }),
            kTextTempFileManagerNotBuilt);
}
