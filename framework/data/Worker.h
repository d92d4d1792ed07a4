#pragma once

// The small entity store on one SQLite file. A subclass (or a caller) names
// the file, the schema version and the entity classes; each entity class
// becomes one table through its class table (VOSTRA_TABLE, VOSTRA_COLUMN).
// Opening creates, upgrades or refuses the file by its "user_version".
//
//   auto worker = MakeRef<TDbWorker>(path, 4, TDbWorker::Entitys<TIndustry, TDict>());
//   worker->Open();
//   {
//     TDbWorker::TLocker lock(*worker);
//     worker->Replace("1", industry);
//     auto ids = worker->ListIds<TIndustry>("[ParentId] = :p1", {std::string("0")}, "[Name]");
//   }
//   worker->Close();
//
// Conditions and orderings are TSqlFragment: only string literals convert to
// it, so no text built at run time can reach the SQL. Values always travel as
// bound parameters; table and column names come only from class tables.

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/arc/Arc.h"
#include "framework/arc/ArcObject.h"
#include "framework/core/Types.h"
#include "framework/data/StatementCache.h"
#include "framework/rtti/ClassInfo.h"

namespace vostra {

inline constexpr const char* kTextDbVersionTooSmall = "版本最小应该大于 0";
inline constexpr const char* kTextDbNotEntity = "不是实体类（没有定义 TTable 注解）!";
inline constexpr const char* kTextDbNoTableName = "实体类没有提供得表名 !";
inline constexpr const char* kTextDbNoColumnName = "实体类的列字段没有提供列名 !";
inline constexpr const char* kTextDbFieldTypeUnsupported = "实体类列字段的数据类型不被支持 !";
inline constexpr const char* kTextDbColumnTypeUnsupported = "没有提供或不支持的列类型 !";
inline constexpr const char* kTextDbBadEntity = "不正确的实体类格式 !";
inline constexpr const char* kTextDbBadTable = "不正确的数据库表格式 !";
inline constexpr const char* kTextDbCreateTableFailed = "创建表失败 !";
inline constexpr const char* kTextDbNoTempName = "无法生成临时表名 !";
inline constexpr const char* kTextDbEntityValueFailed = "无法获取实体的值 !";
// printf-style: the file's version, the expected version.
inline constexpr const char* kTextDbDowngradeFmt = "不能由 %d 降级数据库到 %d ! ";
// printf-style: the file's version.
inline constexpr const char* kTextDbUnsupportedVersionFmt = "不支持的数据库版本(%d) ! ";
inline constexpr const char* kTextDbRecursiveOpen = "递归执行了打开";
inline constexpr const char* kTextDbCloseWhileOpening = "在打开时执行了关闭";
inline constexpr const char* kTextDbNotClosed = "没有关闭";
inline constexpr const char* kTextDbNotOpen = "数据库没有打开 !";

// A piece of SQL written into the calling code (a condition such as
// "[ParentId] = :p1", an ordering such as "[Order]"). It can only be made from
// a string literal at compile time: a std::string, or any text put together
// at run time, does not convert to it.
class TSqlFragment {
 public:
  constexpr TSqlFragment() = default;
  template <std::size_t N>
  consteval TSqlFragment(const char (&aText)[N]) : FText(aText, N - 1) {
    // Reading the characters here is what keeps a mutable array out: only a
    // constant can be read at compile time.
    for (std::size_t i = 0; i + 1 < N; ++i)
      if (aText[i] == '\0') throw "an SQL fragment holds no NUL character";
    if (aText[N - 1] != '\0') throw "an SQL fragment is a string literal";
  }

  constexpr std::string_view Text() const { return FText; }
  constexpr bool IsEmpty() const { return FText.empty(); }

 private:
  std::string_view FText;
};

// Values bound to the positional parameters of a condition, in order.
// std::monostate binds NULL; the other kinds convert as entity fields do.
using TSqlArgs = std::vector<TFieldValue>;

class TDbWorker;
using IDbWorker = Ref<TDbWorker>;

class TDbWorker : public TArcObject {
 public:
  // One column of an entity's table.
  class TColumnField : public TArcObject {
   public:
    enum : int { ctColumn = 0, ctKey = 1, ctBadKey = 2 };

    std::string FieldName;              // the entity field's name; empty for the implicit key
    const TFieldInfo* Field = nullptr;  // nil for the implicit key
    std::string ColumnName;
    std::string ColumnType;  // the declared type used in "create table"
    int Typ = ctColumn;      // ctColumn, ctKey ("Id" text primary key) or ctBadKey
  };
  using IColumnField = Ref<TColumnField>;

