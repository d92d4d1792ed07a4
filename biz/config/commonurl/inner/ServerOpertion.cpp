/*
 * Fetches the published links by passing the call and its error on to the server manager's
 * configuration interface; it does not take the monitor itself.
 */
#include "biz/config/commonurl/inner/ServerOpertion.h"

#include "biz/server/ServerManager.h"

namespace biz::config::commonurl::inner {

vostra::Ref<ICommonUrls> TServerOpertion::GetCommonUrl(vostra::PtrError aError) {
  return TServerManager::Instance()->ConfigSi()->GetCommonUrl(aError);
}

}  // namespace biz::config::commonurl::inner
