/*
 * Checks the readers for JSON that is packed as text inside a member of a reply. One returns an
 * object, the other hands the objects of an array to a callback and returns whether the whole
 * array was good.
 */
#include <gtest/gtest.h>

#include "biz/server/BizJsonObj.h"

using namespace vostra;
using namespace biz;

namespace {

// Except for "real", every member is a text; those after "arr" each try one edge case.
const TJSONValue kReply = TJSONValue::parse(R"({
  "obj": "{\"id\":\"7\",\"n\":2}",
  "arr": "[{\"id\":\"1\"},{\"id\":\"2\"}]",
  "mixed": "[{\"id\":\"1\"},3,{\"id\":\"2\"}]",
  "emptyArr": "[]",
  "emptyText": "",
  "objText": "{}",
  "notJson": "{id:",
  "real": {"id": "9"}
})");

}  // namespace

TEST(BizJsonObj, OptObjectFromJsonString) {
  auto obj = TBizJsonObj::OptObjectFromJsonString(kReply, "obj");
  ASSERT_TRUE(obj);
  EXPECT_EQ(TJsonObj::OptString(obj->Obj(), "id"), "7");
  EXPECT_EQ(TJsonObj::OptInt(obj->Obj(), "n"), 2);
  // A member that already is an object is read from its text.
  ASSERT_TRUE(TBizJsonObj::OptObjectFromJsonString(kReply, "real"));
  // The text of "arr" is good JSON but holds an array, so it is refused as well.
  for (const char* key : {"arr", "emptyText", "notJson", "missing"})
    EXPECT_FALSE(TBizJsonObj::OptObjectFromJsonString(kReply, key)) << key;
}

TEST(BizJsonObj, OptObjectArrayFromJsonString) {
  std::vector<std::string> ids;
  auto collect = [&](const TJSONObject& aItem) { ids.push_back(TJsonObj::OptString(aItem, "id")); };
  EXPECT_TRUE(TBizJsonObj::OptObjectArrayFromJsonString(kReply, "arr", collect));
  EXPECT_EQ(ids, (std::vector<std::string>{"1", "2"}));
  ids.clear();
  // Reading stops at the 3: id 1 has been handed over by then and id 2 is not reached. A caller
  // can therefore have received items although the result is false.
  EXPECT_FALSE(TBizJsonObj::OptObjectArrayFromJsonString(kReply, "mixed", collect));
  EXPECT_EQ(ids, (std::vector<std::string>{"1"}));
  EXPECT_TRUE(TBizJsonObj::OptObjectArrayFromJsonString(kReply, "emptyArr", collect));
  for (const char* key : {"emptyText", "objText", "notJson", "missing"})
    EXPECT_FALSE(TBizJsonObj::OptObjectArrayFromJsonString(kReply, key, collect)) << key;
  // Still the one id from "mixed": the empty array succeeded without a callback.
  EXPECT_EQ(ids.size(), 1u);

  IBizJsonObj reader = MakeRef<TBizJsonObj>();
  EXPECT_TRUE(reader->OptObjectArrayFromJsonString(kReply, "arr", collect));
}

TEST(BizJsonObj, JsonInsideATextNestedTooDeepIsNotJson) {
  TJSONValue reply = TJSONValue::object();
  // The brackets are balanced, so only their depth can make the reading fail.
  reply["obj"] = R"({"v":)" + std::string(40'000, '[') + std::string(40'000, ']') + "}";
  reply["arr"] = "[" + std::string(40'000, '[') + std::string(40'000, ']') + "]";
  EXPECT_FALSE(TBizJsonObj::OptObjectFromJsonString(reply, "obj"));
  int calls = 0;
  EXPECT_FALSE(TBizJsonObj::OptObjectArrayFromJsonString(reply, "arr",
                                                         [&](const TJSONObject&) { ++calls; }));
  // Here the text is refused before the first callback, unlike "mixed" above.
  EXPECT_EQ(calls, 0);
}