  // The table of one entity class.
  class TTableEntity : public TArcObject {
   public:
    std::string EntityName;  // the class name; empty for a table read from a file
    std::string TableName;
    std::vector<IColumnField> ColumnFields;
    const TClassInfo* Class = nullptr;  // nil for a table read from a file
  };
  using ITableEntity = Ref<TTableEntity>;

  // Scoped Lock/UnLock.
  class TLocker {
   public:
    explicit TLocker(TDbWorker& aWorker) : FWorker(aWorker) { FWorker.Lock(); }
    ~TLocker() { FWorker.UnLock(); }
    TLocker(const TLocker&) = delete;
    TLocker& operator=(const TLocker&) = delete;

   private:
    TDbWorker& FWorker;
  };

  // Scoped transaction: begins at once; Commit is SetTransactionSuccessful;
  // leaving the scope is EndTransaction (rolls back what was not committed).
  class TTransaction {
   public:
    explicit TTransaction(TDbWorker& aWorker);
    ~TTransaction();
    TTransaction(const TTransaction&) = delete;
    TTransaction& operator=(const TTransaction&) = delete;
    void Commit() { FWorker.SetTransactionSuccessful(); }

   private:
    TDbWorker& FWorker;
  };

  // Scoped read: the reads inside see one state of the file and take
  // SQLite's shared lock on it once, instead of once per statement. Holds
  // the worker's monitor for its life; inside an open transaction it adds
  // nothing.
  class TReadTransaction {
   public:
    explicit TReadTransaction(TDbWorker& aWorker);
    ~TReadTransaction();
    TReadTransaction(const TReadTransaction&) = delete;
    TReadTransaction& operator=(const TReadTransaction&) = delete;

   private:
    TLocker FLock;
    TDbWorker& FWorker;
    bool FBegun = false;
  };

  // The class tables of T... as the constructor takes them.
  template <class... T>
  static std::vector<const TClassInfo*> Entitys() {
    return {&T::StaticClassInfo()...};
  }

  // aDbName empty: an in-memory database. aVersion must be 1 or more; every
  // class must be a table. The class tables must outlive the worker. Nothing
  // is opened yet.
  TDbWorker(std::string aDbName, int aVersion, const std::vector<const TClassInfo*>& aEntitys,
            bool aReadOnly = false);
  ~TDbWorker() override;

  // The table an entity class maps onto (the rules of naming, columns and key).
  static ITableEntity MakeTableEntity(const TClassInfo& aClass);

  void Open();
  // Raises during an Open of this worker; otherwise closes (nothing when closed).
  void Close();
  bool IsOpen() const {
    std::lock_guard lock(FLock);
    return FDatabase != nullptr;
  }
  const std::string& DbName() const { return FDbName; }
  int NewVersion() const { return FNewVersion; }
  bool ReadOnly() const { return FReadOnly; }

  // The worker's monitor (re-entrant, waits without limit). Callers hold it
  // around every use of a worker that several threads share; each operation
  // below also takes it for its own duration.
  void Lock() { FLock.lock(); }
  void UnLock() { FLock.unlock(); }

  // Callers write: BeginTransaction; work; SetTransactionSuccessful; and,
  // whatever happened, EndTransaction, which rolls back an open transaction.
  void BeginTransaction();
  void SetTransactionSuccessful();
  void EndTransaction();

  std::vector<std::string> ListIds(const TClassInfo& aEntity, TSqlFragment aCond = {},
                                   const TSqlArgs& aArgs = {}, TSqlFragment aOrderBy = {},
                                   int aLimit = 0);
  // Fills aObj (an object of aEntity's class) from the row aId.
  bool GetEntity(const std::string& aId, const TClassInfo& aEntity, void* aObj);
  // Every row that aCond selects, in aOrderBy's order, through one
  // statement: aObj (an object of aEntity's class) is filled from the row,
  // then aRow is called with the row's id (empty for a NULL one). The
  // number of rows.
  int ReadEntities(const TClassInfo& aEntity, TSqlFragment aCond, const TSqlArgs& aArgs,
                   TSqlFragment aOrderBy, void* aObj,
                   const std::function<void(const std::string& aId)>& aRow);
  // Inserts or replaces the row aId from aObj (an object of aEntity's class).
  bool Replace(const std::string& aId, const TClassInfo& aEntity, const void* aObj);
  bool Delete(const TClassInfo& aEntity, const std::string& aId);
  bool Exists(const TClassInfo& aEntity, const std::string& aId);
  bool DeleteAll(const TClassInfo& aEntity, TSqlFragment aCond = {}, const TSqlArgs& aArgs = {});
  int CountOfEntity(const TClassInfo& aEntity, TSqlFragment aCond = {}, const TSqlArgs& aArgs = {});

