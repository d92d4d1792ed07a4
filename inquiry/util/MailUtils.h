#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace inquiry {

// A byte count as the file manager shows it: below 1 KiB "<n> 字节", else three
// significant digits (cut, not rounded) in KB, MB, GB, TB, PB or EB on 1024,
// the unit chosen so that the number stays below 1000 ("1.50 KB", "20.0 MB").
std::string FormatByteSize(std::int64_t aSize);

// Every character that file names cannot hold (code points 0 to 31 and
// " * / : < > ? \ |) replaced by "_".
std::string ReplaceInvalidPathChars(std::string_view aText);

// The text contains something shaped like a mail address (not anchored).
bool IsValidEmail(std::string_view aText);

// The 32 upper-case hexadecimal digits of a new GUID: the ids of accounts and
// signatures made without a name, and the installation id.
std::string NewHexId();

}  // namespace inquiry
