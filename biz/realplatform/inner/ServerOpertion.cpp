/*
 * Passes the request for platform numbers straight to the server manager's platform interface,
 * with aError handed on as given.
 */
#include "biz/realplatform/inner/ServerOpertion.h"

#include "biz/server/ServerManager.h"

namespace biz::realplatform::inner {

vostra::Ref<IRealPlatformNumberInfo> TServerOpertion::GetRealPlatformNumberInfo(
    vostra::PtrError aError) {
  return TServerManager::Instance()->PlatformSi()->GetSupportRealPlatformNumberInfo(aError);
}

}  // namespace biz::realplatform::inner
