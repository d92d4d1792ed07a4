#pragma once

#include <string>
#include <utility>

namespace vostra {

struct TClassInfo;

// The content of a counted object as a run-time-typed value: either an
// object described by its class table, or a plain text.
class TValue {
 public:
  TValue() = default;

  static TValue Text(std::string aText) {
    TValue v;
    v.FKind = Kind::Text;
    v.FText = std::move(aText);
    return v;
  }
  // aObj points to an object of exactly the class aClass describes.
  static TValue Object(const void* aObj, const TClassInfo* aClass, std::string aText) {
    TValue v;
    v.FKind = Kind::Object;
    v.FObj = aObj;
    v.FClass = aClass;
    v.FText = std::move(aText);
    return v;
  }

  bool IsEmpty() const { return FKind == Kind::Empty; }
  bool IsObject() const { return FKind == Kind::Object; }
  const void* Obj() const { return FObj; }
  const TClassInfo* ClassInfo() const { return FClass; }
  // The text conversion of the value (for an object, its ToString).
  const std::string& ToString() const { return FText; }

 private:
  enum class Kind { Empty, Text, Object };
  Kind FKind = Kind::Empty;
  const void* FObj = nullptr;
  const TClassInfo* FClass = nullptr;
  std::string FText;
};

}  // namespace vostra
