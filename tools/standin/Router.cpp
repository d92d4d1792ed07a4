/*
 * Holds the table of routes and picks the one for a request by mount, method and name. Modules
 * fill it through Add or Action; Find then scans it in registration order and hands back the route
 * with the rest of the path. HasName and IsMounted answer looser questions over the same table,
 * without regard to the method.
 */
#include "tools/standin/Router.h"

#include "tools/standin/StandinError.h"
#include "tools/standin/StandinTexts.h"

namespace standin {

namespace {

bool Allows(TRouteMethods aMethods, std::string_view aMethod) {
  switch (aMethods) {
    case TRouteMethods::Post: return aMethod == "POST";
    case TRouteMethods::Get: return aMethod == "GET";
    case TRouteMethods::GetAndPost: return aMethod == "GET" || aMethod == "POST";
  }
  return false;
}

// GetAndPost shares a method with every value, while Post and Get clash only with themselves.
bool Overlap(TRouteMethods aOne, TRouteMethods aOther) {
  return aOne == aOther || aOne == TRouteMethods::GetAndPost || aOther == TRouteMethods::GetAndPost;
}

}  // namespace

// Root already ends in "/", so the link's own leading slash is dropped: "/a/b" becomes Root
// followed by "a/b". Other links pass unchanged.
std::string TServerUrls::Absolute(std::string_view aLink) const {
  if (!aLink.empty() && aLink.front() == '/') return Root + std::string(aLink.substr(1));
  return std::string(aLink);
}

void TRouter::Add(TRoute aRoute) {
  // Post and Get routes may share a mount and name. Only equal names are compared, so a prefix
  // route may cover another route's path without an error; Find then takes whichever was added
  // first.
  for (const TRoute& route : FRoutes)
    if (route.Mount == aRoute.Mount && route.Name == aRoute.Name &&
        Overlap(route.Methods, aRoute.Methods))
      throw EStandinError("route registered twice: " + aRoute.Mount + aRoute.Name);
  FRoutes.push_back(std::move(aRoute));
}

void TRouter::Action(std::string aName, TRouteAccess aAccess, TRouteHandler aHandler) {
  Add({std::string(kMountBusiness), std::move(aName), false, TRouteMethods::Post, aAccess,
       std::move(aHandler)});
}

// The pointer leads into FRoutes, so a later Add may invalidate it. When nothing matches, aTail
// keeps its old content.
const TRoute* TRouter::Find(std::string_view aMethod, std::string_view aPath,
                            std::string& aTail) const {
  for (const TRoute& route : FRoutes) {
    if (!aPath.starts_with(route.Mount) || !Allows(route.Methods, aMethod)) continue;
    std::string_view rest = aPath.substr(route.Mount.size());
    if (route.Prefix ? rest.starts_with(route.Name) : rest == route.Name) {
      // For a prefix route "img/" and rest "img/7.png" the tail is "7.png"; an exact match leaves
      // it empty.
      aTail = std::string(rest.substr(route.Prefix ? route.Name.size() : rest.size()));
      return &route;
    }
  }
  return nullptr;
}

bool TRouter::HasName(std::string_view aName) const {
  for (const TRoute& route : FRoutes)
    if (route.Key() == aName) return true;
  return false;
}

bool TRouter::IsMounted(std::string_view aPath) const {
  for (const TRoute& route : FRoutes)
    if (aPath.starts_with(route.Mount)) return true;
  return false;
}

}  // namespace standin
