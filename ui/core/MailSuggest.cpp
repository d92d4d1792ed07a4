/*
 * Picks the contacts that match a typed beginning and sizes the popup that lists them. The
 * functions keep no state; the popup's height follows from the number of entries, its width from
 * the typed text.
 */
#include "ui/core/MailSuggest.h"

#include <fmt/format.h>

#include <algorithm>

#include "framework/core/Text.h"

namespace ui {

namespace {

bool BeginsWith(std::string_view aText, std::string_view aTyped, std::size_t aTypedUnits) {
  return vostra::Utf16Left(aText, aTypedUnits) == aTyped;
}

}  // namespace

std::vector<std::string> SuggestEntries(const std::vector<TSuggestContact>& aContacts,
                                        std::string_view aText) {
  std::vector<std::string> entries;
  if (aText.empty()) return entries;
  const std::size_t units = vostra::Utf16Length(aText);
  for (const TSuggestContact& contact : aContacts) {
    // One test covers both fields, so a contact matching by name and address is still listed once.
    if (!BeginsWith(contact.Name, aText, units) && !BeginsWith(contact.Address, aText, units))
      continue;
    if (vostra::Trim(contact.Name).empty())
      entries.push_back(contact.Address);
    else
      entries.push_back(fmt::format("\"{}\" <{}>", contact.Name, contact.Address));
  }
  return entries;
}

int SuggestPopupHeight(int aCount) {
  // Compares the height without overlaps: five rows make 200, not above the limit, and get 200 -
  // 16 = 184; six are capped at 200.
  if (aCount * kSuggestRowHeight > kSuggestMaxHeight) return kSuggestMaxHeight;
  return aCount * kSuggestRowHeight - kSuggestRowOverlap * (aCount - 1);
}

int SuggestPopupWidth(int aTextWidth) {
  return std::max(kSuggestMinWidth, aTextWidth + kSuggestExtraWidth);
}

}  // namespace ui
