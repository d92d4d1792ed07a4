// Configuration: the common links and the industry tree.

#include "tools/standin/routes/Modules.h"

namespace standin {

namespace {

// "data" is an object keyed by link name, not a list, so the order of the links carries no
// meaning. Each link passes through Absolute before it is sent.
TReply GetConfig(TRouteCall& aCall) {
  TJSONValue data = TJSONValue::object();
  for (const auto& [name, link] : aCall.Model.Links) data[name] = aCall.Urls.Absolute(link);
  return TReply::Ok({{"data", std::move(data)}});
}

// The tree goes out flat, in stored order; a client rebuilds it by matching parentId with
// industryId.
TReply GetIndustryList(TRouteCall& aCall) {
  TJSONValue data = TJSONValue::array();
  for (const TIndustry& industry : aCall.Model.Industries)
    data.push_back({{"industryId", industry.IndustryId},
                    {"name", industry.Name},
                    {"parentId", industry.ParentId}});
  return TReply::Ok({{"data", std::move(data)}});
}

}  // namespace

// Neither handler looks up an account, so both answer without one.
void RegisterConfigurationRoutes(TRouter& aRouter) {
  aRouter.Action("desktopConfig!getConfig.action", TRouteAccess::Reads, GetConfig);
  aRouter.Action("industry!getIndustryList.action", TRouteAccess::Reads, GetIndustryList);
}

}  // namespace standin
