#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <variant>

#include "framework/core/Ref.h"
#include "framework/core/Types.h"
#include "inquiry/data/SQLiteStatement.h"
#include "inquiry/data/SQLiteUniTable.h"
#include "inquiry/res/ResId.h"

// How the inquiry and cloud-mail records map onto their tables: one list of
// columns per record, in the table's order, read from a row and bound to a
// statement by the same code.
namespace inquiry::internal {

template <class R>
struct TRecordColumn {
  using TMember = std::variant<vostra::Ref<TRcResId> R::*, std::string R::*, int R::*,
                               std::int64_t R::*, bool R::*, vostra::TDateTime R::*>;

  const char* Name;
  TMember Member;
  // An id column that may be NULL: nil in the record.
  bool Nullable = false;
};

template <class R, std::size_t N>
using TRecordColumns = std::array<TRecordColumn<R>, N>;

// "[Id], [RelatedId], ...": a select that names its columns reads them in
// this order even from a table whose columns were added later in another.
template <class R, std::size_t N>
std::string ColumnList(const TRecordColumns<R, N>& aColumns) {
  std::string list;
  for (const auto& column : aColumns) {
    if (!list.empty()) list += ", ";
    list += '[';
    list += column.Name;
    list += ']';
  }
  return list;
}

// A day count from a row; one that no calendar date has reads as the zero date.
vostra::TDateTime DateFromDays(double aDays);

// Reads the row's first N columns into aRecord. Ids get aIdType.
template <class R, std::size_t N>
void ReadRecordColumns(const TSQLiteUniTable& aRow, const TRecordColumns<R, N>& aColumns,
                       TResType aIdType, R& aRecord) {
  for (std::size_t i = 0; i < N; ++i) {
    const int index = static_cast<int>(i);
    const TRecordColumn<R>& column = aColumns[i];
    std::visit(
        [&](auto aMember) {
          auto& value = aRecord.*aMember;
          using T = std::decay_t<decltype(value)>;
          if constexpr (std::is_same_v<T, vostra::Ref<TRcResId>>) {
            if (column.Nullable && aRow.FieldIsNull(index))
              value = nullptr;
            else
              value = TRcResId::Create(aIdType, aRow.FieldAsString(index));
          } else if constexpr (std::is_same_v<T, std::string>) {
            value = aRow.FieldAsString(index);
          } else if constexpr (std::is_same_v<T, bool>) {
            value = aRow.FieldAsInteger(index) != 0;
          } else if constexpr (std::is_same_v<T, int>) {
            value = static_cast<int>(aRow.FieldAsInteger(index));
          } else if constexpr (std::is_same_v<T, std::int64_t>) {
            value = aRow.FieldAsInteger(index);
          } else {
            value = DateFromDays(aRow.FieldAsDouble(index));
          }
        },
        column.Member);
  }
}

// Binds aRecord's values as parameters 1 to N; a nil id as NULL.
template <class R, std::size_t N>
void BindRecordColumns(TSQLiteStatement& aStatement, const TRecordColumns<R, N>& aColumns,
                       const R& aRecord) {
  for (std::size_t i = 0; i < N; ++i) {
    const int index = static_cast<int>(i) + 1;
    std::visit(
        [&](auto aMember) {
          const auto& value = aRecord.*aMember;
          using T = std::decay_t<decltype(value)>;
          if constexpr (std::is_same_v<T, vostra::Ref<TRcResId>>) {
            if (value)
              aStatement.BindStr(index, value->Id());
            else
              aStatement.BindNull(index);
          } else if constexpr (std::is_same_v<T, std::string>) {
            aStatement.BindStr(index, value);
          } else if constexpr (std::is_same_v<T, bool>) {
            aStatement.BindBoolean(index, value);
          } else if constexpr (std::is_same_v<T, int>) {
            aStatement.BindInteger(index, value);
          } else if constexpr (std::is_same_v<T, std::int64_t>) {
            aStatement.BindInt64(index, value);
          } else {
            aStatement.BindDouble(index, value.ToDays());
          }
        },
        aColumns[i].Member);
  }
}

}  // namespace inquiry::internal
