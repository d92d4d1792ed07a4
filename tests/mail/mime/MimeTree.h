#pragma once

#include <string>
#include <string_view>

namespace orvane::test {

// The tree of a raw mail as GMime itself reads it, one line of text:
//   multipart/mixed{multipart/alternative{text/plain[us-ascii,7bit], ...}, application/pdf[...]}
// Multiparts show their type= and report-type= parameters in parentheses;
// leaves show [charset, transfer encoding, disposition, Content-ID header,
// file name, need-translate header], each only when present.
std::string DescribeMime(std::string_view aRaw);

// The raw mail's content of the leaf at aPath (indexes below the top, in
// order), decoded from its transfer encoding.
std::string LeafContent(std::string_view aRaw, std::initializer_list<int> aPath);

}  // namespace orvane::test
