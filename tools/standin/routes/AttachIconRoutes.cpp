// The icon folder of the mail templates: the file-type pictures of the
// attachment box, one per class.

#include <algorithm>
#include <string_view>

#include "tools/standin/RouteSupport.h"
#include "tools/standin/StandinTexts.h"
#include "tools/standin/routes/Modules.h"

namespace standin {

namespace {

// The classes of the attachment box's rows.
constexpr std::string_view kIconClasses[] = {"word",    "excel", "ppt", "pdf",    "txt",
                                             "jpg",     "png",   "bmp", "exe",    "apk",
                                             "browser", "audio", "rar", "normal", "video"};
constexpr std::size_t kMaxIconBytes = 1024u * 1024u;

// GET /attachicon/<class>.png: the picture of a known class, nothing else.
TReply AttachIcon(TRouteCall& aCall) {
  std::string_view name = aCall.Tail;
  if (!name.ends_with(".png")) return TReply::NotFound();
  const std::string_view iconClass = name.substr(0, name.size() - 4);
  if (std::find(std::begin(kIconClasses), std::end(kIconClasses), iconClass) ==
      std::end(kIconClasses))
    return TReply::NotFound();
  return ServeFolderFile(aCall.Settings.AttachIconFolder, name, kMaxIconBytes, "image/png");
}

}  // namespace

void RegisterAttachIconRoutes(TRouter& aRouter) {
  aRouter.Add({std::string(kMountAttachIcon), "", true, TRouteMethods::Get, TRouteAccess::Reads,
               AttachIcon});
}

}  // namespace standin
