#pragma once

#include <string_view>

#include "framework/server/JsonObj.h"

namespace biz {

class TBizJsonObj;
using IBizJsonObj = vostra::Ref<TBizJsonObj>;

// The business side's readers: JSON held as text inside a string member.
class TBizJsonObj : public vostra::TJsonObj {
 public:
  TBizJsonObj() = default;

  // The member's text parsed as a JSON object; nil when it is empty or not
  // an object.
  static vostra::Ref<vostra::IArcWarpper<vostra::TJSONObject>> OptObjectFromJsonString(
      const vostra::TJSONValue& aJson, std::string_view aKey);
  // The member's text parsed as a JSON array whose elements are passed on in
  // order. False when the text is empty or not an array, or at the first
  // element that is not an object (the ones before it were passed on).
  static bool OptObjectArrayFromJsonString(const vostra::TJSONValue& aJson, std::string_view aKey,
                                           const TJsonObjectArrayProc& aItemProc);

 protected:
  ~TBizJsonObj() override = default;
};

}  // namespace biz
