/*
 * Reads, writes and checks product properties that are stored as plain text. Each kind of rule
 * turns the text under its Id into typed values and back, and the shared base reaches the
 * product's dictionary through ProductOf, which rejects nil. Typed setters differ in strictness:
 * text and choice rules refuse bad values before storing, while the others store what they are
 * given and leave judgement to VerifyRawValue, where the kind has one. A product rule gathers
 * these rules in order and keeps an index from id to position in step with them.
 */
#include "biz/rule/ProductRule.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "biz/Texts.h"
#include "framework/core/ParseNumber.h"
#include "framework/core/Text.h"
#include "framework/platform/Paths.h"
#include "framework/util/Regex.h"
#include "framework/util/UserFiles.h"

namespace biz {

using vostra::Ref;

namespace {

constexpr const char* kLineBreak = "\r\n";

// Empty text gives no items, but empty pieces are kept: "a;;b" gives "a", "" and "b", and "a;"
// gives "a" and "".
vostra::TStringList Split(const std::string& aText, char aSeparator) {
  vostra::TStringList items;
  if (aText.empty()) return items;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = aText.find(aSeparator, start);
    if (end == std::string::npos) {
      items.push_back(aText.substr(start));
      return items;
    }
    items.push_back(aText.substr(start, end - start));
    start = end + 1;
  }
}

// Nothing is escaped, so an item holding the separator comes back from Split as several. A list
// with one empty item joins to empty text, which Split reads as no items.
std::string Join(const vostra::TStringList& aItems, char aSeparator) {
  std::string text;
  for (std::size_t i = 0; i < aItems.size(); ++i) {
    if (i) text += aSeparator;
    text += aItems[i];
  }
  return text;
}

// Blanks around, an optional sign and decimal digits, nothing else.
template <class T>
bool ParseInteger(const std::string& aText, T& aValue) {
  // On failure aValue stays untouched, so callers set their default before the call.
  auto value = vostra::ParseInteger<T>(vostra::Trim(aText));
  if (value) aValue = *value;
  return value.has_value();
}

bool IsProductModelChar(char aChar) {
  return (aChar >= 'a' && aChar <= 'z') || (aChar >= 'A' && aChar <= 'Z') ||
         (aChar >= '0' && aChar <= '9') || aChar == '_' || aChar == '-';
}

// A limit below 1 means no limit. With a limit of 5, three Chinese characters take 9 bytes, so
// they are counted, and their 3 units pass.
bool IsLongerThan(const std::string& aValue, int aLength) {
  // No text has more UTF-16 units than UTF-8 bytes: a short one needs no count.
  return aLength >= 1 && aValue.size() > static_cast<std::size_t>(aLength) &&
         vostra::Utf16Length(aValue) > static_cast<std::size_t>(aLength);
}

// Judges by the name alone and ignores case: "A.JPG" passes. A bare ".jpg" does not, since a
// leading dot starts a file name and not an extension.
bool IsPictureFileName(const std::string& aName) {
  const std::string extension = vostra::LowerCase(
      vostra::platform::PathToUtf8(vostra::platform::PathFromUtf8(aName).extension()));
  return extension == ".jpg" || extension == ".png" || extension == ".jpeg" || extension == ".gif";
}

}  // namespace

// --- Names ----------------------------------------------------------------

std::string ProductPropertyRuleTypeTitle(TProductPropertyRuleType aType) {
  // The names are looked up by enumerator value, so the table must follow the enumeration's order.
  // A negative value turns into a huge index here and gives empty text like any other value past
  // the end.
  const auto index = static_cast<std::size_t>(aType);
  return index < std::size(kTextRuleTypeNames) ? kTextRuleTypeNames[index] : std::string();
}

std::string ProductPropertyRuleTypeName(TProductPropertyRuleType aType) {
  // Without a default branch, compilers can warn when a new enumerator is not handled. A value
  // outside the enumeration falls through and is returned as its number.
  switch (aType) {
    case pprtString: return "pprtString";
    case pprtCurrency: return "pprtCurrency";
    case pprtDateTime: return "pprtDateTime";
    case pprtImageList: return "pprtImageList";
    case pprtList: return "pprtList";
    case pprtComboList: return "pprtComboList";
  }
  return std::to_string(static_cast<int>(aType));
}

