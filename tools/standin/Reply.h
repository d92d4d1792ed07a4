#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/core/Json.h"

namespace standin {

using vostra::TJSONValue;

// What a route answers.
struct TReply {
  int Status = 200;
  std::string ContentType;
  std::string Body;
  // Further header fields of the answer.
  std::vector<std::pair<std::string, std::string>> Headers;
  // Whether changes the route made to the model stand. A refusal takes them
  // back, so that a refused action never leaves half of its work behind.
  bool KeepChanges = true;

  // {"result": true} with the members of aMembers (an object) after it.
  static TReply Ok(TJSONValue aMembers = TJSONValue::object());
  // {"result": false, "errCode": aCode} with the members of aMembers.
  static TReply Refuse(std::string_view aCode, TJSONValue aMembers = TJSONValue::object());
  static TReply Json(const TJSONValue& aValue, int aStatus = 200);
  static TReply Html(std::string aBody, int aStatus = 200);
  static TReply Text(int aStatus, std::string aBody);
  static TReply Bytes(std::string aBody, std::string aContentType);
  static TReply NotFound();
};

}  // namespace standin
