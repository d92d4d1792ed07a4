/*
 * Builds the multi-line property text of an object from its class table. PrintObjectDetail first
 * walks from the object's own class up to the requested one, then prints the collected classes in
 * reverse, so inherited properties come first. PrintProperty writes one line per field and picks
 * between the mask, the caller's printer and ValueText, which turns the value into text. Both
 * class errors are raised before the first append, so aBuilder is then unchanged.
 */
#include "framework/manager/DetailPrintable.h"

#include <utility>
#include <vector>

#include "framework/core/Exception.h"
#include "framework/core/Text.h"
#include "framework/manager/TitlePrintable.h"
#include "framework/rtti/FieldText.h"

namespace vostra {

namespace {

constexpr const char* kLineBreak = "\r\n";

// Matches anywhere in the name and in any case: "UserPassword2" is masked as well.
bool IsSecretName(const std::string& aName) {
  return LowerCase(aName).find("password") != std::string::npos;
}

// Element texts of an array-like value.
std::vector<std::string> Elements(const TFieldValue& aValue) {
  std::vector<std::string> out;
  if (const auto* list = std::get_if<TStringList>(&aValue)) {
    out = *list;
  } else if (const auto* bytes = std::get_if<TBytes>(&aValue)) {
    for (auto b : *bytes) out.push_back(std::to_string(b));
  } else if (const auto* map = std::get_if<TStringMap>(&aValue)) {
    for (const auto& [key, value] : *map) out.push_back(key + "=" + value);
  }
  return out;
}

bool IsArray(const TFieldValue& aValue) {
  return std::holds_alternative<TStringList>(aValue) || std::holds_alternative<TBytes>(aValue) ||
         std::holds_alternative<TStringMap>(aValue);
}

// With aIndent 2, elements a and b give "[", then "a ,", then "b", each element after 6 spaces,
// then "]" after 2 spaces. The last "]" has no line break because PrintProperty adds the tail and
// the break.
std::string ArrayText(const std::vector<std::string>& aElements, int aIndent) {
  if (aElements.empty()) return "[]";
  if (aElements.size() == 1) return "[ " + aElements.front() + " ]";
  std::string out = "[";
  out += kLineBreak;
  for (std::size_t i = 0; i < aElements.size(); ++i) {
    out.append(static_cast<std::size_t>(aIndent) + 4, ' ');
    out += aElements[i];
    if (i + 1 < aElements.size()) out += " ,";
    out += kLineBreak;
  }
  out.append(static_cast<std::size_t>(aIndent), ' ');
  return out + "]";
}

// The value text and the end of the line that follows it.
std::pair<std::string, std::string> ValueText(const TFieldValue& aValue, int aIndent) {
  if (IsArray(aValue)) return {ArrayText(Elements(aValue), aIndent), " ;"};
  // A nil interface fails this test and is printed by FieldValueText like a plain value.
  if (const auto* intf = std::get_if<Ref<IArcObject>>(&aValue); intf && *intf) {
    std::string text;
    if (auto title = RefCast<ITitlePrintable>(*intf)) {
      text = title->TitleString();
    } else {
      TArcObject* obj = (*intf)->GetObject();
      text = obj ? obj->ToString() : std::string();
    }
    return {"interface( " + text, " );"};
  }
  return {FieldValueText(aValue), " ;"};
}

void PrintProperty(std::string& aBuilder, const TClassInfo& aClass, const void* aObj,
                   const TValue& aObject, const TFieldInfo& aField,
                   const TDetailPropertyPrinter& aPrinter, int aIndent) {
  aBuilder.append(static_cast<std::size_t>(aIndent), ' ');
  aBuilder += aField.Name;
  aBuilder += " : ";
  // Kept for masked, caller-printed and unreadable values; only ValueText replaces it, since an
  // interface needs " );" to close its "interface( ".
  std::string tail = " ;";
  if (IsSecretName(aField.Name)) {
    // Tested before aPrinter and before Get, so the value is not even read here.
    aBuilder += kTextHiddenSecret;
  } else if (aPrinter && aPrinter(aBuilder, TValue::Object(aObj, &aClass, aObject.ToString()),
                                  aField, aIndent)) {
    // printed by the caller
  } else {
    try {
      // The text is complete before anything is appended, so a failing getter leaves no half value
      // in front of "[error]", and the next properties still print.
      auto [text, end] = ValueText(aField.Get(aObj), aIndent);
      aBuilder += text;
      tail = std::move(end);
    } catch (...) {
      aBuilder += kTextValueError;
    }
  }
  aBuilder += tail;
  aBuilder += kLineBreak;
}

}  // namespace

void PrintObjectDetail(std::string& aBuilder, const TClassInfo* aClass, const TValue& aObject,
                       const TDetailPropertyPrinter& aPrinter, int aIndent) {
  // The indent is cast to an unsigned size when spaces are appended; -1 would become a huge count.
  const int indent = aIndent < 0 ? 0 : aIndent;
  const TClassInfo* own = aObject.ClassInfo();
  if (!aObject.IsObject() || !aObject.Obj() || !own) throw Exception(kTextObjectWithoutClass);
  const TClassInfo* top = aClass ? aClass : own;

  // From the object's class up to aClass, each with the object seen as that class.
  std::vector<std::pair<const TClassInfo*, const void*>> chain;
  const void* obj = aObject.Obj();
  for (const TClassInfo* c = own;; c = c->Parent) {
    chain.emplace_back(c, obj);
    if (c == top) break;
    // Reaching a class without a parent before meeting top means aClass is not on this object's
    // line.
    if (!c->Parent || !c->ToParent) throw Exception(kTextClassNotAncestor);
    // The pointer is converted at every step because a base part may lie at another address than
    // the whole object; each field getter needs the pointer of its declaring class.
    obj = c->ToParent(obj);
  }
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    for (const auto& field : it->first->Fields)
      PrintProperty(aBuilder, *it->first, it->second, aObject, field, aPrinter, indent);
}

}  // namespace vostra
