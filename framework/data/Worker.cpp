/*
 * Maps entity classes onto SQLite tables and moves whole objects in and out of rows. The
 * constructor turns the class tables into table descriptions and ready SQL text; Open then
 * connects, brings the schema to the worker's version in one transaction, and only after that
 * publishes the connection in FDatabase. Row operations look up the class's description, take a
 * statement from the cache and convert values between fields and columns through BindValue and
 * ReadValue. They share one connection, one statement cache and one re-entrant lock, so the lock
 * must outlast each statement use. Kept statements go before the connection does.
 */
#include "framework/data/Worker.h"

#include <SQLiteCpp/Statement.h>
#include <fmt/printf.h>
#include <sqlite3.h>

#include <cassert>
#include <sstream>
#include <type_traits>
#include <utility>
#include <variant>

#include "framework/core/Exception.h"
#include "framework/core/Text.h"
#include "framework/log/Log.h"
#include "framework/typ/ResId.h"

namespace vostra {

namespace {

// This text serves both as the declared type and as the mark of a valid key: MakeTableEntity
// compares a column's type with it.
constexpr const char* kTypeKey = "text primary key";
constexpr const char* kKeyName = "Id";

// Declared column type of a field kind; raises for kinds that are no column.
std::string ColumnTypeOf(TFieldKind aKind, const std::string& aColumnName) {
  switch (aKind) {
    case TFieldKind::Integer:
    case TFieldKind::Int64:
    case TFieldKind::Boolean:
    case TFieldKind::DateTime: return "integer";
    case TFieldKind::Double: return "real";
    case TFieldKind::Currency: return "number";
    // The name is compared exactly here, while MakeTableEntity finds the key with SameText. Only a
    // string column spelled "Id" gets the key type; an integer "Id" gets "integer" and is refused
    // there.
    case TFieldKind::String: return aColumnName == kKeyName ? kTypeKey : "nvarchar";
    case TFieldKind::Bytes: return "blob";
    default: throw Exception(kTextDbColumnTypeUnsupported);
  }
}

// The table name of a class: the attribute's, else the class name without a
// leading "T" that comes before an upper-case letter, else the class name.
std::string TableNameOf(const TClassInfo& aClass) {
  if (!aClass.TableAttr.empty()) return aClass.TableAttr;
  std::string name = aClass.Name;
  // Drops a qualifier first, so that the "T" rule sees the bare name: "vostra::TIndustry" becomes
  // "TIndustry" and then "Industry", while "Tag" stays as it is because a lower-case letter
  // follows the "T".
  auto sep = name.find_last_of(".:");
  if (sep != std::string::npos) name.erase(0, sep + 1);
  if (name.size() > 1 && name[0] == 'T' && name[1] >= 'A' && name[1] <= 'Z') name.erase(0, 1);
  return name;
}

// An attribute is taken as written. Otherwise only the first letter is raised: "parentId" gives
// "ParentId", and a field "id" gives "Id" and so becomes the key.
std::string ColumnNameOf(const TFieldInfo& aField) {
  if (!aField.ColumnAttr.empty()) return aField.ColumnAttr;
  std::string name = aField.Name;
  if (!name.empty() && name[0] >= 'a' && name[0] <= 'z') name[0] = UpperAscii(name[0]);
  return name;
}

// "[a], [b], [c]"
std::string BracketList(const std::vector<std::string>& aNames) {
  std::string out;
  for (const auto& name : aNames) {
    if (!out.empty()) out += ", ";
    out += "[" + name + "]";
  }
  return out;
}

// The column names of a table in the file; empty when there is no such table.
std::vector<std::string> FieldNamesOf(SQLite::Database& aDb, const std::string& aTable) {
  SQLite::Statement query(aDb, "select name from pragma_table_info(?)");
  query.bind(1, aTable);
  std::vector<std::string> names;
  while (query.executeStep()) names.push_back(query.getColumn(0).getString());
  return names;
}

// Binds aValue to parameter aIndex the way a column of its kind is written.
void BindValue(SQLite::Statement& aQuery, int aIndex, const TFieldValue& aValue) {
  std::visit(
      [&](const auto& v) {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::monostate>) {
          // Binding an index without a value binds NULL.
          aQuery.bind(aIndex);
        } else if constexpr (std::is_same_v<V, std::int32_t> || std::is_same_v<V, std::int64_t> ||
                             std::is_same_v<V, double> || std::is_same_v<V, std::string>) {
          aQuery.bind(aIndex, v);
        } else if constexpr (std::is_same_v<V, bool>) {
          aQuery.bind(aIndex, v ? 1 : 0);
        } else if constexpr (std::is_same_v<V, TCurrency>) {
          aQuery.bind(aIndex, v.ToDouble());
        } else if constexpr (std::is_same_v<V, TDateTime>) {
          // Stored as whole seconds in an integer column; ReadValue turns them back with
          // FromUnixSeconds, so the two must change together.
          aQuery.bind(aIndex, static_cast<std::int64_t>(v.ToUnixSeconds()));
        } else if constexpr (std::is_same_v<V, TBytes>) {
          // A non-nil pointer keeps an empty array a zero-length blob rather than NULL.
          static const std::uint8_t kNone = 0;
          aQuery.bind(aIndex, v.empty() ? &kNone : v.data(), static_cast<int>(v.size()));
        } else {
          throw Exception(kTextDbColumnTypeUnsupported);
        }
      },
      aValue);
}

// SQLite numbers parameters from 1, so aArgs[0] goes to parameter 1. A name used twice, as in "[A]
// = :p1 or [B] = :p1", is one parameter and takes one value. An argument too many raises; a
// parameter left without one stays NULL, as the cache clears old bindings.
void BindArgs(SQLite::Statement& aQuery, const TSqlArgs& aArgs, int aFirst = 1) {
  for (std::size_t i = 0; i < aArgs.size(); ++i)
    BindValue(aQuery, aFirst + static_cast<int>(i), aArgs[i]);
}

// The value of a column read as a field of kind aKind reads it.
TFieldValue ReadValue(const SQLite::Column& aColumn, TFieldKind aKind) {
  // NULL reads as the kind's empty value (0, false, an empty string and so on). Rows that were
  // copied by an upgrade rely on this, since columns new to the table are NULL in them.
  const bool null = aColumn.isNull();
  switch (aKind) {
    case TFieldKind::Integer: return TFieldValue(std::int32_t{null ? 0 : aColumn.getInt()});
    case TFieldKind::Double: return TFieldValue(null ? 0.0 : aColumn.getDouble());
    case TFieldKind::Int64: return TFieldValue(std::int64_t{null ? 0 : aColumn.getInt64()});
    case TFieldKind::Boolean: return TFieldValue(!null && aColumn.getInt64() != 0);
    case TFieldKind::Currency:
      return TFieldValue(null ? TCurrency{} : TCurrency::FromDouble(aColumn.getDouble()));
    case TFieldKind::String: return TFieldValue(null ? std::string() : aColumn.getString());
    case TFieldKind::DateTime:
      return TFieldValue(null ? TDateTime{} : TDateTime::FromUnixSeconds(aColumn.getInt64()));
    case TFieldKind::Bytes: {
      TBytes bytes;
      if (!null) {
        // For a zero-length blob SQLite returns a null pointer and a length of 0, which makes an
        // empty range and so an empty array.
        auto* p = static_cast<const std::uint8_t*>(aColumn.getBlob());
        bytes.assign(p, p + aColumn.getBytes());
      }
      return TFieldValue(std::move(bytes));
    }
    // The kinds handled above must match those of ColumnTypeOf: a kind accepted there but missing
    // here would create its table and then fail on reading.
    default: throw Exception(kTextDbColumnTypeUnsupported);
  }
}

// Runs a conversion between fields and SQL values: an unsupported type keeps
// its own text, any other failure becomes "the entity's value failed".
template <class F>
void Convert(F&& aProc) {
  try {
    aProc();
  } catch (const Exception& e) {
    // The text is the only thing that tells this case apart, so the constant must be the same one
    // that BindValue and ReadValue raise.
    if (e.Message() == kTextDbColumnTypeUnsupported) throw;
    throw Exception(kTextDbEntityValueFailed);
  } catch (const std::exception&) {
    throw Exception(kTextDbEntityValueFailed);
  }
}

void Exec(SQLite::Database& aDb, const std::string& aSql) { aDb.exec(aSql); }

}  // namespace

