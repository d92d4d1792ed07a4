// How entity classes become tables, and which declarations are refused.

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "framework/data/Worker.h"
#include "tests/framework/db/DbEntities.h"
#include "tests/framework/db/DbFixture.h"

using namespace vostra;
using namespace dbtest;

// Conditions and orderings only come from literals.
static_assert(std::is_convertible_v<const char (&)[12], TSqlFragment>);
// Checked when the test is compiled. Text put together at run time cannot become a condition or an
// ordering, so callers have to pass values as bound arguments instead of joining them into the
// SQL.
static_assert(!std::is_convertible_v<std::string, TSqlFragment>);
static_assert(!std::is_convertible_v<const char*, TSqlFragment>);
static_assert(!std::is_convertible_v<std::string_view, TSqlFragment>);

TEST(DbWorkerSchema, ImplicitKeyFirstThenDeclaredColumns) {
  orvane::test::TempDir dir;
  auto file = dir / "app.db3";
  // TIndustry declares no key, so a text key named Id is put in front of its columns. TAllTypes
  // declares its own, which stays second, after Int.
  auto worker = MakeRef<TDbWorker>(file.string(), 4, TDbWorker::Entitys<TIndustry, TAllTypes>());
  worker->Open();
  worker->Close();

  EXPECT_EQ(TableInfo(file, "Industry"),
            (TColumns{{"Id", "text primary key"}, {"Name", "nvarchar"}, {"ParentId", "nvarchar"}}));
  // A declared key keeps its place; the property without column attribute is no column.
  EXPECT_EQ(TableInfo(file, "Everything"), (TColumns{{"Int", "integer"},
                                                     {"Id", "text primary key"},
                                                     {"Real", "real"},
                                                     {"Big", "integer"},
                                                     {"Flag", "integer"},
                                                     {"Money", "number"},
                                                     {"Text", "nvarchar"},
                                                     {"When", "integer"},
                                                     {"Payload", "blob"}}));
  // The version given to the constructor ends up in the file's user_version, where a later open
  // can compare it.
  EXPECT_EQ(UserVersion(file), 4);
}

// A table attribute wins over the class name. Otherwise the part after the last "." or "::"
// counts, and its leading T is dropped only before a capital: TIndustry gives Industry and TT
// gives T, while Tindustry and a lone T stay whole.
TEST(DbWorkerSchema, TableNames) {
  struct Case {
    const char* ClassName;
    const char* Attr;
    const char* Table;
  } cases[] = {
      {"TIndustry", "", "Industry"},    {"TIndustry", "Trade", "Trade"},
      {"Tindustry", "", "Tindustry"},   {"T", "", "T"},
      {"Industry", "", "Industry"},     {"uDal.TAppDbWorker.TDict", "", "Dict"},
      {"biz::TAccount", "", "Account"}, {"TT", "", "T"},
  };
  for (const auto& c : cases) {
    TClassInfo info;
    info.Name = c.ClassName;
    info.IsTable = true;
    info.TableAttr = c.Attr;
    EXPECT_EQ(TDbWorker::MakeTableEntity(info)->TableName, c.Table) << c.ClassName;
  }
}

TEST(DbWorkerSchema, KeyColumnKinds) {
  auto all = TDbWorker::MakeTableEntity(TAllTypes::StaticClassInfo());
  ASSERT_EQ(all->ColumnFields.size(), 9u);
  EXPECT_EQ(all->EntityName, "dbtest::TAllTypes");
  EXPECT_EQ(all->ColumnFields[1]->ColumnName, "Id");
  EXPECT_EQ(all->ColumnFields[1]->Typ, TDbWorker::TColumnField::ctKey);
  EXPECT_EQ(all->ColumnFields[1]->FieldName, "Id");
  EXPECT_EQ(all->ColumnFields[0]->Typ, TDbWorker::TColumnField::ctColumn);

  auto industry = TDbWorker::MakeTableEntity(TIndustry::StaticClassInfo());
  // An implicit key has no property behind it: its FieldName is empty and its Field is null. Code
  // that walks ColumnFields must check Field before reading or writing through it.
  EXPECT_EQ(industry->ColumnFields[0]->FieldName, "");
  EXPECT_EQ(industry->ColumnFields[0]->Field, nullptr);
  EXPECT_EQ(industry->ColumnFields[0]->Typ, TDbWorker::TColumnField::ctKey);
}