  template <class T>
  std::vector<std::string> ListIds(TSqlFragment aCond = {}, const TSqlArgs& aArgs = {},
                                   TSqlFragment aOrderBy = {}, int aLimit = 0) {
    return ListIds(T::StaticClassInfo(), aCond, aArgs, aOrderBy, aLimit);
  }
  template <class T>
  bool GetEntity(const std::string& aId, T& aEntity) {
    return GetEntity(aId, T::StaticClassInfo(), &aEntity);
  }
  // The rows that aCond selects as (id, entity) pairs, in aOrderBy's order.
  template <class T>
  std::vector<std::pair<std::string, T>> ListEntities(TSqlFragment aCond = {},
                                                      const TSqlArgs& aArgs = {},
                                                      TSqlFragment aOrderBy = {}) {
    std::vector<std::pair<std::string, T>> rows;
    T row;
    ReadEntities(T::StaticClassInfo(), aCond, aArgs, aOrderBy, &row,
                 [&](const std::string& aId) { rows.emplace_back(aId, row); });
    return rows;
  }
  template <class T>
  bool Replace(const std::string& aId, const T& aEntity) {
    return Replace(aId, T::StaticClassInfo(), &aEntity);
  }
  template <class T>
  bool Delete(const std::string& aId) {
    return Delete(T::StaticClassInfo(), aId);
  }
  template <class T>
  bool Exists(const std::string& aId) {
    return Exists(T::StaticClassInfo(), aId);
  }
  template <class T>
  bool DeleteAll(TSqlFragment aCond = {}, const TSqlArgs& aArgs = {}) {
    return DeleteAll(T::StaticClassInfo(), aCond, aArgs);
  }
  template <class T>
  int CountOfEntity(TSqlFragment aCond = {}, const TSqlArgs& aArgs = {}) {
    return CountOfEntity(T::StaticClassInfo(), aCond, aArgs);
  }

  // Helpers for byte-array fields. BytesFromStream: nil gives nothing; a
  // count of 0 or less reads the whole stream from its start; otherwise at
  // most aCount bytes from the current position.
  static TBytes BytesFromStream(std::istream* aStream, std::int64_t aCount);
  static Ref<IArcWarpper<std::iostream>> StreamFromBytes(const TBytes& aBytes);

 protected:
  // Runs on every new connection before anything is read from it; an
  // exception refuses the file (the connection is closed).
  virtual void PrepareConnection(SQLite::Database& aConnection);
  // Whether a read-only file of another version may be used.
  virtual bool AcceptReadOnlyVersion(int aVersion);
  // Moves every table to the current columns, keeping the shared ones.
  virtual void UpgradeTables(SQLite::Database& aConnection, int aOldVersion, int aNewVersion);
  // Raises: a newer file is never opened for writing.
  virtual void DowngradeTables(SQLite::Database& aConnection, int aOldVersion, int aNewVersion);

  // Entities in the order they were given (a later class of the same name
  // replaced an earlier one in place).
  const std::vector<ITableEntity>& EntityList() const { return FEntityMap; }
  // "create table" for aEntity under aTableName (the entity's own when empty).
  static void CreateTable(SQLite::Database& aConnection, const TTableEntity& aEntity,
                          const std::string& aTableName = {});

 private:
  // The SQL of one entity's single-row operations, made once with the worker.
  struct TRowStatements {
    const TTableEntity* Entity = nullptr;
    std::string SelectAll;  // every column of every row
    std::string Select;     // every column of the row with a given id
    std::string Replace;    // the id, then every ordinary column
    std::string Delete;
    std::string Exists;
    std::vector<const TFieldInfo*> ReplaceFields;  // the ordinary columns' fields, in order
  };

  // The table of aEntity when it is one of this worker's, else nil.
  const TTableEntity* FindEntity(const TClassInfo& aEntity) const;
  const TRowStatements* FindRowStatements(const TClassInfo& aEntity) const;
  SQLite::Database& Db();
  // The kept statement of aSql on the open database.
  TStatementCache::TUse Statement(const std::string& aSql);

  std::string FDbName;
  int FNewVersion = 0;
  bool FReadOnly = false;
  std::vector<ITableEntity> FEntityMap;
  std::vector<TRowStatements> FRowStatements;  // one per entity, in FEntityMap's order
  bool FOpening = false;
  std::unique_ptr<SQLite::Database> FDatabase;
  // Statements of FDatabase; cleared before it closes.
  TStatementCache FStatements;
  mutable std::recursive_mutex FLock;
};

}  // namespace vostra
