/*
 * Checks the product calls and the reader that keeps the reply's own text for each value. A page
 * of products takes one request for the ids and one for each product; the fixture's handler
 * answers the second kind with the id as the name, and Page collects the results. Saving goes the
 * other way and writes a product as one JSON object, led by a rule. Pages are counted from zero in
 * the program and from one on the server, so the calls convert in both directions.
 */
#include "biz/server/JsonMemberTexts.h"
#include "biz/utils/ResPathUtils.h"
#include "tests/biz/server/ServerFixture.h"

using namespace biz;
using namespace server_test;
using orvane::test::FakeReply;
using orvane::test::FakeRequest;
using vostra::MakeRef;
using vostra::Ref;

namespace {

// With this platform the list request carries a group id, while the requests for the store s1
// below leave it empty.
const std::string kLibrary = "DEFAULT_PLATFORM_001";
const std::string kListAction = "product!getProductList.action";
const std::string kInfoAction = "product!getProductInfo.action";

std::string FieldOf(const FakeRequest& aRequest, const std::string& aName) {
  for (const auto& [name, value] : aRequest.Form)
    if (name == aName) return value;
  // A text no request uses, so that a check for "" fails when the field was not sent at all.
  return "(absent)";
}

class ProductServerInterfaceTest : public ServerInterfaceTest {
 protected:
  ProductServerInterfaceTest() {
    // Every product answers with its id as name; "gone" is refused.
    FServer.OnCall(Path(kInfoAction), [](const FakeRequest& aRequest) {
      std::string id = FieldOf(aRequest, "productId");
      if (id == "gone") return FakeReply::Json(R"({"result":false,"errCode":"E0000022"})");
      return FakeReply::Json(R"({"result":true,"productInfoString":{"name":")" + id + "\"}}");
    });
  }

  // The names of the products of one page.
  std::vector<std::string> Page(const std::string& aPlatformId, const std::string& aGroupId,
                                int aPage, int& aCurrPage, int& aTotalPage,
                                Ref<vostra::IError>* aError = nullptr, bool* aResult = nullptr) {
    std::vector<std::string> names;
    // The page size is fixed at 5. The current and the total page come back through the
    // references, so tests set them to -1 first to see that the call writes them.
    bool result = FProduct.GetProducts(
        "u1", aPlatformId, aGroupId, "", aPage, 5, aCurrPage, aTotalPage, aError,
        [&](const std::string& aId, auto& aProduct) {
          // Joins the id passed to the callback with the name from the product's own reply; "a=a"
          // shows that both belong together.
          names.push_back(aId + "=" + aProduct->OProduct()->Propertys.ValueOf("name"));
        });
    if (aResult) *aResult = result;
    return names;
  }
};

}  // namespace

TEST_F(ProductServerInterfaceTest, TheListFieldsFollowThePlatformAndTheGroup) {
  const struct {
    std::string Platform;
    std::string Group;
    const char* Status;
    const char* GroupId;
  } cases[] = {
      {kLibrary, "", "", ""},
      {kLibrary, TResPathUtils::Biz_ProductGroupId_None(), "", "-1"},
      {kLibrary, "g7", "", "g7"},
      {"s1", TResPathUtils::Biz_ProductGroupId_ToBeDeployed(), "8", ""},
      {"s1", TResPathUtils::Biz_ProductGroupId_HasDeployed(), "", ""},
      {"s1", "", "", ""},
  };
  // The list is empty, so no product requests follow.
  Reply(kListAction, R"({"result":true,"productListString":[]})");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Platform + " / " + c.Group);
    int page = -1;
    int pages = -1;
    Page(c.Platform, c.Group, 0, page, pages);
    // The last request is taken because the server keeps those of the earlier cases too.
    const FakeRequest request = FServer.Requests(Path(kListAction)).back();
    EXPECT_EQ(FieldOf(request, "status"), c.Status);
    EXPECT_EQ(FieldOf(request, "groupId"), c.GroupId);
    // Page 0 was asked for, which is page 1 for the server.
    EXPECT_EQ(FieldOf(request, "currentPage"), "1");
    EXPECT_EQ(FieldOf(request, "pageSize"), "5");
  }
}

