/*
 * Wraps one SQLite connection. Plain statements go straight to the connection, while reads and
 * bound statements go through TSQLiteUniTable and TSQLiteQueryEx objects built on this one.
 * Library errors from opening the file or running a plain statement become ESQLiteException, with
 * the file name or statement added to the message.
 */
#include "inquiry/data/SQLiteDatabase.h"

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

#include "framework/platform/Paths.h"
#include "inquiry/data/SQLiteException.h"
#include "inquiry/data/SQLiteQueryEx.h"
#include "inquiry/data/SQLiteUniTable.h"

namespace inquiry {

namespace {

template <class F>
auto Guarded(const std::string& aSql, F&& aCall) {
  try {
    return aCall();
  } catch (const SQLite::Exception& e) {
    throw ESQLiteException(std::string(e.what()) + " [" + aSql + "]");
  }
}

}  // namespace

TSQLiteDatabase::TSQLiteDatabase(const std::filesystem::path& aFile) : FFileName(aFile) {
  const std::string name = vostra::platform::PathToUtf8(aFile);
  try {
    FDb = std::make_unique<SQLite::Database>(name, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE,
                                             kBusyTimeoutMs);
  } catch (const SQLite::Exception& e) {
    throw ESQLiteException(std::string(e.what()) + " [" + name + "]");
  }
}

// Clears the statements while the connection is still open, as the members are destroyed only
// after this body.
TSQLiteDatabase::~TSQLiteDatabase() { FStatements.Clear(); }

void TSQLiteDatabase::ExecSQL(const std::string& aSql) {
  Guarded(aSql, [&] { return FDb->exec(aSql); });
}

void TSQLiteDatabase::ExecSQL(const std::string& aSql, const TBindQueryProc& aBind) {
  TSQLiteQueryEx query(*this, aSql);
  if (aBind) aBind(query);
  query.Exec();
}

std::int64_t TSQLiteDatabase::GetTableValue(const std::string& aSql, const TBindTableProc& aBind) {
  auto table = GetUniTable(aSql, aBind);
  // No row gives 0, the same as a stored 0.
  return table->Eof() ? 0 : table->FieldAsInteger(0);
}

bool TSQLiteDatabase::TableExists(const std::string& aName) {
  return GetTableValue(
             "select count(*) from sqlite_master where (type = 'table') and (lower(name) = "
             "lower(?))",
             [&](TSQLiteUniTable& aTable) { aTable.BindStr(1, aName); }) > 0;
}

std::unique_ptr<TSQLiteUniTable> TSQLiteDatabase::GetUniTable(const std::string& aSql,
                                                              const TBindTableProc& aBind) {
  auto table = std::make_unique<TSQLiteUniTable>(*this, aSql);
  // Bound before Open, so the statement runs with its parameters in place.
  if (aBind) aBind(*table);
  table->Open();
  return table;
}

void TSQLiteDatabase::BeginTransaction() { ExecSQL("begin transaction"); }
void TSQLiteDatabase::Commit() { ExecSQL("commit"); }
void TSQLiteDatabase::Rollback() { ExecSQL("rollback"); }

bool TSQLiteDatabase::InTransaction() const {
  // SQLite turns autocommit off between begin and commit or rollback, so 0 means a transaction is
  // open.
  return sqlite3_get_autocommit(FDb->getHandle()) == 0;
}

void TSQLiteDatabase::RollbackQuietly() noexcept {
  // Does nothing when the begin itself failed or SQLite has already rolled back. tryExec returns
  // an error code instead of throwing, which suits a noexcept method called from catch blocks.
  if (InTransaction()) FDb->tryExec("rollback");
}

std::string TSQLiteDatabase::LastErrorMessage() const { return FDb->getErrorMsg(); }

}  // namespace inquiry
