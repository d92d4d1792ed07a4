#pragma once

// Declarative run-time type information: one table per class with its name,
// parent, table attribute and fields in declaration order, each with a
// getter, a setter and its column attribute. The data worker maps entity
// classes onto tables with it, the JSON copy fills entities by property name,
// and the detail printer walks it.
//
// Declaring a class:
//
//   class TIndustry {
//    public:
//     std::string Name;
//     std::string ParentId;
//     VOSTRA_CLASS_INFO(TIndustry)
//   };
//   VOSTRA_BEGIN_CLASS_INFO(TIndustry)
//     VOSTRA_TABLE("")
//     VOSTRA_COLUMN(Name)
//     VOSTRA_COLUMN(ParentId)
//   VOSTRA_END_CLASS_INFO()
//
// A field type that the table cannot carry fails to compile.

#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "framework/arc/ArcObject.h"
#include "framework/core/Types.h"

namespace vostra {

using TStringList = std::vector<std::string>;
using TStringMap = std::map<std::string, std::string>;

enum class TFieldKind {
  Integer,     // std::int32_t
  Double,      // double
  Int64,       // std::int64_t
  Boolean,     // bool
  Currency,    // TCurrency
  String,      // std::string (UTF-8)
  DateTime,    // TDateTime
  Bytes,       // TBytes
  StringList,  // TStringList
  StringMap,   // TStringMap
  Interface,   // Ref<I> of an interface-counted interface
};

using TFieldValue =
    std::variant<std::monostate, std::int32_t, double, std::int64_t, bool, TCurrency, std::string,
                 TDateTime, TBytes, TStringList, TStringMap, Ref<IArcObject>>;

// What a field type maps to. Only the specialisations below exist: any other
// member type fails to compile where it is declared.
template <class M>
struct TFieldTraits;

#define VOSTRA_PLAIN_FIELD_TRAITS(Type, KindName, IsColumnType)                                   \
  template <>                                                                                     \
  struct TFieldTraits<Type> {                                                                     \
    static constexpr TFieldKind Kind = TFieldKind::KindName;                                      \
    static constexpr bool Column = IsColumnType;                                                  \
    static TFieldValue Get(const Type& aValue) { return TFieldValue(aValue); }                    \
    static void Set(Type& aField, const TFieldValue& aValue) { aField = std::get<Type>(aValue); } \
  };

VOSTRA_PLAIN_FIELD_TRAITS(std::int32_t, Integer, true)
VOSTRA_PLAIN_FIELD_TRAITS(double, Double, true)
VOSTRA_PLAIN_FIELD_TRAITS(std::int64_t, Int64, true)
VOSTRA_PLAIN_FIELD_TRAITS(bool, Boolean, true)
VOSTRA_PLAIN_FIELD_TRAITS(TCurrency, Currency, true)
VOSTRA_PLAIN_FIELD_TRAITS(std::string, String, true)
VOSTRA_PLAIN_FIELD_TRAITS(TDateTime, DateTime, true)
VOSTRA_PLAIN_FIELD_TRAITS(TBytes, Bytes, true)
VOSTRA_PLAIN_FIELD_TRAITS(TStringList, StringList, false)
VOSTRA_PLAIN_FIELD_TRAITS(TStringMap, StringMap, false)
#undef VOSTRA_PLAIN_FIELD_TRAITS

template <class I>
  requires std::derived_from<I, IArcObject>
struct TFieldTraits<Ref<I>> {
  static constexpr TFieldKind Kind = TFieldKind::Interface;
  static constexpr bool Column = false;
  static TFieldValue Get(const Ref<I>& aValue) { return TFieldValue(Ref<IArcObject>(aValue)); }
  static void Set(Ref<I>& aField, const TFieldValue& aValue) {
    aField = RefCast<I>(std::get<Ref<IArcObject>>(aValue));
  }
};

struct TFieldInfo {
  std::string Name;  // the field's (property's) name as declared
  TFieldKind Kind{};
  bool IsColumn = false;   // carries the column attribute
  std::string ColumnAttr;  // the attribute's column name, empty when none was given
  // aObj points to an object of the class whose table holds this field.
  std::function<TFieldValue(const void* aObj)> Get;
  // Empty for read-only properties. Raises std::bad_variant_access for a value
  // of another kind.
  std::function<void(void* aObj, const TFieldValue& aValue)> Set;
};

struct TClassInfo {
  std::string Name;  // class name, e.g. "TIndustry"
  const TClassInfo* Parent = nullptr;
  // Converts a pointer to this class into a pointer to the parent's class.
  const void* (*ToParent)(const void*) = nullptr;
  bool IsTable = false;            // carries the table attribute
  std::string TableAttr;           // the attribute's table name, empty when none was given
  std::vector<TFieldInfo> Fields;  // declared by this class itself, in order