TEST_F(ProductServerInterfaceTest, PagesCountFromZeroHereAndFromOneOnTheServer) {
  const struct {
    const char* CurrentPage;
    int Expected;
  } cases[] = {{"3", 2}, {"1", 0}, {"0", 0}, {"-2", 0}, {"\"4\"", 3}, {"null", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.CurrentPage);
    Reply(kListAction, std::string(R"({"result":true,"productListString":[],"currentPage":)") +
                           c.CurrentPage + R"(,"totalPage":7})");
    int page = -1;
    int pages = -1;
    // Page 4 is asked for and goes out as 5, yet the page that comes back is the one in the reply,
    // whatever was asked.
    Page(kLibrary, "", 4, page, pages);
    EXPECT_EQ(page, c.Expected);
    EXPECT_EQ(pages, 7);
    EXPECT_EQ(FieldOf(FServer.Requests(Path(kListAction)).back(), "currentPage"), "5");
  }
}

TEST_F(ProductServerInterfaceTest, EachProductOfThePageIsFetchedAndAFailingOneIsLeftOut) {
  // The ids are plain texts. The empty one is skipped, and "gone" is refused by the handler.
  Reply(kListAction,
        R"({"result":true,"productListString":["a","","gone","b"],"currentPage":1,"totalPage":1})");
  int page = -1;
  int pages = -1;
  Ref<vostra::IError> error;
  bool result = false;
  EXPECT_EQ(Page(kLibrary, "", 0, page, pages, &error, &result),
            (std::vector<std::string>{"a=a", "b=b"}));
  // True although the error is set: losing one product does not make the page fail.
  EXPECT_TRUE(result);
  EXPECT_EQ(ActionErrCodeOf(error), "E0000022");
  // The requests are for a, gone and b.
  EXPECT_EQ(FServer.Count(Path(kInfoAction)), 3u);

  // No list: a format error, and the pages stay 0.
  Reply(kListAction, R"({"result":true,"currentPage":3,"totalPage":9})");
  error = nullptr;
  EXPECT_TRUE(Page(kLibrary, "", 0, page, pages, &error, &result).empty());
  EXPECT_FALSE(result);
  EXPECT_EQ(CodeOf(error), vostra::ecHttpFormatError);
  EXPECT_EQ(page, 0);
  // It was 1 after the call before, so the failing call sets it to 0 itself. The 3 and 9 of the
  // reply are not taken over either.
  EXPECT_EQ(pages, 0);
}

TEST_F(ProductServerInterfaceTest, ValuesKeepTheTextTheReplyGaveThem) {
  // A separate interface and server are used here, because the fixture's handler answers product
  // requests with just the id as name.
  biz::TProductServerInterface product;
  orvane::test::FakeHttpServer server;
  product.SetActionUrl(server.Url("/Parvex"));
  server.On("/Parvex/" + kInfoAction, FakeReply::Json(R"({"result":true,"productInfoString":{
      "name":"Shoe \"Max\"", "price":12.50, "code":1234567890123456789012345, "small":-7,
      "none":null, "on":true, "size":{"w":1.0, "tags":["a",2.50,{}], "e":{}},
      "list":[1, "x"], "":"nameless", "name":"Shoe 2", "exp":1E+3}})"));
  Ref<IProduct> read = product.GetProduct("u1", kLibrary, "x1");
  ASSERT_TRUE(read);
  std::vector<std::pair<std::string, std::string>> values(read->OProduct()->Propertys.begin(),
                                                          read->OProduct()->Propertys.end());
  // Numbers keep the digits they were sent with: 12.50 keeps its last zero, and a code of 25
  // digits is not rounded. Nested values lose only the spaces between their parts, and null
  // becomes the text "null". The member without a name is dropped. The second "name" replaces the
  // value of the first but keeps its place at the front.
  EXPECT_EQ(values, (std::vector<std::pair<std::string, std::string>>{
                        {"name", "Shoe 2"},
                        {"price", "12.50"},
                        {"code", "1234567890123456789012345"},
                        {"small", "-7"},
                        {"none", "null"},
                        {"on", "true"},
                        {"size", R"({"w":1.0,"tags":["a",2.50,{}],"e":{}})"},
                        {"list", R"([1,"x"])"},
                        {"exp", "1E+3"},
                    }));
}

