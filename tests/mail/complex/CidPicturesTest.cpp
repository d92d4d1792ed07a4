/*
 * Checks both directions of picture references in a mail body: local references become "cid:" ids
 * with an entry in the mail's file list, and ids become quoted paths again. The fixture writes a
 * body without ids, has the mail build the cid body from it and reads the result back from disk,
 * so tests can compare the exact bytes as well as the list. One mail object serves repeated builds
 * within a test. The plain tests call the string functions directly, and the last test takes an
 * index file through to the message builder's HTML and files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "framework/platform/Paths.h"
#include "framework/server/FormEncoder.h"
#include "inquiry/mail/CidPictures.h"
#include "inquiry/mail/HtmlText.h"
#include "inquiry/mail/MailComplex.h"
#include "inquiry/mail/MailFileIo.h"
#include "inquiry/mail/MailRaw.h"
#include "inquiry/mail/TempFileManager.h"
#include "tests/mail/complex/TempFilesFixture.h"

using namespace inquiry;
namespace fs = std::filesystem;
using orvane::test::ReadFile;
using orvane::test::WriteFile;

namespace {

// Text for a regular expression, not a literal id. The 11 characters of the prefix and 32
// upper-case hex digits make 43, of which 39 follow "cid:".
const std::string kCid = "cid:zelkor_[0-9A-F]{32}";

// GoogleTest constructs a new fixture for each test, so pictures listed in one test's mail are not
// counted in another's.
class CidBody : public orvane::test::StartedTempFilesFixture {
 protected:
  void SetUp() override {
    StartedTempFilesFixture::SetUp();
    FMail = TRcMailComplex::Create();
    FMail->BuildEmptyWithRawNoVaild();
    FPicture = TempFile("pic.png", "png bytes");
  }

  // The cid body made from aNoCid, without its byte-order mark.
  std::string CidBodyOf(const std::string& aNoCid, const std::string& aTemplate = {}) {
    // The build below takes this content as its input, so it has to be written first.
    FMail->NoCidHtmlBody()->WriteHtmlContent(aNoCid);
    FMail->MakeCidHtmlBodyByNoCidHtmlBody(aTemplate);
    std::string raw = ReadFile(vostra::platform::PathFromUtf8(FMail->HtmlBody()->FileName()));
    // EXPECT and not ASSERT, since ASSERT returns without a value and does not compile in a
    // function that returns a string. A failure therefore runs on, and a file of fewer than three
    // bytes makes substr throw.
    EXPECT_TRUE(raw.starts_with("\xEF\xBB\xBF")) << "UTF-8 with a byte-order mark";
    return raw.substr(3);
  }
  // Joins without encoding, so a blank or "#" in the path reaches the body as it is. Tests that
  // need escapes add them themselves.
  static std::string Url(const std::string& aPath) { return "file://" + aPath; }
  // Wraps regular expression text as well as plain HTML; that works because these tags hold no
  // character with a special meaning in a pattern.
  static std::string Html(const std::string& aBody) {
    return "<html><body>" + aBody + "</body></html>";
  }
  int Pictures() const { return FMail->HtmlFileList()->GetCount(); }

  vostra::Ref<TRcMailComplex> FMail;
  std::string FPicture;
};

}  // namespace

TEST_F(CidBody, ATemporaryPictureBecomesAnInlineFile) {
  std::string body = CidBodyOf(Html("<img src=\"" + Url(FPicture) + "\">"));
  std::smatch match;
  // The whole body has to match, so a change anywhere outside the value fails too. The match keeps
  // iterators into body, which must stay alive and unchanged while match[1] is used.
  ASSERT_TRUE(std::regex_match(body, match, std::regex(Html("<img src=\"(" + kCid + ")\">"))))
      << body;
  ASSERT_EQ(Pictures(), 1);
  TRcMailComplexHtmlFile* file = FMail->HtmlFileList()->GetItem(0);
  // The reference in the text and the content id of the file must agree: substr(4) drops "cid:",
  // and the list holds the same id in angle brackets.
  EXPECT_EQ(file->ContentId(), "<" + match[1].str().substr(4) + ">");
  EXPECT_EQ(file->RealFileName(), "pic.png");
  EXPECT_EQ(ReadFile(vostra::platform::PathFromUtf8(file->FileName())), "png bytes");
}

TEST_F(CidBody, ReferencesThatNameNoAllowedFileStay) {
  fs::path outside = Root() / "private" / "id_rsa.png";
  WriteFile(outside, "secret");
  // The link lies in the temporary folder but its target does not, so a check of the written path
  // alone would let it through.
  fs::create_symlink(outside, TempFolder() / "link.png");
  fs::create_directories(TempFolder() / "folder.png");
  // The path with ".." begins with the temporary folder as text yet climbs out of it, and
  // "folder.png" exists but is a directory. The bare "pic.png" has nothing to be resolved against,
  // because no template folder is passed.
  const std::vector<std::string> staying = {
      Url(Utf8(TempFolder() / "missing.png")),
      Url(Utf8(outside)),
      Url(Utf8(TempFolder() / "link.png")),
      Url(Utf8(TempFolder() / ".." / ".." / ".." / ".." / "private" / "id_rsa.png")),
      Url(Utf8(TempFolder() / "folder.png")),
      "pic.png",
      "http://example.com/a.png",
      "cid:already@example.com",
  };
  for (const std::string& reference : staying) {
    std::string html = Html("<img src=\"" + reference + "\">");
    // The same mail is built anew for each reference, so a wrongly accepted one shows both as
    // changed text here and as a count above 0 below.
    EXPECT_EQ(CidBodyOf(html), html) << reference;
    EXPECT_EQ(Pictures(), 0) << reference;
  }
  // Once the user chose it (the editor inserted it), the same file goes with the mail.
  ASSERT_TRUE(TTempFileManager::AllowUserFile(Utf8(outside)));
  // This is the same URL that stayed in the loop above; the AllowUserFile call is what makes the
  // difference.
  EXPECT_TRUE(std::regex_match(CidBodyOf(Html("<img src=\"" + Url(Utf8(outside)) + "\">")),
                               std::regex(Html("<img src=\"" + kCid + "\">"))));
  ASSERT_EQ(Pictures(), 1);
  EXPECT_EQ(FMail->HtmlFileList()->GetItem(0)->RealFileName(), "id_rsa.png");
}

TEST_F(CidBody, ReferencesAreDecodedAndResolvedAgainstTheTemplate) {
  std::string spaced = TempFile("my pic#1.png");
  fs::path folder = Root() / "template";
  WriteFile(folder / "img" / "logo.png", "logo");
  // The second reference adds the name straight to the folder, so it relies on Utf8(TempFolder())
  // ending in a separator. The last one goes from "template/img" up to the root and down again,
  // which leads to the same logo.png.
  std::string html =
      Html("<img src=\"FILE://" + LocalFileReference(spaced) + "\">" +  // "%23" for "#"
           "<img src=\"file://" + Utf8(TempFolder()) + "my%20pic%231.png\">" +
           "<table><tr><td background=\"img/logo.png\">x</td></tr></table>" +
           "<img src=\"img/../../template/img/logo.png\">");
  std::string body = CidBodyOf(html, Utf8(folder));
  EXPECT_TRUE(
      std::regex_match(body, std::regex(Html("<img src=\"" + kCid + "\"><img src=\"" + kCid +
                                             "\"><table><tr><td background=\"" + kCid +
                                             "\">x</td></tr></table><img src=\"" + kCid + "\">"))))
      << body;
  // Four references name just two files, so an entry is made per reference and not per file.
  ASSERT_EQ(Pictures(), 4);
  // Entries follow the order of the text: 0 and 1 come from the temporary folder, 2 and 3 from the
  // template.
  EXPECT_EQ(FMail->HtmlFileList()->GetItem(0)->RealFileName(), "my pic#1.png");
  EXPECT_EQ(FMail->HtmlFileList()->GetItem(2)->RealFileName(), "logo.png");
  // Appending an empty path adds a trailing separator: the folder was passed without one and is
  // stored with one.
  EXPECT_EQ(FMail->HtmlPreserTemplatePath(), Utf8(folder / ""));
  // Without the template the relative references stay.
  EXPECT_NE(CidBodyOf(html).find("background=\"img/logo.png\""), std::string::npos);
}

TEST_F(CidBody, EveryByteOutsideTheRewrittenValuesStays) {
  std::string url = Url(FPicture);
  // Unquoted, the value ends at a blank: the data folder's name has one.
  std::string bare = std::regex_replace(url, std::regex(" "), "%20");
  std::string before = "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\r\n<!-- head -->";
  std::string html =
      "<HTML><HEAD><META charset=utf-8><STYLE>p { margin:0 }</STYLE></HEAD>\r\n"
      "<BODY bgColor=#ffffff><!-- <img src=\"" +
      url +
      "\"> stays in the comment -->\n"
      "<P class=AutoNewline>Dear  buyer,&nbsp;<IMG\tSRC = '" +
      url +
      "'  WIDTH=10>\n"
      "<img src=" +
      bare +
      " alt=\"a 'quoted' &amp; text\"/><TABLE><TR>"
      "<TD BACKGROUND=\"" +
      url +
      "\" align=left>cell</TD></TR></TABLE>"
      "<img src=\"http://example.com/x.png\"></P></BODY></HTML>";
  // The doctype, the head comment and the tail comment are absent from the expected text: the cid
  // body runs from the html start tag to its end tag.
  std::string body = CidBodyOf(before + html + "\r\n<!-- tail -->");
  // The picture address occurs four times, but the one inside the comment does not count, nor does
  // the http reference.
  ASSERT_EQ(Pictures(), 3);

  // The generated ids, in the order of the text.
  std::regex id("cid:zelkor_[0-9A-F]{32}");
  std::vector<std::string> ids;
  for (std::sregex_iterator it(body.begin(), body.end(), id), end; it != end; ++it)
    ids.push_back(it->str());
  ASSERT_EQ(ids.size(), 3u);
  // The values as written (after the comment), each replaced by its id in double quotes.
  std::string expected = html;
  // The search only moves forward from here, so the double-quoted copy in the comment cannot be
  // mistaken for the table cell's value.
  std::size_t from = expected.find("<P class");
  std::vector<std::pair<std::size_t, std::size_t>> values;
  for (const std::string& written : {"'" + url + "'", bare, "\"" + url + "\""}) {
    from = expected.find(written, from);
    ASSERT_NE(from, std::string::npos) << written;
    values.emplace_back(from, written.size());
    from += written.size();
  }
  // Replacing from the last value to the first keeps the earlier offsets valid, since a new value
  // has 45 characters whatever the old length was. With three values, i takes 2, 1 and 0 in the
  // body, and the unsigned counter is tested before it is lowered.
  for (std::size_t i = values.size(); i-- > 0;)
    expected.replace(values[i].first, values[i].second, "\"" + ids[i] + "\"");
  EXPECT_EQ(body, expected);
}

TEST(CidReferences, NoCidStringPutsPathsInDoubleQuotes) {
  orvane::test::TempDir dir;
  WriteFile(dir / "a.png", "a");
  std::string path = vostra::platform::PathToUtf8(dir / "a.png");
  auto list = vostra::MakeRef<TRcMailComplexHtmlFileList>();
  // Of these three entries only the first can be used: the second has a blank name and the third
  // points to a file that does not exist, so references to them stay as written.
  list->Add(TRcMailComplexHtmlFile::Create(path, "<Part1@Example>", "a.png").get());
  list->Add(TRcMailComplexHtmlFile::Create(path, "<noname>", " ").get());
  list->Add(TRcMailComplexHtmlFile::Create(path + ".gone", "<gone>", "gone.png").get());
  std::string quoted = "\"" + path + "\"";
  // Ids match without regard to case, and quotes around a reference are replaced, not doubled.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"<img src=\"cid:part1@example\">", "<img src=" + quoted + ">"},
      {"<img src='CID:Part1@Example'>", "<img src=" + quoted + ">"},
      {"<img src=cid:part1@example>", "<img src=" + quoted + ">"},
      {"<td style=\"background:url(cid:part1@example)\">",
       "<td style=\"background:url(" + quoted + ")\">"},
      {"<img src=\"cid:noname\"><img src=\"cid:gone\">",
       "<img src=\"cid:noname\"><img src=\"cid:gone\">"},
  };
  for (const auto& [html, expected] : cases)
    EXPECT_EQ(TRcMailComplex::MakeNoCidHtmlString(html, list.get()), expected) << html;
  // A null list is accepted and the text comes back unchanged.
  EXPECT_EQ(TRcMailComplex::MakeNoCidHtmlString("<p>x</p>", nullptr), "<p>x</p>");
}

TEST(CidReferences, EachReferenceTakesTheFirstPictureInListOrderThatItNames) {
  // The empty id must match nothing, or a bare "cid:" would be replaced. "B@X" equals "b@x" apart
  // from case, so the earlier entry wins.
  const std::vector<TCidReplacement> pictures = {
      {"a", "[A]"}, {"ab", "[AB]"}, {"", "[none]"}, {"b@x", "[B]"}, {"B@X", "[second B]"}};
  // Quotes go only as a matching pair: "cid:a' keeps both of its marks. A reference needs no
  // delimiter after it, so in the last case a second one starts right where "b@x" ends.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"cid:ab", "[A]b"},  // "a" comes first and names the reference too
      {"CID:B@x cid:b@X", "[B] [B]"},
      {"\"cid:a\" 'cid:a' \"cid:a' cid:a\"", "[A] [A] \"[A]' [A]\""},
      {"cid:c cid: cid", "cid:c cid: cid"},
      {"x\"cid:b@xcid:a", "x\"[B][A]"},
  };
  for (const auto& [html, expected] : cases) {
    EXPECT_EQ(ReplaceCidReferences(html, pictures, true), expected) << html;
  }
  // With false as the last argument, the surrounding quotes stay.
  EXPECT_EQ(ReplaceCidReferences("\"cid:a\"", pictures, false), "\"[A]\"");
  EXPECT_EQ(ReplaceCidReferences("cid:a", {}, true), "cid:a");
}

TEST(CidReferences, PathsThatAUrlWouldReadOtherwiseAreEncoded) {
  // Only "%", "#", "?" and the double quote are escaped here; the blank and the slashes stay.
  EXPECT_EQ(LocalFileReference("/tmp/a b/100%#1?.png\""), "/tmp/a b/100%25%231%3F.png%22");
  EXPECT_EQ(vostra::PercentDecode(LocalFileReference("/tmp/a b/100%#1?.png\"")),
            "/tmp/a b/100%#1?.png\"");
  // Lower-case hex digits are accepted, "+" does not become a blank, and an invalid or cut-off
  // escape is kept as text.
  EXPECT_EQ(vostra::PercentDecode("%e4%BD%A0+%zz%4"), "你+%zz%4");
}

TEST_F(CidBody, TheIndexFileBecomesTheBuildersHtml) {
  vostra::Ref<TRcMailRaw> raw = TRcMailRaw::Create();
  fs::path base = Root() / "base";
  WriteFile(base / "logo.png", "logo");
  std::string index = TempFile("index.html");
  // The third source is a directory, so it must add no file; the pattern below leaves open what
  // its value looks like.
  WriteHtmlFile(vostra::platform::PathFromUtf8(index),
                "<html><body><img src='logo.png'><img src=\"" + Url(FPicture) + "\"><img src=\"" +
                    Url(Utf8(Root() / "base" / "..")) + "\"></body></html>");
  // Set beforehand so that the check below can show it being cleared.
  raw->Builder().FPlainText = "plain";
  raw->SetIndexHtmlFileName(index);
  raw->IndexHtmlFileNameToBuilder(Utf8(base));
  const TIdMessageBuilderHtmlEx& builder = raw->Builder();
  EXPECT_TRUE(builder.FPlainText.empty());
  EXPECT_EQ(builder.FHtmlCharSet, "utf-8");
  EXPECT_EQ(builder.FHtmlContentTransfer, "base64");
  EXPECT_TRUE(std::regex_match(
      builder.FHtml,
      std::regex(Html("<img src=\"" + kCid + "\"><img src=\"" + kCid + "\"><img src=\"[^\"]*\">"))))
      << builder.FHtml;
  ASSERT_EQ(builder.FHtmlFiles.Count(), 2u);
  EXPECT_EQ(builder.FHtmlFiles[0].FName, "logo.png");
  EXPECT_EQ(builder.FHtmlFiles[1].FName, "pic.png");
  // The first id in the HTML belongs to the first file: 4 skips "cid:" and 39 takes the rest of
  // the id.
  EXPECT_EQ("<" + builder.FHtml.substr(builder.FHtml.find("cid:") + 4, 39) + ">",
            builder.FHtmlFiles[0].FContentID);

  // A missing index file must not leave the HTML and files of the previous run in the builder.
  raw->SetIndexHtmlFileName(Utf8(TempFolder() / "missing.html"));
  raw->IndexHtmlFileNameToBuilder(Utf8(base));
  EXPECT_TRUE(raw->Builder().FHtml.empty());
  EXPECT_EQ(raw->Builder().FHtmlFiles.Count(), 0u);
}
