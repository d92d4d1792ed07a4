#pragma once

#include <functional>
#include <string>

#include "framework/arc/ArcObject.h"
#include "framework/core/Value.h"
#include "framework/rtti/ClassInfo.h"

namespace vostra {

inline constexpr const char* kTextObjectWithoutClass = "aObject 没有类类型";
inline constexpr const char* kTextClassNotAncestor = "aClass 不是 aObject 的父类类型";
// What a property whose name says password prints instead of its value.
inline constexpr const char* kTextHiddenSecret = "******";
// What a property whose value cannot be read prints.
inline constexpr const char* kTextValueError = "[error]";

// A record that gives its own multi-line detail text.
class IDetailPrintable : public virtual IArcObject {
 public:
  virtual std::string DetailString() = 0;
};

// May print one property's value itself: appends it to aBuilder and answers
// true. aObject is the object seen as the class that declares aProperty.
using TDetailPropertyPrinter = std::function<bool(std::string& aBuilder, const TValue& aObject,
                                                  const TFieldInfo& aProperty, int aIndent)>;

// Appends a description of aObject's properties to aBuilder, one per line:
// indent spaces, the name, " : ", the value, " ;" and CR LF. The classes from
// aClass (nil: the object's own class) down to the object's class are
// printed in that order, each with the properties its table declares, in
// order. Arrays print "[]", "[ x ]" or one element per line; a non-nil
// interface prints "interface( <title or text> );"; a value that cannot be
// read prints "[error]"; a property whose name contains "password" (in any
// case) prints "******" and never reaches aPrinter. A negative indent counts
// as 0. Raises kTextObjectWithoutClass when aObject has no class table and
// kTextClassNotAncestor when aClass is not aObject's class or an ancestor.
void PrintObjectDetail(std::string& aBuilder, const TClassInfo* aClass, const TValue& aObject,
                       const TDetailPropertyPrinter& aPrinter = {}, int aIndent = 0);

}  // namespace vostra
