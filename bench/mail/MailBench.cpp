// BuildRaw of a reply, with one 25 MiB attachment and without one. The
// attachment's share is weighed against the plain Base64 encoding of the
// same 25 MiB (what the MIME writer cannot do without); the peak memory of
// one build is measured in a child process of its own.
#include <benchmark/benchmark.h>
#include <openssl/rand.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "bench/mail/MailSandbox.h"
#include "bench/support/Ratio.h"
#include "framework/platform/Paths.h"
#include "framework/util/Base64.h"
#include "inquiry/config/ConfigManager.h"
#include "inquiry/mail/MailComplex.h"
#include "inquiry/mail/TempFileManager.h"
#include "tests/support/TestEnv.h"

using namespace inquiry;
namespace fs = std::filesystem;

namespace {

// Builds a reply mail from files that the engine object writes once, then measures how long
// turning it into a raw mail takes. With the attachment, each build is paired with a Base64
// encoding of the same bytes already held in memory; without it, the build is timed alone by the
// benchmark library. BuildRawOnce is the unit of work in both cases, and ChildPeakMiB runs it
// again in a forked child, after the timing, to find its memory use.
constexpr std::size_t kAttachmentBytes = 25 * 1024 * 1024;
constexpr double kMiB = 1024.0 * 1024.0;
constexpr int kPairs = 4;

// The reply's files in the sandbox's temporary folder.
class TEngine {
 public:
  TEngine() {
    // The returned sandbox is not needed here; the call makes sure it is set up before the first
    // temporary file name is asked for.
    orvane::bench::MailSandbox();
    // Random bytes do not compress, much like the content of a real zip file. The size,
    // 26,214,400, fits the int that RAND_bytes takes.
    std::string bytes(kAttachmentBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()),
                   static_cast<int>(bytes.size())) != 1)
      throw std::runtime_error("no random bytes");
    FAttachment = TempFile("报价单.zip", bytes);
    FPicture = TempFile("logo.png", bytes.substr(0, 40 * 1024));
  }
  std::string TempFile(const std::string& aName, const std::string& aContent) const {
    std::string name = TempFileManager()->MakeTempFileName(aName, true);
    orvane::test::WriteFile(vostra::platform::PathFromUtf8(name), aContent);
    return name;
  }

  // A reply as the editor leaves it: header, a quoted HTML body with one
  // picture, and the attachment when asked for.
  vostra::Ref<TRcMailComplex> Reply(bool aWithAttachment) const {
    auto mail = TRcMailComplex::Create();
    mail->BuildEmptyWithRawNoVaild();
    TMyIdMessage& header = mail->MessageHeader();
    header.Subject = "Re: 询价 stainless steel valves";
    header.From = {{"销售部", "sales@example.com"}};
    header.ReplyTo = header.From;
    header.To = {{"Buyer", "buyer@example.org"}};
    header.MsgId = "<6F9619FF8B86D011B42D00C04FC964FF@example.com>";
    std::string quoted;
    for (int i = 0; i < 200; ++i)
      quoted += "<p>Line " + std::to_string(i) + " of the buyer's inquiry, 数量 500 件.</p>\n";
    mail->NoCidHtmlBody()->WriteHtmlContent(
        "<html><head><meta charset=utf-8></head><body><div class=AutoNewline>您好，报价见附件。"
        "<img src=\"file://" +
        FPicture + "\"></div><hr>" + quoted + "</body></html>");
    // Has to follow the writing of the body above, because this version of the body is made from
    // that one.
    mail->MakeCidHtmlBodyByNoCidHtmlBody();
    if (aWithAttachment)
      mail->AttachmentFileList()->Add(
          TRcMailComplexAttachmentFile::Create(FAttachment, "报价单.zip", false).get());
    return mail;
  }

  std::string AttachmentBytes() const {
    return orvane::test::ReadFile(vostra::platform::PathFromUtf8(FAttachment));
  }

 private:
  std::string FAttachment;
  std::string FPicture;
};