std::string ProductPropertyRuleStyleName(TProductPropertyRuleStyle aStyle) {
  switch (aStyle) {
    case pprsNormal: return "pprsNormal";
    case pprsProductModel: return "pprsProductModel";
    case pprsProductIndustry: return "pprsProductIndustry";
    case pprsProductGroup: return "pprsProductGroup";
    case pprsImage: return "pprsImage";
    case pprsFile: return "pprsFile";
    case pprsComboListComplex: return "pprsComboListComplex";
  }
  return std::to_string(static_cast<int>(aStyle));
}

// --- Base -----------------------------------------------------------------

TProduct& TProductPropertyRule::ProductOf(const Ref<IProduct>& aProduct) {
  // An empty reference and an object that yields no TProduct are treated alike. The result is a
  // plain reference, so the caller's aProduct must stay alive while it is used.
  TProduct* product = aProduct ? aProduct->OProduct() : nullptr;
  if (!product) throw EProductRule(kTextRuleNilProduct);
  return *product;
}

std::string TProductPropertyRule::GetRawValue(const Ref<IProduct>& aProduct) const {
  return ProductOf(aProduct).Propertys.ValueOf(Id);
}

void TProductPropertyRule::SetRawValue(const Ref<IProduct>& aProduct, const std::string& aValue) {
  ProductOf(aProduct).Propertys.AddOrSetValue(Id, aValue);
}

std::string TProductPropertyRule::GetAsString(const Ref<IProduct>&) {
  // The typed accessors throw by default, before looking at the product. Text rules override the
  // string pair, currency rules the integer pair and choice rules both, so asking a currency rule
  // for GetAsString ends here.
  throw EProductRule(kTextRuleNotSupported);
}

void TProductPropertyRule::SetAsString(const Ref<IProduct>&, const std::string&) {
  throw EProductRule(kTextRuleNotSupported);
}

int TProductPropertyRule::GetAsInteger(const Ref<IProduct>&) {
  throw EProductRule(kTextRuleNotSupported);
}

void TProductPropertyRule::SetAsInteger(const Ref<IProduct>&, int) {
  throw EProductRule(kTextRuleNotSupported);
}

// Kinds without a check of their own, dates and lists, accept whatever is stored.
bool TProductPropertyRule::VerifyRawValue(const Ref<IProduct>&) { return true; }

std::string TProductPropertyRule::TitleString() {
  // With Id "price" and Caption "Price" the label is "Price(price)". A caption that is missing or
  // equal to the Id would add nothing, so the Id stands alone.
  const std::string label = Caption.empty() || Caption == Id ? Id : Caption + "(" + Id + ")";
  return label + "  (" + ProductPropertyRuleTypeTitle(Type()) + ", " +
         ProductPropertyRuleStyleName(Style) + ")";
}

std::string TProductPropertyRule::DetailString() {
  std::string detail = std::string("{") + kLineBreak;
  vostra::PrintObjectDetail(detail, &TProductPropertyRule::StaticClassInfo(), ToValue(), {}, 4);
  return detail + "}" + kLineBreak;
}

// --- Text -----------------------------------------------------------------

void TProductStringPropertyRule::SetLineNum(int aLineNum) {
  // Out-of-range input is adjusted without an error: 0 becomes 1 and 500 becomes 100.
  FLineNum = std::clamp(aLineNum, kMinLineNum, kMaxLineNum);
}

void TProductStringPropertyRule::SetRegex(const std::string& aRegex) {
  FRegex = aRegex;
  // Compiled once here and reused by each match. FRegex and FCompiled must change together, and a
  // null FCompiled stands for no pattern.
  FCompiled = aRegex.empty() ? nullptr : std::make_shared<const vostra::TRegex>(aRegex);
}

bool TProductStringPropertyRule::MatchesRegex(const std::string& aValue) const {
  return !FCompiled || FCompiled->IsMatch(aValue);
}

bool TProductStringPropertyRule::IsChosenFileTooLarge(const std::string& aValue) const {
  // Text that is not a chosen local file has no size to measure and passes, as does everything
  // when Length sets no limit.
  if (Length < 1 || !vostra::TUserFiles::IsUserFile(aValue)) return false;
  // The error_code form of file_size reports failure without throwing. A file whose size cannot be
  // read counts as not too large, and one of exactly Length bytes passes.
  std::error_code ec;
  const auto size = std::filesystem::file_size(vostra::platform::PathFromUtf8(aValue), ec);
  return !ec && size > static_cast<std::uintmax_t>(Length);
}

