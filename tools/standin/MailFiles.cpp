/*
 * Builds links to raw mails and serves those mails below a mount. The handler fetches the file,
 * then fills in the root address, so a mail on disk need not know it.
 */
#include "tools/standin/MailFiles.h"
#include "framework/server/FormEncoder.h"

#include "tools/standin/RouteSupport.h"
#include "tools/standin/StandinTexts.h"

namespace standin {

std::string MailFileLink(const TServerUrls& aUrls, std::string_view aMount,
                         std::string_view aName) {
  // Root ends with the slash that the mount begins with, so the mount's first character is
  // dropped; aMount must not be empty.
  return aUrls.Root + std::string(aMount.substr(1)) + std::string(kMailFilesFolder) +
         vostra::PercentEncode(aName);
}

std::string WithStandinAddress(std::string aMail, std::string_view aRoot) {
  static constexpr std::string_view kPlaceholder = "{{standin}}";
  // The search goes on behind the inserted text, so inserted text is not searched again.
  for (std::size_t at = aMail.find(kPlaceholder); at != std::string::npos;
       at = aMail.find(kPlaceholder, at + aRoot.size()))
    aMail.replace(at, kPlaceholder.size(), aRoot);
  return aMail;
}

void AddMailFileRoute(TRouter& aRouter, std::string_view aMount) {
  aRouter.Add({std::string(aMount), std::string(kMailFilesFolder), true, TRouteMethods::Get,
               TRouteAccess::Reads, [](TRouteCall& aCall) {
                 TReply reply = ServeFolderFile(aCall.Settings.MailFolder, aCall.Tail,
                                                kMaxUploadBytes, "message/rfc822");
                 if (reply.Status == 200)
                   reply.Body = WithStandinAddress(std::move(reply.Body), aCall.Urls.Root);
                 return reply;
               }});
}

}  // namespace standin
