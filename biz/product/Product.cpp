/*
 * Copies a product's values and finds its title among keys that differ from store to store.
 */
#include "biz/product/Product.h"

#include "framework/core/Text.h"

namespace biz {

namespace {

bool EndsText(std::string_view aSuffix, std::string_view aText) {
  // The size test must come first: for a shorter text the subtraction would wrap and substr would
  // throw.
  return aText.size() >= aSuffix.size() &&
         vostra::SameText(aText.substr(aText.size() - aSuffix.size()), aSuffix);
}

}  // namespace

void TProduct::Reset() { Propertys.Clear(); }

vostra::Ref<IProduct> TProduct::Copy() const {
  auto copy = vostra::MakeRef<TProduct>();
  copy->Propertys = Propertys;
  return copy;
}

std::string TProduct::TitleString() {
  if (!FTitleString.empty()) return FTitleString;
  // The names form the outer loop, so a "name" key wins over "productName" even when it stands
  // later among the values.
  for (const char* name : {"name", "productName", "product_name"})
    for (const auto& [key, value] : Propertys)
      if (vostra::SameText(key, name)) return FTitleString = value;
  for (const auto& [key, value] : Propertys)
    if (EndsText("Name", key)) return FTitleString = value;
  return {};
}

}  // namespace biz
