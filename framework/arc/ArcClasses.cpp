/*
 * Makes wrapped text buffers and JSON objects through TArc::WarpNew, so the returned Ref owns a
 * fresh object.
 */
#include "framework/arc/ArcClasses.h"

namespace vostra {

Ref<IArcWarpper<std::string>> TArcMake::MakeStringBuilder(int aCapacity) {
  auto wrapped = TArc::WarpNew<std::string>();
  wrapped->Obj().reserve(Room(aCapacity));
  return wrapped;
}

Ref<IArcWarpper<TJSONObject>> TArcMake::MakeJSONObject() {
  // A default-made TJSONObject would hold null, so object() supplies an empty {}.
  return TArc::WarpNew<TJSONObject>(TJSONObject::object());
}

Ref<IArcWarpper<TJSONObject>> TArcMake::MakeJSONObject(std::string_view aText) {
  TJSONValue value = TryParseJson(aText);
  if (value.is_discarded() || !value.is_object()) return nullptr;
  return TArc::WarpNew<TJSONObject>(std::move(value));
}

}  // namespace vostra
