#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vostra {

// Form fields as the server interfaces pass them: name, value, name, value...
using TFormParams = std::vector<std::string>;

// The application/x-www-form-urlencoded encoding of a value's UTF-8 bytes:
// ASCII letters, digits and ! $ ' ( ) * - . @ _ stay, a space becomes "+",
// every other byte "%" and two upper-case hexadecimal digits.
std::string FormEncodeValue(std::string_view aValue);

// The body of a form POST: "name=encoded value" pairs joined by "&", names as
// they stand; empty without pairs. A last name without a value is left out.
std::string FormBody(const TFormParams& aParams);

}  // namespace vostra
