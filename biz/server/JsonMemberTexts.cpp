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

  bool null() override { return Value("null", "null"); }
  bool boolean(bool aValue) override {
    const char* text = aValue ? "true" : "false";
    return Value(text, text);
  }
  bool number_integer(number_integer_t aValue) override {
    std::string text = std::to_string(aValue);
    return Value(text, text);
  }
  bool number_unsigned(number_unsigned_t aValue) override {
    std::string text = std::to_string(aValue);
    return Value(text, text);
  }
  // aText is the number as the reply wrote it.
  bool number_float(number_float_t, const string_t& aText) override { return Value(aText, aText); }
  bool string(string_t& aValue) override { return Value(aValue, Quoted(aValue)); }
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

  // A scalar: aPlain as a member's text, aJson inside a nested value.
  bool Value(const std::string& aPlain, const std::string& aJson) {
    if (FDepth == 0) return false;  // a reply is an object
    if (FInTarget && FDepth == 2) {
      FMembers.emplace_back(FMember, aPlain);
    } else if (FInTarget) {
      Separator();
      FText += aJson;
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

}  // namespace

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
