// DES-ECB of 10 MB through the byte form against OpenSSL's DES with the same
// padding, both writing the cipher text to a stream.
#include <benchmark/benchmark.h>
#include <openssl/des.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support/Ratio.h"
#include "framework/des/Des.h"

namespace {

// Encrypts one generated text with both implementations, timing them in pairs, and then checks
// that they agree. Each lambda writes to a fresh string stream and moves the result into a string
// outside it, so the outputs survive the timed runs and can be compared after the loop.
constexpr std::size_t kBytes = 10'000'000;
constexpr int kPairs = 6;
// Must hold at least eight characters: OpenSslEncryptToStream reads indexes 0 to 7.
constexpr const char* kKey = "k3y-8chr";

std::string Text() {
  std::string text(kBytes, '\0');
  // Steps through the alphabet by 31 mod 26 = 5, giving a, f, k, p and so on; all 26 letters
  // appear before the pattern repeats.
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + (i * 31) % 26);
  return text;
}

void OpenSslEncryptToStream(const std::string& aText, std::ostream& aStream) {
  DES_cblock key;
  for (int k = 0; k < 8; ++k) key[k] = static_cast<unsigned char>(kKey[k]);
  DES_key_schedule schedule;
  // The unchecked form takes the key bytes as they are, without testing parity or weak keys.
  DES_set_key_unchecked(&key, &schedule);
  // The fill is 1 to 8, never 0. Here 10,000,000 divides evenly by 8, so a whole block of eight
  // bytes with value 8 is added, making 10,000,008.
  std::size_t fill = 8 - aText.size() % 8;
  std::vector<unsigned char> plain(aText.begin(), aText.end());
  plain.insert(plain.end(), fill, static_cast<unsigned char>(fill));
  std::vector<unsigned char> cipher(plain.size());
  // In ECB each block is encrypted independently, so one call per eight bytes needs no state
  // beyond the schedule.
  for (std::size_t at = 0; at < plain.size(); at += 8)
    DES_ecb_encrypt(reinterpret_cast<const_DES_cblock*>(plain.data() + at),
                    reinterpret_cast<DES_cblock*>(cipher.data() + at), &schedule, DES_ENCRYPT);
  aStream.write(reinterpret_cast<const char*>(cipher.data()),
                static_cast<std::streamsize>(cipher.size()));
}

void BM_DesEcb10MbVsOpenSsl(benchmark::State& state) {
  const std::string text = Text();
  std::string oursOut, anchorOut;
  auto ours = [&] {
    std::ostringstream out;
    vostra::DesEncryptToStream(text, kKey, out);
    oursOut = std::move(out).str();
  };
  auto anchor = [&] {
    std::ostringstream out;
    OpenSslEncryptToStream(text, out);
    anchorOut = std::move(out).str();
  };
  orvane::bench::TRatio ratio;
  for (auto _ : state) {
    try {
      ratio = orvane::bench::MeasurePairs(kPairs, 1, ours, anchor);
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
      return;
    }
    // SetIterationTime takes seconds: 250,000 microseconds become 0.25.
    state.SetIterationTime(ratio.OursUs / 1e6);
  }
  // Each run overwrites its string, so this compares the last output of each side, outside the
  // timed part.
  if (oursOut != anchorOut) state.SkipWithError("the cipher texts differ");
  state.SetBytesProcessed(static_cast<std::int64_t>(kBytes));
  orvane::bench::Report(state, "DES-ECB 10 MB, byte form", ratio, 3.0);
}
BENCHMARK(BM_DesEcb10MbVsOpenSsl)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
