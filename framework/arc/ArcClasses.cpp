#include "framework/arc/ArcClasses.h"

#include "framework/typ/ResId.h"
#include "framework/typ/ResPath.h"

namespace vostra {

namespace {
int Capacity(int aCapacity) { return aCapacity > 0 ? aCapacity : 0; }
}  // namespace

Ref<IArcWarpper<std::vector<std::string>>> TArcMake::MakeListString(int aCapacity) {
  auto list = TArc::WarpNew<std::vector<std::string>>();
  list->Obj().reserve(Capacity(aCapacity));
  return list;
}

Ref<IArcWarpper<std::vector<Ref<IArcObject>>>> TArcMake::MakeListObject(int aCapacity) {
  auto list = TArc::WarpNew<std::vector<Ref<IArcObject>>>();
  list->Obj().reserve(Capacity(aCapacity));
  return list;
}

Ref<IArcWarpper<std::vector<Ref<TResId>>>> TArcMake::MakeListResId(int aCapacity) {
  auto list = TArc::WarpNew<std::vector<Ref<TResId>>>();
  list->Obj().reserve(Capacity(aCapacity));
  return list;
}

Ref<IArcWarpper<std::vector<Ref<TResPath>>>> TArcMake::MakeListResPath(int aCapacity) {
  auto list = TArc::WarpNew<std::vector<Ref<TResPath>>>();
  list->Obj().reserve(Capacity(aCapacity));
  return list;
}

Ref<IArcWarpper<std::string>> TArcMake::MakeStringBuilder(int aCapacity) {
  auto sb = TArc::WarpNew<std::string>();
  sb->Obj().reserve(Capacity(aCapacity));
  return sb;
}

Ref<IArcWarpper<TJSONObject>> TArcMake::MakeJSONObject() {
  return TArc::WarpNew<TJSONObject>(TJSONObject::object());
}

Ref<IArcWarpper<TJSONObject>> TArcMake::MakeJSONObject(std::string_view aText) {
  TJSONValue value = TJSONValue::parse(aText, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded() || !value.is_object()) return nullptr;
  return TArc::WarpNew<TJSONObject>(std::move(value));
}

}  // namespace vostra