// A table whose fields are built by hand, for declarations the macros cannot write.
static TClassInfo HandMade(std::vector<TFieldInfo> aFields) {
  TClassInfo info;
  info.Name = "THand";
  info.IsTable = true;
  info.Fields = std::move(aFields);
  return info;
}

// With aColumn left empty, the column is named after the field. The accessors do nothing but must
// be set, since a null Get counts as missing type information.
static TFieldInfo HandField(std::string aName, TFieldKind aKind, std::string aColumn = {}) {
  TFieldInfo f;
  f.Name = std::move(aName);
  f.Kind = aKind;
  f.IsColumn = true;
  f.ColumnAttr = std::move(aColumn);
  f.Get = [](const void*) { return TFieldValue(); };
  f.Set = [](void*, const TFieldValue&) {};
  return f;
}

TEST(DbWorkerSchema, RefusedDeclarations) {
  // Has neither a class name nor a table attribute, so there is nothing to form a table name from.
  TClassInfo noTableName;
  noTableName.IsTable = true;
  TFieldInfo untyped = HandField("Name", TFieldKind::String);
  untyped.Get = nullptr;

  struct Case {
    const char* What;
    TClassInfo Info;
    const char* Text;
  } cases[] = {
      {"string column named ID", TUpperId::StaticClassInfo(), kTextDbBadEntity},
      {"integer Id", TIntegerId::StaticClassInfo(), kTextDbBadEntity},
      {"not a table", TPlain::StaticClassInfo(), kTextDbNotEntity},
      {"no table name", noTableName, kTextDbNoTableName},
      {"no column name", HandMade({HandField("", TFieldKind::String)}), kTextDbNoColumnName},
      {"no type information", HandMade({untyped}), kTextDbFieldTypeUnsupported},
      {"list column", HandMade({HandField("Tags", TFieldKind::StringList)}),
       kTextDbColumnTypeUnsupported},
      {"lower-case id key", HandMade({HandField("Code", TFieldKind::String, "id")}),
       kTextDbBadEntity},
      {"two keys",
       HandMade({HandField("id", TFieldKind::String), HandField("Id", TFieldKind::String)}),
       kTextDbBadEntity},
      {"same column twice",
       HandMade({HandField("A", TFieldKind::String, "Name"),
                 HandField("B", TFieldKind::String, "NAME")}),
       kTextDbBadEntity},
  };
  // The cases fix these rules: the key is a string column spelled exactly "Id", there is at most
  // one key, and column names are compared without regard to case, so Name and NAME collide. An
  // explicit column attribute "id" is refused, not corrected.
  for (const auto& c : cases)
    EXPECT_EQ(RaisedText([&] { TDbWorker::MakeTableEntity(c.Info); }), c.Text) << c.What;

  // A lower-case field name "id" becomes the key "Id".
  auto key = TDbWorker::MakeTableEntity(HandMade({HandField("id", TFieldKind::String)}));
  // One column, not two: the field itself became the key, so no implicit Id was added in front of
  // it.
  ASSERT_EQ(key->ColumnFields.size(), 1u);
  EXPECT_EQ(key->ColumnFields[0]->Typ, TDbWorker::TColumnField::ctKey);
}

// The refusals come from the constructor, before Open is called. A version below 1 is refused, and
// one bad class is enough to refuse the whole list, even after a good one.
TEST(DbWorkerSchema, ConstructorRefusals) {
  EXPECT_EQ(RaisedText([] { MakeRef<TDbWorker>("", 0, TDbWorker::Entitys<TIndustry>()); }),
            kTextDbVersionTooSmall);
  EXPECT_EQ(RaisedText([] { MakeRef<TDbWorker>("", 1, TDbWorker::Entitys<TIndustry, TPlain>()); }),
            kTextDbNotEntity);
  EXPECT_EQ(RaisedText([] { MakeRef<TDbWorker>("", 1, TDbWorker::Entitys<TUpperId>()); }),
            kTextDbBadEntity);
}
