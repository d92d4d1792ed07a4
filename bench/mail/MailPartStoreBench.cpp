// The mail-part store: the parts of one mail (a 5 MiB text attachment, a
// 5 MiB random file named .jpg, ten 200 KiB pictures) saved with
// SaveMailComplex and loaded back with LoadMailComplex, weighed against a
// plain "zip -1" of the same files and their extraction, done with libzip at
// level 1. A second measure compresses the text attachment alone at each
// Deflate level; it is what the store's level was chosen by.
#include <benchmark/benchmark.h>
#include <openssl/rand.h>
#include <zip.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/mail/MailSandbox.h"
#include "bench/support/Ratio.h"
#include "framework/platform/Paths.h"
#include "inquiry/data/AccountDb.h"
#include "inquiry/data/FetchDb.h"
#include "inquiry/data/SQLiteDatabase.h"
#include "inquiry/inquiry/MailPartFiles.h"
#include "inquiry/inquiry/MailSqliteDb.h"
#include "inquiry/mail/MailComplex.h"
#include "inquiry/mail/TempFileManager.h"
#include "tests/support/TestEnv.h"

using namespace inquiry;
namespace fs = std::filesystem;

namespace {

// Builds one mail and one account database in TPartStore, on the first use of Store(), and both
// benchmarks share them. The first saves the mail and loads it back, pairing the two steps with
// ZipAll and UnzipAll over the same source files, so saving has to come before loading on both
// sides. The second compresses the first entry of Files(), which makes the order in which the
// constructor attaches the files matter. Errors travel as exceptions, many of them raised by
// Check, and each benchmark turns them into a skipped run.
constexpr std::size_t kMiB = 1024 * 1024;
constexpr std::size_t kTextBytes = 5 * kMiB;
constexpr std::size_t kPictureBytes = 200 * 1024;
constexpr int kPictures = 10;
constexpr std::size_t kMailBytes = 2 * 5 * kMiB + kPictures * kPictureBytes;
constexpr int kPairs = 6;

std::string RandomBytes(std::size_t aSize) {
  std::string bytes(aSize, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(aSize)) != 1)
    throw std::runtime_error("no random bytes");
  return bytes;
}

// Text that deflates about as well as a real document: words of a small
// vocabulary, in lines, in an order fixed by the seed.
std::string DocumentText(std::size_t aSize) {
  static const char* kWords[] = {
      "the",      "price",  "of",       "stainless", "steel",    "valves",   "is",     "quoted",
      "per",      "unit",   "delivery", "within",    "thirty",   "days",     "after",  "payment",
      "FOB",      "Ningbo", "minimum",  "order",     "quantity", "500",      "pieces", "packing",
      "carton",   "pallet", "sample",   "available", "on",       "request",  "and",    "the",
      "warranty", "covers", "twelve",   "months",    "from",     "shipment", "询价",   "报价单"};
  // The fixed seed gives the same text on every run with the same standard library, so sizes and
  // speeds at different levels can be compared.
  std::mt19937 random(20240305);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kWords) - 1);
  std::string text;
  // The loop stops after the word that reaches aSize, so the text can run a few bytes over; the
  // extra 64 spare a reallocation at the end.
  text.reserve(aSize + 64);
  for (int word = 0; text.size() < aSize; ++word) {
    text += kWords[pick(random)];
    // Every 14th word ends a line: the counter starts at 0, so words 13, 27 and 41 are followed by
    // a line break.
    text += word % 14 == 13 ? "\r\n" : " ";
  }
  // Cuts to the exact size, which may split the last word, even inside a multi-byte character.
  // That is harmless here, as the text only serves as bytes to compress.
  text.resize(aSize);
  return text;
}

// One account database of the store's tables, shared as an account shares it.
class TPartStore {
 public:
  TPartStore() {
    auto& sandbox = orvane::bench::MailSandbox();
    fs::path folder = sandbox.Root() / "account";
    fs::create_directories(folder);
    auto db = std::make_shared<TSQLiteDatabase>(folder / "Account.db");
    // The tables must exist before the database is handed to the fetch object that the mail store
    // works through.
    if (!CreateNewAccountDbTables(*db)) throw std::runtime_error("no account tables");
    FFetchDb = TRcSimpleFetchDb::Create(db, std::make_shared<std::recursive_mutex>());
    // The folder is only named here; the benchmark lists it after the saves, when it has to exist.
    FMails = folder / "Mails";

    FText = DocumentText(kTextBytes);
    FMail = TRcMailComplex::Create();
    FMail->BuildEmptyWithRawNoVaild();
    FMail->MessageHeader().Subject = "Re: 询价 stainless steel valves";
    FMail->HtmlBody()->WriteHtmlContent("<p>Please find the files attached.</p>");
    // The text has to be attached first: the level benchmark takes Files().front() as its source.
    // The load check also counts on exactly two attachments, so one more here needs a change
    // there.
    Attach("报价单.txt", FText);
    Attach("factory.jpg", RandomBytes(5 * kMiB));
    for (int i = 0; i < kPictures; ++i) {
      std::string name = "picture" + std::to_string(i) + ".png";
      std::string file = TempFile(name, RandomBytes(kPictureBytes));
      // Pictures go into the HTML file list, not among the attachments, and each has a content id
      // of its own. Their file names are also kept in FFiles, so the zip side packs the same 12
      // files.
      FMail->HtmlFileList()->Add(
          TRcMailComplexHtmlFile::Create(file, "<zelkor_" + std::to_string(i) + ">", name).get());
      FFiles.push_back(file);
    }
  }

