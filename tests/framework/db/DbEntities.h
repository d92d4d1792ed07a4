#pragma once

// Entity classes the data worker's tests store.

#include <cstdint>
#include <string>

#include "framework/core/Types.h"
#include "framework/rtti/ClassInfo.h"

namespace dbtest {

// No key declared: the worker puts an implicit [Id] first.
class TIndustry {
 public:
  std::string Name;
  std::string ParentId;
  VOSTRA_CLASS_INFO(TIndustry)
};

// The next version of TIndustry's table: "ParentId" gone, "Order" new.
class TIndustryV4 {
 public:
  std::string Name;
  std::int32_t Order = 0;
  VOSTRA_CLASS_INFO(TIndustryV4)
};

// Every column type, with a declared key field and a named table.
class TAllTypes {
 public:
  std::string Id;
  std::int32_t Int = 0;
  double Real = 0;
  std::int64_t Big = 0;
  bool Flag = false;
  vostra::TCurrency Money;
  std::string text;  // lower-case field: column "Text"
  vostra::TDateTime When;
  vostra::TBytes Data;
  std::string Note;  // no column attribute: not stored
  VOSTRA_CLASS_INFO(TAllTypes)
};

// A string column named "ID": refused.
class TUpperId {
 public:
  std::string Code;
  VOSTRA_CLASS_INFO(TUpperId)
};

// An integer "Id": refused.
class TIntegerId {
 public:
  std::int32_t Id = 0;
  VOSTRA_CLASS_INFO(TIntegerId)
};

// No table attribute: not an entity.
class TPlain {
 public:
  std::string Name;
  VOSTRA_CLASS_INFO(TPlain)
};

}  // namespace dbtest

VOSTRA_BEGIN_CLASS_INFO(dbtest::TIndustry)
VOSTRA_TABLE("")
VOSTRA_COLUMN(Name)
VOSTRA_COLUMN(ParentId)
VOSTRA_END_CLASS_INFO()

VOSTRA_BEGIN_CLASS_INFO(dbtest::TIndustryV4)
VOSTRA_TABLE("Industry")
VOSTRA_COLUMN(Name)
VOSTRA_COLUMN(Order)
VOSTRA_END_CLASS_INFO()

VOSTRA_BEGIN_CLASS_INFO(dbtest::TAllTypes)
VOSTRA_TABLE("Everything")
VOSTRA_COLUMN(Int)
VOSTRA_COLUMN(Id)
VOSTRA_COLUMN(Real)
VOSTRA_COLUMN(Big)
VOSTRA_COLUMN(Flag)
VOSTRA_COLUMN(Money)
VOSTRA_COLUMN(text)
VOSTRA_COLUMN(When)
VOSTRA_COLUMN_NAMED(Data, "Payload")
VOSTRA_PROPERTY(Note)
VOSTRA_END_CLASS_INFO()

VOSTRA_BEGIN_CLASS_INFO(dbtest::TUpperId)
VOSTRA_TABLE("")
VOSTRA_COLUMN_NAMED(Code, "ID")
VOSTRA_END_CLASS_INFO()

VOSTRA_BEGIN_CLASS_INFO(dbtest::TIntegerId)
VOSTRA_TABLE("")
VOSTRA_COLUMN(Id)
VOSTRA_END_CLASS_INFO()

VOSTRA_BEGIN_CLASS_INFO(dbtest::TPlain)
VOSTRA_PROPERTY(Name)
VOSTRA_END_CLASS_INFO()
