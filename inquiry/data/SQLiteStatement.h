#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/data/StatementCache.h"

namespace inquiry {

class TSQLiteDatabase;

// A prepared statement with the binding rules that both the query and the
// result table offer. Parameter indexes are 1-based. A text is bound as a
// copy, so the caller's string need not outlive the call. A statement belongs
// to the thread that made it. The connection keeps what it prepared for the
// next statement of the same text, so a statement costs its preparing once.
class TSQLiteStatement {
 public:
  TSQLiteStatement(const TSQLiteStatement&) = delete;
  TSQLiteStatement& operator=(const TSQLiteStatement&) = delete;
  virtual ~TSQLiteStatement();

  // An empty text binds '' (a text), never NULL.
  void BindStr(int aIndex, const std::string& aValue);
  void BindInteger(int aIndex, int aValue);
  void BindInt64(int aIndex, std::int64_t aValue);
  void BindDouble(int aIndex, double aValue);
  void BindNull(int aIndex);
  // 1 for true, 0 for false.
  void BindBoolean(int aIndex, bool aValue);

  const std::string& Sql() const { return FSql; }

 protected:
  // Prepares aSql; an error raises ESQLiteException naming the SQL.
  TSQLiteStatement(TSQLiteDatabase& aDb, std::string aSql);

  SQLite::Statement& Statement() { return **FStatement; }
  const SQLite::Statement& Statement() const { return **FStatement; }
  // Raises ESQLiteException with aWhat, the SQL and the connection's message.
  [[noreturn]] void Fail(const std::string& aWhat) const;

  TSQLiteDatabase& FDb;

 private:
  std::string FSql;
  std::unique_ptr<vostra::TStatementCache::TUse> FStatement;
};

}  // namespace inquiry
