/*
 * Checks the file objects that a composite mail is made of against real files in a temporary
 * folder. A stream is driven through prepare, write and finish, or through open, read and close,
 * and the disk is compared along the way. The rest covers the size of a raw mail, the decoding of
 * an HTML body by its byte order mark, and lists that add up sizes and find entries by file name.
 */
#include "inquiry/mail/MailComplexFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <istream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/core/Exception.h"
#include "framework/platform/Paths.h"
#include "framework/util/SafeSprintf.h"
#include "inquiry/Texts.h"
#include "tests/support/Raised.h"
#include "tests/support/TestEnv.h"

using namespace inquiry;
namespace fs = std::filesystem;
using orvane::test::RaisedText;
using orvane::test::ReadFile;
using orvane::test::WriteFile;

namespace {

class ComplexFiles : public ::testing::Test {
 protected:
  std::string Name(const std::string& aName) const {
    return vostra::platform::PathToUtf8(FDir / aName);
  }
  orvane::test::TempDir FDir;
};

}  // namespace

TEST_F(ComplexFiles, StreamMisuseIsRefused) {
  std::string missing = Name("missing.eml");
  struct TCase {
    const char* What;
    std::function<void(TRcMailComplexFile&)> Call;
    std::string Text;
  };
  const std::vector<TCase> cases = {
      {"open a missing file", [](auto& aFile) { aFile.OpenStream(); },
       vostra::SafeSprintf(kTextComplexFileNotExists, missing)},
      {"close without a stream", [](auto& aFile) { aFile.CloseStream(); },
       kTextComplexNoOpenStream},
      {"finish without a stream", [](auto& aFile) { aFile.FinishStream(); },
       kTextComplexNoOpenStream},
      {"rename while writing",
       [&](auto& aFile) {
         // The stream has to be opened first, since the rename is refused because of it and not
         // because of the new name.
         aFile.PrepareStream();
         aFile.SetFileName(Name("other.eml"));
       },
       kTextComplexRenameWhileOpen},
  };
  for (const auto& c : cases) {
    // A new object for each row keeps the write stream left open by the rename row away from the
    // others.
    auto file = TRcMailComplexFile::Create(missing);
    EXPECT_EQ(RaisedText([&] { c.Call(*file); }), c.Text) << c.What;
  }
}

TEST_F(ComplexFiles, WrittenContentReplacesTheFileWhenFinished) {
  auto file = TRcMailComplexFile::Create(Name("part.bin"));
  WriteFile(FDir / "part.bin", "old");
  std::ostream& out = file->PrepareStream();
  out << std::string(200'000, 'n');
  EXPECT_EQ(ReadFile(FDir / "part.bin"), "old") << "readers see the old file until the end";
  file->FinishStream();
  EXPECT_FALSE(file->StreamOpen());
  EXPECT_EQ(file->FileSize(), 200'000);

  std::istream& in = file->OpenStream();
  EXPECT_EQ(RaisedText([&] { file->SetFileName(Name("x")); }), kTextComplexRenameWhileOpen);
  // The extra parentheses around the first iterator stop the compiler from reading this line as a
  // function declaration.
  std::string read((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(read.size(), 200'000u);
  file->CloseStream();
  file->SetFileName(Name("renamed.bin"));
  EXPECT_EQ(file->FileName(), Name("renamed.bin"));

  // A write dropped for another stream leaves the file as it was.
  file->SetFileName(Name("part.bin"));
  file->PrepareStream() << "half";
  // Opening for reading while a write is pending raises nothing and drops the four bytes of
  // "half"; had they been committed, the size below would be 4.
  file->OpenStream();
  file->CloseStream();
  EXPECT_EQ(file->FileSize(), 200'000);
}

TEST_F(ComplexFiles, RawSizeBodiesAndLists) {
  WriteFile(FDir / "mail.eml", "12345");
  auto raw = TRcMailComplexRawFile::Create(Name("mail.eml"));
  EXPECT_EQ(raw->Size(), -1) << "not valid";
  raw->SetValid(true);
  EXPECT_EQ(raw->Size(), 5);

  auto body = TRcMailComplexHtmlBodyFile::Create(Name("body.html"));
  EXPECT_EQ(body->ReadHtmlContent(), "") << "missing";
  body->WriteHtmlContent("<p>价格</p>");
  EXPECT_EQ(ReadFile(FDir / "body.html"), "\xEF\xBB\xBF<p>价格</p>");
  EXPECT_EQ(body->ReadHtmlContent(), "<p>价格</p>");
  // The length is passed because the literal holds zero bytes: two for the mark FF FE, then four
  // little-endian units, the last F7 4E for U+4EF7.
  WriteFile(FDir / "body.html", std::string("\xFF\xFE<\0p\0>\0\xF7\x4E", 10));
  EXPECT_EQ(body->ReadHtmlContent(), "<p>价") << "UTF-16 by its mark";
  WriteFile(FDir / "body.html", std::string("\xFE\xFF\0<\0p\0>", 8));
  EXPECT_EQ(body->ReadHtmlContent(), "<p>");
  WriteFile(FDir / "body.html", "no mark");
  EXPECT_EQ(body->ReadHtmlContent(), "no mark");

  auto attachments = vostra::MakeRef<TRcMailComplexAttachmentFileList>();
  WriteFile(FDir / "A.pdf", std::string(10, 'a'));
  // The reference returned by Create ends with this statement, so the list must hold one of its
  // own for the lookups below to work.
  attachments->Add(TRcMailComplexAttachmentFile::Create(Name("A.pdf"), "a.pdf", true).get());
  attachments->Add(TRcMailComplexAttachmentFile::Create(Name("gone.pdf"), "g.pdf", false).get());
  attachments->Add(TRcMailComplexAttachmentFile::Create(Name("mail.eml"), "m.eml", false).get());
  // A.pdf gives 10 and mail.eml 5, while gone.pdf, which was not written, counts as 0 instead of
  // raising an error.
  EXPECT_EQ(attachments->AllSize(), 15);
  EXPECT_EQ(attachments->IndexOfByFileName(Name("a.PDF")), 0);
  EXPECT_EQ(attachments->IndexOfByFileName(Name("mail.eml")), 2);
  EXPECT_EQ(attachments->IndexOfByFileName(Name("none")), -1);

  auto pictures = vostra::MakeRef<TRcMailComplexHtmlFileList>();
  pictures->Add(TRcMailComplexHtmlFile::Create(Name("A.pdf"), "<id>", "a.png").get());
  EXPECT_EQ(pictures->AllSize(), 10);
  EXPECT_EQ(pictures->IndexOfByFileName(Name("A.pdf")), 0);
}
