// BuildOther, which takes a received mail apart into the files of a
// composite mail, on a mail of 5,000 tiny parts against a mail of one part
// of the same size: the work should grow with the parts, not wait for the
// disk once for each. The same with 1,000 and 2,500 parts shows whether the
// time per part stays, and with 5,000 inline pictures, whose references the
// body names. Since every part becomes a file, the mail of 5,000 parts is
// also measured against the floor the file system sets: the same 5,000
// files written and removed by the standard library alone, nothing parsed.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "bench/mail/MailSandbox.h"
#include "bench/support/Ratio.h"
#include "framework/platform/Paths.h"
#include "inquiry/mail/MailComplex.h"
#include "inquiry/mail/TempFileManager.h"
#include "tests/support/TestEnv.h"

using namespace inquiry;
namespace fs = std::filesystem;

namespace {

constexpr int kPairs = 4;
constexpr double kTarget = 10.0;
// Parsing the mail and naming the files on top of writing them.
constexpr double kFloorTarget = 3.0;

fs::path PathOf(const std::string& aUtf8) { return vostra::platform::PathFromUtf8(aUtf8); }

std::string Header(const std::string& aBoundary) {
  return "From: Buyer <buyer@example.org>\r\nTo: sales@example.com\r\nSubject: parts\r\n"
         "Message-ID: <bench@example.org>\r\nMIME-Version: 1.0\r\n"
         "Content-Type: multipart/mixed; boundary=\"" +
         aBoundary + "\"\r\n\r\n--" + aBoundary +
         "\r\nContent-Type: text/html; charset=utf-8\r\n\r\n";
}

// A received mail of aParts attachments (or inline pictures, named by the
// body) of a few bytes each: 5,000 make about 300 KB.
std::string TinyPartsMail(int aParts, bool aInline) {
  const std::string boundary = "b-tiny";
  std::string body = "<html><body><p>See the parts.</p>";
  if (aInline)
    for (int i = 0; i < aParts; ++i) body += "<img src=\"cid:p" + std::to_string(i) + "\">";
  body += "</body></html>";
  std::string raw = Header(boundary) + body + "\r\n";
  for (int i = 0; i < aParts; ++i) {
    const std::string n = std::to_string(i);
    raw += "--" + boundary + "\r\n";
    raw += aInline ? "Content-Type: image/gif\r\nContent-ID: <p" + n + ">\r\n"
                   : "Content-Disposition: attachment; filename=p" + n + "\r\n";
    raw += "\r\nGIF89a\r\n";
  }
  return raw + "--" + boundary + "--\r\n";
}

// A received mail of one attachment that makes it aSize bytes long.
std::string OnePartMail(std::size_t aSize) {
  const std::string boundary = "b-one";
  std::string raw = Header(boundary) + "<html><body><p>See the part.</p></body></html>\r\n--" +
                    boundary +
                    "\r\nContent-Type: application/octet-stream; name=\"part.bin\"\r\n"
                    "Content-Transfer-Encoding: base64\r\n"
                    "Content-Disposition: attachment; filename=\"part.bin\"\r\n\r\n";
  const std::string line = "VGlueSBwYXJ0IG9mIGEgbWFpbCBWGlueSBwYXJ0IG9mIGEgbWFpbCBWGlueSBwYXJ0\r\n";
  const std::string end = "--" + boundary + "--\r\n";
  while (raw.size() + line.size() + end.size() <= aSize) raw += line;
  return raw + end;
}

void RemoveFile(const std::string& aName) {
  std::error_code ignored;
  if (!aName.empty()) fs::remove(PathOf(aName), ignored);
}

// Takes the raw mail in aRawFile apart, then removes what that made, so the
// runs do not fill the temporary folder. Gives the number of parts.
int TakeApart(const std::string& aRawFile) {
  auto mail = TRcMailComplex::Create();
  mail->Raw()->SetFileName(aRawFile);
  mail->BuildOther();
  const int parts = mail->HtmlFileList()->GetCount() + mail->AttachmentFileList()->GetCount();
  for (TRcMailComplexHtmlFile* file : *mail->HtmlFileList()) RemoveFile(file->FileName());
  for (TRcMailComplexAttachmentFile* file : *mail->AttachmentFileList())
    RemoveFile(file->FileName());
  RemoveFile(mail->GetMsgHeaderFile()->FileName());
  RemoveFile(mail->HtmlBody()->FileName());
  RemoveFile(mail->NoCidHtmlBody()->FileName());
  return parts;
}

std::string TempFile(const std::string& aName, const std::string& aContent) {
  std::string name = TempFileManager()->MakeTempFileName(aName, true);
  orvane::test::WriteFile(PathOf(name), aContent);
  return name;
}

// Arguments: the number of parts, 1 for inline pictures.
void BM_BuildOtherPartsVsOnePart(benchmark::State& state) {
  const int partCount = static_cast<int>(state.range(0));
  const bool pictures = state.range(1) != 0;
  try {
    orvane::bench::MailSandbox();
    const std::string tiny = TinyPartsMail(partCount, pictures);
    const std::string tinyFile = TempFile("tiny.eml", tiny);
    const std::string oneFile = TempFile("one.eml", OnePartMail(tiny.size()));
    int parts = 0;
    orvane::bench::TRatio ratio;
    for (auto _ : state) {
      ratio = orvane::bench::MeasurePairs(
          kPairs, 1, [&] { parts = TakeApart(tinyFile); }, [&] { TakeApart(oneFile); });
      state.SetIterationTime(ratio.OursUs / 1e6);
    }
    if (parts != partCount) throw std::runtime_error("the mail lost parts");
    state.counters["mail_KiB"] = tiny.size() / 1024.0;
    state.counters["us_per_part"] = ratio.OursUs / partCount;
    orvane::bench::Report(state,
                          "BuildOther " + std::to_string(partCount) +
                              (pictures ? " pictures" : " parts") + ", one part",
                          ratio, kTarget);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}
BENCHMARK(BM_BuildOtherPartsVsOnePart)
    ->Args({1000, 0})
    ->Args({2500, 0})
    ->Args({5000, 0})
    ->Args({5000, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Writes and removes aCount files of the size of a tiny part in aFolder, as
// the standard library alone does it.
void WriteAndRemoveFiles(const fs::path& aFolder, int aCount) {
  auto file = [&](int aIndex) { return aFolder / ("p" + std::to_string(aIndex) + ".tmp"); };
  for (int i = 0; i < aCount; ++i) {
    std::ofstream out(file(i), std::ios::binary);
    out << "GIF89a";
    out.close();
    if (!out) throw std::runtime_error("cannot write " + file(i).string());
  }
  for (int i = 0; i < aCount; ++i) fs::remove(file(i));
}

void BM_BuildOtherPartsVsTheirFiles(benchmark::State& state) {
  constexpr int kParts = 5000;
  try {
    auto& sandbox = orvane::bench::MailSandbox();
    const fs::path floor = sandbox.Root() / "floor";
    fs::create_directories(floor);
    const std::string tinyFile = TempFile("tiny.eml", TinyPartsMail(kParts, false));
    int parts = 0;
    orvane::bench::TRatio ratio;
    for (auto _ : state) {
      ratio = orvane::bench::MeasurePairs(
          kPairs, 1, [&] { parts = TakeApart(tinyFile); },
          [&] { WriteAndRemoveFiles(floor, kParts); });
      state.SetIterationTime(ratio.OursUs / 1e6);
    }
    if (parts != kParts) throw std::runtime_error("the mail lost parts");
    orvane::bench::Report(state, "BuildOther 5000 parts, their 5000 files", ratio, kFloorTarget);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}
BENCHMARK(BM_BuildOtherPartsVsTheirFiles)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
