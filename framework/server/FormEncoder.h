#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vostra {

// Form fields as the server interfaces pass them: name, value, name, value...
using TFormParams = std::vector<std::string>;

// Decoded form fields: name and value pairs in the order of the body.
using TFormFields = std::vector<std::pair<std::string, std::string>>;

// The application/x-www-form-urlencoded encoding of a value's UTF-8 bytes:
// ASCII letters, digits and ! $ ' ( ) * - . @ _ stay, a space becomes "+",
// every other byte "%" and two upper-case hexadecimal digits.
std::string FormEncodeValue(std::string_view aValue);

// The percent-encoding of a URI component: the value's UTF-8 bytes, with
// the unreserved characters of RFC 3986 (ASCII letters, digits, "-", ".",
// "_", "~") kept and every other byte "%" and two upper-case hexadecimal
// digits. The result is plain ASCII.
std::string PercentEncode(std::string_view aValue);
// The reverse: "%" with two hexadecimal digits is a byte; anything else, a
// "+" and a "%" without two digits included, stays as it is.
std::string PercentDecode(std::string_view aText);

// The body of a form POST: "name=encoded value" pairs joined by "&", names as
// they stand; empty without pairs. A last name without a value is left out.
std::string FormBody(const TFormParams& aParams);

// Decodes an application/x-www-form-urlencoded body into its fields, in order
// and with repeated names kept (a peer may send one name twice). "+" is a
// space and "%" with two hexadecimal digits a byte; a "%" without them stays
// as it is. A pair without "=" gives an empty value; empty pairs are skipped.
TFormFields FormDecode(std::string_view aBody);

}  // namespace vostra
