#pragma once

#include <filesystem>
#include <span>
#include <string_view>

namespace inquiry {

class TSQLiteDatabase;

// A procedure that creates tables in a new account database.
using TCreateTableProc = void (*)(TSQLiteDatabase& aDb);

// The registry of table-creation procedures that a new Account.db runs.
// Units register theirs through RegisterUnits (inquiry/Units.h).
class TAccountDb {
 public:
  TAccountDb() = delete;

  static void RegisterCreateTableProc(TCreateTableProc aProc);
  static void UnRegisterCreateTableProc(TCreateTableProc aProc);
  // Calls every registered procedure with aDb, in registration order.
  static void CreateTable(TSQLiteDatabase& aDb);
};

// Creates UserConfig, CloudMail and CloudInquiry where missing, in one
// transaction; any failure rolls back and raises kTextCreateTableError.
void CreateAccountTables(TSQLiteDatabase& aDb);

// Adds the columns of aAlterList that aTable lacks (names compared without
// regard to case), in one transaction; nothing when the table is missing. Any
// failure rolls back and raises kTextUpdateTableError.
void UpdateTableColumns(TSQLiteDatabase& aDb, std::string_view aTable,
                        std::span<const std::string_view> aAlterList);

// Sets CloudMail's ContactEmail of every row to the first address of To (type
// 1) or From (type 2), else empty. A failure rolls back and is only logged.
void UpdateCloudMailData(TSQLiteDatabase& aDb);

// The column upgrades of CloudMail, the contact fill, then CloudInquiry's
// upgrades; nothing for nil.
void UpdateAccountTables(TSQLiteDatabase* aDb);

// CreateAccountTables, then UpdateAccountTables; false when either raised.
bool CreateAndUpdateAccountDb(TSQLiteDatabase& aDb);

// The tables of a new Account.db: user version 1, Info, Sign, the registered
// procedures, then CreateAndUpdateAccountDb (whose result it gives).
bool CreateNewAccountDbTables(TSQLiteDatabase& aDb);

// What opening an existing Account.db ensures: the Sign table.
void EnsureSignTable(TSQLiteDatabase& aDb);

// Makes the indexes of CloudInquiry that are missing, in one transaction;
// nothing without the table. A failure (an old table that still lacks a
// column, a file that cannot be written) rolls back and is only logged: the
// lists work without them, only slower. Run when an account's database is
// created or opened and by the one-time upgrade.
void EnsureAccountIndexes(TSQLiteDatabase& aDb);

// The one-time upgrade of every present account's Account.db below
// aDataPath, recorded by the marker file "1.0.4". True when done or already
// done, and when there is no present account (then without the marker, so it
// runs again after the next login). An Accounts.db that cannot be read and a
// failing upgrade raise; the marker is not written then.
bool UpgradeAccountDatabasesOnce(const std::filesystem::path& aDataPath);
// The same for the mail data folder of the configuration.
bool UpgradeAccountDatabasesOnce();

}  // namespace inquiry
