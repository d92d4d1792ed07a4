#include "framework/arc/ArcClasses.h"

#include "framework/typ/ResId.h"
#include "framework/typ/ResPath.h"

namespace vostra {

namespace {
int Capacity(int aCapacity) { return aCapacity > 0 ? aCapacity : 0; }

// A wrapped, empty container with room for aCapacity elements.
template <class C>
Ref<IArcWarpper<C>> MakeReserved(int aCapacity) {
  auto wrapped = TArc::WarpNew<C>();
  wrapped->Obj().reserve(Capacity(aCapacity));
  return wrapped;
}
}  // namespace

Ref<IArcWarpper<std::vector<std::string>>> TArcMake::MakeListString(int aCapacity) {
  return MakeReserved<std::vector<std::string>>(aCapacity);
}

Ref<IArcWarpper<std::vector<Ref<IArcObject>>>> TArcMake::MakeListObject(int aCapacity) {
  return MakeReserved<std::vector<Ref<IArcObject>>>(aCapacity);
}

Ref<IArcWarpper<std::vector<Ref<TResId>>>> TArcMake::MakeListResId(int aCapacity) {
  return MakeReserved<std::vector<Ref<TResId>>>(aCapacity);
}

Ref<IArcWarpper<std::vector<Ref<TResPath>>>> TArcMake::MakeListResPath(int aCapacity) {
  return MakeReserved<std::vector<Ref<TResPath>>>(aCapacity);
}

Ref<IArcWarpper<std::string>> TArcMake::MakeStringBuilder(int aCapacity) {
  return MakeReserved<std::string>(aCapacity);
}

Ref<IArcWarpper<TJSONObject>> TArcMake::MakeJSONObject() {
  return TArc::WarpNew<TJSONObject>(TJSONObject::object());
}

Ref<IArcWarpper<TJSONObject>> TArcMake::MakeJSONObject(std::string_view aText) {
  TJSONValue value = TryParseJson(aText);
  if (value.is_discarded() || !value.is_object()) return nullptr;
  return TArc::WarpNew<TJSONObject>(std::move(value));
}

}  // namespace vostra
