/*
 * Serves the industry tree one level at a time from the database. The path tests tell which paths
 * can be listed and which name an element; a listing gives only ids, and a separate lookup turns
 * one path into its industry.
 */
#include "biz/config/industry/ManagerSupport.h"

#include "biz/typ/ResType.h"
#include "biz/utils/ResPathUtils.h"

namespace biz::config::industry {

using vostra::IResPath;

TIndustrySupport::TIndustrySupport(TConfigManager* aOwner)
    : TBizElementSupport(aOwner, ResType_Industry, kPageSize),
      FDatabaseOpertion(vostra::MakeRef<inner::TDatabaseOpertion>()),
      FServerOpertion(vostra::MakeRef<inner::TServerOpertion>()) {}

// An industry is a list as well as an element, since it can have children; the industry item is
// only a list.
bool TIndustrySupport::IsListPath(const IResPath& aPath) {
  return TResPathUtils::IsConfigItemOfIndustryPath(aPath) || TResPathUtils::IsIndustryPath(aPath);
}

bool TIndustrySupport::IsElementPath(const IResPath& aPath) {
  return TResPathUtils::IsIndustryPath(aPath);
}

// Mode, anchor, page and count are ignored: one query reads the whole level.
int TIndustrySupport::ListElements(const IResPath& aPath, vostra::TArcObject*, TListMode,
                                   const vostra::IResId&, int, int, bool& aHasMore, int& aCurrPage,
                                   int& aTotalPage, vostra::IListResId& aIds,
                                   vostra::PtrError aError) {
  return Listed(DatabaseOpertion()->GetIndustryIds(aPath, aError), aHasMore, aCurrPage, aTotalPage,
                aIds);
}

// No error is passed on, so a wrong path, a missing row and a failed read all come back as nil.
vostra::Ref<vostra::IArcObject> TIndustrySupport::GetElement(const IResPath& aPath) {
  return DatabaseOpertion()->GetIndustry(aPath);
}

}  // namespace biz::config::industry
