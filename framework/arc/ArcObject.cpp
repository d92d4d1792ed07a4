#include "framework/arc/ArcObject.h"

#include <cstdint>
#include <cstdio>

#include "framework/core/Exception.h"

namespace vostra {

std::string TArcObject::ClassName() const { return ShortTypeName(typeid(*this)); }

std::string TArcObject::ToString() const { return ClassName(); }

TValue TArcObject::ToValue() {
  // Classes with a class table override this (VOSTRA_ARC_CLASS_INFO) so the
  // pointer matches the table; the base knows no properties.
  return TValue::Object(static_cast<const TArcObject*>(this), nullptr, ToString());
}

}  // namespace vostra
