// PutStream and GetStream of a 1 MiB picture through the URL file cache
// against the same durable write (a new file, flushed to the disk, renamed
// over the old one) and a read of it with the C library.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>

#include "bench/support/Ratio.h"
#include "biz/cache/CacheManager.h"
#include "framework/util/StreamBytes.h"
#include "tests/support/biz/BizRoot.h"

namespace {

namespace fs = std::filesystem;

// Times batches of ten put-then-get rounds against ten rounds of plain file work on the same
// megabyte. One lambda drives the cache and the other calls PlainPutAndGet; MeasurePairs runs both
// and yields the ratio that is reported at the end. Either side signals a failed or short transfer
// by throwing, which ends the benchmark as skipped instead of reporting a time for incomplete
// work.
constexpr std::size_t kBytes = 1 << 20;
constexpr int kPairs = 20;
constexpr int kRuns = 10;

// The fixed seed gives the same bytes on every run; each byte is the low eight bits of one 32-bit
// draw.
std::string Picture() {
  std::string bytes(kBytes, '\0');
  std::mt19937 random(1);
  for (auto& b : bytes) b = static_cast<char>(random());
  return bytes;
}

void PlainPutAndGet(const fs::path& aFolder, const std::string& aBytes) {
  const fs::path temp = aFolder / "plain.tmp";
  const fs::path target = aFolder / "plain.jpg";
  // O_EXCL makes the open fail if plain.tmp still exists. The rename at the end of each write
  // takes that name away, so the next round can create it again.
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  // The || chain stops at the first failure and fixes the order: the data is flushed before the
  // rename makes it visible under the target name. A short write counts as a failure.
  if (fd < 0 || ::write(fd, aBytes.data(), aBytes.size()) != static_cast<ssize_t>(aBytes.size()) ||
      ::fsync(fd) != 0 || ::close(fd) != 0 || ::rename(temp.c_str(), target.c_str()) != 0)
    throw std::runtime_error("plain write failed");
  std::string read(aBytes.size(), '\0');
  std::FILE* file = std::fopen(target.c_str(), "rb");
  if (!file || std::fread(read.data(), 1, read.size(), file) != read.size())
    throw std::runtime_error("plain read failed");
  std::fclose(file);
  benchmark::DoNotOptimize(read);
}

void BM_UrlCachePutGetVsPlainFile(benchmark::State& state) {
  orvane::test::BizRoot root(std::nullopt, false);
  biz::TCacheManager cache;
  const std::string picture = Picture();
  const std::string url = "http://files.example/pictures/head.jpg";
  const fs::path plainFolder = root.TempHome() / "plain";
  // open() creates no directories, so the folder must exist before the first plain round.
  fs::create_directories(plainFolder);
  // PutStream always starts at the stream's beginning: one source serves all.
  std::stringstream source(picture);
  orvane::bench::TRatio ratio;
  for (auto _ : state) {
    try {
      ratio = orvane::bench::MeasurePairs(
          kPairs, kRuns,
          [&] {
            for (int i = 0; i < kRuns; ++i) {
              cache.PutStream(url, source);
              auto stream = cache.GetStream(url);
              if (!stream) throw std::runtime_error("not cached");
              auto bytes = vostra::ReadStreamBytes(stream->Obj(), 2 * kBytes);
              if (!bytes || bytes->size() != kBytes) throw std::runtime_error("cut short");
            }
          },
          [&] {
            for (int i = 0; i < kRuns; ++i) PlainPutAndGet(plainFolder, picture);
          });
    } catch (const std::exception& e) {
      // Returning here leaves the loop and passes over Report, since no valid ratio exists.
      state.SkipWithError(e.what());
      return;
    }
    state.SetIterationTime(ratio.OursUs / 1e6);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(2 * kBytes * kRuns));
  orvane::bench::Report(state, "URL cache put + get, 1 MiB", ratio, 1.5);
}
// One iteration is enough because MeasurePairs does the repeating itself; manual time makes the
// result come from SetIterationTime instead of the loop's clock.
BENCHMARK(BM_UrlCachePutGetVsPlainFile)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
