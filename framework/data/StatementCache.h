#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

namespace vostra {

// Prepared statements of one connection, kept by their SQL text: preparing
// and finalizing cost more than running a small statement, so each text is
// prepared once and run many times. Beyond the capacity the least recently
// used statement is finalized. The owner guards the cache with its own lock,
// and clears it before the connection closes or is replaced.
class TStatementCache {
 public:
  static constexpr std::size_t kDefaultCapacity = 32;

  // One use of a statement. It comes reset, with no value bound; when the use
  // ends, however it ends, the statement is reset again so that it holds no
  // read or write open on the file.
  class TUse {
   public:
    TUse(const TUse&) = delete;
    TUse& operator=(const TUse&) = delete;
    ~TUse();

    SQLite::Statement& operator*() const { return *FStatement; }
    SQLite::Statement* operator->() const { return FStatement; }

   private:
    friend class TStatementCache;
    TUse(SQLite::Statement* aStatement, bool* aInUse, std::unique_ptr<SQLite::Statement> aOwn);

    SQLite::Statement* FStatement;
    bool* FInUse;                             // the kept statement's flag; nil for FOwn
    std::unique_ptr<SQLite::Statement> FOwn;  // prepared for this use only
  };

  explicit TStatementCache(std::size_t aCapacity = kDefaultCapacity) : FCapacity(aCapacity) {}
  TStatementCache(const TStatementCache&) = delete;
  TStatementCache& operator=(const TStatementCache&) = delete;

  // The statement of aSql on aDb, prepared now unless it is kept. While that
  // statement is in use (a use inside another), a second one is prepared for
  // the inner use only.
  TUse Use(SQLite::Database& aDb, const std::string& aSql);
  // Finalizes every kept statement; none may be in use.
  void Clear();
  std::size_t Size() const { return FEntries.size(); }

 private:
  struct TEntry {
    std::string Sql;
    std::unique_ptr<SQLite::Statement> Statement;
    bool InUse = false;
  };
  using TEntries = std::list<TEntry>;  // most recently used first

  std::size_t FCapacity;
  TEntries FEntries;
  std::unordered_map<std::string, TEntries::iterator> FIndex;
};

}  // namespace vostra
