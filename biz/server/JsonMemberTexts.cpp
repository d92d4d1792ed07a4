#include "biz/server/JsonMemberTexts.h"

#include "framework/core/Json.h"

namespace biz {

using vostra::TJSONValue;

namespace {

// Follows the parser's events; writes the members of the wanted object as
// they come, and nested values as compact text. Depth is counted so that a
// hostile reply stops the parse at the limit every reply has.
class TMemberTextsHandler final : public nlohmann::json_sax<TJSONValue> {
 public:
  explicit TMemberTextsHandler(std::string_view aKey) : FKey(aKey) {}

  bool null() override { return Value("null"); }
  bool boolean(bool aValue) override { return Value(aValue ? "true" : "false"); }
  bool number_integer(number_integer_t aValue) override { return Value(std::to_string(aValue)); }
  bool number_unsigned(number_unsigned_t aValue) override { return Value(std::to_string(aValue)); }
  // aText is the number as the reply wrote it.
  bool number_float(number_float_t, const string_t& aText) override { return Value(aText); }
  bool string(string_t& aValue) override {
    return Value(aValue, [&] { return Quoted(aValue); });
  }
  bool binary(binary_t&) override { return false; }

  bool start_object(std::size_t) override { return Open('{', true); }
  bool end_object() override { return Close('}'); }
  bool start_array(std::size_t) override { return Open('[', false); }
  bool end_array() override { return Close(']'); }

  bool key(string_t& aKey) override {
    if (FDepth == 1) {
      FRootKey = aKey;
    } else if (FInTarget && FDepth == 2) {
      FMember = aKey;
    } else if (FInTarget) {
      Separator();
      FText += Quoted(aKey);
      FText += ':';
      FAfterKey = true;
    }
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

  bool Found() const { return FFound; }
  TJsonMemberTexts::TMembers& Members() { return FMembers; }

 private:
  static std::string Quoted(const std::string& aText) { return TJSONValue(aText).dump(); }

  bool AtTargetValue() const { return FDepth == 1 && FRootKey == FKey; }

  // A scalar written the same way as a member's text and inside a nested value.
  bool Value(const std::string& aText) {
    return Value(aText, [&]() -> const std::string& { return aText; });
  }

  // A scalar: aPlain as a member's text, aJson() inside a nested value.
  template <class J>
  bool Value(const std::string& aPlain, J&& aJson) {
    if (FDepth == 0) return false;  // a reply is an object
    if (FInTarget && FDepth == 2) {
      FMembers.emplace_back(FMember, aPlain);
    } else if (FInTarget) {
      Separator();
      FText += aJson();
    } else if (AtTargetValue()) {
      // A later member of the same name replaces the earlier one.
      FFound = false;
      FMembers.clear();
    }
    return true;
  }

  bool Open(char aBracket, bool aObject) {
    if (FDepth == 0 && !aObject) return false;
    if (FDepth >= vostra::kJsonMaxDepth) return false;
    if (FInTarget && FDepth == 2) {
      FText.assign(1, aBracket);
      FFirst.assign(1, true);
      FAfterKey = false;
    } else if (FInTarget) {
      Separator();
      FText += aBracket;
      FFirst.push_back(true);
    } else if (AtTargetValue()) {
      FFound = aObject;
      FInTarget = aObject;
      FMembers.clear();
    }
    ++FDepth;
    return true;
  }

  bool Close(char aBracket) {
    --FDepth;
    if (!FInTarget) return true;
    if (FDepth == 1) {
      FInTarget = false;
      return true;
    }
    FText += aBracket;
    FFirst.pop_back();
    if (FDepth == 2) FMembers.emplace_back(FMember, std::move(FText));
    return true;
  }

  // The comma before an element of a nested value, unless a key just went out.
  void Separator() {
    if (FAfterKey) {
      FAfterKey = false;
      return;
    }
    if (!FFirst.back()) FText += ',';
    FFirst.back() = false;
  }

  std::string_view FKey;
  int FDepth = 0;
  std::string FRootKey;
  bool FFound = false;
  bool FInTarget = false;
  std::string FMember;
  TJsonMemberTexts::TMembers FMembers;
  // The compact text of the nested value being written, and per open
  // container of it whether no element has gone out yet.
  std::string FText;
  std::vector<bool> FFirst;
  bool FAfterKey = false;
};

// Hands every event to the value's builder and to the member texts. The
// texts come first: the builder takes strings and keys over.
class TReplyHandler {
 public:
  using number_integer_t = TJSONValue::number_integer_t;
  using number_unsigned_t = TJSONValue::number_unsigned_t;
  using number_float_t = TJSONValue::number_float_t;
  using string_t = TJSONValue::string_t;
  using binary_t = TJSONValue::binary_t;

