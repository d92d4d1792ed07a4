#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "inquiry/data/SQLiteStatement.h"

namespace inquiry {

// A forward-only result: after the bind procedure it stands on the first row
// (or at the end). Columns are 0-based.
class TSQLiteUniTable : public TSQLiteStatement {
 public:
  TSQLiteUniTable(TSQLiteDatabase& aDb, std::string aSql)
      : TSQLiteStatement(aDb, std::move(aSql)) {}

  // Steps to the first row; GetUniTable calls it once the parameters are bound.
  void Open();
  // No current row.
  bool Eof() const { return FEof; }
  // Moves to the next row; false at the end.
  bool Next();

  int FieldCount() const;
  bool FieldIsNull(int aIndex) const;
  std::string FieldAsString(int aIndex) const;
  // The same text without a copy: valid until the next move.
  std::string_view FieldAsText(int aIndex) const;
  std::int64_t FieldAsInteger(int aIndex) const;
  double FieldAsDouble(int aIndex) const;
  bool FieldAsBoolean(int aIndex) const;

 private:
  void Step();
  void CheckField(int aIndex) const;

  bool FEof = true;
};

}  // namespace inquiry
