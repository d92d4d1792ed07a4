#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "biz/BusinessManager.h"
#include "biz/product/ProductManager.h"
#include "biz/rule/ProductRule.h"
#include "tests/biz/product/ProductPaths.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/biz/BizRoot.h"

namespace product_test {

// The classic one-pixel GIF.
inline const std::string kGif1x1(
    "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01"
    "\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02"
    "D\x01\x00;",
    43);

// A small rule of the properties the tests touch: the id and name, a
// price, pictures, a main picture and a manual file.
inline vostra::Ref<biz::IProductRule> SmallRule() {
  auto rule = MakeRef<biz::TProductRule>();
  auto text = [&](const char* aId, biz::TProductPropertyRuleStyle aStyle) {
    auto property = MakeRef<biz::TProductStringPropertyRule>();
    property->Id = aId;
    property->Style = aStyle;
    rule->AddProductPropertyRule(property);
  };
  text("productId", biz::pprsNormal);
  text("productName", biz::pprsNormal);
  auto price = MakeRef<biz::TProductCurrencyPropertyRule>();
  price->Id = "price";
  rule->AddProductPropertyRule(price);
  auto images = MakeRef<biz::TProductImageListPropertyRule>();
  images->Id = "images";
  images->Max = 8;
  rule->AddProductPropertyRule(images);
  text("mainImage", biz::pprsImage);
  text("manual", biz::pprsFile);
  return rule;
}

// The business root against one fake server (business and file server
// under "/Parvex/"), every login account standing for the user "U1".
class ProductFakeTest : public ::testing::Test {
 protected:
  ProductFakeTest()
      : FRoot(
            orvane::test::BizRoot::Servers{FServer.Url("/Parvex/"), FServer.Url("/Parvex/"), ""}) {}

  static biz::TProductManager& Products() { return *biz::BizProductManager(); }
  static std::string Path(const std::string& aAction) { return "/Parvex/" + aAction; }
  void Reply(const std::string& aAction, std::string aJson) {
    FServer.On(Path(aAction), orvane::test::FakeReply::Json(std::move(aJson)));
  }
  void ThenReply(const std::string& aAction, std::string aJson) {
    FServer.Then(Path(aAction), orvane::test::FakeReply::Json(std::move(aJson)));
  }
  // The fields of the last request to the action.
  orvane::test::FakeHeaders LastFields(const std::string& aAction) {
    auto requests = FServer.Requests(Path(aAction));
    EXPECT_FALSE(requests.empty()) << aAction;
    return requests.empty() ? orvane::test::FakeHeaders{} : requests.back().Form;
  }

  orvane::test::FakeHttpServer FServer;
  orvane::test::BizRoot FRoot;
  ScopedRealId FRealId{"U1"};
};

}  // namespace product_test
