#pragma once

#include <string>

#include "updater/core/DownloadState.h"

namespace tarsel {

// What the window shows for one snapshot of the download.
struct TProgressView {
  // Text1: copied and total sizes and the warning not to close the window.
  std::string Text1;
  // Text2: the percentage; empty while no total is known.
  std::string Text2;
  // The bar on a fixed scale; a maximum of 0 asks for a moving bar (no total known).
  int BarMaximum = 0;
  int BarPosition = 0;
};

inline constexpr int kBarScale = 10000;

TProgressView ProgressView(const TDownloadSnapshot& aSnapshot);

}  // namespace tarsel
