/*
 * Empties all three addresses before asking the hook, so a caller's old text does not remain when
 * no hook is installed.
 */
#include "biz/inner/ServerUrlUtils.h"

#include "biz/inner/Hooks.h"

namespace biz {

void TServerUrlUtils::GetUrls(std::string& aOrvaneServerUrl, std::string& aFileServerUrl,
                              std::string& aParvexServerUrl) {
  aOrvaneServerUrl.clear();
  aFileServerUrl.clear();
  aParvexServerUrl.clear();
  if (auto hook = GetServerUrlsHook.Get()) hook(aOrvaneServerUrl, aFileServerUrl, aParvexServerUrl);
}

}  // namespace biz
