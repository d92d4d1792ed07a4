// A cold TDataManager::Init and Uninit (the data folder checked, AppData.db3
// and the profiles library opened and closed) against opening both files on
// the sqlite3 C API and reading their versions.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "bench/support/Ratio.h"
#include "biz/dal/DataManager.h"
#include "tests/support/biz/BizRoot.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPairs = 20;
constexpr int kRuns = 50;

// Opens the file, reads its version and, for the library, makes the same
// checks the profiles library makes (untrusted schema, four real tables).
int VersionOf(const fs::path& aFile, int aFlags, bool aLibrary = false) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(aFile.c_str(), &db, aFlags, nullptr) != SQLITE_OK)
    throw std::runtime_error("cannot open " + aFile.string());
  sqlite3_stmt* query = nullptr;
  if (aLibrary) {
    sqlite3_exec(db, "PRAGMA trusted_schema = OFF", nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db, "select [type] from sqlite_master where [name] = ?1 collate nocase", -1,
                       &query, nullptr);
    for (const char* table : {"ProductRule", "PropertyRule", "RealPlatform", "RealPlatformIcon"}) {
      sqlite3_reset(query);
      sqlite3_bind_text(query, 1, table, -1, SQLITE_STATIC);
      if (sqlite3_step(query) != SQLITE_ROW) throw std::runtime_error("no table");
    }
    sqlite3_finalize(query);
  }
  sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &query, nullptr);
  const int version = sqlite3_step(query) == SQLITE_ROW ? sqlite3_column_int(query, 0) : -1;
  sqlite3_finalize(query);
  sqlite3_close(db);
  return version;
}

void InitAndUninit() {
  auto& factory = biz::TDataManager::SingletonFactory();
  factory.Build();
  factory.Init();
  factory.Uninit();
  factory.Release();
}

void BM_DataManagerInitVsOpeningBothFiles(benchmark::State& state) {
  orvane::test::BizRoot root(std::nullopt, false);
  InitAndUninit();  // makes AppData.db3
  const fs::path appDb = root.DataFolder() / "AppData.db3";
  const fs::path library = root.DataFolder() / "AppProfilesLibrary.Prof";
  {
    auto db = vostra::MakeRef<biz::TAppProfilesDb>(library.string(), false);
    db->Open();
    db->Close();
  }
  orvane::bench::TRatio ratio;
  for (auto _ : state) {
    try {
      ratio = orvane::bench::MeasurePairs(
          kPairs, kRuns,
          [&] {
            for (int i = 0; i < kRuns; ++i) InitAndUninit();
          },
          [&] {
            for (int i = 0; i < kRuns; ++i) {
              if (VersionOf(appDb, SQLITE_OPEN_READWRITE) != 4 ||
                  VersionOf(library, SQLITE_OPEN_READONLY, true) != 22)
                throw std::runtime_error("unexpected versions");
            }
          });
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
      return;
    }
    state.SetIterationTime(ratio.OursUs / 1e6);
  }
  orvane::bench::Report(state, "TDataManager Init + Uninit", ratio, 2.0);
}
BENCHMARK(BM_DataManagerInitVsOpeningBothFiles)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
