#pragma once

// Looks into database files behind the worker's back, with a connection of
// its own.

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/Exception.h"
#include "tests/support/TestEnv.h"

namespace dbtest {

// Name and declared type of each column, in order. SQLite reports the type
// without "primary key" and upper-cases the names it knows: put both back.
using TColumns = std::vector<std::pair<std::string, std::string>>;

// Runs aSql (several statements) on the file, creating it when missing.
inline void RunSql(const std::filesystem::path& aFile, const std::string& aSql) {
  SQLite::Database db(aFile.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
  db.exec(aSql);
}

inline TColumns TableInfo(const std::filesystem::path& aFile, const std::string& aTable) {
  SQLite::Database db(aFile.string(), SQLite::OPEN_READONLY);
  SQLite::Statement query(
      db, "select name, lower(type) || iif(pk, ' primary key', '') from pragma_table_info(?)");
  query.bind(1, aTable);
  TColumns columns;
  while (query.executeStep())
    columns.emplace_back(query.getColumn(0).getString(), query.getColumn(1).getString());
  return columns;
}

inline int UserVersion(const std::filesystem::path& aFile) {
  SQLite::Database db(aFile.string(), SQLite::OPEN_READONLY);
  return db.execAndGet("PRAGMA user_version").getInt();
}

// Rows of a query as text cells ("<null>" for NULL).
inline std::vector<std::vector<std::string>> Rows(const std::filesystem::path& aFile,
                                                  const std::string& aSql) {
  SQLite::Database db(aFile.string(), SQLite::OPEN_READONLY);
  SQLite::Statement query(db, aSql);
  std::vector<std::vector<std::string>> rows;
  while (query.executeStep()) {
    std::vector<std::string> row;
    for (int i = 0; i < query.getColumnCount(); ++i)
      row.push_back(query.getColumn(i).isNull() ? "<null>" : query.getColumn(i).getString());
    rows.push_back(std::move(row));
  }
  return rows;
}

// The message of the vostra::Exception that aProc raises ("" when none).
template <class F>
std::string RaisedText(F&& aProc) {
  try {
    aProc();
  } catch (const vostra::Exception& e) {
    return e.Message();
  }
  return "";
}

}  // namespace dbtest
