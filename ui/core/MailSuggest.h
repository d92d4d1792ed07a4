#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ui {

// The recipient box's suggestions: contacts whose name or address begins
// with what was typed, in a popup below the typing.
struct TSuggestContact {
  std::string Name;
  std::string Address;
};

inline constexpr int kSuggestRowHeight = 40;
// Rows overlap by this much: a row shows kSuggestRowHeight - kSuggestRowOverlap.
inline constexpr int kSuggestRowOverlap = 4;
inline constexpr int kSuggestMaxHeight = 200;
inline constexpr int kSuggestMinWidth = 200;
// The popup is this much wider than the typed text.
inline constexpr int kSuggestExtraWidth = 50;

// The entries for aText, in the contacts' order: a contact is offered when
// the first characters (UTF-16 units, as many as aText has) of its name,
// else of its address, equal aText exactly. The entry is "\"name\"
// <address>", or the bare address for a blank name. None for an empty text.
std::vector<std::string> SuggestEntries(const std::vector<TSuggestContact>& aContacts,
                                        std::string_view aText);
// The popup's height for aCount entries: rows overlap by 4, and it grows
// no higher than kSuggestMaxHeight.
int SuggestPopupHeight(int aCount);
// The popup's width for a typed text aTextWidth wide.
int SuggestPopupWidth(int aTextWidth);

}  // namespace ui
