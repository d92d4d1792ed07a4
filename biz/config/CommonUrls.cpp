/*
 * Clears and copies the set of published links field by field. A link left out of Copy would be
 * empty in the copy, with no error to show for it.
 */
#include "biz/config/CommonUrls.h"

namespace biz {

void TCommonUrls::Reset() {
  CommonBuyPlatformUrl.clear();
  CommonRegisterUrl.clear();
  CommonCustomerServiceUrl.clear();
  CommonFindPasswordUrl.clear();
  CommonNewsUrl.clear();
  CommonHelpCenter.clear();
}

vostra::Ref<ICommonUrls> TCommonUrls::Copy() const {
  auto copy = vostra::MakeRef<TCommonUrls>();
  copy->CommonBuyPlatformUrl = CommonBuyPlatformUrl;
  copy->CommonRegisterUrl = CommonRegisterUrl;
  copy->CommonCustomerServiceUrl = CommonCustomerServiceUrl;
  copy->CommonFindPasswordUrl = CommonFindPasswordUrl;
  copy->CommonNewsUrl = CommonNewsUrl;
  copy->CommonHelpCenter = CommonHelpCenter;
  return copy;
}

}  // namespace biz
