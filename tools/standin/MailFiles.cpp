#include "tools/standin/MailFiles.h"
#include "framework/server/FormEncoder.h"

#include "tools/standin/RouteSupport.h"
#include "tools/standin/StandinTexts.h"

namespace standin {

std::string MailFileLink(const TServerUrls& aUrls, std::string_view aMount,
                         std::string_view aName) {
  return aUrls.Root + std::string(aMount.substr(1)) + std::string(kMailFilesFolder) +
         vostra::PercentEncode(aName);
}

void AddMailFileRoute(TRouter& aRouter, std::string_view aMount) {
  aRouter.Add({std::string(aMount), std::string(kMailFilesFolder), true, TRouteMethods::Get,
               TRouteAccess::Reads, [](TRouteCall& aCall) {
                 return ServeFolderFile(aCall.Settings.MailFolder, aCall.Tail, kMaxUploadBytes,
                                        "message/rfc822");
               }});
}

}  // namespace standin
