/*
 * Checks which property rule a product fails first, and what is reported when a callback is given.
 * CheckedRule builds a rule set that mixes checked and unchecked properties, ProductOf makes a
 * product from pairs of id and value, and Verify runs the product manager on both and returns the
 * failed id with the reports. The expected results depend on the order in which the rules are
 * added.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/biz/product/ProductFixture.h"

namespace {

using namespace product_test;
using vostra::Ref;

// A name that must be given, a price of 0 to 100 with two decimals, a note
// nobody checks, and a required amount whose currency is a combo list.
Ref<biz::IProductRule> CheckedRule() {
  auto rule = MakeRef<biz::TProductRule>();
  auto name = MakeRef<biz::TProductStringPropertyRule>();
  name->Id = "productName";
  name->MustInput = true;
  name->VerifyNeed = true;
  rule->AddProductPropertyRule(name);
  auto price = MakeRef<biz::TProductCurrencyPropertyRule>();
  price->Id = "price";
  price->SetDecimal(2);
  // The raw value counts ten-thousandths, so 100 * 10000 stands for 100.
  price->Max = vostra::TCurrency::FromRaw(100 * 10000);
  price->VerifyNeed = true;
  rule->AddProductPropertyRule(price);
  auto note = MakeRef<biz::TProductStringPropertyRule>();
  note->Id = "note";
  // Required, but VerifyNeed is not set, so a product without a note still passes and the note is
  // not reported.
  note->MustInput = true;
  rule->AddProductPropertyRule(note);
  auto amount = MakeRef<biz::TProductStringPropertyRule>();
  amount->Id = "amount";
  amount->Style = biz::pprsComboListComplex;
  // Links the amount to the currency rule by id; that rule may be added later, as it is below.
  amount->AssociationRuleId = "currency";
  amount->MustInput = true;
  amount->VerifyNeed = true;
  rule->AddProductPropertyRule(amount);
  auto currency = MakeRef<biz::TProductComboListPropertyRule>();
  // Not marked for checking itself: a wrong currency is reported under the amount's id.
  currency->Id = "currency";
  currency->Lists = {"USD", "EUR"};
  rule->AddProductPropertyRule(currency);
  return rule;
}

Ref<biz::IProduct> ProductOf(std::initializer_list<std::pair<std::string, std::string>> aValues) {
  auto product = MakeRef<biz::TProduct>();
  for (const auto& [id, value] : aValues) product->Propertys.AddOrSetValue(id, value);
  return product;
}

using TReports = std::vector<std::pair<std::string, bool>>;

class VerifyProductTest : public ProductFakeTest {
 protected:
  // The id VerifyProduct names, and what it reported (nothing without a callback).
  std::pair<std::string, TReports> Verify(const Ref<biz::IProduct>& aProduct, bool aWithCallback) {
    // Filled beforehand, so an empty result proves that VerifyProduct cleared it.
    std::string failed = "left over";
    TReports reports;
    Products().VerifyProduct(
        aProduct, CheckedRule(), failed,
        aWithCallback ? biz::TProductManager::TFailPropertyRuleProc(
                            [&](const Ref<biz::IProductPropertyRule>& aRule, bool aFailed) {
                              reports.emplace_back(aRule->OProductPropertyRule()->Id, aFailed);
                            })
                      : nullptr);
    return {failed, reports};
  }
};

TEST_F(VerifyProductTest, WithoutACallbackTheFirstFailureNamesTheResult) {
  // The price of 1000 is over the limit of 100 too, but the missing name comes first in the rule.
  EXPECT_EQ(Verify(ProductOf({{"price", "1000"}}), false).first, "productName");
  // Below the limit, but with three decimals where two are allowed. The next product has no price
  // at all and passes, since the price is not required.
  EXPECT_EQ(Verify(ProductOf({{"productName", "a"}, {"price", "1.234"}}), false).first, "price");
  EXPECT_EQ(
      Verify(ProductOf({{"productName", "a"}, {"amount", "5"}, {"currency", "USD"}}), false).first,
      "");
}

TEST_F(VerifyProductTest, WithACallbackEveryCheckedRuleIsReportedOnce) {
  // With a callback the check goes on after the first failure, while the result still names the
  // first one. The amount fails because its currency is missing.
  const auto [failed, reports] = Verify(ProductOf({{"price", "1000"}, {"amount", "5"}}), true);
  EXPECT_EQ(failed, "productName");
  EXPECT_EQ(reports, (TReports{{"productName", true}, {"price", true}, {"amount", true}}));
  const auto good =
      Verify(ProductOf({{"productName", "a"}, {"amount", "5"}, {"currency", "EUR"}}), true);
  EXPECT_EQ(good.first, "");
  // Rules that pass are reported as well, with false; the note and the currency don't appear.
  EXPECT_EQ(good.second, (TReports{{"productName", false}, {"price", false}, {"amount", false}}));
}

TEST_F(VerifyProductTest, ARequiredComplexAmountFailsThroughItsCurrency) {
  struct Case {
    const char* Currency;
    const char* Failed;
  };
  // The amount is 5 each time, so only the currency decides: USD is in the list, GBP is not, and
  // an empty one counts as not given.
  const Case cases[] = {{"USD", ""}, {"GBP", "amount"}, {"", "amount"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Currency);
    EXPECT_EQ(
        Verify(ProductOf({{"productName", "a"}, {"amount", "5"}, {"currency", c.Currency}}), false)
            .first,
        c.Failed);
  }
}

}  // namespace