// Walks the fields in class order and raises at the first one that cannot be a column. The result
// points into aClass and its fields instead of copying them, so aClass must outlive it.
TDbWorker::ITableEntity TDbWorker::MakeTableEntity(const TClassInfo& aClass) {
  if (!aClass.IsTable) throw Exception(kTextDbNotEntity);
  auto entity = MakeRef<TTableEntity>();
  entity->EntityName = aClass.Name;
  entity->Class = &aClass;
  entity->TableName = TableNameOf(aClass);
  if (entity->TableName.empty()) throw Exception(kTextDbNoTableName);

  bool hasKey = false;
  for (const TFieldInfo& f : aClass.Fields) {
    if (!f.IsColumn) continue;
    auto column = MakeRef<TColumnField>();
    column->FieldName = f.Name;
    column->Field = &f;
    column->ColumnName = ColumnNameOf(f);
    if (column->ColumnName.empty()) throw Exception(kTextDbNoColumnName);
    // Both directions are needed: Replace reads the object through Get, and GetEntity and
    // ReadEntities fill it through Set.
    if (!f.Get || !f.Set) throw Exception(kTextDbFieldTypeUnsupported);
    column->ColumnType = ColumnTypeOf(f.Kind, column->ColumnName);
    // A column named as the key must have the key's exact type, and there may be one such column
    // only. Anything else is refused here, before a table is made from it.
    if (SameText(column->ColumnName, kKeyName)) {
      column->Typ = column->ColumnType == kTypeKey ? TColumnField::ctKey : TColumnField::ctBadKey;
      if (column->Typ == TColumnField::ctBadKey || hasKey) throw Exception(kTextDbBadEntity);
      hasKey = true;
    }
    // SQLite ignores case in column names, so two names that differ only in case would make
    // "create table" fail.
    for (const auto& other : entity->ColumnFields)
      if (SameText(other->ColumnName, column->ColumnName)) throw Exception(kTextDbBadEntity);
    entity->ColumnFields.push_back(std::move(column));
  }
  // A class without a key field still gets an "Id" column, put first. It has no Field, so reading
  // skips it for the object and the id reaches the caller separately.
  if (!hasKey) {
    auto key = MakeRef<TColumnField>();
    key->ColumnName = kKeyName;
    key->ColumnType = kTypeKey;
    key->Typ = TColumnField::ctKey;
    entity->ColumnFields.insert(entity->ColumnFields.begin(), std::move(key));
  }
  return entity;
}

