/*
 * Collects the server's industry list through a callback and hands it over only when the whole
 * call has succeeded.
 */
#include "biz/config/industry/inner/ServerOpertion.h"

#include "biz/server/ServerManager.h"

namespace biz::config::industry::inner {

bool TServerOpertion::GetIndustrys(std::vector<TItem>& aItems, vostra::PtrError aError) {
  aItems.clear();
  // Items gather here first, so a reply that fails midway leaves the caller's list empty, not half
  // full.
  std::vector<TItem> items;
  const bool listed = TServerManager::Instance()->ConfigSi()->GetIndustrys(
      aError, [&](const std::string& aId, const vostra::Ref<IIndustry>& aIndustry) {
        // The interface refills one entity for every item.
        items.push_back({aId, aIndustry->OIndustry()->Copy()});
      });
  if (listed) aItems = std::move(items);
  return listed;
}

}  // namespace biz::config::industry::inner
