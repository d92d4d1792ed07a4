#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "framework/data/StatementCache.h"

namespace inquiry {

class TSQLiteQueryEx;
class TSQLiteUniTable;

using TBindQueryProc = std::function<void(TSQLiteQueryEx&)>;
using TBindTableProc = std::function<void(TSQLiteUniTable&)>;

// One connection to a database file, opened or created. Not for several
// threads at once: whoever shares it holds a lock around every use. Waits up
// to kBusyTimeoutMs when another connection holds the file's write lock.
class TSQLiteDatabase {
 public:
  static constexpr int kBusyTimeoutMs = 10'000;

  // Opens the file, creating it when missing; raises ESQLiteException.
  explicit TSQLiteDatabase(const std::filesystem::path& aFile);
  ~TSQLiteDatabase();
  TSQLiteDatabase(const TSQLiteDatabase&) = delete;
  TSQLiteDatabase& operator=(const TSQLiteDatabase&) = delete;

  const std::filesystem::path& FileName() const { return FFileName; }

  // Runs SQL without parameters (several statements allowed).
  void ExecSQL(const std::string& aSql);
  // Runs one statement once, after aBind (may be empty) bound its parameters.
  void ExecSQL(const std::string& aSql, const TBindQueryProc& aBind);
  // The first column of the first row as an integer; 0 without a row.
  std::int64_t GetTableValue(const std::string& aSql, const TBindTableProc& aBind = nullptr);
  // A table of that name (without regard to case) exists.
  bool TableExists(const std::string& aName);
  // A result standing on its first row, after aBind (may be empty) bound its parameters.
  std::unique_ptr<TSQLiteUniTable> GetUniTable(const std::string& aSql,
                                               const TBindTableProc& aBind = nullptr);

  void BeginTransaction();
  void Commit();
  void Rollback();
  // A transaction is open.
  bool InTransaction() const;
  // Rolls back an open transaction and never raises: for error paths.
  void RollbackQuietly() noexcept;

  SQLite::Database& Connection() { return *FDb; }
  // The statements prepared on the connection, kept for their next use.
  vostra::TStatementCache& Statements() { return FStatements; }
  // The connection's last error message.
  std::string LastErrorMessage() const;

 private:
  std::filesystem::path FFileName;
  std::unique_ptr<SQLite::Database> FDb;
  // Cleared before the connection closes.
  vostra::TStatementCache FStatements;
};

}  // namespace inquiry
