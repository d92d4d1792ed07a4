/*
 * Takes mails through save, load and sweep against a database and a Mails folder, comparing the
 * rows of MailComplexFile, the file names on disk and the mail that loads back. A save stores a
 * row and a file for each part, replaces what an earlier save of the same id left, and returns
 * true if there was such a mail. The sweep removes rows marked as deleted together with their
 * files. A wrapper around the database handle checks that these operations hold the account's
 * lock.
 */
#include <future>
#include <mutex>

#include "framework/rc/RcObject.h"
#include "inquiry/Texts.h"
#include "inquiry/mail/CidPictures.h"
#include "tests/mail/partstore/PartStoreFixture.h"

using namespace partstore_test;
using namespace inquiry;

namespace {

constexpr std::size_t kFiveMb = 5'000'000;

}  // namespace

TEST_F(PartStoreTest, LargePartsAreCompressedUnlessTheirKindIsCompressedAlready) {
  struct Case {
    const char* Name;
    std::size_t Size;
    bool Compressed;
  };
  // Size and extension decide together. 102,400 bytes are compressed and 102,399 are not, while a
  // .jpg stays plain even at five million. The extension is compared with its case, so photo.JPG
  // is compressed, and only the last one counts, so prices.tar.zip is a zip.
  const Case cases[] = {
      {"quote.doc", 102'400, true},  {"quote.doc", 102'399, false},
      {"photo.jpg", kFiveMb, false}, {"photo.JPG", kFiveMb, true},
      {"scan.jpeg", 200'000, false}, {"prices.tar.zip", 200'000, false},
      {"README", 200'000, true},     {"empty.txt", 0, false},
  };
  auto mail = NewMail("Quotation", "<p>see the files</p>");
  // The index seeds the content, so files of equal size still differ: scan.jpeg, prices.tar.zip
  // and README all have 200,000 bytes but use seeds 4, 5 and 6. A mix-up between parts would show
  // when the bytes are compared below.
  for (int i = 0; const Case& c : cases) AddAttachment(*mail, c.Name, Bytes(c.Size, i++));
  EXPECT_FALSE(Save("Inquiry01", mail.get()));

  auto parts = PartIds("Inquiry01", TSqliteDbMail::ptAttachment);
  ASSERT_EQ(parts.size(), std::size(cases));
  auto loaded = Load("Inquiry01");
  ASSERT_TRUE(loaded);
  ASSERT_EQ(loaded->AttachmentFileList()->GetCount(), static_cast<int>(std::size(cases)));
  for (int i = 0; const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Name) + " of " + std::to_string(c.Size) + " bytes");
    // Exactly one of the two forms may be on disk for a part.
    EXPECT_EQ(fs::exists(ZipPartFile(FMails, parts[i])), c.Compressed);
    EXPECT_EQ(fs::exists(PlainPartFile(FMails, parts[i])), !c.Compressed);
    auto* file = loaded->AttachmentFileList()->GetItem(i);
    EXPECT_EQ(file->RealFileName(), c.Name);
    EXPECT_EQ(Read(file->FileName()), Bytes(c.Size, i));
    ++i;
  }

  // The rule alone: a part without a file is never compressed, and only
  // these kinds count as compressed already.
  EXPECT_FALSE(IsCompressedPart(false, 1'000'000, "quote.doc"));
  for (const char* name : {"a.rar", "a.zip", "a.7z", "a.jpg", "a.png", "a.gif", "a.jpeg"})
    EXPECT_FALSE(IsCompressedPart(true, 1'000'000, name)) << name;
  // A .zip in a folder name does not count, nor does an inner .jpg before .txt, and "a.Zip" fails
  // on its case.
  for (const char* name : {"a.bmp", "a.Zip", "a.jpg.txt", "dir.zip/a", "a.tif"})
    EXPECT_TRUE(IsCompressedPart(true, 1'000'000, name)) << name;
}

