/*
 * Turns a field value into display text by visiting the variant, one overload for each
 * alternative. Scalars convert directly, while bytes, lists and maps go through Flat, which joins
 * what a small per-element function returns.
 */
#include "framework/rtti/FieldText.h"

#include <fmt/format.h>

namespace vostra {

namespace {

// Writes the separator before each element but the first, so an empty range gives "[]". Elements
// go in unquoted: the single text "a, b" prints the same as the two texts "a" and "b".
template <class Range, class Item>
std::string Flat(const Range& aRange, Item aItem) {
  std::string out = "[";
  bool first = true;
  for (const auto& element : aRange) {
    if (!first) out += ", ";
    first = false;
    out += aItem(element);
  }
  return out + "]";
}

}  // namespace

std::string FieldValueText(const TFieldValue& aValue) {
  struct Visitor {
    std::string operator()(std::monostate) const { return {}; }
    std::string operator()(std::int32_t v) const { return std::to_string(v); }
    std::string operator()(std::int64_t v) const { return std::to_string(v); }
    std::string operator()(double v) const { return fmt::format("{}", v); }
    std::string operator()(bool v) const { return v ? "True" : "False"; }
    std::string operator()(const TCurrency& v) const { return v.ToString(); }
    std::string operator()(const std::string& v) const { return v; }
    std::string operator()(const TDateTime& v) const {
      std::string text = v.ToText();
      // Padded to three digits, so 7 milliseconds reads ".007" and not ".7".
      const int millisecond = v.Decode().Millisecond;
      if (millisecond != 0) text += fmt::format(".{:03}", millisecond);
      return text;
    }
    std::string operator()(const TBytes& v) const {
      return Flat(v, [](std::uint8_t b) { return std::to_string(b); });
    }
    std::string operator()(const TStringList& v) const {
      return Flat(v, [](const std::string& s) { return s; });
    }
    std::string operator()(const TStringMap& v) const {
      return Flat(v, [](const auto& kv) { return kv.first + "=" + kv.second; });
    }
    std::string operator()(const Ref<IArcObject>& v) const {
      // An empty reference and an interface whose GetObject returns null both read "nil".
      if (!v) return "nil";
      TArcObject* obj = v->GetObject();
      return obj ? obj->ToString() : std::string("nil");
    }
  };
  return std::visit(Visitor{}, aValue);
}

}  // namespace vostra
