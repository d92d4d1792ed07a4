/*
 * Opens and closes the profiles library and hands the open worker to readers. The holder stores a
 * worker after it has opened in full, while the worker's overrides refuse unsuitable files. One
 * recursive lock guards the worker and its generation number, by which readers can tell that data
 * they kept has gone stale.
 */
#include "biz/dal/AppProfilesDb.h"

#include <SQLiteCpp/Statement.h>

#include <atomic>

#include "biz/Texts.h"
#include "framework/core/Exception.h"
#include "framework/log/Log.h"

namespace biz {

namespace {

// Generations are counted across every holder: a holder made anew at the
// same address must not repeat a number that an older one gave out.
std::atomic<std::uint64_t> gNextGeneration{1};

}  // namespace

TAppProfilesDb::TAppProfilesDb(const std::string& aFileName, bool aReadOnly)
    : TDbWorker(aFileName, kVersion,
                Entitys<TProductRule, TPropertyRule, TRealPlatform, TRealPlatformIcon>(),
                aReadOnly) {}

void TAppProfilesDb::PrepareConnection(SQLite::Database& aConnection) {
  aConnection.exec("PRAGMA trusted_schema = OFF");
  if (!ReadOnly()) return;
  SQLite::Statement query(aConnection,
                          "select [type] from sqlite_master where [name] = ?1 collate nocase");
  for (const auto& entity : EntityList()) {
    query.reset();
    query.bind(1, entity->TableName);
    bool isTable = false;
    // One name can have several rows, as a trigger may share a table's name; a row of any other
    // type refuses the file, and so does finding no row.
    while (query.executeStep()) {
      if (query.getColumn(0).getString() != "table")
        throw vostra::Exception(kTextBadProductRuleLibrary);
      isTable = true;
    }
    if (!isTable) throw vostra::Exception(kTextBadProductRuleLibrary);
  }
}

// With kVersion at 22, versions 22 and 25 pass and 21 does not.
bool TAppProfilesDb::AcceptReadOnlyVersion(int aVersion) { return aVersion >= kVersion; }

TAppProfilesLibrary::~TAppProfilesLibrary() {
  // An exception leaving a destructor would end the program, so a failed close is logged instead.
  try {
    CloseLibrary();
  } catch (const std::exception& e) {
    vostra::TLog::O(vostra::lolError, "profiles library close failed", e.what());
  }
}

bool TAppProfilesLibrary::OpenLibrary(const std::string& aFileName, bool aReadOnly) {
  std::lock_guard lock(FLock);
  // Takes FLock a second time, which the recursive mutex allows. The old library stays closed even
  // when the new one then fails to open.
  CloseLibrary();
  if (aFileName.empty()) throw vostra::Exception(kTextBadLibraryFileName);
  IAppProfilesDb db;
  try {
    db = vostra::MakeRef<TAppProfilesDb>(aFileName, aReadOnly);
    db->Open();
  } catch (const std::exception& e) {
    vostra::TLog::O(vostra::lolError, kTextBadProductRuleLibrary, e.what());
    if (db) {
      try {
        db->Close();
      } catch (...) {
      }
    }
    throw vostra::Exception(kTextBadProductRuleLibrary);
  }
  FDb = std::move(db);
  FGeneration = gNextGeneration.fetch_add(1);
  return true;
}

void TAppProfilesLibrary::CloseLibrary() {
  std::lock_guard lock(FLock);
  if (!FDb) return;
  // Moved out before Close(), so the holder counts as closed even if that throws.
  IAppProfilesDb db = std::move(FDb);
  FGeneration = gNextGeneration.fetch_add(1);
  db->Close();
}

bool TAppProfilesLibrary::IsOpen() {
  std::lock_guard lock(FLock);
  return FDb != nullptr;
}

std::string TAppProfilesLibrary::LibraryFileName() {
  std::lock_guard lock(FLock);
  return FDb ? FDb->DbName() : std::string();
}

IAppProfilesDb TAppProfilesLibrary::Db() {
  std::lock_guard lock(FLock);
  return FDb;
}

std::uint64_t TAppProfilesLibrary::Generation() {
  std::lock_guard lock(FLock);
  return FGeneration;
}

}  // namespace biz
