#include "framework/data/StatementCache.h"

#include <utility>

namespace vostra {

TStatementCache::TUse::TUse(SQLite::Statement* aStatement, bool* aInUse,
                            std::unique_ptr<SQLite::Statement> aOwn)
    : FStatement(aStatement ? aStatement : aOwn.get()), FInUse(aInUse), FOwn(std::move(aOwn)) {}

TStatementCache::TUse::~TUse() {
  // The error of a failed step was raised where it happened; resetting only
  // repeats it.
  FStatement->tryReset();
  if (FInUse) *FInUse = false;
}

TStatementCache::TUse TStatementCache::Use(SQLite::Database& aDb, const std::string& aSql) {
  if (auto found = FIndex.find(aSql); found != FIndex.end()) {
    TEntry& entry = *found->second;
    if (entry.InUse) return TUse(nullptr, nullptr, std::make_unique<SQLite::Statement>(aDb, aSql));
    FEntries.splice(FEntries.begin(), FEntries, found->second);
    entry.Statement->clearBindings();
    entry.InUse = true;
    return TUse(entry.Statement.get(), &entry.InUse, nullptr);
  }
  auto statement = std::make_unique<SQLite::Statement>(aDb, aSql);
  if (FCapacity == 0) return TUse(nullptr, nullptr, std::move(statement));
  // The oldest goes unless it is in use (only a use inside another can be).
  if (FEntries.size() >= FCapacity && !FEntries.back().InUse) {
    FIndex.erase(FEntries.back().Sql);
    FEntries.pop_back();
  }
  FEntries.push_front(TEntry{aSql, std::move(statement), true});
  FIndex.emplace(aSql, FEntries.begin());
  return TUse(FEntries.front().Statement.get(), &FEntries.front().InUse, nullptr);
}

void TStatementCache::Clear() {
  FIndex.clear();
  FEntries.clear();
}

}  // namespace vostra
