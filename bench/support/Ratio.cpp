/*
 * Times two callables in alternating order, reduces the pairs to medians and collects the reported
 * results in one process-wide list. The first report registers an exit handler that prints the
 * list as a table.
 */
#include "bench/support/Ratio.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace orvane::bench {

namespace {

using TClock = std::chrono::steady_clock;

struct TSummaryLine {
  std::string Name;
  TRatio Ratio;
  double Target;
};

// Report calls this before it registers PrintSummary. Exit work runs in reverse order, so the list
// is still alive when it is printed.
std::vector<TSummaryLine>& Summary() {
  static std::vector<TSummaryLine> lines;
  return lines;
}

void PrintSummary() {
  std::printf("\n%-40s %8s %8s %12s %12s\n", "measure", "ratio", "target", "ours (us)",
              "anchor (us)");
  for (const TSummaryLine& line : Summary())
    std::printf("%-40s %7.2fx %7.2fx %12.2f %12.2f  %s\n", line.Name.c_str(), line.Ratio.Ratio,
                line.Target, line.Ratio.OursUs, line.Ratio.AnchorUs,
                line.Ratio.Ratio <= line.Target ? "within" : "OVER");
}

// Works on a copy, so the caller's order stays. An even count averages the middle two: 1, 2, 4, 9
// gives 3. No values give 0.
double Median(std::vector<double> aValues) {
  std::sort(aValues.begin(), aValues.end());
  std::size_t n = aValues.size();
  if (n == 0) return 0;
  return n % 2 ? aValues[n / 2] : (aValues[n / 2 - 1] + aValues[n / 2]) / 2;
}

double TimeUs(const std::function<void()>& aRun) {
  auto start = TClock::now();
  aRun();
  return std::chrono::duration<double, std::micro>(TClock::now() - start).count();
}

}  // namespace

TRatio MeasurePairs(int aPairs, int aOperations, const std::function<void()>& aOurs,
                    const std::function<void()>& aAnchor) {
  std::vector<double> ratios, ours, anchors;
  // Runs aPairs + 1 rounds. With aPairs = 4, round 0 is dropped, rounds 1 and 3 time the anchor
  // first, 2 and 4 ours.
  for (int pair = 0; pair <= aPairs; ++pair) {
    double oursUs = 0, anchorUs = 0;
    if (pair % 2) {
      anchorUs = TimeUs(aAnchor);
      oursUs = TimeUs(aOurs);
    } else {
      oursUs = TimeUs(aOurs);
      anchorUs = TimeUs(aAnchor);
    }
    if (pair == 0) continue;  // warm-up
    // Taken within one pair, so a slow phase of the machine tends to hit both sides. The median of
    // these ratios need not equal the quotient of the two median times.
    ratios.push_back(oursUs / anchorUs);
    ours.push_back(oursUs / aOperations);
    anchors.push_back(anchorUs / aOperations);
  }
  return {Median(ratios), Median(ours), Median(anchors)};
}

void Report(benchmark::State& aState, std::string aName, const TRatio& aRatio, double aTarget) {
  aState.counters["ratio"] = aRatio.Ratio;
  aState.counters["target"] = aTarget;
  aState.counters["ours_us"] = aRatio.OursUs;
  aState.counters["anchor_us"] = aRatio.AnchorUs;
  // Printed after Google Benchmark's own report, when the program ends.
  if (Summary().empty()) std::atexit(PrintSummary);
  Summary().push_back({std::move(aName), aRatio, aTarget});
}

}  // namespace orvane::bench
