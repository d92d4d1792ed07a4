#pragma once

#include <string>
#include <string_view>

namespace tarsel {

// The text after the URL's last "/" (the whole URL when it has none): the
// name under which a download is saved.
std::string FileNameFromUrl(std::string_view aUrl);

// Whether a name that came from outside may become a file in the save folder:
// not empty, not "." or "..", no path separator or drive colon, no control
// character, no device name, at most 255 bytes.
bool IsSafeFileName(std::string_view aName);

}  // namespace tarsel