  const TFieldInfo* FindField(std::string_view aName) const {
    for (const auto& f : Fields)
      if (f.Name == aName) return &f;
    return nullptr;
  }
  // True when aAncestor is this class or one of its parents.
  bool InheritsFrom(const TClassInfo* aAncestor) const {
    for (const TClassInfo* c = this; c; c = c->Parent)
      if (c == aAncestor) return true;
    return false;
  }
};

template <class T>
class TClassInfoBuilder {
 public:
  explicit TClassInfoBuilder(std::string aName) { FInfo.Name = std::move(aName); }

  template <class P>
  TClassInfoBuilder& Parent() {
    static_assert(std::is_base_of_v<P, T>, "the parent must be a base class");
    FInfo.Parent = &P::StaticClassInfo();
    FInfo.ToParent = [](const void* aObj) -> const void* {
      return static_cast<const P*>(static_cast<const T*>(aObj));
    };
    return *this;
  }

  TClassInfoBuilder& Table(std::string aName = {}) {
    FInfo.IsTable = true;
    FInfo.TableAttr = std::move(aName);
    return *this;
  }

  template <class M>
  TClassInfoBuilder& Column(std::string aName, M T::*aMember, std::string aColumn = {}) {
    static_assert(TFieldTraits<M>::Column, "this field type cannot be a column");
    Add(std::move(aName), aMember, true, std::move(aColumn));
    return *this;
  }

  template <class M>
  TClassInfoBuilder& Property(std::string aName, M T::*aMember) {
    Add(std::move(aName), aMember, false, {});
    return *this;
  }

  // A read-only property computed by aGetter(const T&).
  template <class G>
  TClassInfoBuilder& Getter(std::string aName, G aGetter) {
    using M = std::remove_cvref_t<std::invoke_result_t<G, const T&>>;
    TFieldInfo f;
    f.Name = std::move(aName);
    f.Kind = TFieldTraits<M>::Kind;
    f.Get = [aGetter](const void* aObj) {
      return TFieldTraits<M>::Get(aGetter(*static_cast<const T*>(aObj)));
    };
    FInfo.Fields.push_back(std::move(f));
    return *this;
  }

  TClassInfo Build() { return std::move(FInfo); }

 private:
  template <class M>
  void Add(std::string aName, M T::*aMember, bool aColumn, std::string aColumnName) {
    TFieldInfo f;
    f.Name = std::move(aName);
    f.Kind = TFieldTraits<M>::Kind;
    f.IsColumn = aColumn;
    f.ColumnAttr = std::move(aColumnName);
    f.Get = [aMember](const void* aObj) {
      return TFieldTraits<M>::Get(static_cast<const T*>(aObj)->*aMember);
    };
    f.Set = [aMember](void* aObj, const TFieldValue& aValue) {
      TFieldTraits<M>::Set(static_cast<T*>(aObj)->*aMember, aValue);
    };
    FInfo.Fields.push_back(std::move(f));
  }

  TClassInfo FInfo;
};

}  // namespace vostra

// Inside the class: declares its table.
#define VOSTRA_CLASS_INFO(T) \
 public:                     \
  static const ::vostra::TClassInfo& StaticClassInfo();

// Inside an interface-counted class: also reports the table through the object.
#define VOSTRA_ARC_CLASS_INFO(T)                                                                  \
 public:                                                                                          \
  static const ::vostra::TClassInfo& StaticClassInfo();                                           \
  const ::vostra::TClassInfo* ClassInfo() const override { return &StaticClassInfo(); }           \
  ::vostra::TValue ToValue() override {                                                           \
    return ::vostra::TValue::Object(static_cast<const T*>(this), &StaticClassInfo(), ToString()); \
  }

// Beside the class (header or source): the table's lines.
#define VOSTRA_BEGIN_CLASS_INFO(T)                          \
  inline const ::vostra::TClassInfo& T::StaticClassInfo() { \
    using VostraSelf = T;                                   \
    static const ::vostra::TClassInfo info = ::vostra::TClassInfoBuilder<VostraSelf>(#T)
#define VOSTRA_PARENT(P) .Parent<P>()
#define VOSTRA_TABLE(name) .Table(name)
#define VOSTRA_COLUMN(field) .Column(#field, &VostraSelf::field)
#define VOSTRA_COLUMN_NAMED(field, column) .Column(#field, &VostraSelf::field, column)
#define VOSTRA_PROPERTY(field) .Property(#field, &VostraSelf::field)
#define VOSTRA_GETTER(name, getter) .Getter(name, getter)
#define VOSTRA_END_CLASS_INFO() \
  .Build();                     \
  return info;                  \
  }
