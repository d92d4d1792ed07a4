#pragma once

#include <fmt/printf.h>

#include <string>
#include <string_view>

namespace vostra {

// printf-style formatting that never raises: a format that does not fit its
// arguments gives the format text itself. For formats that come from data
// files (language tables) and for the log.
std::string VSafeSprintf(std::string_view aFmt, fmt::printf_args aArgs) noexcept;

template <class... A>
std::string SafeSprintf(std::string_view aFmt, const A&... aArgs) noexcept {
  return VSafeSprintf(aFmt, fmt::make_printf_args(aArgs...));
}

}  // namespace vostra
