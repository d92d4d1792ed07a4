#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/standin/Faults.h"
#include "tools/standin/FileStore.h"
#include "tools/standin/Model.h"
#include "tools/standin/Reply.h"
#include "tools/standin/Request.h"

namespace standin {

// The addresses the stand-in answers on.
struct TServerUrls {
  std::string Root;  // "http://127.0.0.1:<port>/"

  // A link of the seed: one that starts with "/" lies on the stand-in itself.
  std::string Absolute(std::string_view aLink) const;
};

// What the routes need besides the request and the model.
struct TStandinSettings {
  std::string PasswordKey;
  std::filesystem::path InstallFolder;
  std::filesystem::path MailFolder;
  std::filesystem::path AttachIconFolder;
  std::filesystem::path RuleLibrary;  // empty: a generated block
  int PasswordIterations = 0;
};

// One request on its way through a route. The stand-in holds the model's
// lock for the whole call.
struct TRouteCall {
  const TRequest& Request;
  std::string_view Tail;  // prefix routes: the path after the route's name
  TModel& Model;
  TFileStore& Files;
  const TFaults& Faults;
  const TServerUrls& Urls;
  const TStandinSettings& Settings;

  // The user named by a field of the request; null when there is none.
  TUser* User(std::string_view aField) const { return Model.FindUser(Request.Field(aField)); }
};

using TRouteHandler = std::function<TReply(TRouteCall& aCall)>;

enum class TRouteMethods { Post, Get, GetAndPost };
// Routes that change the model are saved to the state folder after a
// success and taken back after a refusal.
enum class TRouteAccess { Reads, Changes };

struct TRoute {
  std::string Mount;  // "/Parvex/"
  std::string Name;   // the action, or the path below the mount
  bool Prefix = false;
  TRouteMethods Methods = TRouteMethods::Post;
  TRouteAccess Access = TRouteAccess::Reads;
  TRouteHandler Handler;

  // What scripted faults and FailNext call the route: its name, or its mount
  // for the route at the mount itself ("/FileManager/").
  std::string Key() const { return Name.empty() && !Prefix ? Mount : Name; }
};

// The routes of every module. A module adds its routes in its registration
// function (routes/Modules.h); names are unique within a mount.
class TRouter {
 public:
  // Raises EStandinError when a route of that mount and name takes one of
  // its methods already.
  void Add(TRoute aRoute);
  // A form action of the business server (POST under /Parvex/).
  void Action(std::string aName, TRouteAccess aAccess, TRouteHandler aHandler);

  // The route of a request; aTail gets what a prefix route leaves of the path.
  const TRoute* Find(std::string_view aMethod, std::string_view aPath, std::string& aTail) const;
  // Whether a route has this key (TRoute::Key).
  bool HasName(std::string_view aName) const;
  // Whether aPath lies under the mount of any route.
  bool IsMounted(std::string_view aPath) const;
  const std::vector<TRoute>& Routes() const { return FRoutes; }

 private:
  std::vector<TRoute> FRoutes;
};

}  // namespace standin
