/*
 * Builds and upgrades the tables of an account's SQLite file. A new file goes through
 * CreateNewAccountDbTables, which runs the registered procedures and then the same create and
 * upgrade steps that an old file gets from UpgradeAccountDatabasesOnce. Those steps look at the
 * tables and columns present before changing them, so they can run again on a finished file.
 * Tables, columns, contacts and indexes have separate transactions, so a late failure keeps the
 * earlier work. The procedure list is shared between calls, and gProcsLock guards it.
 */
#include "inquiry/data/AccountDb.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "framework/core/Exception.h"
#include "framework/core/Text.h"
#include "framework/log/Log.h"
#include "framework/platform/Paths.h"
#include "framework/util/AtomicFile.h"
#include "framework/util/SafeSprintf.h"
#include "inquiry/Texts.h"
#include "inquiry/config/ConfigManager.h"
#include "inquiry/data/AccountFolder.h"
#include "inquiry/data/AccountTables.h"
#include "inquiry/data/SQLiteDatabase.h"
#include "inquiry/data/SQLiteQueryEx.h"
#include "inquiry/data/SQLiteUniTable.h"
#include "inquiry/data/UserConfig.h"
#include "inquiry/mime/EmailAddress.h"

namespace inquiry {

namespace {

// File name below the data folder. A new name here makes the upgrade run once more for each data
// folder, as no marker of that name exists there yet.
constexpr const char* kUpgradeMarker = "1.0.4";
constexpr int kAccountDbUserVersion = 1;

std::mutex gProcsLock;
// A function-local static is built on first use, so a registration made during another unit's
// static initialisation finds a ready list. Callers hold gProcsLock while they use the reference.
std::vector<TCreateTableProc>& Procs() {
  static std::vector<TCreateTableProc> procs;
  return procs;
}

void CreateTableIfMissing(TSQLiteDatabase& aDb, const char* aTable, std::string_view aSql) {
  if (!aDb.TableExists(aTable)) aDb.ExecSQL(std::string(aSql));
}

// The column an ALTER statement adds: the text after the first " Add ",
// trimmed, up to the first blank, without one "[" before and one "]" after.
std::string AddedColumn(std::string_view aAlter) {
  // "Alter Table [CloudMail] Add [Uid] text " leaves "[Uid] text" after the trim, "[Uid]" up to
  // the blank and "Uid" at the end. The search is case-sensitive, so an " ADD " would give the
  // empty name.
  auto at = aAlter.find(" Add ");
  if (at == std::string_view::npos) return {};
  std::string rest = vostra::Trim(aAlter.substr(at + 5));
  std::string name = rest.substr(0, rest.find(' '));
  if (!name.empty() && name.front() == '[') name.erase(0, 1);
  if (!name.empty() && name.back() == ']') name.pop_back();
  return name;
}

bool FileExists(const std::filesystem::path& aFile) {
  std::error_code ec;
  return std::filesystem::is_regular_file(aFile, ec);
}

}  // namespace

void TAccountDb::RegisterCreateTableProc(TCreateTableProc aProc) {
  if (!aProc) return;
  std::lock_guard lock(gProcsLock);
  Procs().push_back(aProc);
}

void TAccountDb::UnRegisterCreateTableProc(TCreateTableProc aProc) {
  std::lock_guard lock(gProcsLock);
  auto& procs = Procs();
  // Takes out one entry only, so a procedure registered twice still runs once.
  auto found = std::find(procs.begin(), procs.end(), aProc);
  if (found != procs.end()) procs.erase(found);
}

void TAccountDb::CreateTable(TSQLiteDatabase& aDb) {
  std::vector<TCreateTableProc> procs;
  {
    // The procedures run on a copy, after the lock is released: one that registers or unregisters
    // another would otherwise lock the non-recursive mutex twice.
    std::lock_guard lock(gProcsLock);
    procs = Procs();
  }
  for (auto proc : procs) proc(aDb);
}

void CreateAccountTables(TSQLiteDatabase& aDb) {
  try {
    // Call this outside a transaction: SQLite refuses a nested begin, and the rollback below would
    // then end the caller's transaction.
    aDb.BeginTransaction();
    CreateTableIfMissing(aDb, "UserConfig", sql::kCreateUserConfig);
    CreateTableIfMissing(aDb, "CloudMail", sql::kCreateCloudMail);
    CreateTableIfMissing(aDb, "CloudInquiry", sql::kCreateCloudInquiry);
    aDb.Commit();
  } catch (const std::exception& e) {
    aDb.RollbackQuietly();
    vostra::TLog::O(vostra::lolError, kTextCreateTableError, e.what());
    throw vostra::Exception(kTextCreateTableError);
  }
}

void UpdateTableColumns(TSQLiteDatabase& aDb, std::string_view aTable,
                        std::span<const std::string_view> aAlterList) {
  try {
    if (!aDb.TableExists(std::string(aTable))) return;
    aDb.BeginTransaction();
    std::vector<std::string> columns;
    {
      // The table name is one of the program's constants, never outside text.
      auto info = aDb.GetUniTable(vostra::SafeSprintf(sql::kTableInfo, std::string(aTable)));
      // Field 1 of table_info is the column name. The inner block ends this read before the first
      // ALTER runs.
      for (; !info->Eof(); info->Next()) columns.push_back(info->FieldAsString(1));
    }
    for (auto alter : aAlterList) {
      const std::string column = AddedColumn(alter);
      bool present = std::any_of(columns.begin(), columns.end(), [&](const std::string& aName) {
        return vostra::SameText(aName, column);
      });
      if (present) continue;
      aDb.ExecSQL(std::string(alter));
      // Remembered so that a second statement for the same column is skipped instead of failing as
      // a duplicate.
      columns.push_back(column);
    }
    aDb.Commit();
  } catch (const std::exception& e) {
    aDb.RollbackQuietly();
    vostra::TLog::O(vostra::lolError, kTextUpdateTableError, e.what());
    throw vostra::Exception(kTextUpdateTableError);
  }
}

void UpdateCloudMailData(TSQLiteDatabase& aDb) {
  struct TRow {
    std::string Id;
    std::int64_t Type;
    std::string From;
    std::string To;
  };
  try {
    // All rows are read first, so the select is finished before the updates change the same table.
    std::vector<TRow> rows;
    {
      auto table = aDb.GetUniTable(std::string(sql::kSelectCloudMailContacts));
      for (; !table->Eof(); table->Next())
        rows.push_back({table->FieldAsString(0), table->FieldAsInteger(1), table->FieldAsString(2),
                        table->FieldAsString(3)});
    }
    aDb.BeginTransaction();
    TSQLiteQueryEx update(aDb, std::string(sql::kUpdateCloudMailContact));
    for (const auto& row : rows) {
      // The "" turns the whole choice into a temporary string, which the const reference keeps
      // alive to the end of the loop body.
      const std::string& contact = row.Type == 1 ? row.To : row.Type == 2 ? row.From : "";
      update.BindStr(1, FirstEmailAddress(contact));
      update.BindStr(2, row.Id);
      update.Exec();
    }
    aDb.Commit();
  } catch (const std::exception& e) {
    aDb.RollbackQuietly();
    vostra::TLog::O(vostra::lolWorn, "CloudMail contacts not filled", e.what());
  }
}

void UpdateAccountTables(TSQLiteDatabase* aDb) {
  if (aDb == nullptr) return;
  UpdateTableColumns(*aDb, "CloudMail", sql::kAlterCloudMail);
  // The fill reads Type, From and To and writes ContactEmail, so it must follow the column upgrade
  // that adds them to an old table.
  UpdateCloudMailData(*aDb);
  UpdateTableColumns(*aDb, "CloudInquiry", sql::kAlterCloudInquiry);
}

bool CreateAndUpdateAccountDb(TSQLiteDatabase& aDb) {
  try {
    CreateAccountTables(aDb);
    UpdateAccountTables(&aDb);
    return true;
  } catch (const std::exception& e) {
    vostra::TLog::O(vostra::lolError, "account database not created or upgraded", e.what());
    return false;
  }
}

// Meant for an empty file: kCreateInfo runs without an existence check, so a second run raises
// there. Only a failure in the last step becomes false; earlier ones reach the caller as
// exceptions.
bool CreateNewAccountDbTables(TSQLiteDatabase& aDb) {
  aDb.ExecSQL(vostra::SafeSprintf(sql::kSetUserVersion, kAccountDbUserVersion));
  aDb.ExecSQL(std::string(sql::kCreateInfo));
  EnsureSignTable(aDb);
  TAccountDb::CreateTable(aDb);
  return CreateAndUpdateAccountDb(aDb);
}

void EnsureSignTable(TSQLiteDatabase& aDb) { CreateTableIfMissing(aDb, "Sign", sql::kCreateSign); }

void EnsureAccountIndexes(TSQLiteDatabase& aDb) {
  try {
    if (!aDb.TableExists("CloudInquiry")) return;
    aDb.BeginTransaction();
    for (std::string_view create : sql::kCreateCloudInquiryIndexes)
      aDb.ExecSQL(std::string(create));
    aDb.Commit();
  } catch (const std::exception& e) {
    aDb.RollbackQuietly();
    vostra::TLog::O(vostra::lolWorn, "inquiry indexes not made", e.what());
  }
}

bool UpgradeAccountDatabasesOnce(const std::filesystem::path& aDataPath) {
  const auto marker = aDataPath / kUpgradeMarker;
  if (FileExists(marker)) return true;

  const auto accounts = aDataPath / "Accounts";
  std::vector<std::string> ids;
  // Checked first because opening a missing file would create it.
  if (FileExists(accounts / "Accounts.db")) {
    TSQLiteDatabase directory(accounts / "Accounts.db");
    CreateUserConfigTableIfMissing(directory);
    // Binding 0 to [Delete] picks the accounts not marked deleted; field 0 of the select is [id].
    auto table = directory.GetUniTable(std::string(sql::kSelectPresentAccounts),
                                       [](TSQLiteUniTable& aTable) { aTable.BindInteger(1, 0); });
    for (; !table->Eof(); table->Next()) ids.push_back(table->FieldAsString(0));
  }
  if (ids.empty()) return true;

  for (const auto& id : ids) {
    const auto file = accounts / AccountFolderName(id) / "Account.db";
    if (!FileExists(file)) continue;
    TSQLiteDatabase db(file);
    CreateAccountTables(db);
    UpdateAccountTables(&db);
    EnsureAccountIndexes(db);
  }
  // Without the marker the upgrade only runs again, which changes nothing.
  vostra::Ref<vostra::IError> error;
  if (!vostra::TAtomicFile::WriteWhole(marker, "", &error))
    vostra::TLog::O(vostra::lolWorn,
                    "upgrade marker not written: " + vostra::platform::PathToUtf8(marker),
                    vostra::TError::MessageOf(error));
  return true;
}

bool UpgradeAccountDatabasesOnce() {
  TConfigManager* config = ConfigManager();
  if (config == nullptr) throw vostra::Exception(kTextConfigNotBuilt);
  return UpgradeAccountDatabasesOnce(config->DataPath());
}

}  // namespace inquiry
