#pragma once

// Side-by-side measures: each benchmark times this project's code against an
// anchor (the plain library call it stands on) in the same program, in
// alternating pairs, and reports how many times slower ours is. Times vary
// from machine to machine; the ratio is what is compared with the target.

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

namespace orvane::bench {

struct TRatio {
  double Ratio = 0;   // median over the pairs of ours / anchor
  double OursUs = 0;  // median time of one operation, microseconds
  double AnchorUs = 0;
};

// Runs aOurs and aAnchor aPairs times each, alternating which goes first;
// each run performs aOperations operations. The first pair warms up and is
// not counted.
TRatio MeasurePairs(int aPairs, int aOperations, const std::function<void()>& aOurs,
                    const std::function<void()>& aAnchor);

// Reports aRatio on aState (counters "ratio", "target", "ours_us",
// "anchor_us"; the benchmark's own time is ours) and keeps it under aName for
// the summary printed when the program ends: one line per measure with its
// ratio, its target and whether it stayed within it.
void Report(benchmark::State& aState, std::string aName, const TRatio& aRatio, double aTarget);

}  // namespace orvane::bench
