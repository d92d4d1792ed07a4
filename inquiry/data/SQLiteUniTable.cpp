/*
 * Walks a query's rows one step at a time and reads the current row's columns. Open and Next both
 * go through Step, which alone sets FEof; every field reader passes CheckField first, so no column
 * is read without a current row or outside the column range.
 */
#include "inquiry/data/SQLiteUniTable.h"

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include "inquiry/data/SQLiteException.h"

namespace inquiry {

void TSQLiteUniTable::Open() { Step(); }

bool TSQLiteUniTable::Next() {
  // Once at the end the statement is not stepped again, so further calls keep answering false.
  if (!FEof) Step();
  return !FEof;
}

void TSQLiteUniTable::Step() {
  const int result = Statement().tryExecuteStep();
  if (result == SQLITE_ROW) {
    FEof = false;
  } else if (result == SQLITE_DONE) {
    FEof = true;
  } else {
    // Set before Fail raises: if a caller catches the error, later reads report "No current row"
    // instead of using a row that is gone.
    FEof = true;
    Fail("SQLite step failed");
  }
}

int TSQLiteUniTable::FieldCount() const { return Statement().getColumnCount(); }

// With three columns, indexes 0 to 2 pass and 3 raises. The row test comes first, so an ended
// result reports that whatever the index.
void TSQLiteUniTable::CheckField(int aIndex) const {
  if (FEof) throw ESQLiteException("No current row [" + Sql() + "]");
  if (aIndex < 0 || aIndex >= FieldCount())
    throw ESQLiteException("Field index " + std::to_string(aIndex) + " out of range [" + Sql() +
                           "]");
}

bool TSQLiteUniTable::FieldIsNull(int aIndex) const {
  CheckField(aIndex);
  return Statement().getColumn(aIndex).isNull();
}

std::string TSQLiteUniTable::FieldAsString(int aIndex) const {
  CheckField(aIndex);
  return Statement().getColumn(aIndex).getString();
}

std::string_view TSQLiteUniTable::FieldAsText(int aIndex) const {
  CheckField(aIndex);
  const SQLite::Column column = Statement().getColumn(aIndex);
  // getText may convert the value to text, so the byte count is taken after it. NULL gives an
  // empty view, just like an empty text; only FieldIsNull tells them apart.
  const char* text = column.getText(nullptr);
  if (text == nullptr) return {};
  return {text, static_cast<std::size_t>(column.getBytes())};
}

std::int64_t TSQLiteUniTable::FieldAsInteger(int aIndex) const {
  CheckField(aIndex);
  return Statement().getColumn(aIndex).getInt64();
}

double TSQLiteUniTable::FieldAsDouble(int aIndex) const {
  CheckField(aIndex);
  return Statement().getColumn(aIndex).getDouble();
}

// SQLite reads NULL as integer 0, so NULL gives false.
bool TSQLiteUniTable::FieldAsBoolean(int aIndex) const { return FieldAsInteger(aIndex) != 0; }

}  // namespace inquiry