TDbWorker::TDbWorker(std::string aDbName, int aVersion,
                     const std::vector<const TClassInfo*>& aEntitys, bool aReadOnly)
    : FDbName(std::move(aDbName)), FNewVersion(aVersion), FReadOnly(aReadOnly) {
  if (aVersion < 1) throw Exception(kTextDbVersionTooSmall);
  FEntityMap.reserve(8);
  for (const TClassInfo* cls : aEntitys) {
    if (!cls) throw Exception(kTextDbNotEntity);
    ITableEntity entity = MakeTableEntity(*cls);
    bool replaced = false;
    // Classes are matched by name. A later one takes over the earlier one's place, so the order of
    // table creation does not shift.
    for (auto& known : FEntityMap) {
      if (known->EntityName == entity->EntityName) {
        known = entity;
        replaced = true;
      }
    }
    if (!replaced) FEntityMap.push_back(std::move(entity));
  }
  // Runs only once FEntityMap is final: the rows keep raw pointers to its entities, and a
  // replacement made afterwards would leave them dangling.
  for (const auto& entity : FEntityMap) {
    TRowStatements rows;
    rows.Entity = entity.get();
    std::vector<std::string> names;
    // The key is written first, wherever it stands in the class. With ordinary columns Name and
    // ParentId the lists become "[Id], [Name], [ParentId]" and ":P0, :P1, :P2".
    std::string columns = "[Id]";
    std::string params = ":P0";
    for (const auto& column : entity->ColumnFields) {
      // Selected columns follow ColumnFields one to one, key included; the readers depend on
      // result column i being ColumnFields[i].
      names.push_back(column->ColumnName);
      // The key gets its value from the aId argument of Replace, so an Id field in the object is
      // not what is written.
      if (column->Typ != TColumnField::ctColumn) continue;
      rows.ReplaceFields.push_back(column->Field);
      columns += ", [" + column->ColumnName + "]";
      params += ", :P" + std::to_string(rows.ReplaceFields.size());
    }
    const std::string table = "[" + entity->TableName + "]";
    rows.SelectAll = "select " + BracketList(names) + " from " + table;
    rows.Select = rows.SelectAll + " where [Id] = ?";
    rows.Replace =
        "replace into " + table + "\r\n  ( " + columns + " )\r\nvalues\r\n  ( " + params + " )";
    rows.Delete = "delete from " + table + " where [Id] = :P1";
    rows.Exists = "select count(0) from " + table + " where [Id] = :P1";
    FRowStatements.push_back(std::move(rows));
  }
}