TEST_F(PartStoreTest, ASecondSaveLeavesOnlyItsOwnRowsAndFiles) {
  auto first = NewMail("Offer", "<p>first</p>");
  AddAttachment(*first, "big.doc", Bytes(300'000));
  AddAttachment(*first, "small.doc", "small");
  EXPECT_FALSE(Save("Inquiry01", first.get()));
  auto firstFiles = MailsFiles();
  // LivePartFiles derives names from the valid rows, so equality means no file without a row and
  // no row without its file.
  EXPECT_EQ(firstFiles, LivePartFiles());
  EXPECT_EQ(firstFiles.size(), 4u);  // header, body, two attachments

  auto second = NewMail("Offer", "<p>second</p>");
  AddAttachment(*second, "other.doc", Bytes(300'000, 3));
  // True, since this save replaces an earlier mail of the same id.
  EXPECT_TRUE(Save("Inquiry01", second.get()));

  auto secondFiles = MailsFiles();
  EXPECT_EQ(secondFiles, LivePartFiles());
  EXPECT_EQ(secondFiles.size(), 3u);
  for (const auto& name : firstFiles) EXPECT_FALSE(secondFiles.contains(name)) << name;
  // Counted without a filter: the superseded rows have to be gone, not merely marked.
  EXPECT_EQ(Count("select count(*) from [MailComplexFile]"), 3);
  EXPECT_EQ(Count("select count(*) from [MailComplexFile] where [Deleted] <> 0"), 0);
  EXPECT_EQ(Count("select count(*) from [MailComplex]"), 1);

  auto loaded = Load("Inquiry01");
  ASSERT_TRUE(loaded);
  ASSERT_EQ(loaded->AttachmentFileList()->GetCount(), 1);
  EXPECT_EQ(loaded->AttachmentFileList()->GetItem(0)->RealFileName(), "other.doc");
  EXPECT_NE(loaded->HtmlBody()->ReadHtmlContent().find("second"), std::string::npos);

  // Another mail of the account keeps its parts.
  auto other = NewMail("Other", "<p>other</p>");
  EXPECT_FALSE(Save("Inquiry02", other.get()));
  // Three files of Inquiry01 plus the header and body of Inquiry02.
  EXPECT_EQ(MailsFiles().size(), 5u);
  EXPECT_EQ(MailsFiles(), LivePartFiles());
}

TEST_F(PartStoreTest, AMailThatWasNeverSavedOrAnAccountWithoutDatabaseGivesNil) {
  EXPECT_FALSE(Load("NeverSaved"));
  EXPECT_FALSE(TSqliteDbMail::HasMailComplex(FFetchDb.get(), "NeverSaved"));
  auto mail = NewMail("Hello", "<p>hi</p>");
  Save("Inquiry01", mail.get());
  EXPECT_TRUE(TSqliteDbMail::HasMailComplex(FFetchDb.get(), "Inquiry01"));
  // A row of another value than 0 counts as absent.
  FFetchDb->Db()->ExecSQL("update [MailComplex] set [Deleted] = 1");
  EXPECT_FALSE(Load("Inquiry01"));
  EXPECT_FALSE(TSqliteDbMail::HasMailComplex(FFetchDb.get(), "Inquiry01"));

  // With no database behind the handle, reading gives nil or false and the sweep gives -1, but a
  // save raises, so the caller cannot take the mail for stored.
  auto noDb = TRcSimpleFetchDb::Create(nullptr);
  EXPECT_FALSE(TSqliteDbMail::LoadMailComplex(noDb.get(), FMails, "Inquiry01"));
  EXPECT_FALSE(TSqliteDbMail::HasMailComplex(noDb.get(), "Inquiry01"));
  EXPECT_EQ(TSqliteDbMail::DeleteMailComplex(noDb.get(), FMails), -1);
  EXPECT_THROW(TSqliteDbMail::SaveMailComplex(noDb.get(), FMails, "Inquiry01", mail.get()),
               vostra::Exception);
}

TEST_F(PartStoreTest, ALoadedMailHasItsPartsInOrderWithTheirNamesIdsAndFlags) {
  auto mail = NewMail("  Re: 询价 valves  ",
                      "<p>Pictures: <img src=\"cid:zelkor_one\"> <img src='cid:zelkor_two'></p>");
  // The content ids carry angle brackets while the cid: links in the HTML do not, so matching a
  // picture to its link has to allow for them.
  AddPicture(*mail, "one.png", "<zelkor_one>", Bytes(300'000, 1));
  AddPicture(*mail, "two.gif", "<zelkor_two>", "GIF89a");
  AddAttachment(*mail, "报价单.xlsx", Bytes(150'000, 2), true);
  AddAttachment(*mail, "terms.pdf", "terms", false);
  AddAttachment(*mail, "drawing.dwg", Bytes(10, 3), true);
  mail->SetExtension(true);
  Save("Inquiry01", mail.get());

  // Has no subject and leaves the extension flag alone, which shows the fallback file name and
  // that the flag is kept per mail.
  auto plain = NewMail("", "<p>plain</p>");
  Save("Inquiry02", plain.get());

  auto loaded = Load("Inquiry01");
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(loaded->Extension());
  EXPECT_FALSE(Load("Inquiry02")->Extension());
  EXPECT_EQ(loaded->MessageHeader().Subject, "Re: 询价 valves");
  ASSERT_EQ(loaded->MessageHeader().From.size(), 1u);
  EXPECT_EQ(loaded->MessageHeader().From.front().Address, "sales@example.com");
  EXPECT_FALSE(loaded->Raw()->Valid());

  // Header and body rows carry the names made from the trimmed subject.
  EXPECT_EQ(Ids("select [FileName] from [MailComplexFile] where [ComplexId] = 'Inquiry01' "
                "and [Type] in (1, 2) order by [Type]"),
            (std::vector<std::string>{"Re: 询价 valves.msgh", "Re: 询价 valves.html"}));
  EXPECT_EQ(Ids("select [FileName] from [MailComplexFile] where [ComplexId] = 'Inquiry02' "
                "and [Type] = 1"),
            std::vector<std::string>{"empty_subject.msgh"});

  auto* pictures = loaded->HtmlFileList();
  ASSERT_EQ(pictures->GetCount(), 2);
  EXPECT_EQ(pictures->GetItem(0)->RealFileName(), "one.png");
  EXPECT_EQ(pictures->GetItem(0)->ContentId(), "<zelkor_one>");
  EXPECT_EQ(Read(pictures->GetItem(0)->FileName()), Bytes(300'000, 1));
  EXPECT_EQ(pictures->GetItem(1)->RealFileName(), "two.gif");
  EXPECT_EQ(pictures->GetItem(1)->ContentId(), "<zelkor_two>");

  auto* attachments = loaded->AttachmentFileList();
  ASSERT_EQ(attachments->GetCount(), 3);
  const std::pair<const char*, bool> expected[] = {
      {"报价单.xlsx", true}, {"terms.pdf", false}, {"drawing.dwg", true}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(attachments->GetItem(i)->RealFileName(), expected[i].first);
    EXPECT_EQ(attachments->GetItem(i)->NeedTranslate(), expected[i].second);
    // Every extracted file is a new one of the run's temporary folder.
    EXPECT_TRUE(TempFileManager()->HoldsFile(PathOf(attachments->GetItem(i)->FileName())));
    // The loaded mail must not share files with the mail it was saved from.
    EXPECT_NE(attachments->GetItem(i)->FileName(),
              mail->AttachmentFileList()->GetItem(i)->FileName());
  }
  EXPECT_EQ(Read(attachments->GetItem(0)->FileName()), Bytes(150'000, 2));

  // The display body: the one META tag in front, pictures as local files.
  std::string display = loaded->NoCidHtmlBody()->ReadHtmlContent();
  EXPECT_TRUE(display.starts_with(kTextUtf8MetaTag)) << display;
  EXPECT_EQ(display.find("cid:"), std::string::npos);
  for (int i = 0; i < 2; ++i)
    EXPECT_NE(display.find(LocalFileReference(pictures->GetItem(i)->FileName())),
              std::string::npos);
  // Building the display body leaves the stored HTML as it was, cid: links included.
  EXPECT_EQ(loaded->HtmlBody()->ReadHtmlContent(), mail->HtmlBody()->ReadHtmlContent());
}

namespace {

// Notes, whenever the store asks for the database, whether another thread
// could have taken the account's lock at that moment.
class TWatchingFetchDb : public vostra::TRcObject, public virtual IFetchDb {
 public:
  explicit TWatchingFetchDb(vostra::Ref<TRcSimpleFetchDb> aInner) : FInner(std::move(aInner)) {}

  TSQLiteDatabase* Db() override {
    std::recursive_mutex* lock = FInner->DbLock();
    // The attempt needs a thread of its own: the lock is recursive, so try_lock on the calling
    // thread would succeed even while that thread holds it. The async policy forces this, as a
    // deferred task would run on the caller inside get().
    bool free = std::async(std::launch::async, [lock] {
                  if (!lock->try_lock()) return false;
                  lock->unlock();
                  return true;
                }).get();
    ++Calls;
    if (free) ++Unlocked;
    return FInner->Db();
  }
  // Hands out the very lock that Db() probes, so locking through the wrapper is what gets
  // observed.
  std::recursive_mutex* DbLock() override { return FInner->DbLock(); }

  int Calls = 0;
  int Unlocked = 0;

 protected:
  ~TWatchingFetchDb() override = default;

 private:
  vostra::Ref<TRcSimpleFetchDb> FInner;
};

}  // namespace

TEST_F(PartStoreTest, EveryOperationRunsUnderTheAccountsLock) {
  auto watching = vostra::MakeRef<TWatchingFetchDb>(FFetchDb);
  auto mail = NewMail("Locked", "<p>x</p>");
  AddAttachment(*mail, "a.doc", "a");
  TSqliteDbMail::SaveMailComplex(watching.get(), FMails, "Inquiry01", mail.get());
  EXPECT_TRUE(TSqliteDbMail::LoadMailComplex(watching.get(), FMails, "Inquiry01"));
  TSqliteDbMail::DeleteMailComplex(watching.get(), FMails);
  // Without a lower bound, zero unlocked calls would also hold for a store that never asked the
  // wrapper.
  EXPECT_GE(watching->Calls, 5);  // the save asks once more for each part
  EXPECT_EQ(watching->Unlocked, 0);
}

TEST_F(PartStoreTest, TheSweepTellsWhetherItFoundSomethingAndRollsBackWhenItFails) {
  // The sweep answers 1 when there is nothing to remove, 0 when it removed something and -1 when
  // it failed.
  EXPECT_EQ(TSqliteDbMail::DeleteMailComplex(FFetchDb.get(), FMails), 1);

  auto mail = NewMail("Swept", "<p>x</p>");
  // Large enough to be stored compressed, so the sweep has to remove both file forms.
  AddAttachment(*mail, "a.doc", Bytes(200'000));
  Save("Inquiry01", mail.get());
  FFetchDb->Db()->ExecSQL("update [MailComplexFile] set [Deleted] = 1");
  EXPECT_EQ(TSqliteDbMail::DeleteMailComplex(FFetchDb.get(), FMails), 0);
  EXPECT_TRUE(MailsFiles().empty());
  EXPECT_EQ(Count("select count(*) from [MailComplexFile]"), 0);

  // A part whose file cannot be removed fails the sweep: every row stays.
  Save("Inquiry01", mail.get());
  FFetchDb->Db()->ExecSQL("update [MailComplexFile] set [Deleted] = 1");
  std::string stuck = PartIds("Inquiry01", TSqliteDbMail::ptMessageHeader).at(0);
  fs::remove(PlainPartFile(FMails, stuck));
  // A directory with something in it resists a plain remove, whereas an empty one would simply be
  // deleted.
  fs::create_directories(PlainPartFile(FMails, stuck) / "inside");
  EXPECT_EQ(TSqliteDbMail::DeleteMailComplex(FFetchDb.get(), FMails), -1);
  // Header, body and attachment: the rollback keeps all three rows marked, so a later sweep can
  // try again.
  EXPECT_EQ(Count("select count(*) from [MailComplexFile] where [Deleted] = 1"), 3);

  // A save's own sweep failing does not fail the save.
  auto again = NewMail("Swept", "<p>y</p>");
  // Still counts as a replacement, because only the part rows were marked as deleted and the
  // mail's own row stayed live.
  EXPECT_TRUE(Save("Inquiry01", again.get()));
  // The new header and body. The filter is needed because the rows of the failed sweep are still
  // in the table.
  EXPECT_EQ(Count("select count(*) from [MailComplexFile] where [Deleted] = 0"), 2);
  EXPECT_TRUE(Load("Inquiry01"));
}
