// Pages of the product web site that the client shows itself: the sign-up
// page, whose form leads to a page that tells the client the account is made.
// It makes no user: a stand-in for the site's own registration.

#include <string>

#include "tools/standin/StandinTexts.h"
#include "tools/standin/routes/Modules.h"

namespace standin {

namespace {

TReply RegisterPage(TRouteCall&) { return TReply::Html(std::string(kRegisterPage)); }

TReply RegisterDonePage(TRouteCall&) { return TReply::Html(std::string(kRegisterDonePage)); }

}  // namespace

void RegisterSiteRoutes(TRouter& aRouter) {
  aRouter.Add({std::string(kMountRegister), "", false, TRouteMethods::Get, TRouteAccess::Reads,
               RegisterPage});
  aRouter.Add({std::string(kMountRegister), "/done", false, TRouteMethods::GetAndPost,
               TRouteAccess::Reads, RegisterDonePage});
}

}  // namespace standin