std::string TProductStringPropertyRule::GetAsString(const Ref<IProduct>& aProduct) {
  std::string value = GetRawValue(aProduct);
  // For files Length is a byte size, so cutting the text to it would damage the path.
  if (Length >= 1 && Style != pprsFile)
    return vostra::Utf16Left(value, static_cast<std::size_t>(Length));
  return value;
}

void TProductStringPropertyRule::SetAsString(const Ref<IProduct>& aProduct,
                                             const std::string& aValue) {
  // Called only for its exception: a nil product is reported before any complaint about the value.
  // Nothing is stored until all the checks below have passed.
  ProductOf(aProduct);
  if (MustInput && aValue.empty()) throw EProductRuleNoMatch(kTextRuleMustInput);
  // The pattern is skipped for empty text, so an optional property can be emptied even when the
  // pattern would not match it.
  if (!aValue.empty() && !MatchesRegex(aValue)) throw EProductRuleNoMatch(kTextRuleNoMatch);
  if (Style != pprsFile && IsLongerThan(aValue, Length))
    throw EProductRuleNoMatch(kTextRuleTooLong);
  if (Style == pprsFile && IsChosenFileTooLarge(aValue))
    throw EProductRuleNoMatch(kTextRuleTooLarge);
  SetRawValue(aProduct, aValue);
}

bool TProductStringPropertyRule::VerifyRawValue(const Ref<IProduct>& aProduct) {
  if (!aProduct) return false;
  const std::string& value = ProductOf(aProduct).Propertys.ValueRef(Id);
  // Empty text is judged by MustInput alone, other text by the pattern alone.
  if (value.empty() ? MustInput : !MatchesRegex(value)) return false;
  switch (Style) {
    // The character set of a product model is tested here and not in SetAsString, so "A 1" can be
    // stored but fails this check.
    case pprsProductModel:
      return !IsLongerThan(value, Length) &&
             std::all_of(value.begin(), value.end(), IsProductModelChar);
    case pprsFile: return !IsChosenFileTooLarge(value);
    default: return !IsLongerThan(value, Length);
  }
}

// --- Currency -------------------------------------------------------------

void TProductCurrencyPropertyRule::SetDecimal(int aDecimal) {
  // The upper bound matches the four decimals that a currency carries.
  FDecimal = std::clamp(aDecimal, 0, kMaxDecimal);
}

vostra::TCurrency TProductCurrencyPropertyRule::GetAsCurrency(const Ref<IProduct>& aProduct) const {
  vostra::TCurrency value;
  // The result is ignored, so the promised 0 for bad text relies on TryParse leaving value at its
  // default.
  vostra::TCurrency::TryParse(GetRawValue(aProduct), value);
  return value;
}

double TProductCurrencyPropertyRule::GetAsDouble(const Ref<IProduct>& aProduct) const {
  const std::string text = vostra::Trim(GetRawValue(aProduct));
  vostra::TCurrency checked;
  double value = 0;
  // The same texts as a currency, read without its four-decimal rounding.
  if (!vostra::TCurrency::TryParse(text, checked)) return 0;
  std::string_view digits = text;
  // from_chars does not accept a leading plus sign, so it is dropped first.
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                   std::chars_format::fixed);
  // The double counts only if the whole text was consumed; otherwise the currency already parsed
  // is used. "0.12345" thus keeps its fifth decimal.
  return ec == std::errc() && end == digits.data() + digits.size() ? value : checked.ToDouble();
}

int TProductCurrencyPropertyRule::GetAsInteger(const Ref<IProduct>& aProduct) {
  int value = 0;
  // "12" gives 12, while "12.0" fails to parse and leaves the 0 set above.
  ParseInteger(GetRawValue(aProduct), value);
  return value;
}

void TProductCurrencyPropertyRule::SetAsCurrency(const Ref<IProduct>& aProduct,
                                                 vostra::TCurrency aValue) {
  SetRawValue(aProduct, aValue.ToString());
}

void TProductCurrencyPropertyRule::SetAsDouble(const Ref<IProduct>& aProduct, double aValue) {
  SetAsCurrency(aProduct, vostra::TCurrency::FromDouble(aValue));
}

void TProductCurrencyPropertyRule::SetAsInteger(const Ref<IProduct>& aProduct, int aValue) {
  SetRawValue(aProduct, std::to_string(aValue));
}