TEST_F(ProductServerInterfaceTest, AProductReplyWithoutItsObjectIsMalformed) {
  biz::TProductServerInterface product;
  orvane::test::FakeHttpServer server;
  product.SetActionUrl(server.Url("/Parvex"));
  // The object must be a real object at the top of the reply. A text with JSON in it does not
  // count, nor does an object inside data. When the member is given twice the last one decides, so
  // the array in the third reply makes it malformed.
  for (const char* reply : {
           R"({"result":true})",
           R"({"result":true,"productInfoString":"{\"name\":\"x\"}"})",
           R"({"result":true,"productInfoString":{"name":"x"},"productInfoString":[]})",
           R"({"result":true,"data":{"productInfoString":{"name":"x"}}})",
       }) {
    SCOPED_TRACE(reply);
    server.On("/Parvex/" + kInfoAction, FakeReply::Json(reply));
    Ref<vostra::IError> error;
    EXPECT_FALSE(product.GetProduct("u1", kLibrary, "x1", &error));
    EXPECT_EQ(CodeOf(error), vostra::ecHttpFormatError);
  }
  // A refusal gives the server's code, not a format error, although this reply has no product
  // object either.
  server.On("/Parvex/" + kInfoAction, FakeReply::Json(R"({"result":false,"errCode":"E0000022"})"));
  Ref<vostra::IError> error;
  EXPECT_FALSE(product.GetProduct("u1", kLibrary, "x1", &error));
  EXPECT_EQ(ActionErrCodeOf(error), "E0000022");
}

TEST(JsonMemberTexts, ReadsOnlyTheNamedObjectAtTheTop) {
  // An empty set of members means that the object is there but has none, while nullopt means there
  // is no such object. With two objects named p only the last counts and the two are not merged. A
  // text value is decoded, but a nested object is written again as JSON: the é appears as itself
  // while the line break and the quote stay escaped. Broken JSON gives nullopt even when the
  // object itself was complete.
  const struct {
    const char* Reply;
    std::optional<TJsonMemberTexts::TMembers> Expected;
  } cases[] = {
      {R"({"p":{"a":"1","b":[]}})", TJsonMemberTexts::TMembers{{"a", "1"}, {"b", "[]"}}},
      {R"({"p":{}})", TJsonMemberTexts::TMembers{}},
      {R"({"x":{"p":{"a":1}},"p":{"b":2}})", TJsonMemberTexts::TMembers{{"b", "2"}}},
      {R"({"p":{"a":1},"p":{"b":2}})", TJsonMemberTexts::TMembers{{"b", "2"}}},
      {R"({"p":{"a":"\u00e9\n"}})", TJsonMemberTexts::TMembers{{"a", "é\n"}}},
      {R"({"p":{"o":{"k":"\u00e9\n\""}}})", TJsonMemberTexts::TMembers{{"o", R"({"k":"é\n\""})"}}},
      {R"({"p":{"a":1},"p":2})", std::nullopt},
      {R"({"q":{"a":1}})", std::nullopt},
      {R"([{"p":{"a":1}}])", std::nullopt},
      {R"("p")", std::nullopt},
      {R"({"p":{"a":1}} trailing)", std::nullopt},
      {R"({"p":{"a":1})", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Reply);
    EXPECT_EQ(TJsonMemberTexts::Read(c.Reply, "p"), c.Expected);
    // Read together with the reply: the same texts, and the value the reply
    // parses to (a text that is no JSON raises as the parser raises).
    const vostra::TJSONValue parsed = vostra::TryParseJson(c.Reply);
    // Starts with an old entry, so a call that leaves the members untouched fails the comparison.
    std::optional<TJsonMemberTexts::TMembers> members = TJsonMemberTexts::TMembers{{"stale", ""}};
    if (parsed.is_discarded()) {
      // Read answers such a text with nullopt, but ParseReply throws, and then there is no value
      // to compare.
      EXPECT_ANY_THROW(TJsonMemberTexts::ParseReply(c.Reply, "p", members));
      continue;
    }
    EXPECT_EQ(TJsonMemberTexts::ParseReply(c.Reply, "p", members), parsed);
    EXPECT_EQ(members, c.Expected);
  }

  // Nesting stops at the limit every reply has.
  auto nested = [](int aLevels) {
    return R"({"p":{"a":)" + std::string(aLevels - 2, '[') + std::string(aLevels - 2, ']') + "}}";
  };
  EXPECT_TRUE(TJsonMemberTexts::Read(nested(vostra::kJsonMaxDepth), "p"));
  // One level more is refused, so the limit itself is still allowed.
  EXPECT_FALSE(TJsonMemberTexts::Read(nested(vostra::kJsonMaxDepth + 1), "p"));
}

