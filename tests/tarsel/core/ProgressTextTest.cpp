/*
 * Checks how a download snapshot becomes two lines of text and a bar position. The cases turn on
 * the total: known, beyond 32 bits, unknown (-1) or zero.
 */
#include <gtest/gtest.h>

#include "updater/core/ProgressText.h"
#include "updater/core/Texts.h"

namespace tarsel {
namespace {

TDownloadSnapshot Snapshot(TDownloadPhase aPhase, std::int64_t aReceived, std::int64_t aTotal) {
  TDownloadSnapshot s;
  s.Phase = aPhase;
  s.Received = aReceived;
  s.Total = aTotal;
  return s;
}

TEST(ProgressView, KnownTotalShowsSizesAndPercentage) {
  // 1572864 is 1.5 * 1048576 and half of 3145728, hence 1.50M, 50 % and half the bar.
  auto v = ProgressView(Snapshot(TDownloadPhase::Running, 1572864, 3145728));
  EXPECT_EQ(v.Text1, std::string("(已复制1.50M,共3.00M)") + texts::kDoNotClose);
  EXPECT_EQ(v.Text2, "已完成 50 %");
  EXPECT_EQ(v.BarMaximum, kBarScale);
  EXPECT_EQ(v.BarPosition, kBarScale / 2);
}

TEST(ProgressView, PercentageRoundsHalvesUp) {
  struct Case {
    std::int64_t Received;
    std::int64_t Total;
    const char* Text2;
  };
  // 1 of 8 is 12.5 and shows 13; 199 of 200 is 99.5 and shows 100, so 100 % can appear before the
  // last byte is in.
  const Case cases[] = {
      {1, 8, "已完成 13 %"},  {5, 8, "已完成 63 %"},
      {1, 200, "已完成 1 %"}, {199, 200, "已完成 100 %"},
      {1, 3, "已完成 33 %"},  {2, 3, "已完成 67 %"},
      {0, 8, "已完成 0 %"},   {1'000'000, 8'000'000, "已完成 13 %"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ProgressView(Snapshot(TDownloadPhase::Running, c.Received, c.Total)).Text2, c.Text2)
        << c.Received << " of " << c.Total;
}

TEST(ProgressView, TotalBeyond32Bits) {
  std::int64_t total = 6LL * 1024 * 1024 * 1024;
  // Dividing first is exact here: 6442450944 / 4 * 3 = 4831838208, which itself no longer fits in
  // 32 bits.
  auto v = ProgressView(Snapshot(TDownloadPhase::Running, total / 4 * 3, total));
  EXPECT_EQ(v.Text1, std::string("(已复制4.50G,共6.00G)") + texts::kDoNotClose);
  EXPECT_EQ(v.Text2, "已完成 75 %");
  EXPECT_EQ(v.BarPosition, kBarScale / 4 * 3);
}

TEST(ProgressView, UnknownTotalMovesTheBarWithoutPercentage) {
  auto v = ProgressView(Snapshot(TDownloadPhase::Running, 2048, -1));
  EXPECT_EQ(v.Text1, std::string("(已复制2K)") + texts::kDoNotClose);
  EXPECT_EQ(v.Text2, "");
  // A maximum of 0 stands for a bar that moves without a position.
  EXPECT_EQ(v.BarMaximum, 0);

  // A default snapshot has no known total either.
  auto waiting = ProgressView(TDownloadSnapshot{});
  EXPECT_EQ(waiting.Text1, std::string("(已复制0B)") + texts::kDoNotClose);
  EXPECT_EQ(waiting.BarMaximum, 0);

  // Once finished the bar stops moving.
  EXPECT_EQ(ProgressView(Snapshot(TDownloadPhase::Failed, 2048, -1)).BarMaximum, kBarScale);
  auto done = ProgressView(Snapshot(TDownloadPhase::Done, 2048, -1));
  EXPECT_EQ(done.BarPosition, kBarScale);
}

TEST(ProgressView, EmptyFileIsComplete) {
  // Zero of zero must not end in a division; it counts as complete even while the phase is
  // Running.
  auto v = ProgressView(Snapshot(TDownloadPhase::Running, 0, 0));
  EXPECT_EQ(v.Text2, "已完成 100 %");
  EXPECT_EQ(v.BarPosition, kBarScale);
}

}  // namespace
}  // namespace tarsel
