#pragma once

#include <string>
#include <string_view>

#include "inquiry/mime/MyIdMessage.h"

// How header texts are written and how charset labels are read. No GMime
// here: the rules are ours, so they are tried on their own.
namespace inquiry::internal {

// The value of an unstructured header as it follows "Name:": a leading
// blank, the text (as RFC 2047 "B" words in UTF-8 when it holds anything
// but printable ASCII, which also keeps line breaks in a value from ending
// the header), folded to 76 columns where it can be, and aNewLine at the end.
std::string EncodeUnstructuredValue(std::string_view aName, std::string_view aValue,
                                    std::string_view aNewLine);
// The value of an address header in the same form: names as atoms, quoted
// strings or "B" words; addresses lose control characters and angle brackets.
std::string EncodeAddressValue(std::string_view aName, const TMailAddressList& aAddresses,
                               std::string_view aNewLine);

// The charset to decode a labelled text with: GB2312 and GBK labels read as
// GB18030 (their superset, which real mail labelled so often holds), Big5 as
// CP950; every other label as it stands.
std::string DecodingCharset(std::string_view aLabel);
// The raw header text with the charset labels of its RFC 2047 words and
// RFC 2231 values replaced by their DecodingCharset.
std::string MapHeaderCharsets(std::string_view aRaw);

// Adjacent RFC 2047 words of one charset and encoding joined into one, so
// that a character split between two words (as some mailers write them)
// decodes whole.
std::string JoinSplitWords(std::string_view aRaw);
// MapHeaderCharsets, then JoinSplitWords: a raw header value made ready for
// GMime's decoders.
std::string PrepareRawHeader(std::string_view aRaw);

}  // namespace inquiry::internal
