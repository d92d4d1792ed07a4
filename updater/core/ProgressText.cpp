#include "updater/core/ProgressText.h"

#include <fmt/printf.h>

#include "updater/core/ByteSize.h"
#include "updater/core/Texts.h"

namespace tarsel {

namespace {

// The whole percentage done with halves rounded up, like the byte sizes
// (printf alone would turn 12.5 into the even 12); in integers, so that no
// half depends on floating-point error.
std::int64_t RoundedPercent(const TDownloadSnapshot& aSnapshot) {
  if (aSnapshot.Total <= 0 || aSnapshot.Received >= aSnapshot.Total) return 100;
  return (aSnapshot.Received * 200 + aSnapshot.Total) / (aSnapshot.Total * 2);
}

}  // namespace

TProgressView ProgressView(const TDownloadSnapshot& aSnapshot) {
  TProgressView v;
  bool knownTotal = aSnapshot.Total >= 0;
  v.Text1 = std::string(texts::kCopiedPrefix) + FormatByteSize(aSnapshot.Received);
  if (knownTotal) v.Text1 += texts::kTotalPrefix + FormatByteSize(aSnapshot.Total);
  v.Text1 += std::string(texts::kCopiedSuffix) + texts::kDoNotClose;
  if (aSnapshot.Phase == TDownloadPhase::Done) {
    v.BarMaximum = v.BarPosition = kBarScale;
  } else if (knownTotal) {
    double fraction = aSnapshot.Total == 0 ? 1.0
                                           : static_cast<double>(aSnapshot.Received) /
                                                 static_cast<double>(aSnapshot.Total);
    if (fraction > 1.0) fraction = 1.0;
    v.BarMaximum = kBarScale;
    v.BarPosition = static_cast<int>(fraction * kBarScale);
    v.Text2 =
        fmt::sprintf(texts::kDonePercentFormat, static_cast<double>(RoundedPercent(aSnapshot))) +
        texts::kPercentSign;
  } else if (aSnapshot.Finished()) {
    // The bar stops moving once nothing more will arrive.
    v.BarMaximum = kBarScale;
  }
  return v;
}

}  // namespace tarsel