TEST_F(ProductServerInterfaceTest, ASavedProductIsOneObjectOfStringsInRuleOrder) {
  auto rule = MakeRef<TProductRule>();
  // The order of these ids sets the order of the members in the saved JSON.
  for (const char* id : {"name", "price", "note", "图片"}) {
    auto propertyRule = MakeRef<TProductStringPropertyRule>();
    propertyRule->Id = id;
    rule->AddProductPropertyRule(propertyRule);
  }
  auto product = MakeRef<TProduct>();
  // The values are added in a different order than the rule has, and none is given for "note".
  product->Propertys.AddOrSetValue("price", "12.50");
  product->Propertys.AddOrSetValue("name", "Shoe \"Max\"\n");
  product->Propertys.AddOrSetValue("图片", "http://f/1.png");
  product->Propertys.AddOrSetValue("not in the rule", "x");
  Reply("product!addProductInfo.action", R"({"result":true,"productId":"x9"})");
  // The result is the id from the reply, not the x1 that was passed in.
  EXPECT_EQ(FProduct.SaveProduct("u1", kLibrary, "x1", product, rule), "x9");
  auto fields = FieldsOf("product!addProductInfo.action");
  ASSERT_EQ(fields.size(), 3u);
  // The rule decides what is sent: "note" has no value and goes out empty, and the value outside
  // the rule is left out. The price is written as a string, so 12.50 keeps its form.
  EXPECT_EQ(fields[2].second,
            R"({"name":"Shoe \"Max\"\n","price":"12.50","note":"","图片":"http://f/1.png"})");

  Ref<vostra::IError> error;
  // Success without a productId is malformed, because the caller would not learn the id.
  Reply("product!addProductInfo.action", R"({"result":true})");
  EXPECT_EQ(FProduct.SaveProduct("u1", kLibrary, "", product, rule, &error), "");
  EXPECT_EQ(CodeOf(error), vostra::ecHttpFormatError);

  // Nothing to send: no request.
  error = nullptr;
  EXPECT_EQ(FProduct.SaveProduct("u1", kLibrary, "", nullptr, rule, &error), "");
  EXPECT_EQ(CodeOf(error), vostra::ecParamError);
  // These two bytes are not valid UTF-8 and cannot be written as JSON text.
  product->Propertys.AddOrSetValue("name", std::string("\xff\xfe", 2));
  EXPECT_EQ(FProduct.SaveProduct("u1", kLibrary, "", product, rule, &error), "");
  // Only the two earlier saves reached the server; the null product and the invalid text were
  // stopped before.
  EXPECT_EQ(FServer.Count(Path("product!addProductInfo.action")), 2u);
}

