#pragma once

#include <string>
#include <string_view>
#include <system_error>

namespace vostra::platform {

// The system's own protection of data for the current user (DPAPI on
// Windows): only this user on this machine reads it back, and only with the
// same entropy. Elsewhere there is none: HasUserProtection() is false and
// both calls fail with function_not_supported.
bool HasUserProtection();
bool ProtectForUser(std::string_view aData, std::string_view aEntropy, std::string& aProtected,
                    std::error_code& aError);
bool UnprotectForUser(std::string_view aProtected, std::string_view aEntropy, std::string& aData,
                      std::error_code& aError);

}  // namespace vostra::platform
