/*
 * Prepares SQL through the connection's statement cache and binds values to it, turning
 * SQLiteCpp's exceptions into ESQLiteException with the SQL attached. The constructor obtains a
 * use of the cached statement and holds it until the object dies. Every bind then ends in one
 * helper template that does the translation.
 */
#include "inquiry/data/SQLiteStatement.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "inquiry/data/SQLiteDatabase.h"
#include "inquiry/data/SQLiteException.h"

namespace inquiry {

TSQLiteStatement::TSQLiteStatement(TSQLiteDatabase& aDb, std::string aSql)
    : FDb(aDb), FSql(std::move(aSql)) {
  try {
    // aSql has already been moved from here, so both the cache lookup and the error text read
    // FSql.
    FStatement.reset(
        new vostra::TStatementCache::TUse(aDb.Statements().Use(aDb.Connection(), FSql)));
  } catch (const SQLite::Exception& e) {
    throw ESQLiteException(std::string(e.what()) + " [" + FSql + "]");
  }
}

TSQLiteStatement::~TSQLiteStatement() = default;

// Reads the connection's last error, so call it right after the failing step, before another call
// on the connection replaces the message.
void TSQLiteStatement::Fail(const std::string& aWhat) const {
  throw ESQLiteException(aWhat + " [" + FSql + "]: " + FDb.LastErrorMessage());
}

namespace {

// Runs aBind at once, so lambdas capturing locals by reference are fine. A parameter index of 0,
// for example, is out of range and surfaces as ESQLiteException.
template <class F>
void Bind(const std::string& aSql, F&& aBind) {
  try {
    aBind();
  } catch (const SQLite::Exception& e) {
    throw ESQLiteException(std::string(e.what()) + " [" + aSql + "]");
  }
}

}  // namespace

void TSQLiteStatement::BindStr(int aIndex, const std::string& aValue) {
  // SQLiteCpp binds a std::string as a copy (SQLITE_TRANSIENT).
  Bind(FSql, [&] { Statement().bind(aIndex, aValue); });
}
void TSQLiteStatement::BindInteger(int aIndex, int aValue) {
  Bind(FSql, [&] { Statement().bind(aIndex, aValue); });
}
void TSQLiteStatement::BindInt64(int aIndex, std::int64_t aValue) {
  Bind(FSql, [&] { Statement().bind(aIndex, static_cast<int64_t>(aValue)); });
}
void TSQLiteStatement::BindDouble(int aIndex, double aValue) {
  Bind(FSql, [&] { Statement().bind(aIndex, aValue); });
}
void TSQLiteStatement::BindNull(int aIndex) {
  Bind(FSql, [&] { Statement().bind(aIndex); });
}
void TSQLiteStatement::BindBoolean(int aIndex, bool aValue) { BindInteger(aIndex, aValue ? 1 : 0); }

}  // namespace inquiry
