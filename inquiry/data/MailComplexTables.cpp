/*
 * Creates what is missing of two tables and their two indexes. Tables come first, as an index
 * needs its table. No transaction is opened here, and since each object is looked up first, a run
 * that stopped halfway can be repeated.
 */
#include "inquiry/data/MailComplexTables.h"

#include <string>

#include "inquiry/data/AccountTables.h"
#include "inquiry/data/SQLiteDatabase.h"
#include "inquiry/data/SQLiteUniTable.h"

namespace inquiry {

namespace {

// Compares the name exactly, while TableExists ignores case.
bool IndexExists(TSQLiteDatabase& aDb, const char* aName) {
  return aDb.GetTableValue(
             "select count(*) from sqlite_master where (type = 'index') and (name = ?)",
             [&](TSQLiteUniTable& aTable) { aTable.BindStr(1, aName); }) > 0;
}

}  // namespace

void CreateMailComplexTables(TSQLiteDatabase& aDb) {
  if (!aDb.TableExists("MailComplex")) aDb.ExecSQL(std::string(sql::kCreateMailComplex));
  if (!aDb.TableExists("MailComplexFile")) aDb.ExecSQL(std::string(sql::kCreateMailComplexFile));
  if (!IndexExists(aDb, "MailComplexFile_Index_ComplexId"))
    aDb.ExecSQL(std::string(sql::kCreateMailComplexFileIndexComplexId));
  if (!IndexExists(aDb, "MailComplexFile_Index_Deleted"))
    aDb.ExecSQL(std::string(sql::kCreateMailComplexFileIndexDeleted));
}

}  // namespace inquiry
