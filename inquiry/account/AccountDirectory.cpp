/*
 * Keeps the account list in SQLite, where a row's Delete value is its whole state: 0 is present, a
 * positive number is marked, and DeleteValueOf adds -1 for no row. IsPresent, PresentIds and
 * Remove go through OpenExisting, which makes nothing, while Add goes through OpenOrCreate. Add
 * and Remove look at the row and change it inside one immediate transaction. The class keeps no
 * connection, so calls share nothing but the file.
 */
#include "inquiry/account/AccountDirectory.h"

#include <exception>
#include <system_error>

#include "framework/core/Exception.h"
#include "framework/log/Log.h"
#include "framework/platform/Paths.h"
#include "framework/util/SafeSprintf.h"
#include "inquiry/data/AccountTables.h"
#include "inquiry/data/SQLiteDatabase.h"
#include "inquiry/data/SQLiteQueryEx.h"
#include "inquiry/data/SQLiteUniTable.h"
#include "inquiry/util/LogCaught.h"

namespace inquiry {

namespace {

namespace fs = std::filesystem;

constexpr const char* kDirectoryFile = "Accounts.db";
constexpr const char* kAccountTable = "Account";
constexpr int kDirectoryUserVersion = 1;
// Reading first and writing after inside one transaction: take the write
// lock at once, so that two connections never wait for each other's upgrade.
constexpr const char* kBeginImmediate = "begin immediate transaction";

// The existing directory with its table; nil when the file or the table is missing.
std::unique_ptr<TSQLiteDatabase> OpenExisting(const fs::path& aAccountsFolder) {
  const fs::path file = aAccountsFolder / kDirectoryFile;
  std::error_code ec;
  // Tested before opening because the constructor makes a missing file, as OpenOrCreate relies on;
  // a mere read must not leave one behind. With ec, a file system error counts as missing instead
  // of raising.
  if (!fs::is_regular_file(file, ec)) return nullptr;
  auto db = std::make_unique<TSQLiteDatabase>(file);
  if (!db->TableExists(kAccountTable)) return nullptr;
  return db;
}

// The Delete value of aId's row; -1 without a row.
std::int64_t DeleteValueOf(TSQLiteDatabase& aDb, const std::string& aId) {
  auto row = aDb.GetUniTable(std::string(sql::kSelectAccountDelete),
                             [&](TSQLiteUniTable& aTable) { aTable.BindStr(1, aId); });
  return row->Eof() ? -1 : row->FieldAsInteger(0);
}

}  // namespace

std::shared_ptr<TSQLiteDatabase> TAccountDirectory::OpenOrCreate(const fs::path& aAccountsFolder) {
  std::error_code ec;
  fs::create_directories(aAccountsFolder, ec);
  if (ec)
    throw vostra::EInOutError(ec.message() + ": " + vostra::platform::PathToUtf8(aAccountsFolder));
  auto db = std::make_shared<TSQLiteDatabase>(aAccountsFolder / kDirectoryFile);
  // Tests for the table, not the file, so a file left without it is completed too. Table and user
  // version are committed together: after a failure neither stays and the next call starts over.
  if (!db->TableExists(kAccountTable)) {
    db->BeginTransaction();
    try {
      db->ExecSQL(std::string(sql::kCreateAccount));
      db->ExecSQL(vostra::SafeSprintf(sql::kSetUserVersion, kDirectoryUserVersion));
      db->Commit();
    } catch (...) {
      db->RollbackQuietly();
      throw;
    }
  }
  return db;
}

bool TAccountDirectory::IsPresent(const fs::path& aAccountsFolder, const std::string& aId) {
  try {
    auto db = OpenExisting(aAccountsFolder);
    // Both -1 (no row) and a positive value (marked) fail this test.
    return db && DeleteValueOf(*db, aId) == 0;
  } catch (const std::exception&) {
    LogCaught(vostra::lolWorn, "account directory not read");
    return false;
  }
}

std::vector<std::string> TAccountDirectory::PresentIds(const fs::path& aAccountsFolder) {
  std::vector<std::string> ids;
  try {
    auto db = OpenExisting(aAccountsFolder);
    if (!db) return ids;
    auto rows = db->GetUniTable(std::string(sql::kSelectAccountIdsInOrder));
    for (; !rows->Eof(); rows->Next()) ids.push_back(rows->FieldAsString(0));
  } catch (const std::exception&) {
    // Ids read before the error stay in the result, so a short list does not prove that accounts
    // are gone.
    LogCaught(vostra::lolWorn, "account directory not read to its end");
  }
  return ids;
}

bool TAccountDirectory::Add(const fs::path& aAccountsFolder, const std::string& aId) {
  std::shared_ptr<TSQLiteDatabase> db;
  try {
    db = OpenOrCreate(aAccountsFolder);
    db->ExecSQL(kBeginImmediate);
    bool added = false;
    // A marked row, say with 1, blocks the insert as well; Add does not revive it.
    if (DeleteValueOf(*db, aId) < 0) {
      db->ExecSQL(std::string(sql::kInsertAccount),
                  [&](TSQLiteQueryEx& aQuery) { aQuery.BindStr(1, aId); });
      added = true;
    }
    db->Commit();
    return added;
  } catch (const std::exception&) {
    // db is still nil when OpenOrCreate itself raised; then there is nothing to roll back.
    if (db) db->RollbackQuietly();
    LogCaught(vostra::lolWorn, "account not added to the directory");
    return false;
  }
}

TAccountDirectory::TRemoved TAccountDirectory::Remove(const fs::path& aAccountsFolder,
                                                      const std::string& aId) {
  std::unique_ptr<TSQLiteDatabase> db;
  try {
    db = OpenExisting(aAccountsFolder);
    if (!db) return TRemoved::Absent;
    db->ExecSQL(kBeginImmediate);
    TRemoved result = TRemoved::Absent;
    // Deleting takes two calls: the first finds 0 and marks the row, the second finds a positive
    // value and removes it, a third finds -1 and answers Absent.
    const std::int64_t deleted = DeleteValueOf(*db, aId);
    if (deleted == 0) {
      db->ExecSQL(std::string(sql::kMarkAccountDeleted),
                  [&](TSQLiteQueryEx& aQuery) { aQuery.BindStr(1, aId); });
      result = TRemoved::Marked;
    } else if (deleted > 0) {
      db->ExecSQL(std::string(sql::kDeleteAccount),
                  [&](TSQLiteQueryEx& aQuery) { aQuery.BindStr(1, aId); });
      result = TRemoved::Removed;
    }
    db->Commit();
    return result;
  } catch (const std::exception&) {
    if (db) db->RollbackQuietly();
    LogCaught(vostra::lolWorn, "account not removed from the directory");
    return TRemoved::Failed;
  }
}

}  // namespace inquiry
