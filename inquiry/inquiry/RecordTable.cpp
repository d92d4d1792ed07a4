/*
 * Runs the SQL that record tables have in common, built from the table's names and column list.
 * Apart from SelectRow, which is handed an open database, each operation opens a TAccountDbScope
 * for its path and gives a fixed answer when that has no database. Save and Delete check for the
 * row and write it in one transaction, so their answer fits what they changed. Delete only sets a
 * flag, and of the queries here GetIdList alone leaves flagged rows out.
 */
#include "inquiry/inquiry/RecordTable.h"

#include "framework/core/Text.h"
#include "framework/rc/ContainerErrors.h"
#include "inquiry/Texts.h"
#include "inquiry/data/SQLiteQueryEx.h"

namespace inquiry::internal {

namespace {

// Names cannot be bound as parameters, so they are spliced into the SQL in brackets. SQLite has no
// escape for a closing bracket inside such a name, so a name must not contain one.
std::string Bracketed(const char* aName) { return std::string("[") + aName + "]"; }

using TIdList = vostra::TRcList<TRcResId>;

// The first column of every row as ids of aType.
vostra::Ref<TIdList> IdsOf(TSQLiteUniTable& aRows, TResType aType) {
  auto ids = vostra::MakeRef<TIdList>();
  for (; !aRows.Eof(); aRows.Next())
    ids->Add(TRcResId::Create(aType, aRows.FieldAsString(0)).get());
  return ids;
}

}  // namespace

std::string TRecordTable::Table() const { return Bracketed(FNames.Table); }

// The columns come in FColumnList order, the same order Save writes them in, so a reader can go by
// index. A row flagged as deleted is returned too.
std::unique_ptr<TSQLiteUniTable> TRecordTable::SelectRow(TSQLiteDatabase& aDb,
                                                         const std::string& aId) const {
  return aDb.GetUniTable(
      "select " + FColumnList + " from " + Table() + " where [id] = ? order by [createtime]",
      [&](TSQLiteUniTable& aTable) { aTable.BindStr(1, aId); });
}

bool TRecordTable::Save(const TRcResPath* aResPath, const std::string& aId,
                        const std::function<void(TSQLiteStatement&)>& aBind,
                        const std::function<void(TSQLiteDatabase&)>& aBefore) const {
  TAccountDbScope scope(aResPath);
  if (scope.Db() == nullptr) return false;
  return scope.InTransaction([&](TSQLiteDatabase& aDb) {
    // Counted before the replace, which would make the answer true in any case. A row flagged as
    // deleted counts as existing.
    const bool existed =
        aDb.GetTableValue("select count(0) from " + Table() + " where [id] = ?",
                          [&](TSQLiteUniTable& aTable) { aTable.BindStr(1, aId); }) > 0;
    // Runs inside the transaction, so its statements and the replace take effect together or not
    // at all.
    if (aBefore) aBefore(aDb);
    // One placeholder per column: an FColumnCount of 3 gives "?, ?, ?". aBind has to bind that
    // many values in FColumnList order.
    std::string values = "?";
    for (int i = 1; i < FColumnCount; ++i) values += ", ?";
    // On a key conflict SQLite's REPLACE deletes the old row and inserts a new one, so a column
    // left out of FColumnList would fall back to its default instead of keeping its value.
    aDb.ExecSQL("replace into " + Table() + "(" + FColumnList + ") values(" + values + ")", aBind);
    return existed;
  });
}

int TRecordTable::Delete(const TRcResPath* aResPath, const std::string& aId) const {
  TAccountDbScope scope(aResPath);
  // Without a database there is no such row either.
  if (scope.Db() == nullptr) return 1;
  return scope.InTransaction([&](TSQLiteDatabase& aDb) {
    const bool exists =
        aDb.GetTableValue("select count(0) from " + Table() + " where [id] = ?",
                          [&](TSQLiteUniTable& aTable) { aTable.BindStr(1, aId); }) > 0;
    // The count ignores DeleteFlag, so deleting a record a second time gives 0 again; 1 means that
    // no such row exists.
    if (!exists) return 1;
    aDb.ExecSQL("update " + Table() + " set [DeleteFlag] = 1 where [id] = ?",
                [&](TSQLiteQueryEx& aQuery) { aQuery.BindStr(1, aId); });
    return 0;
  });
}

// Also true for a record that Delete has flagged.
bool TRecordTable::Exists(const TRcResPath* aResPath, const std::string& aId) const {
  TAccountDbScope scope(aResPath);
  if (scope.Db() == nullptr) return false;
  return scope.Db()->GetTableValue("select count(0) from " + Table() + " where [id] = ?",
                                   [&](TSQLiteUniTable& aTable) { aTable.BindStr(1, aId); }) > 0;
}

std::string TRecordTable::FirstIdWhere(const TRcResPath* aResPath, const char* aColumn,
                                       const std::string& aValue) const {
  TAccountDbScope scope(aResPath);
  if (scope.Db() == nullptr) return {};
  // Without an order, several matches give whichever row SQLite delivers first. An empty result
  // stands for no match and for no database alike.
  auto rows = scope.Db()->GetUniTable(
      "select [id] from " + Table() + " where " + Bracketed(aColumn) + " = ?",
      [&](TSQLiteUniTable& aTable) { aTable.BindStr(1, aValue); });
  return rows->Eof() ? std::string() : rows->FieldAsString(0);
}

// Nil means that there is no database, while an empty list means that the table has no rows.
// Flagged records are included.
vostra::Ref<TIdList> TRecordTable::GetIds(const TRcResPath* aResPath) const {
  TAccountDbScope scope(aResPath);
  if (scope.Db() == nullptr) return nullptr;
  auto rows = scope.Db()->GetUniTable("select [Id] from " + Table());
  return IdsOf(*rows, FNames.IdType);
}

vostra::Ref<TIdList> TRecordTable::GetPlatformIds(const TRcResPath* aResPath) const {
  TAccountDbScope scope(aResPath);
  if (scope.Db() == nullptr) return nullptr;
  const std::string platform = Bracketed(FNames.PlatformColumn);
  // Grouping leaves one row per platform, so each platform id appears once, however many records
  // it has.
  auto rows =
      scope.Db()->GetUniTable("select " + platform + " from " + Table() + " where 1=1 GROUP BY " +
                              platform + " order by " + platform + ",[Date]");
  return IdsOf(*rows, rtPlatform);
}

vostra::Ref<vostra::TRcList<TRcResPath>> TRecordTable::GetSendingFolder(const TRcResPath* aResPath,
                                                                        int aState) const {
  TAccountDbScope scope(aResPath);
  if (scope.Db() == nullptr) return nullptr;
  auto rows = scope.Db()->GetUniTable(
      "select [id] from " + Table() + " where " + Bracketed(FNames.TypeColumn) + " = 1 and " +
          Bracketed(FNames.StateColumn) + " = ? order by [Date] desc",
      [&](TSQLiteUniTable& aTable) { aTable.BindInteger(1, aState); });
  auto paths = vostra::MakeRef<vostra::TRcList<TRcResPath>>();
  // Each result is aResPath extended by a record id, newest record first.
  for (; !rows->Eof(); rows->Next())
    paths->Add(
        aResPath->Append(TRcResId::Create(FNames.IdType, rows->FieldAsString(0)).get()).get());
  return paths;
}

bool TRecordTable::SaveState(const TRcResPath* aResPath, int aState) const {
  TAccountDbScope scope(aResPath);
  if (scope.Db() == nullptr) return false;
  // The id is checked after the database, so a path without a last id raises only when there is a
  // database to write to.
  TRcResId* id = aResPath->Last();
  if (id == nullptr) throw vostra::Exception(kTextPathLastIdNil);
  scope.InTransaction([&](TSQLiteDatabase& aDb) {
    aDb.ExecSQL(
        "update " + Table() + " set " + Bracketed(FNames.StateColumn) + " = ? where [id] = ?",
        [&](TSQLiteQueryEx& aQuery) {
          aQuery.BindInteger(1, aState);
          aQuery.BindStr(2, id->Id());
        });
  });
  // Reports that the statement ran, not that a row matched: an unknown id also gives true.
  return true;
}

vostra::Ref<TIdList> TRecordTable::GetIdList(const TRcResPath* aResPath,
                                             const TIdListQuery& aQuery) const {
  TAccountDbScope scope(aResPath);
  if (scope.Db() == nullptr) return nullptr;
  TRcResId* platform = aResPath->At(1);
  if (platform == nullptr) throw vostra::EArgumentNil("the platform id of aResPath");

  const bool filtered = aQuery.Keep || !aQuery.Search.empty();
  const std::string match = Bracketed(aQuery.MatchColumn);
  // Every platform and every contact are conditions of their own, not
  // parameters that switch a condition off: SQLite then finds one platform's
  // or one contact's rows through an index instead of reading every row.
  const bool allPlatforms = platform->Id() == kTextAllPlatforms;
  const bool allMatches = aQuery.MatchText.empty();
  std::string sql = "select [Id]";
  // The filter columns follow the id, so result column i holds FilterColumns[i - 1]. They are read
  // only when a filter will look at them.
  if (filtered)
    for (const char* column : aQuery.FilterColumns) sql += ", " + Bracketed(column);
  sql += " from " + Table() + " where [DeleteFlag] = 0";
  if (!allPlatforms) sql += " and (" + Bracketed(FNames.PlatformColumn) + " = ?)";
  // NOCASE folds ASCII letters only: "Bob" matches "BOB", but an accented letter matches only its
  // own case.
  if (!allMatches) sql += " and (" + match + " = ? COLLATE NOCASE)";
  // SQLite's trim takes off spaces only, so a value made of a tab does not count as blank.
  if (aQuery.SkipBlank) sql += " and (" + match + " is not null) and (trim(" + match + ") <> '')";
  sql += " order by [Date]";

  const std::string matchText(aQuery.MatchText);
  auto rows = scope.Db()->GetUniTable(sql, [&](TSQLiteUniTable& aTable) {
    // Parameter numbers follow the conditions actually added: with both, the platform is 1 and the
    // match text 2; for all platforms the match text becomes 1.
    int next = 1;
    if (!allPlatforms) aTable.BindStr(next++, platform->Id());
    if (!allMatches) aTable.BindStr(next, matchText);
  });
  auto ids = vostra::MakeRef<TIdList>();
  const int filterCount = static_cast<int>(aQuery.FilterColumns.size());
  for (; !rows->Eof(); rows->Next()) {
    // Without a filter each row is kept. Otherwise one accepted column is enough and ends the
    // loop, Keep takes precedence over Search, and an empty FilterColumns keeps no row.
    bool keep = !filtered;
    for (int i = 1; !keep && i <= filterCount; ++i)
      keep = aQuery.Keep ? aQuery.Keep(static_cast<std::size_t>(i - 1), rows->FieldAsText(i))
                         : vostra::ContainsText(rows->FieldAsText(i), aQuery.Search);
    if (keep) ids->Add(TRcResId::Create(FNames.IdType, rows->FieldAsString(0)).get());
  }
  return ids;
}

}  // namespace inquiry::internal
