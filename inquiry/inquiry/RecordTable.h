#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/Ref.h"
#include "framework/rc/RcList.h"
#include "inquiry/data/SQLiteUniTable.h"
#include "inquiry/inquiry/AccountDbScope.h"
#include "inquiry/inquiry/RecordColumns.h"
#include "inquiry/res/ResId.h"
#include "inquiry/res/ResPath.h"

// What the inquiry and cloud-mail stores do alike, on their two tables. Each
// operation runs under its account's lock (TAccountDbScope); without an
// Account.db it gives nil, false or an empty text. Only the constant names
// below reach SQL text; every value is bound.
namespace inquiry::internal {

struct TRecordTableNames {
  // The table.
  const char* Table;
  // The type of the ids of its rows.
  TResType IdType;
  // The platform of a row (what a platform path names).
  const char* PlatformColumn;
  // The direction of a row (1: written here) and its sending state.
  const char* TypeColumn;
  const char* StateColumn;
};

// One per-contact list: the rows of a platform whose aMatchColumn equals a
// text (without regard to ASCII case), or every row for an empty text.
struct TIdListQuery {
  const char* MatchColumn;
  std::string_view MatchText;
  // Rows whose match column is NULL or blank are left out.
  bool SkipBlank = false;
  // A row counts when the search text is empty or one of these columns
  // holds it without regard to ASCII case.
  std::vector<const char*> FilterColumns;
  std::string_view Search;
  // In place of Search when set: a row counts when it holds for one of the
  // filter columns, given its 0-based place among them and its text.
  std::function<bool(std::size_t aColumn, std::string_view aText)> Keep;
};

class TRecordTable {
 public:
  // aColumns: the table's columns in the order the record reads them.
  template <class R, std::size_t N>
  TRecordTable(TRecordTableNames aNames, const TRecordColumns<R, N>& aColumns)
      : FNames(aNames), FColumnList(ColumnList(aColumns)), FColumnCount(static_cast<int>(N)) {}

  // The record of the row of that id; nil without one.
  template <class R>
  vostra::Ref<R> Load(const TRcResPath* aResPath, const std::string& aId) const {
    TAccountDbScope scope(aResPath);
    if (scope.Db() == nullptr) return nullptr;
    auto row = SelectRow(*scope.Db(), aId);
    return row->Eof() ? nullptr : R::CreateFromRow(*row);
  }

  // In one transaction: whether a row of aId existed, aBefore (when given)
  // on the database, then a replace of the whole row with the values aBind
  // binds. False without a database.
  bool Save(const TRcResPath* aResPath, const std::string& aId,
            const std::function<void(TSQLiteStatement&)>& aBind,
            const std::function<void(TSQLiteDatabase&)>& aBefore = {}) const;
  // In one transaction: 0 when a row of aId was there (now marked deleted), 1 when not.
  int Delete(const TRcResPath* aResPath, const std::string& aId) const;
  bool Exists(const TRcResPath* aResPath, const std::string& aId) const;
  // The id of the first row whose aColumn equals aValue; "" for none.
  std::string FirstIdWhere(const TRcResPath* aResPath, const char* aColumn,
                           const std::string& aValue) const;
  // Every row's id, deleted ones included.
  vostra::Ref<vostra::TRcList<TRcResId>> GetIds(const TRcResPath* aResPath) const;
  // The distinct platforms, as rtPlatform ids.
  vostra::Ref<vostra::TRcList<TRcResId>> GetPlatformIds(const TRcResPath* aResPath) const;
  // aResPath plus the id of each row written here in that state, newest first.
  vostra::Ref<vostra::TRcList<TRcResPath>> GetSendingFolder(const TRcResPath* aResPath,
                                                            int aState) const;
  // In one transaction, the state of the row of the path's last id. True;
  // false without a database.
  bool SaveState(const TRcResPath* aResPath, int aState) const;
  // The undeleted rows of the platform of the path's second id ("所有平台":
  // every platform) that aQuery selects and keeps, oldest first.
  vostra::Ref<vostra::TRcList<TRcResId>> GetIdList(const TRcResPath* aResPath,
                                                   const TIdListQuery& aQuery) const;

 private:
  std::unique_ptr<TSQLiteUniTable> SelectRow(TSQLiteDatabase& aDb, const std::string& aId) const;
  std::string Table() const;

  TRecordTableNames FNames;
  std::string FColumnList;
  int FColumnCount;
};

}  // namespace inquiry::internal
