/*
 * Keeps settings as key and value rows in the UserConfig table of an Accounts.db. Each operation
 * first looks for the file, then opens a connection of its own that closes when the function
 * returns. Writes run in a transaction that is rolled back if a statement or the commit fails.
 * Load and Save do not create the table, so InitUserConfigTable has to come first on a file that
 * lacks it.
 */
#include "inquiry/data/UserConfig.h"

#include <system_error>

#include "inquiry/data/AccountTables.h"
#include "inquiry/data/SQLiteDatabase.h"
#include "inquiry/data/SQLiteQueryEx.h"
#include "inquiry/data/SQLiteUniTable.h"

namespace inquiry {

namespace {

// Accounts.db in aFilePath, or empty when it does not exist.
std::filesystem::path ExistingAccountsDb(const std::filesystem::path& aFilePath) {
  auto file = aFilePath / "Accounts.db";
  std::error_code ec;
  // The check matters because TSQLiteDatabase would create a missing file. With the error code, a
  // path that cannot be examined counts as missing instead of raising.
  return std::filesystem::is_regular_file(file, ec) ? file : std::filesystem::path();
}

}  // namespace

void CreateUserConfigTableIfMissing(TSQLiteDatabase& aDb) {
  // The two parameters are the kind of schema entry and its name; a count of 0 means that the
  // table has to be created.
  auto count = aDb.GetTableValue(std::string(sql::kCountTableByName), [](TSQLiteUniTable& aTable) {
    aTable.BindStr(1, "table");
    aTable.BindStr(2, "UserConfig");
  });
  if (count != 0) return;
  aDb.BeginTransaction();
  try {
    aDb.ExecSQL(std::string(sql::kCreateUserConfig));
    aDb.Commit();
  } catch (...) {
    // The rollback never raises, so the rethrow below passes on the original error.
    aDb.RollbackQuietly();
    throw;
  }
}

std::string TSqliteDbUserConfig::CreateTableSql() { return std::string(sql::kCreateUserConfig); }

void TSqliteDbUserConfig::InitUserConfigTable(const std::filesystem::path& aFilePath) {
  auto file = ExistingAccountsDb(aFilePath);
  if (file.empty()) return;
  TSQLiteDatabase db(file);
  CreateUserConfigTableIfMissing(db);
}

vostra::Ref<TRcUserConfig> TSqliteDbUserConfig::Load(const std::filesystem::path& aFilePath,
                                                     const std::string& aKey) {
  auto file = ExistingAccountsDb(aFilePath);
  if (file.empty()) return nullptr;
  TSQLiteDatabase db(file);
  // Declared after db and therefore destroyed before it, so the statement is given up while the
  // connection is still open.
  auto table = db.GetUniTable(std::string(sql::kSelectUserConfig),
                              [&](TSQLiteUniTable& aTable) { aTable.BindStr(1, aKey); });
  // Tells a missing setting (nil) from one stored with an empty value, which gives an object.
  if (table->Eof()) return nullptr;
  return vostra::MakeRef<TRcUserConfig>(table->FieldAsString(0), table->FieldAsString(1));
}

bool TSqliteDbUserConfig::Save(const std::filesystem::path& aFilePath,
                               const TRcUserConfig& aUserConfig) {
  auto file = ExistingAccountsDb(aFilePath);
  if (file.empty()) return false;
  TSQLiteDatabase db(file);
  db.BeginTransaction();
  try {
    // The key is parameter 1 and the value parameter 2, the order in which Load reads columns 0
    // and 1.
    db.ExecSQL(std::string(sql::kReplaceUserConfig), [&](TSQLiteQueryEx& aQuery) {
      aQuery.BindStr(1, aUserConfig.Key());
      aQuery.BindStr(2, aUserConfig.Value());
    });
    db.Commit();
  } catch (...) {
    db.RollbackQuietly();
    throw;
  }
  return true;
}

}  // namespace inquiry