TDbWorker::~TDbWorker() {
  if (!FDatabase) return;
  // Freed while open: close anyway, then report the misuse; raising is the
  // explicit Close's job, never the destructor's.
  try {
    FStatements.Clear();
    FDatabase.reset();
  } catch (...) {
  }
  TLog::O(lolError, kTextDbNotClosed, FDbName);
  // The negated literal is always false, so a build with assertions stops here; with NDEBUG only
  // the log entry remains.
  assert(!"data worker freed while open");
}

// Compares the address of the class table, not its name. A class that a later one of the same name
// replaced is therefore no longer found, and operations on it return their empty result.
const TDbWorker::TTableEntity* TDbWorker::FindEntity(const TClassInfo& aEntity) const {
  for (const auto& entity : FEntityMap)
    if (entity->Class == &aEntity) return entity.get();
  return nullptr;
}

const TDbWorker::TRowStatements* TDbWorker::FindRowStatements(const TClassInfo& aEntity) const {
  for (const auto& rows : FRowStatements)
    if (rows.Entity->Class == &aEntity) return &rows;
  return nullptr;
}

// FDatabase is set at the very end of Open, so this raises during Open too; the virtual hooks must
// work on the connection they are given.
SQLite::Database& TDbWorker::Db() {
  if (!FDatabase) throw Exception(kTextDbNotOpen);
  return *FDatabase;
}

// The caller must hold FLock until the returned use has ended. The operations below declare the
// lock before the query, so the statement is reset while the lock is still held.
TStatementCache::TUse TDbWorker::Statement(const std::string& aSql) {
  return FStatements.Use(Db(), aSql);
}

void TDbWorker::PrepareConnection(SQLite::Database&) {}

// By default a read-only file opens only when its version equals the worker's.
bool TDbWorker::AcceptReadOnlyVersion(int) { return false; }

// Called inside Open's transaction. Raising rolls it back; an override that returns has its
// changes committed together with the new version number.
void TDbWorker::DowngradeTables(SQLite::Database&, int aOldVersion, int aNewVersion) {
  throw Exception(fmt::sprintf(kTextDbDowngradeFmt, aOldVersion, aNewVersion));
}

// Columns come out in ColumnFields order, for example "create table [Industry] ( [Id] text primary
// key, [Name] nvarchar )", spread over lines.
void TDbWorker::CreateTable(SQLite::Database& aConnection, const TTableEntity& aEntity,
                            const std::string& aTableName) {
  std::string sql =
      "create table [" + (aTableName.empty() ? aEntity.TableName : aTableName) + "]\r\n(\r\n";
  bool first = true;
  for (const auto& column : aEntity.ColumnFields) {
    if (!first) sql += ",\r\n";
    first = false;
    sql += "  [" + column->ColumnName + "] " + column->ColumnType;
  }
  sql += "\r\n)";
  try {
    Exec(aConnection, sql);
  } catch (const std::exception& e) {
    // SQLite's own reason goes to the log only; the caller gets the fixed text.
    TLog::O(lolError, kTextDbCreateTableFailed, e.what());
    throw Exception(kTextDbCreateTableFailed);
  }
}