  // The pointers handed out here and by Mail() are borrowed and stay valid as long as the store
  // lives.
  IFetchDb* FetchDb() const { return FFetchDb.get(); }
  const fs::path& Mails() const { return FMails; }
  TRcMailComplex* Mail() const { return FMail.get(); }
  const std::string& Text() const { return FText; }
  // The attachments and pictures, as files of the temporary folder.
  const std::vector<std::string>& Files() const { return FFiles; }

 private:
  static std::string TempFile(const std::string& aName, const std::string& aContent) {
    std::string name = TempFileManager()->MakeTempFileName(aName, true);
    orvane::test::WriteFile(vostra::platform::PathFromUtf8(name), aContent);
    return name;
  }
  void Attach(const std::string& aName, const std::string& aContent) {
    std::string file = TempFile(aName, aContent);
    FMail->AttachmentFileList()->Add(
        TRcMailComplexAttachmentFile::Create(file, aName, false).get());
    FFiles.push_back(file);
  }

  vostra::Ref<TRcSimpleFetchDb> FFetchDb;
  fs::path FMails;
  vostra::Ref<TRcMailComplex> FMail;
  std::string FText;
  std::vector<std::string> FFiles;
};

TPartStore& Store() {
  static TPartStore store;
  return store;
}

void RemoveFile(const std::string& aUtf8) {
  // With an error code, remove does not throw, so a file that is already gone does not end the
  // benchmark.
  std::error_code ec;
  fs::remove(vostra::platform::PathFromUtf8(aUtf8), ec);
}

// The loaded mail's files go at once, so that the runs do not fill the disk.
void DropLoaded(TRcMailComplex& aMail) {
  RemoveFile(aMail.GetMsgHeaderFile()->FileName());
  RemoveFile(aMail.HtmlBody()->FileName());
  RemoveFile(aMail.NoCidHtmlBody()->FileName());
  for (auto* file : *aMail.HtmlFileList()) RemoveFile(file->FileName());
  for (auto* file : *aMail.AttachmentFileList()) RemoveFile(file->FileName());
}

void Check(bool aOk, const char* aWhat) {
  if (!aOk) throw std::runtime_error(aWhat);
}

// zip -1 of every file into one archive, with libzip directly.
void ZipAll(const std::vector<std::string>& aFiles, const fs::path& aArchive) {
  int code = 0;
  // ZIP_TRUNCATE drops the entries of the previous run; without it the second run would meet its
  // own file names and zip_file_add would fail.
  zip_t* archive = zip_open(aArchive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  Check(archive, "zip_open");
  for (const std::string& file : aFiles) {
    // This only describes the source; the file is not read yet. 0 and -1 stand for the whole file
    // from its start.
    zip_source_t* source = zip_source_file(archive, file.c_str(), 0, -1);
    Check(source, "zip_source_file");
    // On success the archive takes over the source, so it is not freed here. Entries carry the
    // bare file name, which must therefore be unique among the files.
    zip_int64_t index =
        zip_file_add(archive, fs::path(file).filename().c_str(), source, ZIP_FL_ENC_UTF_8);
    Check(index >= 0, "zip_file_add");
    Check(
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1) == 0,
        "zip_set_file_compression");
  }
  // libzip reads, compresses and writes the files in this call, so most of the measured work
  // happens here, and a read or write error shows up here too.
  Check(zip_close(archive) == 0, "zip_close");
}

