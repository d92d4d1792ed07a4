/*
 * Turns a path into the account id and, for a single store, the store id, then hands the request
 * to the platform part of the server manager. Nothing is kept or checked here: results, list
 * callbacks and errors pass straight through.
 */
#include "biz/platform/inner/ServerOpertion.h"

#include "biz/server/ServerManager.h"

namespace biz::platform::inner {

using vostra::IResPath;
using vostra::PtrError;

namespace {

// Looked up again for each request, so no pointer to the server part is held between calls.
TPlatformServerInterface* Server() { return TServerManager::Instance()->PlatformSi(); }

}  // namespace

bool TServerOpertion::GetPlatforms(const IResPath& aFolderPath, PtrError aError,
                                   const TListProc<IPlatform>& aListProc) {
  return Server()->GetPlatforms(RealAccountIdOf(aFolderPath), aError, aListProc);
}

vostra::Ref<IPlatform> TServerOpertion::GetPlatform(const IResPath& aPath, PtrError aError) {
  return Server()->GetPlatform(RealAccountIdOf(aPath), PlatformIdOf(aPath), aError);
}

TServerOpertion::TPeportList TServerOpertion::GetPlatformPeports(const IResPath& aPath,
                                                                 PtrError aError) {
  return Server()->GetPlatformPeports(RealAccountIdOf(aPath), PlatformIdOf(aPath), aError);
}

vostra::Ref<IPlatformOperationalData> TServerOpertion::GetPlatformOperationalData(
    const IResPath& aPath, PtrError aError) {
  return Server()->GetPlatformOperationalData(RealAccountIdOf(aPath), PlatformIdOf(aPath), aError);
}

}  // namespace biz::platform::inner
