#include <cstring>
#include <functional>
#include <system_error>

#include "framework/core/Exception.h"
#include "inquiry/Texts.h"
#include "inquiry/data/SQLiteQueryEx.h"
#include "tests/mail/partstore/PartStoreFixture.h"
#include "tests/support/CapturedLog.h"

using namespace partstore_test;
using namespace inquiry;

namespace {

// Little-endian 32-bit field of a ZIP header.
void PutU32(std::string& aBytes, std::size_t aAt, std::uint32_t aValue) {
  for (int i = 0; i < 4; ++i) aBytes[aAt + i] = static_cast<char>((aValue >> (8 * i)) & 0xFF);
}

// Every regular file below aFolder that is larger than aBytes.
std::vector<fs::path> FilesLargerThan(const fs::path& aFolder, std::uintmax_t aBytes) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::recursive_directory_iterator(aFolder))
    if (entry.is_regular_file() && entry.file_size() > aBytes) found.push_back(entry.path());
  return found;
}

}  // namespace

TEST_F(PartStoreTest, APartMissingInBothFormsGivesAPartWithoutAFile) {
  auto mail = NewMail("Missing", "<p>x</p>");
  AddAttachment(*mail, "gone.doc", Bytes(200'000));
  AddAttachment(*mail, "kept.doc", "kept");
  Save("Inquiry01", mail.get());
  fs::remove(ZipPartFile(FMails, PartIds("Inquiry01", TSqliteDbMail::ptAttachment).at(0)));

  auto loaded = Load("Inquiry01");
  ASSERT_TRUE(loaded);
  ASSERT_EQ(loaded->AttachmentFileList()->GetCount(), 2);
  EXPECT_FALSE(Exists(loaded->AttachmentFileList()->GetItem(0)->FileName()));
  EXPECT_EQ(loaded->AttachmentFileList()->GetItem(0)->RealFileName(), "gone.doc");
  EXPECT_EQ(Read(loaded->AttachmentFileList()->GetItem(1)->FileName()), "kept");
}

TEST_F(PartStoreTest, ADamagedArchiveRaisesTheZipLayersError) {
  auto mail = NewMail("Damaged", "<p>x</p>");
  AddAttachment(*mail, "data.csv", Bytes(200'000));
  Save("Inquiry01", mail.get());
  const fs::path archive =
      ZipPartFile(FMails, PartIds("Inquiry01", TSqliteDbMail::ptAttachment).at(0));
  const std::string good = orvane::test::ReadFile(archive);

  const std::pair<const char*, std::function<std::string(std::string)>> damages[] = {
      {"not an archive", [](std::string) { return std::string("this is no archive at all"); }},
      {"cut in half", [](std::string a) { return a.substr(0, a.size() / 2); }},
      {"a byte of the data changed",
       [](std::string a) {
         a[a.size() / 2] = static_cast<char>(a[a.size() / 2] ^ 0x55);
         return a;
       }},
  };
  for (const auto& [what, damage] : damages) {
    SCOPED_TRACE(what);
    orvane::test::WriteFile(archive, damage(good));
    EXPECT_THROW(Load("Inquiry01"), EZipException);
  }

  // An archive without an entry is a part without a file.
  orvane::test::WriteFile(archive, std::string("PK\x05\x06", 4) + std::string(18, '\0'));
  auto loaded = Load("Inquiry01");
  ASSERT_TRUE(loaded);
  EXPECT_FALSE(Exists(loaded->AttachmentFileList()->GetItem(0)->FileName()));
}

TEST_F(PartStoreTest, AFailedCopyRaisesTheSystemsMessageAndLeavesTheStoreAsItWas) {
  auto first = NewMail("Copy", "<p>first</p>");
  AddAttachment(*first, "first.doc", Bytes(200'000));
  Save("Inquiry01", first.get());
  const auto filesBefore = MailsFiles();
  const auto rowsBefore = Ids("select [Id] from [MailComplexFile] order by [Id]");

  auto second = NewMail("Copy", "<p>second</p>");
  AddAttachment(*second, "stored first.doc", Bytes(300'000, 1));
  AddAttachment(*second, "small.doc", "small");
  fs::path folder = PathOf(TempFile("folder.doc", ""));
  fs::remove(folder);
  fs::create_directories(folder);
  second->AttachmentFileList()->Add(TRcMailComplexAttachmentFile::Create(
                                        vostra::platform::PathToUtf8(folder), "folder.doc", false)
                                        .get());
  try {
    Save("Inquiry01", second.get());
    ADD_FAILURE() << "a folder was copied as a part";
  } catch (const vostra::EInOutError& e) {
    EXPECT_NE(std::string(e.what()).find(std::make_error_code(std::errc::is_a_directory).message()),
              std::string::npos)
        << e.what();
  }
  EXPECT_EQ(MailsFiles(), filesBefore);
  EXPECT_EQ(Ids("select [Id] from [MailComplexFile] order by [Id]"), rowsBefore);
  EXPECT_EQ(Count("select count(*) from [MailComplexFile] where [Deleted] <> 0"), 0);
  auto loaded = Load("Inquiry01");
  ASSERT_TRUE(loaded);
  EXPECT_NE(loaded->HtmlBody()->ReadHtmlContent().find("first"), std::string::npos);

  // A compressed part's source that cannot be read fails the same way.
  auto third = NewMail("Copy", "<p>third</p>");
  AddAttachment(*third, "big.doc", Bytes(300'000, 2));
  fs::remove(PathOf(third->AttachmentFileList()->GetItem(0)->FileName()));
  EXPECT_THROW(Save("Inquiry01", third.get()), vostra::EInOutError);
  EXPECT_EQ(MailsFiles(), filesBefore);
}

TEST_F(PartStoreTest, AnEntryThatExpandsPastTheCapIsRefused) {
  auto mail = NewMail("Bomb", "<p>x</p>");
  AddAttachment(*mail, "zeros.doc", Bytes(200'000));
  Save("Inquiry01", mail.get());
  const fs::path archive =
      ZipPartFile(FMails, PartIds("Inquiry01", TSqliteDbMail::ptAttachment).at(0));

  // Zeros deflate to next to nothing: the archive stays small.
  orvane::test::TempDir work;
  fs::path zeros = work / "zeros.doc";
  orvane::test::WriteFile(zeros, "");
  fs::resize_file(zeros, kMaxExtractedPartBytes + 1);
  ZipOneFile(zeros, "zeros.doc", archive, kPartDeflateLevel);
  fs::remove(zeros);
  EXPECT_LT(fs::file_size(archive), 2u * 1024 * 1024);

  EXPECT_THROW(Load("Inquiry01"), EZipException);
  EXPECT_TRUE(FilesLargerThan(FRoot.DataFolder(), kMaxExtractedPartBytes).empty());

  // An archive that claims less than it holds is stopped by what is written
  // (libzip itself reads on to the end of the data).
  std::string content(3 * 1024 * 1024, '\0');
  orvane::test::WriteFile(zeros, content);
  fs::path honest = work / "honest.zip";
  ZipOneFile(zeros, "zeros.doc", honest, kPartDeflateLevel);
  fs::remove(zeros);
  std::string lying = orvane::test::ReadFile(honest);
  PutU32(lying, 22, 100);                             // the local header's size
  PutU32(lying, lying.find("PK\x01\x02") + 24, 100);  // and the central directory's
  fs::path small = work / "lying.zip";
  orvane::test::WriteFile(small, lying);
  fs::path target = work / "out.doc";
  EXPECT_THROW(UnzipFirstEntry(small, target, 1024 * 1024), EZipException);
  EXPECT_FALSE(fs::exists(target));
  EXPECT_TRUE(FilesLargerThan(work.Path(), 1024 * 1024).empty());

  // Up to the cap an entry comes out whole.
  ASSERT_TRUE(UnzipFirstEntry(honest, target, content.size()));
  EXPECT_EQ(orvane::test::ReadFile(target), content);
}

// Part ids come from a database file that anything may have written. A row
// whose id is not of the store's form names no file: the sweep passes it
// over and a load leaves its part out, each with a warning.
TEST_F(PartStoreTest, RowsWithIdsOfAnotherFormAreSkippedNeverReadOrRemoved) {
  orvane::test::CapturedLog log;
  orvane::test::TempDir elsewhere;
  const fs::path account = FMails.parent_path();
  for (const fs::path& victim : {account / "victim", account / "victim.mcf",
                                 account / "victim.mcfz", elsewhere / "victim.mcf"})
    orvane::test::WriteFile(victim, "victim");
  orvane::test::WriteFile(elsewhere / "secret", "secret");

  auto mail = NewMail("Hostile rows", "<p>x</p>");
  AddAttachment(*mail, "kept.doc", "kept");
  Save("Inquiry01", mail.get());
  auto insert = [&](const std::string& aPartId, int aDeleted) {
    FFetchDb->Db()->ExecSQL(
        "insert into [MailComplexFile]([Id], [ComplexId], [Deleted], [Type], [SortNumber], "
        "[Valid], [ContentId], [FileName], [NeedTranslate]) values(?, 'Inquiry01', ?, 4, 5, 1, "
        "'', 'stolen.txt', 0)",
        [&](inquiry::TSQLiteQueryEx& aQuery) {
          aQuery.BindStr(1, aPartId);
          aQuery.BindInteger(2, aDeleted);
        });
  };
  using namespace std::string_literals;
  const std::vector<std::string> hostile = {
      "../victim\0"s,
      "../victim",
      vostra::platform::PathToUtf8(elsewhere / "victim"),
      "..\\victim",
      "0123456789ABCDEF0123456789ABCDEF/../../victim",
      "0123456789ABCDEF0123456789ABCDEF0",
      std::string(300, 'A'),
      "0123456789ABCDEF0123456789ABCDEG",
  };
  for (const std::string& id : hostile) insert(id, 1);
  // A live row that would copy a file of its choice into the mail.
  insert(vostra::platform::PathToUtf8(elsewhere / "secret") + "\0"s, 0);

  auto loaded = Load("Inquiry01");
  ASSERT_TRUE(loaded);
  ASSERT_EQ(loaded->AttachmentFileList()->GetCount(), 1);
  EXPECT_EQ(Read(loaded->AttachmentFileList()->GetItem(0)->FileName()), "kept");

  EXPECT_EQ(TSqliteDbMail::DeleteMailComplex(FFetchDb.get(), FMails), 0);
  for (const fs::path& victim :
       {account / "victim", account / "victim.mcf", account / "victim.mcfz",
        elsewhere / "victim.mcf", elsewhere / "secret"})
    EXPECT_TRUE(fs::exists(victim)) << victim;
  // The rows the sweep passed over are gone with the other superseded ones.
  EXPECT_EQ(Count("select count(*) from [MailComplexFile] where [Deleted] <> 0"), 0);
  EXPECT_TRUE(Load("Inquiry01"));

  const std::string text = log.Text();
  std::size_t warnings = 0;
  for (std::size_t at = text.find(kLogPartIdRefused); at != std::string::npos;
       at = text.find(kLogPartIdRefused, at + 1))
    ++warnings;
  EXPECT_EQ(warnings, hostile.size() + 2);  // the live row is met by both loads
  // The id is shown, its control bytes escaped.
  EXPECT_NE(text.find("../victim"), std::string::npos);
  EXPECT_EQ(text.find("../victim\0"s), std::string::npos);

  // The store's own paths refuse such ids too.
  for (const std::string& id : hostile) {
    EXPECT_THROW(PlainPartFile(FMails, id), vostra::Exception) << id;
    EXPECT_THROW(RemovePartFiles(FMails, id), vostra::Exception) << id;
  }
  EXPECT_EQ(PlainPartFile(FMails, "0123456789abcdef0123456789ABCDEF"),
            FMails / "0123456789abcdef0123456789ABCDEF.mcf");
}
