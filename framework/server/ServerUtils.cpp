/*
 * Puts a comma before each text but the first, so "a", "" and "b" give "a,,b"; constructing the
 * class raises.
 */
#include "framework/server/ServerUtils.h"

#include "framework/core/Exception.h"

namespace vostra {

TServerUtils::TServerUtils() { throw Exception(kTextServerUtilsNoInstance); }

std::string TServerUtils::CommaStringFromStrings(const std::vector<std::string>& aStrs) {
  std::string out;
  for (size_t i = 0; i < aStrs.size(); ++i) {
    if (i > 0) out += ',';
    out += aStrs[i];
  }
  return out;
}

}  // namespace vostra