bool TProductCurrencyPropertyRule::VerifyRawValue(const Ref<IProduct>& aProduct) {
  if (!aProduct) return false;
  const std::string text = GetRawValue(aProduct);
  // Empty text is settled before the range test, so an optional property may stay empty even when
  // Min is above zero.
  if (text.empty()) return !MustInput;
  vostra::TCurrency value;
  if (FDecimal == 0) {
    std::int64_t whole = 0;
    // The largest whole number a currency holds.
    constexpr std::int64_t kMaxWhole = INT64_MAX / 10000;
    // The bounds keep the multiplication by 10000 below from overflowing. With no decimals
    // allowed, even "5.0" is refused, because only digits parse as an integer.
    if (!ParseInteger(text, whole) || whole > kMaxWhole || whole < -kMaxWhole) return false;
    // The raw form counts ten-thousandths: 12 becomes 120000.
    value = vostra::TCurrency::FromRaw(whole * 10000);
  } else {
    if (!vostra::TCurrency::TryParse(text, value)) return false;
    const auto point = text.find('.');
    // Counts the digits as written, not the value: with two decimals allowed "1.50" passes and
    // "1.500" fails. Trimming keeps trailing blanks from being counted.
    if (point != std::string::npos &&
        vostra::Trim(text.substr(point + 1)).size() > static_cast<std::size_t>(FDecimal))
      return false;
  }
  return value >= Min && value <= Max;
}

// --- Date and time --------------------------------------------------------

vostra::TDateTime TProductDateTimePropertyRule::GetAsDateTime(const Ref<IProduct>& aProduct) const {
  // 0001-01-01 00:00:00 and 9999-12-31 23:59:59 UTC.
  constexpr std::int64_t kFirstSecond = -62'135'596'800;
  constexpr std::int64_t kLastSecond = 253'402'300'799;
  std::int64_t ms = 0;
  if (!ParseInteger(GetRawValue(aProduct), ms)) return {};
  // Drops the milliseconds: 1999 gives second 1. The range test that follows is needed because a
  // 64-bit count of milliseconds reaches far beyond the year 9999.
  const std::int64_t seconds = ms / 1000;
  if (seconds < kFirstSecond || seconds > kLastSecond) return {};
  return vostra::TDateTime::FromUnixSeconds(seconds);
}

void TProductDateTimePropertyRule::SetAsDateTime(const Ref<IProduct>& aProduct,
                                                 vostra::TDateTime aValue) {
  SetRawValue(aProduct, std::to_string(aValue.ToUnixSeconds() * 1000));
}

// --- Pictures -------------------------------------------------------------

vostra::TStringList TProductImageListPropertyRule::GetAsUrlArray(
    const Ref<IProduct>& aProduct) const {
  return Split(GetRawValue(aProduct), ';');
}

void TProductImageListPropertyRule::SetAsUrlArray(const Ref<IProduct>& aProduct,
                                                  const vostra::TStringList& aUrls) {
  SetRawValue(aProduct, Join(aUrls, ';'));
}

bool TProductImageListPropertyRule::VerifyRawValue(const Ref<IProduct>& aProduct) {
  if (!aProduct) return false;
  const vostra::TStringList urls = GetAsUrlArray(aProduct);
  const auto count = static_cast<std::int64_t>(urls.size());
  // With Min and Max left at 0, only an empty value passes.
  if (count < Min || count > Max) return false;
  // "a;;b" counts as three pictures and fails on the empty one. The extension is tested for chosen
  // local files only; other addresses need merely be non-empty.
  return std::all_of(urls.begin(), urls.end(), [](const std::string& aUrl) {
    if (aUrl.empty()) return false;
    return !vostra::TUserFiles::IsUserFile(aUrl) || IsPictureFileName(aUrl);
  });
}

// --- List -----------------------------------------------------------------

vostra::TStringList TProductListPropertyRule::GetAsStringLists(
    const Ref<IProduct>& aProduct) const {
  return Split(GetRawValue(aProduct), ',');
}

std::string TProductListPropertyRule::GetAsStringFirstItem(const Ref<IProduct>& aProduct) const {
  vostra::TStringList items = GetAsStringLists(aProduct);
  // Empty text can also mean that the first item itself is empty, as in ",blue".
  return items.empty() ? std::string() : items.front();
}