// Ignores the version numbers and rebuilds each entity's table: create a temporary one, copy the
// shared columns, drop the old, rename. Columns the class no longer has are lost with their data,
// and tables that belong to no entity are left alone. It relies on the transaction opened by Open
// to undo a half-done move.
void TDbWorker::UpgradeTables(SQLite::Database& aConnection, int, int) {
  for (const auto& entity : FEntityMap) {
    std::vector<std::string> oldNames = FieldNamesOf(aConnection, entity->TableName);
    // No columns means no such table: the entity is new in this version and has nothing to copy.
    if (oldNames.empty()) {
      CreateTable(aConnection, *entity);
      continue;
    }
    std::string temp = "Temp_" + TResId::CreateGuid();
    if (!FieldNamesOf(aConnection, temp).empty()) throw Exception(kTextDbNoTempName);
    CreateTable(aConnection, *entity, temp);

    bool hasId = false;
    for (const auto& name : oldNames) hasId = hasId || SameText(name, kKeyName);
    // The temporary table already exists at this point; the rollback in Open removes it.
    if (!hasId) throw Exception(kTextDbBadTable);

    // Only names from the class table go into the SQL; the file's names are
    // only compared.
    std::vector<std::string> shared;
    // Takes the class's spelling of each shared name. If the file has Id, Name and Old and the
    // class has Id, Name and Order, Id and Name are copied and Order stays NULL.
    for (const auto& column : entity->ColumnFields) {
      for (const auto& name : oldNames) {
        if (SameText(name, column->ColumnName)) {
          shared.push_back(column->ColumnName);
          break;
        }
      }
    }
    if (!shared.empty()) {
      std::string list = BracketList(shared);
      // The same list stands on both sides, so values are paired by name whatever the column order
      // of the old table.
      Exec(aConnection, "insert into [" + temp + "]\r\n  ( " + list + " )\r\nselect\r\n  " + list +
                            "\r\nfrom [" + entity->TableName + "]\r\n");
    }
    // The old table must go first, because the rename needs its name free.
    Exec(aConnection, "drop table [" + entity->TableName + "]");
    Exec(aConnection, "alter table [" + temp + "] rename to [" + entity->TableName + "]");
  }
}