// Shared by both benchmarks. If the constructor throws, the object counts as not built and the
// next call tries again.
TEngine& Engine() {
  static TEngine engine;
  return engine;
}

// Builds the raw mail and removes it again, so the runs do not fill the disk.
std::int64_t BuildRawOnce(TRcMailComplex& aMail) {
  aMail.BuildRaw();
  // The size is read before the file is removed, while there is still a file to measure.
  std::int64_t size = aMail.Raw()->Size();
  fs::remove(vostra::platform::PathFromUtf8(aMail.Raw()->FileName()));
  return size;
}

// The peak resident memory, in MiB, that aRun adds in a child process.
double ChildPeakMiB(const std::function<void()>& aRun) {
  // Forks, runs the work in the child and returns the child's peak in MiB. Only the calling thread
  // exists in the child, so the work must not wait for another thread.
  auto peak = [](const std::function<void()>& aWork) {
    pid_t child = fork();
    if (child == 0) {
      aWork();
      // Leaves without running static destructors or exit handlers, so the child does not tear
      // down objects whose files the parent still uses.
      _exit(0);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || status != 0)
      throw std::runtime_error("the measuring child failed");
    // Linux reports ru_maxrss in KiB.
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
  };
  // A forked child starts with the parent's memory, the 25 MiB string included. Subtracting the
  // peak of a child that does nothing leaves what the work added: 180 MiB against 60 would give
  // 120.
  return peak(aRun) - peak([] {});
}

void BM_BuildRawWith25MiBAttachmentVsBase64(benchmark::State& state) {
  try {
    TEngine& engine = Engine();
    auto mail = engine.Reply(true);
    // Read before the timing, so the Base64 side does no file access, while the build includes its
    // own.
    const std::string bytes = engine.AttachmentBytes();
    std::int64_t rawSize = 0;
    std::size_t encodedSize = 0;
    orvane::bench::TRatio ratio;
    for (auto _ : state) {
      ratio = orvane::bench::MeasurePairs(
          kPairs, 1, [&] { rawSize = BuildRawOnce(*mail); },
          [&] { encodedSize = vostra::Base64Encode(bytes).size(); });
      state.SetIterationTime(ratio.OursUs / 1e6);
    }
    // The time is in microseconds: 25 MiB in 250,000 of them make 100 MiB per second.
    state.counters["ours_MBps"] = kAttachmentBytes / kMiB / (ratio.OursUs / 1e6);
    state.counters["base64_MBps"] = kAttachmentBytes / kMiB / (ratio.AnchorUs / 1e6);
    state.counters["raw_MiB"] = rawSize / kMiB;
    state.counters["base64_MiB"] = encodedSize / kMiB;
    state.counters["ours_peak_MiB"] = ChildPeakMiB([&] { BuildRawOnce(*mail); });
    state.counters["base64_peak_MiB"] =
        ChildPeakMiB([&] { benchmark::DoNotOptimize(vostra::Base64Encode(bytes)); });
    state.SetBytesProcessed(static_cast<std::int64_t>(kAttachmentBytes));
    orvane::bench::Report(state, "BuildRaw 25 MiB attachment, Base64", ratio, 3.0);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}
BENCHMARK(BM_BuildRawWith25MiBAttachmentVsBase64)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_BuildRawWithoutAttachment(benchmark::State& state) {
  try {
    auto mail = Engine().Reply(false);
    std::int64_t rawSize = 0;
    for (auto _ : state) rawSize = BuildRawOnce(*mail);
    state.counters["raw_KiB"] = rawSize / 1024.0;
    // The rate is per iteration: the library multiplies the size by the number of iterations
    // before dividing by the time.
    state.counters["MBps"] = benchmark::Counter(static_cast<double>(rawSize) / kMiB,
                                                benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_MiB"] = ChildPeakMiB([&] { BuildRawOnce(*mail); });
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}
BENCHMARK(BM_BuildRawWithoutAttachment)->Unit(benchmark::kMillisecond);

}  // namespace