// An empty result means that nothing failed.
TEST_F(ProductServerInterfaceTest, PutawayGivesTheIdsThatFailed) {
  const std::string action = "product!updateProductInfo.action";
  const std::vector<std::string> ids{"a", "b", "c"};
  const struct {
    const char* Reply;
    std::vector<std::string> Failed;
  } cases[] = {
      {R"({"result":true,"failId":"a"})", {}},
      {R"({"result":false,"errCode":"E0000023","failId":" b , c "})", {"b", "c"}},
      {R"({"result":false,"failId":"b,,"})", {"b"}},
      {R"({"result":false,"errCode":"E0000023"})", {"a", "b", "c"}},
      {R"({"result":false,"failId":"  "})", {"a", "b", "c"}},
      {R"(<html>down</html>)", {"a", "b", "c"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Reply);
    Reply(action, c.Reply);
    EXPECT_EQ(FProduct.ProductPutawayOpertion("u1", ids, "s1", false), c.Failed);
    // The boolean false is sent as status "3".
    EXPECT_EQ(FieldOf(FServer.Requests(Path(action)).back(), "status"), "3");
  }
  Ref<vostra::IError> error;
  Reply(action, R"({"result":false,"errCode":"E0000023","failId":"c"})");
  // Only the error is of interest here; the cases above have checked the returned ids.
  FProduct.ProductPutawayOpertion("u1", ids, "s1", true, &error);
  EXPECT_EQ(ActionErrCodeOf(error), "E0000023");
}

TEST_F(ProductServerInterfaceTest, LibraryGroupsCountAndTotals) {
  Reply("product!getGroupList.action", R"({"result":true,"data":[
    {"groupId":"g1","groupName":"新品","count":4}, {"groupId":"","groupName":"skip"},
    {"groupId":"g2","groupName":"旧货"}]})");
  std::vector<std::string> seen;
  std::vector<const void*> entities;
  EXPECT_TRUE(FProduct.GetGroups("u1", kLibrary, nullptr, [&](auto& aId, auto& aGroup) {
    // The texts are built at once, since the same group object is filled again for the next entry.
    seen.push_back(aId + "=" + aGroup->OProductGroup()->Name + "/" +
                   std::to_string(aGroup->OProductGroup()->Count));
    entities.push_back(aGroup.get());
  }));
  // The reply gives g1 a count of 4, but this call does not read it and the field stays 0.
  EXPECT_EQ(seen, (std::vector<std::string>{"g1=新品/0", "g2=旧货/0"}));
  EXPECT_EQ(entities.front(), entities.back());

  // The data is there but is an object, where the call needs an array.
  Reply("product!getGroupList.action", R"({"result":true,"data":{}})");
  Ref<vostra::IError> error;
  EXPECT_FALSE(FProduct.GetGroups("u1", kLibrary, &error, [](auto&, auto&) {}));
  EXPECT_EQ(CodeOf(error), vostra::ecHttpFormatError);

  Reply("product!getProductCount.action", R"({"result":true,"total":"42"})");
  // The total comes as an object that can be null, so it is tested before its value is used. The
  // server sent it as a text.
  auto total = FProduct.GetProductTotalNumber("u1", "s1");
  ASSERT_TRUE(total);
  EXPECT_EQ(total->Value(), 42);

  Reply("product!deleteProductInfo.action", R"({"result":true})");
  // With no ids the request is still sent, and productId is present but empty; a field that was
  // not sent would read "(absent)".
  EXPECT_TRUE(FProduct.DeleteProducts("u1", "s1", {}));
  EXPECT_EQ(FieldOf(FServer.Requests(Path("product!deleteProductInfo.action")).back(), "productId"),
            "");
}
