#include "updater/core/ProgressText.h"

#include <fmt/printf.h>

#include "updater/core/ByteSize.h"
#include "updater/core/Texts.h"

namespace tarsel {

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
    v.Text2 = fmt::sprintf(texts::kDonePercentFormat, fraction * 100.0) + texts::kPercentSign;
  } else if (aSnapshot.Finished()) {
    // The bar stops moving once nothing more will arrive.
    v.BarMaximum = kBarScale;
  }
  return v;
}

}  // namespace tarsel
