// The inquiry tab's lists and counts, and the storing of a receive batch,
// over one account of 10,000 inquiries (500 buyers) and one of 100,000
// (5,000 buyers): the buyers spread over 4 platforms, 20 inquiries each, a
// tenth unread, one in a hundred about pumps. Each call of the inquiry
// manager runs side by side with the same query written on the sqlite3 C
// API, on a connection of its own to the same file.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/support/Ratio.h"
#include "inquiry/Texts.h"
#include "inquiry/account/AccountManager.h"
#include "inquiry/data/SQLiteDatabase.h"
#include "inquiry/data/SQLiteQueryEx.h"
#include "inquiry/inquiry/InquiryManager.h"
#include "inquiry/res/ResPath.h"
#include "inquiry/util/MailUtils.h"
#include "tests/support/mail/MailRoot.h"

using namespace inquiry;
using vostra::Ref;

namespace {

// Fills two account databases once per process, on the first use of Sandbox(), then times pairs of
// calls that answer the same question: one through the inquiry manager, one through TPlain's
// prepared statements. Each benchmark function picks its scale from the benchmark argument,
// prepares the anchor's SQL and hands two callables to Measure. Measure first checks that both
// give the same count, then has them timed in pairs and reports the ratio against kTarget. The
// reading benchmarks rely on the rows laid down by Fill, so the storing benchmark, which adds rows
// on both sides, has to stay registered after them.
constexpr int kPlatforms = 4;
constexpr int kPairs = 20;
constexpr int kBatch = 500;
constexpr double kTarget = 2.0;
// The stored texts say "pump" in lower case. SQLite's LIKE ignores the case of ASCII letters by
// default, so the capitals still match in the anchor's query.
constexpr const char* kSearch = "PUMP";

struct TScale {
  int Inquiries;
  int Buyers;
  const char* Account;
};
// Arg(0) and Arg(1) are indexes into this table. Buyers has to be a multiple of kPlatforms: 500 /
// 4 gives 125 buyers a platform, while 502 buyers would put buyer 500 on a fifth one, as 500 / 125
// is 4.
constexpr TScale kScales[] = {{10'000, 500, "bench10k"}, {100'000, 5'000, "bench100k"}};

std::string PlatformName(int aIndex) { return "Platform" + std::to_string(aIndex); }
std::string BuyerName(int aIndex) { return "Buyer" + std::to_string(aIndex) + "@example.com"; }
// Every count other than 100,000 is labelled "10,000", so a further row in kScales needs a case of
// its own here.
std::string ScaleName(const TScale& aScale) {
  return aScale.Inquiries == 100'000 ? "100,000" : "10,000";
}

// The engine in a sandbox (its root builds the inquiry manager) with both
// accounts filled, each in one transaction of a connection of its own.
class TSandbox {
 public:
  // FRoot, though declared last, is constructed before this body runs, so the engine's root is in
  // place when AccountManager() is called. Each account is saved before Fill, which creates no
  // table itself and needs CloudInquiry to be in the account's database.
  TSandbox() {
    for (const TScale& scale : kScales) {
      auto account =
          AccountManager()->GetAccount(TRcResId::Create(rtCloudAccount, scale.Account).get());
      AccountManager()->SaveAccount(account.get());
      Fill(scale);
    }
  }

  // Put together by hand for the connections that go round the engine. It must name the file the
  // account manager uses, or the two sides would read different data.
  std::filesystem::path DbFile(const TScale& aScale) const {
    return FRoot.AccountsFolder() / aScale.Account / "Account.db";
  }
  Ref<TRcResPath> AccountPath(const TScale& aScale) const {
    return AccountManager()->GetAccountResPath(aScale.Account);
  }
  Ref<TRcResPath> Platform(const TScale& aScale, int aIndex) const {
    return AccountPath(aScale)->Append(TRcResId::Create(rtPlatform, PlatformName(aIndex)).get());
  }

 private:
  void Fill(const TScale& aScale) {
    TSQLiteDatabase db(DbFile(aScale));
    // Without the surrounding transaction SQLite would commit after every insert, 100,000 times
    // for the large account.
    db.BeginTransaction();
    // DeleteFlag, MessageType and State are literals and take no parameter number, so Date and
    // CreateTime, the 12th and 13th columns, are parameters 9 and 10.
    TSQLiteQueryEx insert(
        db,
        "insert into [CloudInquiry]([Id], [PlatformType], [Buyer], [MessageTitle], "
        "[TarMessageTitle], [SrcContent], [TarContent], [SeenFlag], [DeleteFlag], [MessageType], "
        "[State], [Date], [CreateTime]) values(?, ?, ?, ?, ?, ?, ?, ?, 0, 2, 1, ?, ?)");
    for (int i = 0; i < aScale.Inquiries; ++i) {
      // A buyer's inquiries lie Buyers rows apart: at the small scale buyer 130 owns rows 130,
      // 630, 1130 and so on, 20 in all.
      const int buyer = i % aScale.Buyers;
      // 100 divides both buyer counts, so the pump rows fall on whole buyers: at the small scale
      // buyers 7, 107, 207, 307 and 407 have nothing but pump inquiries.
      const std::string topic = i % 100 == 7 ? "pump" : "valve";
      insert.BindStr(1, "ID" + std::to_string(i));
      // Buyers go to platforms in blocks: with 500 buyers, 0 to 124 are on Platform0 and 125 to
      // 249 on Platform1; buyer 130 gives 130 / 125 = 1.
      insert.BindStr(2, PlatformName(buyer / (aScale.Buyers / kPlatforms)));
      insert.BindStr(3, BuyerName(buyer));
      insert.BindStr(4, "Inquiry about " + topic + " model " + std::to_string(i));
      insert.BindStr(5, "询价 " + topic + " 型号 " + std::to_string(i));
      insert.BindStr(6, std::string(400, 'x') + " we need 500 pieces of the " + topic);
      insert.BindStr(7, std::string(400, 'y') + " 我们需要 500 件 " + topic);
      // The unread rows fall on whole buyers as well, those whose number ends in 3, so such a
      // buyer has 20 unread inquiries and the others have none.
      insert.BindInteger(8, i % 10 == 3 ? 0 : 1);
      // The date grows with the row number, a hundredth of a day per row, so no two inquiries of
      // an account tie when sorted by date.
      insert.BindDouble(9, 45000.0 + i / 100.0);
      insert.BindDouble(10, 45000.0 + i / 100.0);
      insert.Exec();
    }
    db.Commit();
  }

  orvane::test::MailRoot FRoot;
};

// Built on the first call, which the benchmarks make before they enter Measure, so filling the
// accounts is not part of a measured time.
TSandbox& Sandbox() {
  static TSandbox sandbox;
  return sandbox;
}

// The anchor's side: a connection of its own and statements prepared once.
class TPlain {
 public:
  explicit TPlain(const std::filesystem::path& aFile) {
    // SQLITE_OPEN_CREATE is left out on purpose of the flags: a wrong path then fails here instead
    // of yielding a new, empty database.
    if (sqlite3_open_v2(aFile.c_str(), &FDb, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
      throw std::runtime_error("cannot open " + aFile.string());
    // The inquiry manager works on the same file through another connection. A lock it holds is
    // waited for, up to 10 seconds, instead of failing the statement at once with SQLITE_BUSY.
    sqlite3_busy_timeout(FDb, 10'000);
  }
  ~TPlain() {
    // Statements go before the connection: sqlite3_close refuses with SQLITE_BUSY while one is
    // still prepared and would leave the connection open.
    for (sqlite3_stmt* statement : FStatements) sqlite3_finalize(statement);
    sqlite3_close(FDb);
  }
  // A copy would finalize the same statements and close the same connection a second time.
  TPlain(const TPlain&) = delete;
  TPlain& operator=(const TPlain&) = delete;

  // The statement stays owned by this object. Callers may use the pointer as long as the object
  // lives and must not finalize it.
  sqlite3_stmt* Prepare(const char* aSql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(FDb, aSql, -1, &statement, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(FDb));
    FStatements.push_back(statement);
    return statement;
  }
  void Exec(const char* aSql) {
    if (sqlite3_exec(FDb, aSql, nullptr, nullptr, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(FDb));
  }

  // Binds the texts in order, then collects the first column of every row.
  std::vector<std::string> Column(sqlite3_stmt* aStatement,
                                  std::initializer_list<std::string_view> aTexts) {
    Bind(aStatement, aTexts);
    std::vector<std::string> values;
    int rc;
    while ((rc = sqlite3_step(aStatement)) == SQLITE_ROW) {
      // The text belongs to SQLite and is valid only until the next step, so it is copied at once.
      // A NULL column becomes an empty string, which keeps the number of values equal to the
      // number of rows.
      const auto* text = sqlite3_column_text(aStatement, 0);
      values.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
    Finish(aStatement, rc);
    return values;
  }

  void Bind(sqlite3_stmt* aStatement, std::initializer_list<std::string_view> aTexts) {
    // SQLite counts parameters from 1. SQLITE_TRANSIENT makes it copy each text, which matters
    // where the statement is stepped after the call that bound it, when temporaries behind the
    // views are already gone.
    int index = 1;
    for (std::string_view text : aTexts)
      sqlite3_bind_text(aStatement, index++, text.data(), static_cast<int>(text.size()),
                        SQLITE_TRANSIENT);
  }
  // Ends a run of a statement: it takes the result of the last step, and anything but SQLITE_DONE
  // counts as a failure, SQLITE_ROW included. A caller that has read a row must therefore step on
  // to the end first.
  void Finish(sqlite3_stmt* aStatement, int aRc) {
    // The reset comes before the check, so the statement is ready for reuse and holds no lock even
    // when the run failed.
    sqlite3_reset(aStatement);
    sqlite3_clear_bindings(aStatement);
    if (aRc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(FDb));
  }

 private:
  sqlite3* FDb = nullptr;
  std::vector<sqlite3_stmt*> FStatements;
};

// With a max() in the select list, SQLite takes the plain column [Id] from the row that holds the
// maximum, so each buyer is represented by the latest inquiry. Column keeps the ids and drops the
// dates.
constexpr const char* kPlainBuyers =
    "select [Id], max([Date]) from [CloudInquiry] where [DeleteFlag] = 0 and "
    "[PlatformType] = ?1 and [Buyer] is not null and trim([Buyer]) <> '' "
    "group by [PlatformType], [Buyer] collate nocase";
// A buyer counts when any of its inquiries holds the text.
constexpr const char* kPlainBuyersSearching =
    "select [Id], max([Date]) from [CloudInquiry] where [DeleteFlag] = 0 and "
    "[PlatformType] = ?1 and [Buyer] is not null and trim([Buyer]) <> '' "
    "group by [PlatformType], [Buyer] collate nocase having sum([Buyer] like ?2 or "
    "[MessageTitle] like ?2 or [TarMessageTitle] like ?2 or [SrcContent] like ?2 or "
    "[TarContent] like ?2) > 0";
constexpr const char* kPlainBuyerInquiries =
    "select [Id] from [CloudInquiry] where [DeleteFlag] = 0 and [PlatformType] = ?1 and "
    "[Buyer] = ?2 collate nocase order by [Date]";
// The inner query yields one row per buyer, so buyers are counted and not inquiries. After Fill,
// Platform1 of the small account gives 12 (buyers 133, 143 up to 243), although they have 240
// unread inquiries.
constexpr const char* kPlainNewBuyers =
    "select count(*) from (select 1 from [CloudInquiry] where [PlatformType] = ?1 and "
    "[SeenFlag] = 0 and [DeleteFlag] = 0 group by [Buyer])";
// The inner query reduces the rows to one per platform and buyer, the outer one counts them per
// platform. Measure compares the number of platforms, 4 here, not the counts beside them.
constexpr const char* kPlainPlatformNewBuyers =
    "select [PlatformType], count(1) from (select [PlatformType] from [CloudInquiry] "
    "where [SeenFlag] = 0 and [DeleteFlag] = 0 group by [PlatformType], [Buyer] collate nocase) "
    "group by [PlatformType] order by [PlatformType] collate nocase";

// Times ours against the anchor, one call each per run, and reports it.
template <class Ours, class Anchor>
void Measure(benchmark::State& aState, const std::string& aName, Ours&& aOurs, Anchor&& aAnchor,
             int aOperations = 1) {
  orvane::bench::TRatio ratio;
  for (auto _ : aState) {
    try {
      // Both sides run once, untimed, before the pairs. Only the counts are compared, so two lists
      // of equal length pass whatever ids they hold.
      const std::size_t ours = aOurs(), anchor = aAnchor();
      if (ours != anchor)
        throw std::runtime_error("different results: " + std::to_string(ours) + " against " +
                                 std::to_string(anchor));
      aState.counters["result"] = static_cast<double>(ours);
      // DoNotOptimize keeps the compiler from dropping a call whose result is not used otherwise.
      ratio = orvane::bench::MeasurePairs(
          kPairs, aOperations, [&] { benchmark::DoNotOptimize(aOurs()); },
          [&] { benchmark::DoNotOptimize(aAnchor()); });
    } catch (const std::exception& e) {
      // A failed run is marked as skipped with its message, and the return leaves out the report,
      // as there is no ratio to show.
      aState.SkipWithError(e.what());
      return;
    }
    // Manual time is given in seconds and covers our side alone: 3,000 microseconds with one
    // operation are set as 0.003.
    aState.SetIterationTime(ratio.OursUs * aOperations / 1e6);
  }
  orvane::bench::Report(aState, aName, ratio, kTarget);
}

const TScale& ScaleOf(const benchmark::State& aState) {
  return kScales[static_cast<std::size_t>(aState.range(0))];
}

// After Fill, both sides should find 125 buyers at the small scale and 1,250 at the large one,
// Platform1's share.
void BM_GetInquiryBuyerIds(benchmark::State& state) {
  const TScale& scale = ScaleOf(state);
  auto platform = Sandbox().Platform(scale, 1);
  TPlain plain(Sandbox().DbFile(scale));
  sqlite3_stmt* buyers = plain.Prepare(kPlainBuyers);
  Measure(
      state, "buyers of a platform, " + ScaleName(scale),
      [&] { return InquiryManager()->GetInquiryBuyerIds(platform.get())->GetCount(); },
      [&] { return plain.Column(buyers, {PlatformName(1)}).size(); });
}
// One iteration is enough because Measure repeats the calls itself in kPairs pairs; left to
// itself, the library would repeat the whole measurement until its minimum time is reached.
// UseManualTime makes it take the time set in Measure, so the anchor's share stays out of it.
BENCHMARK(BM_GetInquiryBuyerIds)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_GetInquiryBuyerIdsSearching(benchmark::State& state) {
  const TScale& scale = ScaleOf(state);
  auto platform = Sandbox().Platform(scale, 1);
  auto opertion = TInquiryManager::TGetInquirysOpertion::Create();
  opertion->SetTitleContainText(kSearch);
  TPlain plain(Sandbox().DbFile(scale));
  sqlite3_stmt* buyers = plain.Prepare(kPlainBuyersSearching);
  // The percent signs let the word stand anywhere in a column. On Platform1 that leaves one buyer
  // at the small scale, 207, and 12 at the large one, 1307 to 2407.
  const std::string pattern = std::string("%") + kSearch + "%";
  Measure(
      state, "buyers searched, " + ScaleName(scale),
      [&] {
        return InquiryManager()->GetInquiryBuyerIds(platform.get(), opertion.get())->GetCount();
      },
      [&] {
        return plain.Column(buyers, {PlatformName(1), pattern}).size();
      });
}
BENCHMARK(BM_GetInquiryBuyerIdsSearching)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_GetInquiryIdsOfOneBuyer(benchmark::State& state) {
  const TScale& scale = ScaleOf(state);
  auto platform = Sandbox().Platform(scale, 1);
  // Platform1 starts at buyer Buyers / kPlatforms, so this is the sixth buyer on it: 125 + 5 =
  // 130, or 1,250 + 5 = 1,255. A buyer of another platform would give an empty list on both sides.
  const std::string buyer = BuyerName(scale.Buyers / kPlatforms + 5);
  TPlain plain(Sandbox().DbFile(scale));
  sqlite3_stmt* inquiries = plain.Prepare(kPlainBuyerInquiries);
  Measure(
      state, "inquiries of a buyer, " + ScaleName(scale),
      [&] { return InquiryManager()->GetInquiryIds(platform.get(), buyer)->GetCount(); },
      [&] {
        return plain.Column(inquiries, {PlatformName(1), buyer}).size();
      });
}
BENCHMARK(BM_GetInquiryIdsOfOneBuyer)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_GetNewInquiryBuyers(benchmark::State& state) {
  const TScale& scale = ScaleOf(state);
  auto platform = Sandbox().Platform(scale, 1);
  TPlain plain(Sandbox().DbFile(scale));
  // This query returns a single row that holds the count, so its text is turned into a number
  // below and compared as the result, where the list benchmarks compare numbers of rows.
  sqlite3_stmt* count = plain.Prepare(kPlainNewBuyers);
  Measure(
      state, "new inquiry buyers, " + ScaleName(scale),
      [&] {
        return static_cast<std::size_t>(InquiryManager()->GetNewInquiryBuyers(platform.get()));
      },
      [&] { return std::stoul(plain.Column(count, {PlatformName(1)}).at(0)); });
}
BENCHMARK(BM_GetNewInquiryBuyers)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_GetPlatformNewInquiryBuyers(benchmark::State& state) {
  const TScale& scale = ScaleOf(state);
  auto account = Sandbox().AccountPath(scale);
  TPlain plain(Sandbox().DbFile(scale));
  sqlite3_stmt* platforms = plain.Prepare(kPlainPlatformNewBuyers);
  Measure(
      state, "new buyers per platform, " + ScaleName(scale),
      [&] { return InquiryManager()->GetPlatformNewInquiryBuyers(account.get())->GetCount(); },
      [&] { return plain.Column(platforms, {}).size(); });
}
BENCHMARK(BM_GetPlatformNewInquiryBuyers)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A received inquiry as the receive job fills it from the desktop server.
Ref<TRcInquiry> ReceivedInquiry(int aBuyers, int aIndex) {
  Ref<TRcInquiry> inquiry = TInquiryManager::CreateInquiry();
  // Spread as in Fill. For indexes 0 to 499 that is one inquiry for each of the 500 buyers at the
  // small scale, while at the large scale all of them go to Platform0, whose block is 1,250 buyers
  // long.
  const int buyer = aIndex % aBuyers;
  inquiry->SetCloudMessageId("C" + std::to_string(aIndex));
  inquiry->SetMessageType(2);
  inquiry->SetPlatformType(PlatformName(buyer / (aBuyers / kPlatforms)));
  inquiry->SetBuyer(BuyerName(buyer));
  inquiry->SetMessageTitle("Inquiry about valve model " + std::to_string(aIndex));
  inquiry->SetTarMessageTitle("询价 valve 型号 " + std::to_string(aIndex));
  inquiry->SetSrcUrl("http://files.example/src/" + std::to_string(aIndex));
  // The content starts out as the URL itself. The anchor's statement mirrors this by using ?9 for
  // both SrcUrl and SrcContent, and ?10 for the target pair, so a change here has to be made there
  // too.
  inquiry->SetSrcContent(inquiry->SrcUrl());
  inquiry->SetTarUrl("http://files.example/tar/" + std::to_string(aIndex));
  inquiry->SetTarContent(inquiry->TarUrl());
  inquiry->SetUserId("U1");
  inquiry->SetRelatedId(TRcResId::Create(rtInquiry, "R" + std::to_string(aIndex)).get());
  inquiry->SetState(1);
  return inquiry;
}

// What the receive job does with a batch of new inquiries: each looked up by
// its desktop-server id, then each stored in a transaction of its own, the
// observers told once at the end. Runs last: it adds rows.
void BM_StoreReceiveBatchOf500(benchmark::State& state) {
  const TScale& scale = ScaleOf(state);
  auto account = Sandbox().AccountPath(scale);
  std::vector<Ref<TRcInquiry>> batch;
  // The batch is built once, outside the timing, and its objects are used again in every round
  // with new ids.
  for (int i = 0; i < kBatch; ++i) batch.push_back(ReceivedInquiry(scale.Buyers, i));

  TPlain plain(Sandbox().DbFile(scale));
  sqlite3_stmt* known = plain.Prepare("select [id] from [CloudInquiry] where [CloudMessageId] = ?");
  sqlite3_stmt* begin = plain.Prepare("begin immediate transaction");
  sqlite3_stmt* exists = plain.Prepare("select count(0) from [CloudInquiry] where [id] = ?");
  // Numbered parameters let one value fill several columns: ?11 is both Date and CreateTime. The
  // constants repeat what ReceivedInquiry sets, message type 2 and state 1, so both sides store
  // comparable rows.
  sqlite3_stmt* replace = plain.Prepare(
      "replace into [CloudInquiry]([Id], [RelatedId], [UserId], [MessageCategory], "
      "[MessagesubCategory], [MessageType], [PlatformId], [PlatformType], [PlatformBuyType], "
      "[Buyer], [ProductId], [CloudMessageId], [SourceLanguage], [TargetLanguage], "
      "[MessageTitle], [TarMessageTitle], [Summary], [TarSummary], [SrcUrl], [TarUrl], "
      "[SrcContent], [TarContent], [SeenFlag], [DeleteFlag], [State], [Date], [CreateTime]) "
      "values(?1, ?2, ?3, 0, 0, 2, '', ?4, '', ?5, '', ?6, 0, 0, ?7, ?8, '', '', ?9, ?10, ?9, "
      "?10, 0, 0, 1, ?11, ?11)");
  sqlite3_stmt* commit = plain.Prepare("commit");
  // Shared by both sides and raised by each run, so no round's ids come back: the first run stores
  // C1-0 to C1-499, the anchor after it AC2-0 to AC2-499.
  int round = 0;
  auto oursRun = [&] {
    // Fresh ids each round, as every batch brings new inquiries.
    ++round;
    for (std::size_t i = 0; i < batch.size(); ++i) {
      TRcInquiry& inquiry = *batch[i];
      inquiry.SetResId(TRcResId::Create(rtInquiry, NewHexId()).get());
      inquiry.SetCloudMessageId("C" + std::to_string(round) + "-" + std::to_string(i));
      // The lookup is part of the measured work and also a check: an id already in the table would
      // mean that the round does not store new inquiries.
      if (InquiryManager()->CloudMessageIdExists(account.get(), inquiry.CloudMessageId()))
        throw std::runtime_error("a new inquiry is known");
    }
    // Saving starts after all 500 lookups are done, and the anchor keeps the same two passes.
    InquiryManager()->BeginUpdate();
    for (auto& inquiry : batch) InquiryManager()->SaveInquiry(account.get(), inquiry.get());
    InquiryManager()->EndUpdate();
    return batch.size();
  };
  auto anchorRun = [&] {
    ++round;
    std::vector<std::string> messageIds;
    for (int i = 0; i < kBatch; ++i) {
      messageIds.push_back("AC" + std::to_string(round) + "-" + std::to_string(i));
      if (!plain.Column(known, {messageIds.back()}).empty())
        throw std::runtime_error("a new inquiry is known");
    }
    for (int i = 0; i < kBatch; ++i) {
      const TRcInquiry& inquiry = *batch[static_cast<std::size_t>(i)];
      const std::string id = "A" + std::to_string(round) + "-" + std::to_string(i);
      // "Immediate" takes the write lock at the start, so a wait for the other connection happens
      // here and not halfway through the transaction.
      plain.Finish(begin, sqlite3_step(begin));
      plain.Bind(exists, {id});
      const int found = sqlite3_step(exists);
      benchmark::DoNotOptimize(sqlite3_column_int(exists, 0));
      // The count query gives one row, so a second step is needed to reach SQLITE_DONE. If the
      // first step failed, its code is passed on and Finish throws.
      plain.Finish(exists, found == SQLITE_ROW ? sqlite3_step(exists) : found);
      plain.Bind(replace,
                 {id, inquiry.RelatedId()->Id(), inquiry.UserId(), inquiry.PlatformType(),
                  inquiry.Buyer(), messageIds[static_cast<std::size_t>(i)], inquiry.MessageTitle(),
                  inquiry.TarMessageTitle(), inquiry.SrcUrl(), inquiry.TarUrl()});
      // Bind has filled parameters 1 to 10 with texts; the date is the one number and follows as
      // 11.
      sqlite3_bind_double(replace, 11, inquiry.Date().ToDays());
      plain.Finish(replace, sqlite3_step(replace));
      // Committing inside the loop gives the anchor 500 transactions per run, as many as it has
      // inquiries.
      plain.Finish(commit, sqlite3_step(commit));
    }
    return static_cast<std::size_t>(kBatch);
  };
  // A run counts as one operation, so the reported time is that of the whole batch, not of one
  // inquiry.
  Measure(state, "receive batch of 500, " + ScaleName(scale), oursRun, anchorRun);
}
BENCHMARK(BM_StoreReceiveBatchOf500)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
