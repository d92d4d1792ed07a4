/*
 * Formats through fmt, falling back on a copy of the format and, if copying throws too, on empty
 * text.
 */
#include "framework/util/SafeSprintf.h"

namespace vostra {

std::string VSafeSprintf(std::string_view aFmt, fmt::printf_args aArgs) noexcept {
  try {
    return fmt::vsprintf(aFmt, aArgs);
  } catch (...) {
    try {
      return std::string(aFmt);
    } catch (...) {
      return {};
    }
  }
}

}  // namespace vostra
