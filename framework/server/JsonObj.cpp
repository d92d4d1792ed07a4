/*
 * Reads members out of parsed JSON and converts them leniently, so that what does not fit becomes
 * an empty result. The readers that take a key find the member with Member and then choose a
 * conversion by the JSON type they meet. Integers share IntegerOf, texts share TextOf and date
 * strings go to ParseIso8601. OptProperty sits on top of the readers: it finds a field in the
 * class information, calls the reader for the field's kind and stores the value, and it raises
 * where they return something empty. No state is kept between calls.
 */
#include "framework/server/JsonObj.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "framework/arc/ArcClasses.h"
#include "framework/core/Exception.h"
#include "framework/core/ParseNumber.h"
#include "framework/core/Text.h"

namespace vostra {

namespace {

// The pointer leads into aJson, so it is good only while aJson lives unchanged. A member that
// holds JSON null gives a pointer too, which is why HasValue tests for both.
const TJSONValue* Member(const TJSONValue& aJson, std::string_view aKey) {
  if (!aJson.is_object()) return nullptr;
  auto it = aJson.find(std::string(aKey));
  return it == aJson.end() ? nullptr : &*it;
}

// The JSON text of a value; nothing when it cannot be written.
std::optional<std::string> TextOf(const TJSONValue& aValue) {
  // A string is taken as it is, since its JSON text would carry quotes and escapes.
  if (aValue.is_string()) return aValue.get_ref<const std::string&>();
  return JsonText(aValue);
}

std::optional<double> ParseDouble(std::string_view aText) {
  double value = 0;
  auto [end, ec] = std::from_chars(aText.data(), aText.data() + aText.size(), value);
  // from_chars stops at the first character that does not fit, so the comparison of end turns away
  // "12abc". It also accepts "inf" and "nan", which isfinite filters out.
  if (ec != std::errc() || end != aText.data() + aText.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

// A number, an integer string or true, when it fits I; 0 for everything else.
template <class I>
I IntegerOf(const TJSONValue* aValue) {
  if (!aValue) return 0;
  using L = std::numeric_limits<I>;
  switch (aValue->type()) {
    case TJSONValue::value_t::number_integer: {
      std::int64_t v = aValue->get<std::int64_t>();
      return v >= L::min() && v <= L::max() ? static_cast<I>(v) : 0;
    }
    case TJSONValue::value_t::number_unsigned: {
      std::uint64_t v = aValue->get<std::uint64_t>();
      // An unsigned value has no lower bound to check. For a 32-bit result 3000000000 gives 0 here
      // instead of wrapping to a negative number.
      return v <= static_cast<std::uint64_t>(L::max()) ? static_cast<I>(v) : 0;
    }
    case TJSONValue::value_t::number_float: {
      // The fraction goes before the range check, so 2147483647.9 still fits 32 bits as
      // 2147483647.
      double v = std::trunc(aValue->get<double>());
      // The bounds are powers of two, exact as doubles; max + 1 is excluded.
      constexpr double lo = static_cast<double>(L::min());
      // The 64-bit maximum would round up to 2^63 as a double, and a test against it would let
      // 2^63 through to a cast that is undefined.
      constexpr double hi = -static_cast<double>(L::min());
      return v >= lo && v < hi ? static_cast<I>(v) : 0;
    }
    case TJSONValue::value_t::string:
      return ParseInteger<I>(aValue->get_ref<const std::string&>()).value_or(0);
    case TJSONValue::value_t::boolean: return aValue->get<bool>() ? 1 : 0;
    default: return 0;
  }
}

// Reads exactly aCount digits at aPos.
bool Digits(std::string_view aText, size_t& aPos, size_t aCount, int& aValue) {
  if (aPos + aCount > aText.size()) return false;
  int v = 0;
  for (size_t i = 0; i < aCount; ++i) {
    char c = aText[aPos + i];
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  // Position and value are written after all digits have passed, so a failed call leaves both as
  // they were.
  aPos += aCount;
  aValue = v;
  return true;
}

bool IsLeapYear(int aYear) { return (aYear % 4 == 0 && aYear % 100 != 0) || aYear % 400 == 0; }

// aMonth must be 1 to 12, because it indexes the table.
int DaysInMonth(int aYear, int aMonth) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return aMonth == 2 && IsLeapYear(aYear) ? 29 : days[aMonth - 1];
}

// Extended ISO 8601: YYYY-MM-DD, optionally followed by THH:MM[:SS[.fff]]
// and Z or an offset +HH, +HHMM or +HH:MM.
std::optional<TDateTime> ParseIso8601(std::string_view s) {
  TDateTime::Parts p{};
  size_t i = 0;
  auto expect = [&](char c) {
    if (i < s.size() && s[i] == c) {
      ++i;
      return true;
    }
    return false;
  };
  if (!Digits(s, i, 4, p.Year) || !expect('-') || !Digits(s, i, 2, p.Month) || !expect('-') ||
      !Digits(s, i, 2, p.Day))
    return std::nullopt;
  // The order of the tests matters: DaysInMonth is reached only with a month known to be in range.
  // 2023-02-29 fails here and 2024-02-29 passes.
  if (p.Year < 1 || p.Month < 1 || p.Month > 12 || p.Day < 1 ||
      p.Day > DaysInMonth(p.Year, p.Month))
    return std::nullopt;
  std::int64_t offsetMinutes = 0;
  if (expect('T')) {
    if (!Digits(s, i, 2, p.Hour) || !expect(':') || !Digits(s, i, 2, p.Minute)) return std::nullopt;
    if (expect(':')) {
      if (!Digits(s, i, 2, p.Second)) return std::nullopt;
      if (expect('.') || expect(',')) {
        size_t start = i;
        int scale = 100;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
          // scale runs 100, 10, 1 and then stays 0. ".25" gives 2 * 100 + 5 * 10 = 250 ms, and in
          // ".1239" the 9 is consumed but adds nothing, which gives 123 ms.
          p.Millisecond += (s[i] - '0') * scale;
          scale /= 10;
          ++i;
        }
        if (i == start) return std::nullopt;
      }
    }
    if (p.Hour > 23 || p.Minute > 59 || p.Second > 59) return std::nullopt;
    if (expect('Z')) {
    } else if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
      int sign = s[i] == '-' ? -1 : 1;
      ++i;
      int hours = 0, minutes = 0;
      if (!Digits(s, i, 2, hours)) return std::nullopt;
      // An offset may end after its hours. Otherwise the colon is optional, so the result of
      // expect is ignored, but two minute digits must follow.
      if (i < s.size()) {
        expect(':');
        if (!Digits(s, i, 2, minutes)) return std::nullopt;
      }
      if (hours > 23 || minutes > 59) return std::nullopt;
      offsetMinutes = sign * (hours * 60 + minutes);
    }
  }
  if (i != s.size()) return std::nullopt;
  TDateTime local = TDateTime::Encode(p);
  // A positive offset means local time is ahead of UTC, so it is subtracted: 10:30+02:00 has 120
  // minutes, or 7,200,000 ms, taken off and becomes 08:30 UTC.
  return TDateTime{local.Ms - offsetMinutes * 60'000};
}

// Seconds since 1970 within the years 1 to 9999.
constexpr double kMinUnixSeconds = -62'135'596'800.0;
constexpr double kMaxUnixSeconds = 253'402'300'799.0;

}  // namespace

bool TJsonObj::HasValue(const TJSONValue& aJson, std::string_view aKey) {
  const TJSONValue* v = Member(aJson, aKey);
  return v != nullptr && !v->is_null();
}

std::string TJsonObj::OptString(const TJSONValue& aJson, std::string_view aKey) {
  const TJSONValue* v = Member(aJson, aKey);
  return v ? OptAsString(*v) : std::string();
}

std::string TJsonObj::OptAsString(const TJSONValue& aValue) {
  return TextOf(aValue).value_or(std::string());
}

std::int32_t TJsonObj::OptInt(const TJSONValue& aJson, std::string_view aKey) {
  return IntegerOf<std::int32_t>(Member(aJson, aKey));
}

std::int64_t TJsonObj::OptInt64(const TJSONValue& aJson, std::string_view aKey) {
  return IntegerOf<std::int64_t>(Member(aJson, aKey));
}

double TJsonObj::OptDouble(const TJSONValue& aJson, std::string_view aKey) {
  const TJSONValue* v = Member(aJson, aKey);
  if (!v) return 0;
  if (v->is_number()) return v->get<double>();
  if (v->is_string()) return ParseDouble(v->get_ref<const std::string&>()).value_or(0);
  return 0;
}

bool TJsonObj::OptBoolean(const TJSONValue& aJson, std::string_view aKey) {
  const TJSONValue* v = Member(aJson, aKey);
  if (!v) return false;
  switch (v->type()) {
    case TJSONValue::value_t::boolean: return v->get<bool>();
    case TJSONValue::value_t::number_integer: return v->get<std::int64_t>() != 0;
    case TJSONValue::value_t::number_unsigned: return v->get<std::uint64_t>() != 0;
    case TJSONValue::value_t::number_float: return std::trunc(v->get<double>()) != 0;
    // The string "1" gives false, although the number 1 gives true and OptInt reads both as 1.
    case TJSONValue::value_t::string: return SameText(v->get_ref<const std::string&>(), "true");
    default: return false;
  }
}

TDateTime TJsonObj::OptDate(const TJSONValue& aJson, std::string_view aKey) {
  const TJSONValue* v = Member(aJson, aKey);
  if (!v) return TDateTime{};
  if (v->is_number()) {
    double seconds = v->get<double>();
    // The negated form also rejects NaN, for which every comparison is false. The range keeps the
    // conversions below from overflowing.
    if (!(seconds >= kMinUnixSeconds && seconds <= kMaxUnixSeconds)) return TDateTime{};
    // A float keeps its milliseconds, 1.5 becoming 1500 ms, while whole numbers go on as seconds
    // without rounding.
    if (v->is_number_float()) return TDateTime::FromUnixMs(std::llround(seconds * 1000.0));
    return TDateTime::FromUnixSeconds(v->get<std::int64_t>());
  }
  if (v->is_string()) return ParseIso8601(v->get_ref<const std::string&>()).value_or(TDateTime{});
  return TDateTime{};
}

const TJSONArray* TJsonObj::OptArray(const TJSONValue& aJson, std::string_view aKey) {
  const TJSONValue* v = Member(aJson, aKey);
  return v && v->is_array() ? v : nullptr;
}

bool TJsonObj::OptObjectArray(const TJSONValue& aJson, std::string_view aKey,
                              const TJsonObjectArrayProc& aItemProc) {
  const TJSONArray* array = OptArray(aJson, aKey);
  if (!array) return false;
  for (const TJSONValue& item : *array) {
    // Elements before this one have already gone to aItemProc, so a caller that collects them has
    // a partial list when the result is False.
    if (!item.is_object()) return false;
    aItemProc(item);
  }
  return true;
}

bool TJsonObj::OptStringArray(const TJSONValue& aJson, std::string_view aKey,
                              const TStringArrayProc& aItemProc) {
  const TJSONArray* array = OptArray(aJson, aKey);
  if (!array) return false;
  for (const TJSONValue& item : *array) aItemProc(OptAsString(item));
  return true;
}

Ref<IArcWarpper<std::vector<std::string>>> TJsonObj::OptStrings(const TJSONValue& aJson,
                                                                std::string_view aKey) {
  const TJSONArray* array = OptArray(aJson, aKey);
  if (!array) return nullptr;
  auto list = TArcMake::MakeListString(static_cast<int>(array->size()));
  for (const TJSONValue& item : *array) {
    std::optional<std::string> text = TextOf(item);
    // One element that cannot be written discards the whole list, while OptStringArray passes
    // empty text for it and goes on.
    if (!text) return nullptr;
    list->Obj().push_back(std::move(*text));
  }
  return list;
}

// A missing member still writes to the property, which then gets the reader's empty result. A
// caller that wants to keep the old value asks HasValue first.
void TJsonObj::OptProperty(const TJSONValue& aJson, std::string_view aKey,
                           std::string_view aProperty, void* aInstance, const TClassInfo& aInfo) {
  // Look the property up in the class and then its parents.
  const TFieldInfo* field = nullptr;
  void* object = aInstance;
  for (const TClassInfo* c = &aInfo; c && !field; c = c->Parent) {
    field = c->FindField(aProperty);
    // object moves up together with c, so that Set receives a pointer to the part of the instance
    // whose class declares the field. The step is skipped once the field is found, as the pointer
    // then already matches.
    if (!field && c->Parent) object = const_cast<void*>(c->ToParent(object));
  }
  if (!field || !aInstance) throw Exception(kTextJsonPropertyMissing);

  TFieldValue value;
  switch (field->Kind) {
    case TFieldKind::Integer: value = OptInt(aJson, aKey); break;
    case TFieldKind::Double: value = OptDouble(aJson, aKey); break;
    case TFieldKind::Int64: value = OptInt64(aJson, aKey); break;
    case TFieldKind::Boolean: value = OptBoolean(aJson, aKey); break;
    case TFieldKind::String: value = OptString(aJson, aKey); break;
    case TFieldKind::DateTime: value = OptDate(aJson, aKey); break;
    default: throw Exception(kTextJsonPropertyUnsupported);
  }
  if (!field->Set) throw Exception(kTextJsonPropertyUnsupported);
  try {
    field->Set(object, value);
  } catch (const std::exception&) {
    // Whatever the setter raised is replaced, so callers see one message for all failures to set,
    // and the original text is dropped.
    throw Exception(kTextJsonPropertyUnsupported);
  }
}

}  // namespace vostra
