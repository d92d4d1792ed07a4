// The product rule library against reads of the same rows on the sqlite3 C
// API with statements prepared once: GetRule of the largest rule of the
// sample library and of a generated rule of 200 property rules,
// GetPropertyRule when the rule it belongs to was the last one built (the
// memo) and when it was not, and SearchRulePath through 50 rules of one
// platform kind. VerifyProduct over a rule of 30 texts with patterns runs
// against the same patterns matched with PCRE2 directly, and those matches
// with the framework's match and depth limits against the same without.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <benchmark/benchmark.h>
#include <pcre2.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/support/Ratio.h"
#include "biz/BusinessManager.h"
#include "biz/product/Product.h"
#include "biz/product/ProductManager.h"
#include "biz/realplatform/RealPlatformManager.h"
#include "biz/rule/ProductRuleLibraryManager.h"
#include "biz/typ/ResType.h"
#include "framework/typ/ResPath.h"
#include "framework/util/Regex.h"
#include "tests/support/biz/BizRoot.h"

namespace {

namespace fs = std::filesystem;
using vostra::IResPath;
using vostra::MakeRef;
using vostra::Ref;
using vostra::TResId;

constexpr int kPairs = 20;
constexpr const char* kKind = "1";
constexpr const char* kBigRule = "BENCH-200";
constexpr const char* kOtherBigRule = "BENCH-200B";
constexpr const char* kPatternRule = "BENCH-PATTERNS";
// MixedRow repeats every ten rows, so a rule of 200 holds 20 of each kind.
constexpr int kBigRuleSize = 200;
// Five rounds through the six entries of kPatterns.
constexpr int kPatternRuleSize = 30;
constexpr int kKindRules = 50;
constexpr int kClassIdsPerRule = 10;

// Owns one connection. A TStatement made on it has to be destroyed first, since sqlite3_close
// refuses while statements are left.
struct TSqlite {
  sqlite3* Db = nullptr;
  explicit TSqlite(const fs::path& aFile, int aFlags) {
    if (sqlite3_open_v2(aFile.c_str(), &Db, aFlags, nullptr) != SQLITE_OK)
      throw std::runtime_error("cannot open " + aFile.string());
  }
  ~TSqlite() { sqlite3_close(Db); }
  void Exec(const char* aSql) const {
    if (sqlite3_exec(Db, aSql, nullptr, nullptr, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(Db));
  }
};

// Owns one prepared statement. Copies are deleted because two owners would finalize the same
// statement twice.
class TStatement {
 public:
  TStatement(sqlite3* aDb, const char* aSql) {
    if (sqlite3_prepare_v2(aDb, aSql, -1, &FStmt, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(aDb));
  }
  ~TStatement() { sqlite3_finalize(FStmt); }
  TStatement(const TStatement&) = delete;
  TStatement& operator=(const TStatement&) = delete;

  // Parameters count from 1. The length is passed along, so the view needs no terminating zero,
  // and SQLite copies the text, so temporaries may be bound. Returning the statement lets calls be
  // chained.
  TStatement& Bind(int aIndex, std::string_view aText) {
    sqlite3_bind_text(FStmt, aIndex, aText.data(), static_cast<int>(aText.size()),
                      SQLITE_TRANSIENT);
    return *this;
  }
  TStatement& Bind(int aIndex, double aValue) {
    sqlite3_bind_double(FStmt, aIndex, aValue);
    return *this;
  }
  // A plain int would be ambiguous between this overload and the one for double, which is why
  // callers write std::int64_t{i}.
  TStatement& Bind(int aIndex, std::int64_t aValue) {
    sqlite3_bind_int64(FStmt, aIndex, aValue);
    return *this;
  }
  // True when a row is ready, false at the end. Anything else throws, so a failed insert cannot
  // leave a rule short without notice.
  bool Step() {
    const int rc = sqlite3_step(FStmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
      throw std::runtime_error(sqlite3_errmsg(sqlite3_db_handle(FStmt)));
    return rc == SQLITE_ROW;
  }
  // sqlite3_reset alone keeps the old values. Clearing them makes a parameter that is not bound
  // again null, not a left-over of the previous row.
  void Reset() {
    sqlite3_reset(FStmt);
    sqlite3_clear_bindings(FStmt);
  }
  void Run() {
    Step();
    Reset();
  }
  // Valid only after Step returned true. A null column becomes an empty string. The byte count is
  // asked for after the text, so it is the length of the UTF-8 form just fetched.
  std::string Text(int aColumn) const {
    const auto* text = sqlite3_column_text(FStmt, aColumn);
    return text ? std::string(reinterpret_cast<const char*>(text),
                              static_cast<std::size_t>(sqlite3_column_bytes(FStmt, aColumn)))
                : std::string();
  }
  int Columns() const { return sqlite3_column_count(FStmt); }

 private:
  sqlite3_stmt* FStmt = nullptr;
};

// One PropertyRule row as the generator writes it.
struct TPropertyRow {
  std::string Type = "String";
  std::string Style = "Normal";
  bool MustInput = false;
  int Length = 0;
  std::string Regex;
  std::string ListContent;
  std::string CaptionListContent;
  double MinNum = 0;
  double MaxNum = 0;
  int Decimal = 0;
};

// Patterns and values that match them, as a product's fields would have.
struct TPattern {
  // Regex goes into the generated rules and Value into the product. Both are picked by the same
  // index, so each value meets the pattern it was written for.
  const char* Regex;
  const char* Value;
};
constexpr std::array<TPattern, 6> kPatterns{{
    {R"(^[A-Z]{2}-[0-9]{3,6}$)", "DL-12345"},
    {R"(^[\w.+-]+@[\w-]+\.[\w.]+$)", "sales@lamp-maker.example"},
    {R"(^https?://[^\s/]+(/\S*)?$)", "http://shop.example/goods/P100001"},
    {R"(^\d{6,10}$)", "8517120000"},
    {R"(^[\p{Han}A-Za-z0-9 ]{1,40}$)", "LED 台灯 DL12"},
    {R"(^(red|green|blue|white|black)(,(red|green|blue|white|black))*$)", "white,black"},
}};

// Each line ends in CR LF, the last one too: Lines("C0-", 10) gives C0-0 to C0-9.
std::string Lines(const char* aPrefix, int aCount) {
  std::string text;
  for (int i = 0; i < aCount; ++i) text += aPrefix + std::to_string(i) + "\r\n";
  return text;
}

// A mix of every kind of property rule, as a large rule of a platform has.
TPropertyRow MixedRow(int aIndex) {
  TPropertyRow row;
  switch (aIndex % 10) {
    // Row 0 of each ten is a required text. It falls through so that it gets the same length of
    // 128 as rows 1 and 2.
    case 0: row.MustInput = true; [[fallthrough]];
    case 1:
    case 2: row.Length = 128; break;
    case 3:
      // Dividing by ten first lets the pattern rows 3, 13, 23 and so on take patterns 0, 1, 2 in
      // turn. The plain index modulo 6 would give 3, 1, 5, 3, 1, 5 and leave half of the patterns
      // out.
      row.Regex = kPatterns[static_cast<std::size_t>(aIndex / 10) % kPatterns.size()].Regex;
      break;
    case 4:
      row.Type = "Currency";
      row.Decimal = 2;
      row.MaxNum = 99999.99;
      break;
    case 5: row.Type = "DateTime"; break;
    case 6:
      row.Type = "ImageList";
      row.MinNum = 1;
      row.MaxNum = 8;
      break;
    case 7: row.Type = "List"; break;
    case 8:
      row.Type = "ComboList";
      row.ListContent = Lines("value ", 12);
      row.CaptionListContent = Lines("选项 ", 12);
      break;
    case 9:
      row.Style = "ProductModel";
      row.Length = 32;
      break;
  }
  return row;
}

// The copy of the sample library that the data manager opens, with the
// generated rules added.
class TBenchLibrary {
 public:
  explicit TBenchLibrary(const fs::path& aFile) : FDb(aFile, SQLITE_OPEN_READWRITE) {
    // Must come before the rules are added, or one of the generated rules of 200 could be found as
    // the largest of the sample library.
    LargestSampleRule = FindLargestRule();
    // One transaction for all 53 rules and their 580 property rows, in place of a commit for each
    // insert.
    FDb.Exec("begin");
    AddRule(kBigRule, 100, {}, kBigRuleSize, &MixedRow);
    AddRule(kOtherBigRule, 101, {}, kBigRuleSize, &MixedRow);
    // Row i takes pattern i modulo 6, the same choice that TPlainPatterns::AllMatch and the
    // product in the VerifyProduct benchmark make. All three must change together.
    AddRule(kPatternRule, 102, {}, kPatternRuleSize, [](int aIndex) {
      TPropertyRow row;
      row.MustInput = true;
      row.Length = 64;
      row.Regex = kPatterns[static_cast<std::size_t>(aIndex) % kPatterns.size()].Regex;
      return row;
    });
    // The creation dates rise from 200 to 249, so in date order rule 49 comes last of these. Rule
    // i serves the classes Ci-0 to Ci-9 and has three property rows, which MixedRow makes plain
    // texts.
    for (int i = 0; i < kKindRules; ++i)
      AddRule("BENCH-KIND-" + std::to_string(i), 200 + i,
              Lines(("C" + std::to_string(i) + "-").c_str(), kClassIdsPerRule), 3, &MixedRow);
    FDb.Exec("commit");
  }

  // The rule of the sample library with the most property rules; nullopt
  // when it holds none.
  std::optional<std::string> LargestSampleRule;

 private:
  // Property rows whose rule does not exist are not counted. Between rules of equal size the
  // smallest id wins, so repeated runs pick the same rule.
  std::optional<std::string> FindLargestRule() {
    TStatement query(FDb.Db,
                     "select [RuleId] from [PropertyRule] where [RuleId] in "
                     "(select [Id] from [ProductRule]) group by [RuleId] order by count(*) desc, "
                     "[RuleId] limit 1");
    if (!query.Step()) return std::nullopt;
    return query.Text(0);
  }

  template <class F>
  void AddRule(const std::string& aId, std::int64_t aCreateDate, const std::string& aClassIds,
               int aSize, F&& aRowAt) {
    // Parameter 2 fills both dates. The name rule is p0, the Iid the first property row gets
    // below, so a rule needs at least one row.
    TStatement rule(FDb.Db,
                    "insert into [ProductRule] ([Id], [CreateDate], [SaveDate], [Code], "
                    "[ClassIds], [Name], [NameRuleId]) values (?1, ?2, ?2, ?3, ?4, ?5, 'p0')");
    rule.Bind(1, aId).Bind(2, aCreateDate).Bind(3, kKind).Bind(4, aClassIds).Bind(5, "规则 " + aId);
    rule.Run();
    // Prepared once per rule and run for every row. Run resets it each time, so the next row can
    // be bound.
    TStatement property(
        FDb.Db,
        "insert into [PropertyRule] ([Id], [Order], [Iid], [RuleId], [Type], [Style], "
        "[AssociationRuleId], [VerifyNeed], [EditNeed], [Caption], [Hint], [InputHint], [Length], "
        "[MustInput], [LineNumber], [Regex], [CanEdit], [ListContent], [CaptionListContent], "
        "[MinNum], [MaxNum], [Decimal]) values (?1, ?2, ?3, ?4, ?5, ?6, '', 1, 1, ?7, ?8, ?9, "
        "?10, ?11, 1, ?12, 0, ?13, ?14, ?15, ?16, ?17)");
    for (int i = 0; i < aSize; ++i) {
      const TPropertyRow row = aRowAt(i);
      // Iids repeat from rule to rule, as each starts at p0. The row's primary id therefore puts
      // the rule in front, as in BENCH-200/p0.
      const std::string iid = "p" + std::to_string(i);
      property.Bind(1, aId + "/" + iid)
          .Bind(2, std::int64_t{i})
          .Bind(3, iid)
          .Bind(4, aId)
          .Bind(5, row.Type)
          .Bind(6, row.Style)
          .Bind(7, "属性 " + iid)
          .Bind(8, "The value of " + iid + " as the platform shows it")
          .Bind(9, "Enter " + iid)
          .Bind(10, std::int64_t{row.Length})
          .Bind(11, std::int64_t{row.MustInput})
          .Bind(12, row.Regex)
          .Bind(13, row.ListContent)
          .Bind(14, row.CaptionListContent)
          .Bind(15, row.MinNum)
          .Bind(16, row.MaxNum)
          .Bind(17, std::int64_t{row.Decimal});
      property.Run();
    }
  }

  TSqlite FDb;
};

// Changes A to Z only and leaves other bytes as they are, so the bytes of multi-byte UTF-8
// characters are never altered.
char AsciiLower(char aChar) {
  return aChar >= 'A' && aChar <= 'Z' ? static_cast<char>(aChar + ('a' - 'A')) : aChar;
}

// The plain reads: a rule's row and its property rows, one property row,
// the rules of a kind with their class ids.
class TPlainReads {
 public:
  explicit TPlainReads(const fs::path& aFile)
      : FDb(aFile, SQLITE_OPEN_READONLY),
        FRule(FDb.Db, "select * from [ProductRule] where [Id] = ?1"),
        FProperties(FDb.Db,
                    "select * from [PropertyRule] where [RuleId] = ?1 order by [Order], [Id]"),
        FProperty(FDb.Db, "select * from [PropertyRule] where [RuleId] = ?1 and [Iid] = ?2"),
        FKind(FDb.Db,
              "select [Id], [ClassIds] from [ProductRule] where [Code] = ?1 "
              "order by [CreateDate], [Id]") {}

  // Every column of every row as text; the number of property rows.
  int ReadRule(const std::string& aId) {
    // Reads the rule's row first and throws when there is none, so a wrong id cannot pass as a
    // quick read of nothing.
    FRule.Bind(1, aId);
    if (!FRule.Step()) throw std::runtime_error("no rule " + aId);
    Keep(FRule);
    // Only one step was taken, so the query is still open. The reset ends it and frees the
    // statement for the next call.
    FRule.Reset();
    FProperties.Bind(1, aId);
    int count = 0;
    // Counts the rows while keeping them, so the result is 200 for BENCH-200. MeasureGetRule
    // compares it with the size of the built rule.
    for (; FProperties.Step(); ++count) Keep(FProperties);
    FProperties.Reset();
    return count;
  }

  void ReadProperty(const std::string& aRuleId, const std::string& aIid) {
    FProperty.Bind(1, aRuleId).Bind(2, aIid);
    if (!FProperty.Step()) throw std::runtime_error("no property " + aIid);
    Keep(FProperty);
    FProperty.Reset();
  }

  // The first rule of the kind whose class-id lines hold aClassId.
  std::string SearchRule(const std::string& aKind, const std::string& aClassId) {
    // Rules come in order of creation, then of id, so the earliest one that names the class wins.
    // The result is empty when none does.
    FKind.Bind(1, aKind);
    std::string found;
    while (found.empty() && FKind.Step()) {
      const std::string classIds = FKind.Text(1);
      std::size_t start = 0;
      while (start < classIds.size()) {
        // A line ends at CR or at LF, so CR LF gives an empty line in between. For "C0-0\r\nC0-1"
        // the ends found are 4, 5 and 10. The empty line matches no class id that has text.
        std::size_t end = classIds.find_first_of("\r\n", start);
        if (end == std::string::npos) end = classIds.size();
        const std::string_view line(classIds.data() + start, end - start);
        // Given both ends of both ranges, std::equal compares the lengths too, so C4-1 does not
        // match C4-10.
        if (std::equal(line.begin(), line.end(), aClassId.begin(), aClassId.end(),
                       [](char a, char b) { return AsciiLower(a) == AsciiLower(b); })) {
          found = FKind.Text(0);
          // Leaves the inner loop only. The outer one then stops before another step, because
          // found is no longer empty.
          break;
        }
        start = end + 1;
      }
    }
    FKind.Reset();
    return found;
  }

 private:
  // Copies each column out, as code that uses the row would have to. The vector is a member so
  // that its storage is reused from row to row.
  void Keep(const TStatement& aRow) {
    FRow.clear();
    for (int i = 0; i < aRow.Columns(); ++i) FRow.push_back(aRow.Text(i));
    benchmark::DoNotOptimize(FRow);
  }

  // Must stay the first member: the statements below are prepared on this connection, and members
  // are destroyed in reverse order, so they are finalized before it closes.
  TSqlite FDb;
  TStatement FRule;
  TStatement FProperties;
  TStatement FProperty;
  TStatement FKind;
  std::vector<std::string> FRow;
};

// The business root on a copy of the sample library with the generated
// rules.
class TRuleBench {
 public:
  // The order matters: the library file is put in place and extended before FRoot.Start, so that
  // the managers find the finished file. The plain reader opens the same file last.
  TRuleBench() : FRoot(std::nullopt, false) {
    fs::create_directories(FRoot.DataFolder());
    fs::permissions(FRoot.DataFolder(), fs::perms::owner_all, fs::perm_options::replace);
    fs::copy_file(ORVANE_BENCH_PROFILES_LIBRARY, LibraryFile());
    // The TBenchLibrary is a temporary. It ends with this statement and closes its writing
    // connection before the root starts.
    FLargestSampleRule = TBenchLibrary(LibraryFile()).LargestSampleRule;
    FRoot.Start();
    Plain = std::make_unique<TPlainReads>(LibraryFile());
  }

  static biz::TProductRuleLibraryManager& Rules() { return *biz::BizProductRuleLibraryManager(); }
  static IResPath RulePath(const std::string& aId) {
    return Rules().FolderPath()->Append(MakeRef<TResId>(biz::ResType_ProductRule, aId));
  }
  // The path of a property is its rule's path plus the Iid, so one path tells GetPropertyRule both
  // which rule and which property is meant.
  static IResPath PropertyPath(const std::string& aRuleId, const std::string& aIid) {
    return RulePath(aRuleId)->Append(MakeRef<TResId>(biz::ResType_ProductPropertyRule, aIid));
  }
  const std::optional<std::string>& LargestSampleRule() const { return FLargestSampleRule; }

  std::unique_ptr<TPlainReads> Plain;

 private:
  fs::path LibraryFile() const { return FRoot.DataFolder() / "AppProfilesLibrary.Prof"; }

  orvane::test::BizRoot FRoot;
  std::optional<std::string> FLargestSampleRule;
};

// Times aOurs against aAnchor, each aOperations times per run, and reports
// under aName.
template <class Ours, class Anchor>
void Measure(benchmark::State& aState, const std::string& aName, double aTarget, int aOperations,
             Ours&& aOurs, Anchor&& aAnchor) {
  orvane::bench::TRatio ratio;
  for (auto _ : aState) {
    try {
      ratio = orvane::bench::MeasurePairs(
          kPairs, aOperations,
          [&] {
            // The index runs from 0 to aOperations - 1 in every run, and both sides see the same
            // sequence. Callers use it to pick their data, so aOperations must not exceed what
            // they hold.
            for (int i = 0; i < aOperations; ++i) aOurs(i);
          },
          [&] {
            for (int i = 0; i < aOperations; ++i) aAnchor(i);
          });
    } catch (const std::exception& e) {
      // An exception from either side ends the benchmark with its message, and no ratio is
      // reported.
      aState.SkipWithError(e.what());
      return;
    }
    // Scaled to one run: with 10 operations an OursUs of 300 gives 0.003 s.
    aState.SetIterationTime(ratio.OursUs * aOperations / 1e6);
  }
  orvane::bench::Report(aState, aName, ratio, aTarget);
}

void MeasureGetRule(benchmark::State& aState, const std::string& aName, TRuleBench& aBench,
                    const std::string& aRuleId) {
  const IResPath path = TRuleBench::RulePath(aRuleId);
  Ref<biz::IProductRule> rule = TRuleBench::Rules().GetRule(path);
  // Compares the number of property rules built with the number of rows in the file. A rule built
  // only in part would be measured too cheap.
  if (!rule || rule->OProductRule()->Count() != aBench.Plain->ReadRule(aRuleId)) {
    aState.SkipWithError("the rule was not built whole");
    return;
  }
  Measure(
      aState, aName, 2.0, 10,
      [&](int) {
        if (!TRuleBench::Rules().GetRule(path)) throw std::runtime_error("no rule");
      },
      [&](int) { aBench.Plain->ReadRule(aRuleId); });
}

void BM_GetRuleOfTheLargestSampleRuleVsPlainRows(benchmark::State& state) {
  // Builds its own root and its own copy of the library, so no benchmark here depends on another
  // having run before.
  TRuleBench bench;
  if (!bench.LargestSampleRule()) {
    state.SkipWithError("the sample library holds no product rule");
    return;
  }
  MeasureGetRule(state, "GetRule, largest sample rule", bench, *bench.LargestSampleRule());
}
BENCHMARK(BM_GetRuleOfTheLargestSampleRuleVsPlainRows)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_GetRuleOf200PropertyRulesVsPlainRows(benchmark::State& state) {
  TRuleBench bench;
  MeasureGetRule(state, "GetRule, 200 property rules", bench, kBigRule);
}
BENCHMARK(BM_GetRuleOf200PropertyRulesVsPlainRows)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// Every look-up names a property of the rule built last.
void BM_GetPropertyRuleMemoHitVsPlainRow(benchmark::State& state) {
  TRuleBench bench;
  std::vector<IResPath> paths;
  std::vector<std::string> iids;
  // Takes p0, p7 and so on up to p196, which is 29 look-ups. Since 7 and 10 share no factor, they
  // touch every kind of row that MixedRow makes.
  for (int i = 0; i < kBigRuleSize; i += 7) {
    iids.push_back("p" + std::to_string(i));
    paths.push_back(TRuleBench::PropertyPath(kBigRule, iids.back()));
  }
  // Also builds BENCH-200 before the clock runs, so the first timed look-up already finds it as
  // the last rule built.
  if (!TRuleBench::Rules().GetPropertyRule(paths.front())) {
    state.SkipWithError("no property rule");
    return;
  }
  const int count = static_cast<int>(paths.size());
  Measure(
      state, "GetPropertyRule, memo hit", 1.0, count,
      [&](int i) {
        if (!TRuleBench::Rules().GetPropertyRule(paths[static_cast<std::size_t>(i)]))
          throw std::runtime_error("no property rule");
      },
      [&](int i) { bench.Plain->ReadProperty(kBigRule, iids[static_cast<std::size_t>(i)]); });
}
BENCHMARK(BM_GetPropertyRuleMemoHitVsPlainRow)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// Look-ups alternate between two rules of 200, so each builds its rule.
void BM_GetPropertyRuleMemoMissedVsPlainRows(benchmark::State& state) {
  TRuleBench bench;
  const std::array<const char*, 2> rules{kBigRule, kOtherBigRule};
  const std::array<IResPath, 2> paths{TRuleBench::PropertyPath(kBigRule, "p42"),
                                      TRuleBench::PropertyPath(kOtherBigRule, "p42")};
  Measure(
      state, "GetPropertyRule, memo missed", 2.0, 10,
      [&](int i) {
        // The ten look-ups of a run end on the second rule and the next run starts with the first,
        // so the same rule is never asked for twice in a row, even across runs. An odd count would
        // break this.
        if (!TRuleBench::Rules().GetPropertyRule(paths[static_cast<std::size_t>(i % 2)]))
          throw std::runtime_error("no property rule");
      },
      [&](int i) { bench.Plain->ReadRule(rules[static_cast<std::size_t>(i % 2)]); });
}
BENCHMARK(BM_GetPropertyRuleMemoMissedVsPlainRows)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The class asked for, in another letter case, is served by the last of the
// kind's 50 rules.
void BM_SearchRulePathVsPlainQuery(benchmark::State& state) {
  TRuleBench bench;
  const IResPath kind = biz::BizRealPlatformManager()->FolderPath()->Append(
      MakeRef<TResId>(biz::ResType_RealPlatform, kKind));
  // This gives c49-9, while the library holds C49-9 under BENCH-KIND-49. Both sides therefore have
  // to ignore letter case to find it.
  const std::string classId =
      "c" + std::to_string(kKindRules - 1) + "-" + std::to_string(kClassIdsPerRule - 1);
  const std::string expected = "BENCH-KIND-" + std::to_string(kKindRules - 1);
  IResPath found = TRuleBench::Rules().SearchRulePath(kind, classId);
  // Both sides must name the expected rule before anything is timed. Otherwise one could stop
  // early at a wrong rule and seem fast.
  if (!found || found->Last()->Id() != expected ||
      bench.Plain->SearchRule(kKind, classId) != expected) {
    state.SkipWithError("the rule of the class was not found");
    return;
  }
  Measure(
      state, "SearchRulePath, 50 rules", 3.0, 10,
      [&](int) {
        if (!TRuleBench::Rules().SearchRulePath(kind, classId))
          throw std::runtime_error("not found");
      },
      [&](int) {
        if (bench.Plain->SearchRule(kKind, classId).empty()) throw std::runtime_error("not found");
      });
}
BENCHMARK(BM_SearchRulePathVsPlainQuery)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// PCRE2 codes compiled once, with one match block for all.
class TPlainPatterns {
 public:
  TPlainPatterns() {
    for (const TPattern& pattern : kPatterns) {
      int error = 0;
      PCRE2_SIZE offset = 0;
      // With PCRE2_UTF the patterns work on characters and not on bytes, which the value with
      // Chinese text needs. PCRE2_UCP makes \w and \d follow Unicode properties.
      pcre2_code* code =
          pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.Regex), PCRE2_ZERO_TERMINATED,
                        PCRE2_UTF | PCRE2_UCP, &error, &offset, nullptr);
      if (!code) throw std::runtime_error("pattern does not compile");
      FCodes.push_back(code);
    }
    // Four pairs hold the whole match and three groups, the most that any of the patterns has: the
    // list of colours. One block serves all matches, so an object of this class is for one thread
    // at a time.
    FMatch = pcre2_match_data_create(4, nullptr);
  }
  ~TPlainPatterns() {
    pcre2_match_data_free(FMatch);
    for (pcre2_code* code : FCodes) pcre2_code_free(code);
  }
  TPlainPatterns(const TPlainPatterns&) = delete;
  TPlainPatterns& operator=(const TPlainPatterns&) = delete;

