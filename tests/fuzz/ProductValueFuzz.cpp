// Feeds arbitrary bytes to the product rules as a validation pattern (the
// first line, as the rule library gives it) and a value (the rest, as the
// server or the user gives it). Nothing may raise, hang or overflow; a
// currency that reads writes back to the same amount; a text cut to a length
// stays valid UTF-8 when it was.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "biz/rule/ProductRule.h"
#include "framework/core/Text.h"

using namespace biz;
using vostra::MakeRef;
using vostra::Ref;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize) {
  const std::string_view input(reinterpret_cast<const char*>(aData), aSize);
  const std::size_t lineEnd = input.find('\n');
  const std::string pattern(lineEnd == std::string_view::npos ? std::string_view()
                                                              : input.substr(0, lineEnd));
  const std::string value(lineEnd == std::string_view::npos ? input : input.substr(lineEnd + 1));

  auto product = MakeRef<TProduct>();
  product->Propertys.AddOrSetValue("v", value);
  Ref<IProduct> intf = product;

  auto text = MakeRef<TProductStringPropertyRule>();
  text->Id = "v";
  text->SetRegex(pattern);
  text->Length = static_cast<int>(aSize % 7);
  for (auto style : {pprsNormal, pprsProductModel, pprsFile}) {
    text->Style = style;
    text->VerifyRawValue(intf);
    const std::string cut = text->GetAsString(intf);
    if (vostra::IsValidUtf8(value) && !vostra::IsValidUtf8(cut)) std::abort();
    try {
      text->SetAsString(MakeRef<TProduct>(), value);
    } catch (const EProductRuleNoMatch&) {
    }
  }

  vostra::TCurrency amount;
  if (vostra::TCurrency::TryParse(value, amount)) {
    vostra::TCurrency again;
    if (!vostra::TCurrency::TryParse(amount.ToString(), again) || again != amount) std::abort();
  }
  auto money = MakeRef<TProductCurrencyPropertyRule>();
  money->Id = "v";
  money->Max = vostra::TCurrency::FromRaw(INT64_MAX);
  money->Min = vostra::TCurrency::FromRaw(INT64_MIN);
  for (int decimal = 0; decimal <= 4; ++decimal) {
    money->SetDecimal(decimal);
    money->VerifyRawValue(intf);
  }
  (void)money->GetAsCurrency(intf);
  (void)money->GetAsDouble(intf);
  (void)money->GetAsInteger(intf);

  auto when = MakeRef<TProductDateTimePropertyRule>();
  when->Id = "v";
  (void)when->GetAsDateTime(intf);

  auto pictures = MakeRef<TProductImageListPropertyRule>();
  pictures->Id = "v";
  pictures->Max = 100;
  pictures->VerifyRawValue(intf);

  auto list = MakeRef<TProductListPropertyRule>();
  list->Id = "v";
  (void)list->GetAsStringFirstItem(intf);

  auto combo = MakeRef<TProductComboListPropertyRule>();
  combo->Id = "v";
  combo->Lists = {pattern, "a"};
  combo->VerifyRawValue(intf);
  (void)combo->GetAsString(intf);
  return 0;
}