// Every entry back into a file of its own.
void UnzipAll(const fs::path& aArchive, const fs::path& aFolder) {
  int code = 0;
  zip_t* archive = zip_open(aArchive.c_str(), ZIP_RDONLY, &code);
  Check(archive, "zip_open");
  std::vector<char> buffer(256 * 1024);
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
    zip_file_t* entry = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
    Check(entry, "zip_fopen_index");
    // The smart pointer closes each output file at the end of its turn in the loop, also when a
    // check throws. "wb" empties the file left by an earlier run, so repeated runs do not add
    // files.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(
        std::fopen((aFolder / ("entry" + std::to_string(i))).c_str(), "wb"), &std::fclose);
    Check(out != nullptr, "fopen");
    for (zip_int64_t read; (read = zip_fread(entry, buffer.data(), buffer.size())) > 0;)
      Check(std::fwrite(buffer.data(), 1, static_cast<std::size_t>(read), out.get()) ==
                static_cast<std::size_t>(read),
            "fwrite");
    zip_fclose(entry);
  }
  // Nothing was changed, so the archive is closed without being written.
  zip_discard(archive);
}

void BM_SaveAndLoadMailPartsVsZip1(benchmark::State& state) {
  try {
    TPartStore& store = Store();
    fs::path work = orvane::bench::MailSandbox().Root() / "zip";
    fs::create_directories(work);
    fs::path archive = work / "mail.zip";
    orvane::bench::TRatio save, load, ratio;
    for (auto _ : state) {
      save = orvane::bench::MeasurePairs(
          kPairs, 1,
          [&] {
            // Every run saves under the same id, "Bench", the one the load below asks for.
            TSqliteDbMail::SaveMailComplex(store.FetchDb(), store.Mails(), "Bench", store.Mail());
          },
          [&] { ZipAll(store.Files(), archive); });
      load = orvane::bench::MeasurePairs(
          kPairs, 1,
          [&] {
            auto mail = TSqliteDbMail::LoadMailComplex(store.FetchDb(), store.Mails(), "Bench");
            // The null check comes first, so a failed load is reported and not dereferenced.
            Check(mail && mail->AttachmentFileList()->GetCount() == 2, "load");
            // Removing the loaded files is part of the timed load; the zip side overwrites its own
            // instead.
            DropLoaded(*mail);
          },
          [&] { UnzipAll(archive, work); });
      // The times are added before dividing, so the longer step weighs more. A save of 300 against
      // 100 and a load of 100 against 300 give 400 / 400 = 1.0, where the mean of the two ratios
      // would be 1.67.
      ratio.OursUs = save.OursUs + load.OursUs;
      ratio.AnchorUs = save.AnchorUs + load.AnchorUs;
      ratio.Ratio = ratio.OursUs / ratio.AnchorUs;
      state.SetIterationTime(ratio.OursUs / 1e6);
    }
    // Turns microseconds for one pass over the mail into MiB per second: 100,000 microseconds give
    // about 119.5.
    auto mbps = [](double aUs) { return kMailBytes / double(kMiB) / (aUs / 1e6); };
    state.counters["save_MBps"] = mbps(save.OursUs);
    state.counters["load_MBps"] = mbps(load.OursUs);
    state.counters["zip1_MBps"] = mbps(save.AnchorUs);
    state.counters["unzip_MBps"] = mbps(load.AnchorUs);
    std::uintmax_t stored = 0;
    // Adds up what lies directly in the folder, without going into subfolders, after the last
    // save.
    for (const auto& entry : fs::directory_iterator(store.Mails())) stored += entry.file_size();
    state.counters["stored_MiB"] = stored / double(kMiB);
    state.counters["zip1_MiB"] = fs::file_size(archive) / double(kMiB);
    state.counters["level"] = kPartDeflateLevel;
    // The factor of two stands for the two passes, as the mail is saved once and loaded once in
    // the time set above.
    state.SetBytesProcessed(static_cast<std::int64_t>(2 * kMailBytes));
    orvane::bench::Report(state, "mail parts: save + load, zip -1 + unzip", ratio, 1.5);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}
BENCHMARK(BM_SaveAndLoadMailPartsVsZip1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The 5 MiB text attachment as one part archive at each level.
void BM_TextPartAtDeflateLevel(benchmark::State& state) {
  try {
    TPartStore& store = Store();
    const int level = static_cast<int>(state.range(0));
    fs::path source = vostra::platform::PathFromUtf8(store.Files().front());
    fs::path target = orvane::bench::MailSandbox().Root() / "level.mcfz";
    // Each run writes to the same target, so the size read after the loop is that of the last
    // archive made at this level.
    for (auto _ : state) ZipOneFile(source, "text.txt", target, level);
    state.counters["MBps"] = benchmark::Counter(static_cast<double>(kTextBytes) / kMiB,
                                                benchmark::Counter::kIsIterationInvariantRate);
    // The size in percent of the source: an archive of 1 MiB would give 20.
    state.counters["size_pct"] = 100.0 * fs::file_size(target) / kTextBytes;
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}
// Registers nine runs, one for each level from 1 to 9, which reach the function through range(0).
BENCHMARK(BM_TextPartAtDeflateLevel)->DenseRange(1, 9)->Unit(benchmark::kMillisecond);

}  // namespace