  // The values of the pattern rule's properties, each against its pattern;
  // with aContext its limits hold.
  bool AllMatch(pcre2_match_context* aContext = nullptr) {
    for (int i = 0; i < kPatternRuleSize; ++i) {
      const std::size_t at = static_cast<std::size_t>(i) % kPatterns.size();
      const char* value = kPatterns[at].Value;
      // pcre2_match gives a negative number both for no match and for an error such as a limit
      // reached, so either one makes the result false.
      if (pcre2_match(FCodes[at], reinterpret_cast<PCRE2_SPTR>(value), PCRE2_ZERO_TERMINATED, 0, 0,
                      FMatch, aContext) < 0)
        return false;
    }
    return true;
  }

 private:
  std::vector<pcre2_code*> FCodes;
  pcre2_match_data* FMatch = nullptr;
};

void BM_VerifyProductOverPatternsVsPcre2(benchmark::State& state) {
  TRuleBench bench;
  // Built once, outside the timed part, so that only the verification is measured and not the
  // reading of the rule.
  Ref<biz::IProductRule> rule = TRuleBench::Rules().GetRule(TRuleBench::RulePath(kPatternRule));
  auto product = MakeRef<biz::TProduct>();
  // The names p0 to p29 are the Iids that AddRule gave to the rows of the pattern rule, so each
  // value is checked by the row of the same number.
  for (int i = 0; i < kPatternRuleSize; ++i)
    product->Propertys.AddOrSetValue(
        "p" + std::to_string(i), kPatterns[static_cast<std::size_t>(i) % kPatterns.size()].Value);
  TPlainPatterns plain;
  // Starts out not empty, so the check below passes only if VerifyProduct really ran and cleared
  // it.
  std::string failed = "?";
  if (rule) biz::BizProductManager()->VerifyProduct(product, rule, failed);
  if (!rule || !failed.empty() || !plain.AllMatch()) {
    state.SkipWithError("the product does not pass its rule");
    return;
  }
  Measure(
      state, "VerifyProduct, 30 patterns", 1.5, 100,
      [&](int) {
        biz::BizProductManager()->VerifyProduct(product, rule, failed);
        // Checked on every pass, since a verification that stopped at a failed property would do
        // less than the 30 matches of the other side.
        if (!failed.empty()) throw std::runtime_error("verification failed");
      },
      [&](int) {
        if (!plain.AllMatch()) throw std::runtime_error("no match");
      });
}
BENCHMARK(BM_VerifyProductOverPatternsVsPcre2)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// What the match and depth limits that every pattern search keeps cost: the
// same matches with a match context that sets the framework's limits, and
// without one.
void BM_PatternLimitsVsNone(benchmark::State& state) {
  TPlainPatterns plain;
  // Both sides share the compiled patterns and the match block, so the context is the only
  // difference. Without one PCRE2 uses the limits it was built with.
  pcre2_match_context* limits = pcre2_match_context_create(nullptr);
  pcre2_set_match_limit(limits, vostra::TRegex::kDefaultMatchLimit);
  pcre2_set_depth_limit(limits, vostra::TRegex::kDefaultDepthLimit);
  Measure(
      state, "pattern limits, 30 matches", 1.2, 100,
      [&](int) {
        if (!plain.AllMatch(limits)) throw std::runtime_error("no match");
      },
      [&](int) {
        if (!plain.AllMatch()) throw std::runtime_error("no match");
      });
  // Reached after a failed match too, because Measure catches the exception itself.
  pcre2_match_context_free(limits);
}
BENCHMARK(BM_PatternLimitsVsNone)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
