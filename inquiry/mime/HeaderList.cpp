/*
 * Finds and edits header lines by name through one linear search for the first match, so position
 * decides among repeated names; Add appends without looking, which is how a name comes to occur
 * twice.
 */
#include "inquiry/mime/HeaderList.h"

#include <algorithm>

#include "framework/core/Text.h"

namespace inquiry {

int THeaderList::IndexOfName(std::string_view aName) const {
  for (std::size_t i = 0; i < FLines.size(); ++i)
    if (vostra::SameText(FLines[i].Name, aName)) return static_cast<int>(i);
  return -1;
}

std::string THeaderList::Values(std::string_view aName) const {
  int i = IndexOfName(aName);
  return i < 0 ? std::string() : FLines[i].Value;
}

void THeaderList::SetValues(std::string_view aName, std::string_view aValue) {
  if (aValue.empty()) {
    std::erase_if(FLines, [&](const THeaderLine& l) { return vostra::SameText(l.Name, aName); });
    return;
  }
  // Of two Received lines, the first gets the value and the second is untouched.
  int i = IndexOfName(aName);
  if (i < 0)
    Add(aName, aValue);
  else
    FLines[i].Value = aValue;
}

void THeaderList::Add(std::string_view aName, std::string_view aValue) {
  FLines.push_back({std::string(aName), std::string(aValue)});
}

}  // namespace inquiry
