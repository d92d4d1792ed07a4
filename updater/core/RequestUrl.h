#pragma once

#include <string>
#include <string_view>

namespace tarsel {

// The job's URL as it goes on the wire: bytes that may not stand in a URL
// (blanks, control characters, non-ASCII, " < > \ ^ ` { | }) become %XX of
// their UTF-8 bytes; everything else, existing %XX escapes included, stays.
std::string RequestUrl(std::string_view aUrl);

}  // namespace tarsel
