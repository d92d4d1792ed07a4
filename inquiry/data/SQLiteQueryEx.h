#pragma once

#include <string>

#include "inquiry/data/SQLiteStatement.h"

namespace inquiry {

// A statement that stores run many times: bind, Exec, bind again, Exec again.
class TSQLiteQueryEx : public TSQLiteStatement {
 public:
  TSQLiteQueryEx(TSQLiteDatabase& aDb, std::string aSql) : TSQLiteStatement(aDb, std::move(aSql)) {}

  // One step. "Done" resets the statement for the next run; anything else
  // resets it too and raises kTextSQLiteExecError with the SQL.
  void Exec();
};

}  // namespace inquiry
