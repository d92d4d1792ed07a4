// Upgrading an AppData.db3 of version 2 (100,000 login accounts and 100,000
// industries, each table one column short) to version 4 through the data
// worker, against the same table moves written by hand on the sqlite3 C API
// in one transaction. Also reports the peak memory of one upgrade of each.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support/Ratio.h"
#include "biz/dal/AppDbWorker.h"
#include "tests/support/TestEnv.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRows = 100'000;
constexpr int kPairs = 4;

// SQLite allocates the error text, so it is copied into a std::string and released before the
// throw. Throwing makes a failed statement end the setup or the measured run.
void Exec(sqlite3* aDb, const std::string& aSql) {
  char* message = nullptr;
  if (sqlite3_exec(aDb, aSql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    std::string text = message ? message : "sqlite3_exec failed";
    sqlite3_free(message);
    throw std::runtime_error(text);
  }
}

sqlite3* OpenFile(const fs::path& aFile) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(aFile.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK)
    throw std::runtime_error("cannot open " + aFile.string());
  return db;
}

// A version-2 file as an older build left it: Account without RealId,
// Industry without ParentId.
void MakeVersionTwo(const fs::path& aFile) {
  sqlite3* db = OpenFile(aFile);
  // Without this transaction each of the 200,000 inserts below would commit on its own.
  Exec(db, "begin");
  Exec(db, "create table [Dict] ([Id] text primary key, [Value] nvarchar)");
  Exec(db, "create table [Account] ([Id] text primary key, [Name] nvarchar, [Password] nvarchar)");
  Exec(db, "create table [Industry] ([Id] text primary key, [Name] nvarchar)");
  sqlite3_stmt* account = nullptr;
  sqlite3_stmt* industry = nullptr;
  sqlite3_prepare_v2(db, "insert into [Account] values (?, ?, ?)", -1, &account, nullptr);
  sqlite3_prepare_v2(db, "insert into [Industry] values (?, ?)", -1, &industry, nullptr);
  for (int row = 0; row < kRows; ++row) {
    const std::string id = std::to_string(row);
    const std::string name = "user" + id + "@example.com";
    const std::string token = "4F2A9C0D1E5B7A3C" + id;
    // SQLITE_TRANSIENT makes SQLite keep its own copy. The strings die at the end of each pass
    // while the statement, with its bindings, lives on.
    sqlite3_bind_text(account, 1, id.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(account, 2, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(account, 3, token.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(account);
    // A stepped statement must be reset before it takes new bindings, or the next
    // sqlite3_bind_text is refused.
    sqlite3_reset(account);
    const std::string industryName = "Industry number " + id;
    sqlite3_bind_text(industry, 1, id.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(industry, 2, industryName.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(industry);
    sqlite3_reset(industry);
  }
  // Both statements go before sqlite3_close, which refuses to close a connection that still has
  // statements.
  sqlite3_finalize(account);
  sqlite3_finalize(industry);
  Exec(db, "PRAGMA user_version = 2");
  Exec(db, "commit");
  sqlite3_close(db);
}

void UpgradeWithWorker(const fs::path& aFile) {
  auto worker = vostra::MakeRef<biz::TAppDbWorker>(aFile.string());
  worker->Open();
  worker->Close();
}

// What the worker's generic upgrade does, written out for these tables.
void UpgradeByHand(const fs::path& aFile) {
  sqlite3* db = OpenFile(aFile);
  Exec(db, "begin");
  Exec(db, "create table [Temp_D] ([Id] text primary key, [Value] nvarchar)");
  Exec(db, "insert into [Temp_D] ([Id], [Value]) select [Id], [Value] from [Dict]");
  // The old table has to be gone before the rename, since its name is still taken until then.
  Exec(db, "drop table [Dict]");
  Exec(db, "alter table [Temp_D] rename to [Dict]");
  Exec(db,
       "create table [Temp_A] ([Id] text primary key, [Name] nvarchar, [Password] nvarchar, "
       "[RealId] nvarchar)");
  // The columns are named on both sides because the new table has four and the old one three.
  // RealId is left out and so becomes null in each moved row.
  Exec(db,
       "insert into [Temp_A] ([Id], [Name], [Password]) select [Id], [Name], [Password] from "
       "[Account]");
  Exec(db, "drop table [Account]");
  Exec(db, "alter table [Temp_A] rename to [Account]");
  Exec(db, "create table [Temp_I] ([Id] text primary key, [Name] nvarchar, [ParentId] nvarchar)");
  Exec(db, "insert into [Temp_I] ([Id], [Name]) select [Id], [Name] from [Industry]");
  Exec(db, "drop table [Industry]");
  Exec(db, "alter table [Temp_I] rename to [Industry]");
  Exec(db, "PRAGMA user_version = 4");
  Exec(db, "commit");
  sqlite3_close(db);
}

// The second field of statm counts resident pages. With 4,096-byte pages 2,500 of them give 2,500
// * 4 = 10,000 KB. A file that cannot be opened or read gives 0.
long CurrentRssKb() {
  long pages = 0, resident = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// How far one upgrade raises the resident memory: run in a child of its own,
// which reports its peak over what it had when it started.
template <class F>
double PeakGrowthKb(F&& aUpgrade) {
  // The child is needed because ru_maxrss is a high-water mark that never falls: in one process
  // the second upgrade would inherit the peak of the first.
  int channel[2];
  if (::pipe(channel) != 0) throw std::runtime_error("no pipe");
  pid_t child = fork();
  if (child == 0) {
    ::close(channel[0]);
    const long before = CurrentRssKb();
    // Stays -1 when the upgrade throws, which the parent takes as a failure.
    long growth = -1;
    try {
      aUpgrade();
      rusage usage{};
      getrusage(RUSAGE_SELF, &usage);
      // On Linux ru_maxrss is in kilobytes, the unit of CurrentRssKb: a peak of 15,000 over a
      // start of 9,000 gives 6,000.
      growth = usage.ru_maxrss - before;
    } catch (...) {
    }
    const bool sent = ::write(channel[1], &growth, sizeof growth) == sizeof growth;
    // The child must not return into the benchmark, and _exit also skips the exit handlers and
    // stdio buffers it inherited from the parent.
    _exit(sent ? 0 : 1);
  }
  ::close(channel[1]);
  long growth = -1;
  // Blocks until the child has written or ended. The parent has closed its own write end, so a
  // child that dies silently gives end of file and not an endless wait.
  const bool got = child > 0 && ::read(channel[0], &growth, sizeof growth) == sizeof growth;
  ::close(channel[0]);
  int status = 0;
  if (child > 0) waitpid(child, &status, 0);
  if (!got || growth < 0) throw std::runtime_error("the measured upgrade failed");
  return static_cast<double>(growth);
}

void BM_AppDbUpgradeVsByHand(benchmark::State& state) {
  orvane::test::TempDir dir;
  const fs::path original = dir / "AppData-v2.db3";
  MakeVersionTwo(original);
  // A fresh copy for every run of either side, made before the clock runs.
  int next = 0;
  std::vector<fs::path> copies;
  // An upgraded copy is no longer version 2, so each run uses one up. That makes 2 * (4 + 1) + 2 =
  // 12: room for one pair more than kPairs, and two copies for the memory runs.
  for (int i = 0; i < 2 * (kPairs + 1) + 2; ++i) {
    copies.push_back(dir / ("copy" + std::to_string(i) + ".db3"));
    fs::copy_file(original, copies.back());
  }
  orvane::bench::TRatio ratio;
  double oursPeak = 0, anchorPeak = 0;
  for (auto _ : state) {
    try {
      ratio = orvane::bench::MeasurePairs(
          kPairs, 1, [&] { UpgradeWithWorker(copies.at(next++)); },
          [&] { UpgradeByHand(copies.at(next++)); });
      // These lambdas run in a forked child, where next++ would change only the child's copy of
      // the counter. So the two files are picked as next and next + 1.
      oursPeak = PeakGrowthKb([&] { UpgradeWithWorker(copies.at(next)); });
      anchorPeak = PeakGrowthKb([&] { UpgradeByHand(copies.at(next + 1)); });
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
      return;
    }
    state.SetIterationTime(ratio.OursUs / 1e6);
  }
  state.counters["peak_kb"] = oursPeak;
  state.counters["anchor_peak_kb"] = anchorPeak;
  orvane::bench::Report(state, "AppData.db3 v2 -> v4, 2 x 100,000 rows", ratio, 1.2);
}
// One iteration only, as the copies do not last for a second pass.
BENCHMARK(BM_AppDbUpgradeVsByHand)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