void TDbWorker::Open() {
  std::lock_guard lock(FLock);
  // Opening an open worker does nothing; the version is not checked again.
  if (FDatabase) return;
  // Other threads wait on FLock, so the flag can only be seen set by the same thread, coming back
  // in from one of the hooks.
  if (FOpening) throw Exception(kTextDbRecursiveOpen);
  FOpening = true;
  // Clears the flag on every way out, exceptions included; otherwise a failed Open would block
  // later calls of Open and Close.
  struct TClearOpening {
    bool& Flag;
    ~TClearOpening() { Flag = false; }
  } clearOpening{FOpening};

  const int flags =
      FReadOnly ? SQLite::OPEN_READONLY : (SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
  // The connection waits for other processes' locks as long as the usual
  // desktop database components do before it reports the file busy.
  auto connection =
      std::make_unique<SQLite::Database>(FDbName.empty() ? ":memory:" : FDbName, flags, 10'000);
  // The connection stays in a local until the end, so an exception from here on closes it and
  // leaves the worker closed.
  PrepareConnection(*connection);
  const int version = connection->execAndGet("PRAGMA user_version").getInt();

  if (version != FNewVersion) {
    if (FReadOnly) {
      if (!AcceptReadOnlyVersion(version))
        throw Exception(fmt::sprintf(kTextDbUnsupportedVersionFmt, version));
    } else {
      // The table changes and the version number are committed together. A failure halfway leaves
      // the file with its old tables and its old number, so the next Open can try again.
      Exec(*connection, "begin");
      try {
        // SQLite gives a new file version 0, and the constructor demands at least 1, so a new file
        // always comes this way. With a worker at 4, a file at 3 is upgraded and one at 5 goes to
        // DowngradeTables.
        if (version == 0) {
          for (const auto& entity : FEntityMap) CreateTable(*connection, *entity);
        } else if (version > FNewVersion) {
          DowngradeTables(*connection, version, FNewVersion);
        } else {
          UpgradeTables(*connection, version, FNewVersion);
        }
        Exec(*connection, "PRAGMA user_version = " + std::to_string(FNewVersion));
        Exec(*connection, "commit");
      } catch (...) {
        // Some errors, such as a full disk, make SQLite roll back by itself. Autocommit is then on
        // again, and another rollback would only raise.
        if (sqlite3_get_autocommit(connection->getHandle()) == 0) {
          try {
            Exec(*connection, "rollback");
          } catch (const std::exception& e) {
            // Logged and not raised, so that the caller sees the first error, which is rethrown
            // below.
            TLog::O(lolError, "rollback failed", e.what());
          }
        }
        throw;
      }
    }
  }
  FStatements.Clear();
  FDatabase = std::move(connection);
}

// No statement may be in use, so this must not be called from the aRow callback of ReadEntities:
// the use there would outlive its statement.
void TDbWorker::Close() {
  std::lock_guard lock(FLock);
  if (FOpening) throw Exception(kTextDbCloseWhileOpening);
  // Goes before the connection, since SQLite will not close one that still has unfinalized
  // statements.
  FStatements.Clear();
  FDatabase.reset();
}

// SQLite refuses a "begin" inside an open transaction, so these calls do not nest.
void TDbWorker::BeginTransaction() {
  std::lock_guard lock(FLock);
  Exec(Db(), "begin");
}

void TDbWorker::SetTransactionSuccessful() {
  std::lock_guard lock(FLock);
  Exec(Db(), "commit");
}

// After a successful commit autocommit is on and nothing happens, which is why callers can run
// this on both the good and the failed path.
void TDbWorker::EndTransaction() {
  std::lock_guard lock(FLock);
  SQLite::Database& db = Db();
  if (sqlite3_get_autocommit(db.getHandle()) == 0) Exec(db, "rollback");
}

// If "begin" raises, the object was never made and its destructor does not run, so no rollback
// follows.
TDbWorker::TTransaction::TTransaction(TDbWorker& aWorker) : FWorker(aWorker) {
  FWorker.BeginTransaction();
}

// An exception leaving a destructor would end the program, so a failed rollback is only logged.
TDbWorker::TTransaction::~TTransaction() {
  try {
    FWorker.EndTransaction();
  } catch (const std::exception& e) {
    TLog::O(lolError, "rollback failed", e.what());
  }
}

// FLock is the first member: it is taken before the transaction begins and released after the
// destructor's body has ended it.
TDbWorker::TReadTransaction::TReadTransaction(TDbWorker& aWorker)
    : FLock(aWorker), FWorker(aWorker) {
  SQLite::Database& db = FWorker.Db();
  // A transaction is already open on this connection. FBegun stays false, so the destructor leaves
  // that one to its owner.
  if (sqlite3_get_autocommit(db.getHandle()) == 0) return;
  Exec(db, "begin");
  FBegun = true;
}

TDbWorker::TReadTransaction::~TReadTransaction() {
  if (!FBegun) return;
  try {
    // Nothing was written: ending it only gives the shared lock back.
    FWorker.EndTransaction();
  } catch (const std::exception& e) {
    TLog::O(lolError, "read transaction not ended", e.what());
  }
}

std::vector<std::string> TDbWorker::ListIds(const TClassInfo& aEntity, TSqlFragment aCond,
                                            const TSqlArgs& aArgs, TSqlFragment aOrderBy,
                                            int aLimit) {
  std::lock_guard lock(FLock);
  std::vector<std::string> ids;
  const TTableEntity* entity = FindEntity(aEntity);
  if (!entity) return ids;
  std::string sql = "select [Id] from [" + entity->TableName + "]";
  if (!aCond.IsEmpty()) sql.append(" where ").append(aCond.Text());
  if (!aOrderBy.IsEmpty()) sql.append(" order by ").append(aOrderBy.Text());
  // The number is part of the SQL text, so each different limit is a separate statement in the
  // cache. A limit of 0 or less means no limit.
  if (aLimit > 0) sql += " limit " + std::to_string(aLimit);
  auto query = Statement(sql);
  BindArgs(*query, aArgs);
  while (query->executeStep()) ids.push_back(query->getColumn(0).getString());
  return ids;
}

// Returns false for an empty id, an unknown class, a null object or a missing row, and leaves the
// object untouched in those cases. If a conversion raises, the fields before it have already been
// overwritten.
bool TDbWorker::GetEntity(const std::string& aId, const TClassInfo& aEntity, void* aObj) {
  std::lock_guard lock(FLock);
  const TRowStatements* rows = FindRowStatements(aEntity);
  if (aId.empty() || !rows || !aObj) return false;
  const TTableEntity* entity = rows->Entity;
  auto query = Statement(rows->Select);
  query->bind(1, aId);
  if (!query->executeStep()) return false;
  for (std::size_t i = 0; i < entity->ColumnFields.size(); ++i) {
    const TFieldInfo* field = entity->ColumnFields[i]->Field;
    if (!field) continue;
    SQLite::Column value = query->getColumn(static_cast<int>(i));
    Convert([&] { field->Set(aObj, ReadValue(value, field->Kind)); });
  }
  return true;
}

int TDbWorker::ReadEntities(const TClassInfo& aEntity, TSqlFragment aCond, const TSqlArgs& aArgs,
                            TSqlFragment aOrderBy, void* aObj,
                            const std::function<void(const std::string& aId)>& aRow) {
  std::lock_guard lock(FLock);
  const TRowStatements* rows = FindRowStatements(aEntity);
  if (!rows || !aObj) return 0;
  const TTableEntity* entity = rows->Entity;
  std::string sql = rows->SelectAll;
  if (!aCond.IsEmpty()) sql.append(" where ").append(aCond.Text());
  if (!aOrderBy.IsEmpty()) sql.append(" order by ").append(aOrderBy.Text());
  // The use lasts for the whole loop. If aRow makes a call that needs the same SQL text, the cache
  // prepares a second statement for it and this scan goes on undisturbed.
  auto query = Statement(sql);
  BindArgs(*query, aArgs);
  int count = 0;
  std::string id;
  for (; query->executeStep(); ++count) {
    for (std::size_t i = 0; i < entity->ColumnFields.size(); ++i) {
      const TColumnField& column = *entity->ColumnFields[i];
      SQLite::Column value = query->getColumn(static_cast<int>(i));
      // The id is taken from the key column even if the class has no field for it.
      if (column.Typ == TColumnField::ctKey)
        id = value.isNull() ? std::string() : value.getString();
      if (!column.Field) continue;
      Convert([&] { column.Field->Set(aObj, ReadValue(value, column.Field->Kind)); });
    }
    // The same aObj is filled again for the next row, so aRow must copy what it wants to keep. An
    // exception from aRow ends the scan, and the statement is still reset.
    aRow(id);
  }
  return count;
}

bool TDbWorker::Replace(const std::string& aId, const TClassInfo& aEntity, const void* aObj) {
  std::lock_guard lock(FLock);
  const TRowStatements* rows = FindRowStatements(aEntity);
  if (aId.empty() || !rows || !aObj) return false;
  const std::vector<const TFieldInfo*>& fields = rows->ReplaceFields;
  auto query = Statement(rows->Replace);
  query->bind(1, aId);
  // Parameter 1 is the id and fields count from 0, so field 0 goes to parameter 2. The order is
  // that of ReplaceFields, in which the constructor also wrote the column list.
  for (std::size_t i = 0; i < fields.size(); ++i)
    Convert([&] { BindValue(*query, static_cast<int>(i) + 2, fields[i]->Get(aObj)); });
  return query->exec() > 0;
}

bool TDbWorker::Delete(const TClassInfo& aEntity, const std::string& aId) {
  std::lock_guard lock(FLock);
  const TRowStatements* rows = FindRowStatements(aEntity);
  if (aId.empty() || !rows) return false;
  auto query = Statement(rows->Delete);
  query->bind(1, aId);
  // The number of rows removed: false here means that no row had this id.
  return query->exec() > 0;
}

bool TDbWorker::Exists(const TClassInfo& aEntity, const std::string& aId) {
  std::lock_guard lock(FLock);
  const TRowStatements* rows = FindRowStatements(aEntity);
  if (!rows) return false;
  auto query = Statement(rows->Exists);
  query->bind(1, aId);
  // A count gives one row even when nothing matches, so the value decides, not the step.
  return query->executeStep() && query->getColumn(0).getInt64() > 0;
}

// True says that the statement ran, not that rows were deleted. Without a condition the whole
// table is emptied.
bool TDbWorker::DeleteAll(const TClassInfo& aEntity, TSqlFragment aCond, const TSqlArgs& aArgs) {
  std::lock_guard lock(FLock);
  const TTableEntity* entity = FindEntity(aEntity);
  if (!entity) return false;
  std::string sql = "delete from [" + entity->TableName + "]";
  if (!aCond.IsEmpty()) sql.append(" where ").append(aCond.Text());
  auto query = Statement(sql);
  BindArgs(*query, aArgs);
  query->exec();
  return true;
}

int TDbWorker::CountOfEntity(const TClassInfo& aEntity, TSqlFragment aCond, const TSqlArgs& aArgs) {
  std::lock_guard lock(FLock);
  const TTableEntity* entity = FindEntity(aEntity);
  if (!entity) return 0;
  std::string sql = "select count(*) from [" + entity->TableName + "]";
  if (!aCond.IsEmpty()) sql.append(" where ").append(aCond.Text());
  auto query = Statement(sql);
  BindArgs(*query, aArgs);
  return query->executeStep() ? query->getColumn(0).getInt() : 0;
}

TBytes TDbWorker::BytesFromStream(std::istream* aStream, std::int64_t aCount) {
  TBytes bytes;
  if (!aStream) return bytes;
  if (aCount <= 0) {
    // A stream read to its end may still carry a failure state, in which seeking does nothing, so
    // the state is cleared first.
    aStream->clear();
    aStream->seekg(0, std::ios::beg);
  }
  // Measures what is left by going to the end and back. With 10 bytes, position 4 and aCount 100,
  // left is 6 and 6 bytes are read; the array is never sized from aCount alone.
  const std::istream::pos_type pos = aStream->tellg();
  aStream->seekg(0, std::ios::end);
  const std::istream::pos_type end = aStream->tellg();
  aStream->seekg(pos);
  // A stream that cannot seek reports position -1 and gives an empty array.
  if (pos < 0 || end < pos) return bytes;
  std::int64_t left = static_cast<std::int64_t>(end - pos);
  if (aCount <= 0 || aCount > left) aCount = left;
  bytes.resize(static_cast<std::size_t>(aCount));
  aStream->read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(aCount));
  // Keeps only the bytes that actually arrived, should the read stop early.
  bytes.resize(static_cast<std::size_t>(aStream->gcount()));
  return bytes;
}

// The stream holds its own copy of the bytes, so aBytes may change or go away afterwards.
Ref<IArcWarpper<std::iostream>> TDbWorker::StreamFromBytes(const TBytes& aBytes) {
  auto* stream = new std::stringstream(std::ios::in | std::ios::out | std::ios::binary);
  stream->write(reinterpret_cast<const char*>(aBytes.data()),
                static_cast<std::streamsize>(aBytes.size()));
  stream->seekg(0);
  return TArc::Warp<std::iostream>(stream);
}

}  // namespace vostra
