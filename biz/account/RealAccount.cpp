/*
 * Gives an account-name kind as its enumerator's name; a value outside the three gives its number
 * as text.
 */
#include "biz/account/RealAccount.h"

namespace biz {

std::string TRealAccount::AccountNameTypeName(TAccountNameType aType) {
  switch (aType) {
    case antMobile: return "antMobile";
    case antEmail: return "antEmail";
    case antUsername: return "antUsername";
  }
  return std::to_string(static_cast<int>(aType));
}

}  // namespace biz
