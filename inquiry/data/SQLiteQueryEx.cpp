#include "inquiry/data/SQLiteQueryEx.h"

#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include "inquiry/Texts.h"
#include "inquiry/data/SQLiteException.h"

namespace inquiry {

void TSQLiteQueryEx::Exec() {
  const int result = Statement().tryExecuteStep();
  if (result == SQLITE_DONE) {
    Statement().tryReset();
    return;
  }
  // The message belongs to the failed step: take it before the reset.
  std::string message = Statement().getErrorMsg();
  Statement().tryReset();
  throw ESQLiteException(std::string(kTextSQLiteExecError) + " [" + Sql() + "]: " + message);
}

}  // namespace inquiry
