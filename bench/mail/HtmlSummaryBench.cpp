// MailSummaryOfHtml, the summary a received cloud mail gets from its body,
// on bodies that nest without end, against a flat body of the same size:
// 40,000 optgroup and option pairs closed by 40,000 end tags of nothing
// (past the nesting bound: the text is left as it is, its summary empty),
// and the costliest text of its size that is still parsed: 1,020 open
// elements, then end tags of nothing, which the parser looks for down
// through every open element, each with as much text as the work allowed
// for one such search asks.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/Ratio.h"
#include "inquiry/mail/HtmlNesting.h"
#include "inquiry/mail/MailSummary.h"

using namespace inquiry;

namespace {

constexpr int kPairs = 6;
constexpr double kTarget = 5.0;

std::string Repeat(const std::string& aPiece, std::size_t aCount) {
  std::string text;
  for (std::size_t i = 0; i < aCount; ++i) text += aPiece;
  return text;
}

// Paragraphs of words, as long as aSize.
std::string FlatBody(std::size_t aSize) {
  std::string html = "<html><body>";
  const std::string paragraph =
      "<p>The price of <b>stainless steel valves</b> is quoted per unit, delivery within thirty "
      "days.</p>\n";
  while (html.size() + paragraph.size() < aSize) html += paragraph;
  return html + "</body></html>";
}

void Measure(benchmark::State& aState, const std::string& aDeep, const char* aName) {
  const std::string flat = FlatBody(aDeep.size());
  orvane::bench::TRatio ratio;
  std::string deepSummary;
  std::string flatSummary;
  for (auto _ : aState) {
    ratio = orvane::bench::MeasurePairs(
        kPairs, 1, [&] { deepSummary = MailSummaryOfHtml(aDeep); },
        [&] { flatSummary = MailSummaryOfHtml(flat); });
    aState.SetIterationTime(ratio.OursUs / 1e6);
  }
  aState.counters["KiB"] = aDeep.size() / 1024.0;
  aState.counters["parsed"] = HtmlOpenElementsWithinBound(aDeep) ? 1 : 0;
  benchmark::DoNotOptimize(flatSummary);
  orvane::bench::Report(aState, aName, ratio, kTarget);
}

void BM_SummaryOfNestedOptgroupsVsFlat(benchmark::State& state) {
  Measure(state, "<html><body>" + Repeat("<optgroup><option>", 40'000) + Repeat("</x>", 40'000),
          "summary nested optgroups, flat HTML");
}
BENCHMARK(BM_SummaryOfNestedOptgroupsVsFlat)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_SummaryAtTheBoundVsFlat(benchmark::State& state) {
  Measure(state,
          "<html><body>" + Repeat("<span>", kMaxHtmlOpenElements - 4) +
              Repeat("</x>words of text of the buyer's mail", 20'000),
          "summary 1,020 deep, flat HTML");
}
BENCHMARK(BM_SummaryAtTheBoundVsFlat)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
