#pragma once

#include <string>
#include <vector>

namespace vostra {

inline constexpr const char* kTextServerUtilsNoInstance = "工具类，不能创建！";

// Helpers of the server interfaces; class functions only.
class TServerUtils {
 public:
  // Raises kTextServerUtilsNoInstance.
  TServerUtils();

  // The texts joined with "," and no spaces; empty for no texts.
  static std::string CommaStringFromStrings(const std::vector<std::string>& aStrs);
};

}  // namespace vostra