  explicit TReplyHandler(std::string_view aKey) : FTexts(aKey) {}

  bool null() {
    return Both([&] { return FTexts.null(); }, [&] { return FBuilder.null(); });
  }
  bool boolean(bool aValue) {
    return Both([&] { return FTexts.boolean(aValue); }, [&] { return FBuilder.boolean(aValue); });
  }
  bool number_integer(number_integer_t aValue) {
    return Both([&] { return FTexts.number_integer(aValue); },
                [&] { return FBuilder.number_integer(aValue); });
  }
  bool number_unsigned(number_unsigned_t aValue) {
    return Both([&] { return FTexts.number_unsigned(aValue); },
                [&] { return FBuilder.number_unsigned(aValue); });
  }
  bool number_float(number_float_t aValue, const string_t& aText) {
    return Both([&] { return FTexts.number_float(aValue, aText); },
                [&] { return FBuilder.number_float(aValue, aText); });
  }
  bool string(string_t& aValue) {
    return Both([&] { return FTexts.string(aValue); }, [&] { return FBuilder.string(aValue); });
  }
  bool binary(binary_t& aValue) { return FBuilder.binary(aValue); }
  bool start_object(std::size_t aSize) {
    return Both([&] { return FTexts.start_object(aSize); },
                [&] { return FBuilder.start_object(aSize); });
  }
  bool key(string_t& aKey) {
    return Both([&] { return FTexts.key(aKey); }, [&] { return FBuilder.key(aKey); });
  }
  bool end_object() {
    return Both([&] { return FTexts.end_object(); }, [&] { return FBuilder.end_object(); });
  }
  bool start_array(std::size_t aSize) {
    return Both([&] { return FTexts.start_array(aSize); },
                [&] { return FBuilder.start_array(aSize); });
  }
  bool end_array() {
    return Both([&] { return FTexts.end_array(); }, [&] { return FBuilder.end_array(); });
  }
  template <class E>
  bool parse_error(std::size_t aPosition, const std::string& aToken, const E& aError) {
    return FBuilder.parse_error(aPosition, aToken, aError);
  }

  TJSONValue& Result() { return FBuilder.Result(); }
  std::optional<TJsonMemberTexts::TMembers> Members() {
    if (!FTextsRead || !FTexts.Found()) return std::nullopt;
    return std::move(FTexts.Members());
  }

 private:
  // Once the texts cannot be read (the reply is no object), only the value
  // is built: whether it is a reply is for its reader to say.
  template <class T, class B>
  bool Both(T&& aTexts, B&& aBuild) {
    if (FTextsRead) FTextsRead = aTexts();
    return aBuild();
  }

  TMemberTextsHandler FTexts;
  bool FTextsRead = true;
  vostra::TJsonBuilder FBuilder;
};

}  // namespace

TJSONValue TJsonMemberTexts::ParseReply(std::string_view aReply, std::string_view aKey,
                                        std::optional<TMembers>& aMembers) {
  aMembers.reset();
  TReplyHandler handler(aKey);
  TJSONValue::sax_parse(aReply, &handler);
  aMembers = handler.Members();
  return std::move(handler.Result());
}

std::optional<TJsonMemberTexts::TMembers> TJsonMemberTexts::Read(std::string_view aReply,
                                                                 std::string_view aKey) {
  TMemberTextsHandler handler(aKey);
  bool parsed = false;
  try {
    parsed = TJSONValue::sax_parse(aReply, &handler);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (!parsed || !handler.Found()) return std::nullopt;
  return std::move(handler.Members());
}

}  // namespace biz
