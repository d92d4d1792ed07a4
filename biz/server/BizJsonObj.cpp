/*
 * Reads JSON that a reply carries as text inside a string member: the text is fetched first, then
 * parsed a second time.
 */
#include "biz/server/BizJsonObj.h"

#include "framework/arc/ArcClasses.h"

namespace biz {

using namespace vostra;

Ref<IArcWarpper<TJSONObject>> TBizJsonObj::OptObjectFromJsonString(const TJSONValue& aJson,
                                                                   std::string_view aKey) {
  std::string text = OptString(aJson, aKey);
  if (text.empty()) return nullptr;
  return TArcMake::MakeJSONObject(text);
}

bool TBizJsonObj::OptObjectArrayFromJsonString(const TJSONValue& aJson, std::string_view aKey,
                                               const TJsonObjectArrayProc& aItemProc) {
  std::string text = OptString(aJson, aKey);
  if (text.empty()) return false;
  TJSONValue array = TryParseJson(text);
  if (!array.is_array()) return false;
  // Elements go out while the array is walked: [{},{},5] calls aItemProc twice and then gives
  // false, while an empty array gives true without a call.
  for (const TJSONValue& item : array) {
    if (!item.is_object()) return false;
    aItemProc(item);
  }
  return true;
}

}  // namespace biz