// --- Choice from a list ---------------------------------------------------

int TProductComboListPropertyRule::IndexOf(const std::string& aText) const {
  // With duplicates the first one wins: for a, b, a, storing position 2 reads back as position 0.
  auto it = std::find(Lists.begin(), Lists.end(), aText);
  return it == Lists.end() ? -1 : static_cast<int>(it - Lists.begin());
}

vostra::TStringList TProductComboListPropertyRule::GetCaptionLists() const {
  vostra::TStringList captions;
  captions.reserve(Lists.size());
  // Entries a, b, c with the single caption A give A, b, c. Captions beyond the last entry are
  // ignored.
  for (std::size_t i = 0; i < Lists.size(); ++i)
    captions.push_back(i < CaptionLists.size() ? CaptionLists[i] : Lists[i]);
  return captions;
}

int TProductComboListPropertyRule::GetAsInteger(const Ref<IProduct>& aProduct) {
  return IndexOf(GetRawValue(aProduct));
}

std::string TProductComboListPropertyRule::GetAsString(const Ref<IProduct>& aProduct) {
  std::string value = GetRawValue(aProduct);
  const int index = IndexOf(value);
  if (index >= 0) return Lists[static_cast<std::size_t>(index)];
  return CanEdit ? value : std::string();
}

void TProductComboListPropertyRule::SetAsInteger(const Ref<IProduct>& aProduct, int aIndex) {
  // Makes a nil product fail as such, ahead of the range error.
  ProductOf(aProduct);
  if (aIndex < 0 || static_cast<std::size_t>(aIndex) >= Lists.size())
    throw EProductRuleNoMatch(kTextRuleOutOfRange);
  // The entry's text is stored, not its position, so reordering Lists leaves stored values meaning
  // the same.
  SetRawValue(aProduct, Lists[static_cast<std::size_t>(aIndex)]);
}

void TProductComboListPropertyRule::SetAsString(const Ref<IProduct>& aProduct,
                                                const std::string& aValue) {
  const int index = IndexOf(aValue);
  // SetAsInteger checks the product itself, so the explicit check is needed only for unlisted
  // text.
  if (index >= 0) return SetAsInteger(aProduct, index);
  ProductOf(aProduct);
  if (!CanEdit) throw EProductRuleNoMatch(kTextRuleInvalidValue);
  SetRawValue(aProduct, aValue);
}

bool TProductComboListPropertyRule::VerifyRawValue(const Ref<IProduct>& aProduct) {
  if (!aProduct) return false;
  // With CanEdit any text passes, empty included. Without it an empty value fails unless Lists has
  // an empty entry.
  return CanEdit || IndexOf(GetRawValue(aProduct)) >= 0;
}

// --- The rule of a product ------------------------------------------------

void TProductRule::AddProductPropertyRule(const Ref<IProductPropertyRule>& aPropertyRule) {
  TProductPropertyRule* rule = aPropertyRule ? aPropertyRule->OProductPropertyRule() : nullptr;
  if (!rule) throw EProductRule(kTextRuleNilPropertyRule);
  // Count() is still the size before the append, which is the position the new rule will take. The
  // id is copied into the index, so a rule needs its final Id before it is added.
  auto [it, added] = FIndex.try_emplace(rule->Id, Count());
  // Thrown before FRules is touched, so a duplicate leaves both containers unchanged.
  if (!added) throw EProductRule(kTextRuleDuplicateId + rule->Id);
  FRules.push_back(aPropertyRule);
}

Ref<IProductPropertyRule> TProductRule::GetPropertyRule(int aIndex) const {
  // Negative positions are refused here and those past the end by at(), with the same exception
  // type.
  if (aIndex < 0) throw std::out_of_range("TProductRule::GetPropertyRule");
  return FRules.at(static_cast<std::size_t>(aIndex));
}

int TProductRule::IndexOf(const std::string& aId) const {
  auto it = FIndex.find(aId);
  return it == FIndex.end() ? -1 : it->second;
}

Ref<IProductPropertyRule> TProductRule::RuleOf(const std::string& aId) const {
  const int index = IndexOf(aId);
  // Positions in FIndex stay valid because rules are only ever appended. A role whose id is empty
  // is looked up like any other id and normally gives nil.
  return index < 0 ? nullptr : FRules[static_cast<std::size_t>(index)];
}

}  // namespace biz
