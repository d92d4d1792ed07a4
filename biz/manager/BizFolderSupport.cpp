/*
 * Passes the type, the fixed folder id and a title to the framework's folder base and keeps the
 * two path tests its overrides call; both must point to a function.
 */
#include "biz/manager/BizFolderSupport.h"

namespace biz {

namespace {

// With no title and no type the result is empty.
std::string TitleOf(const vostra::Ref<vostra::IResType>& aType, const std::string& aTitle) {
  if (!aTitle.empty() || !aType) return aTitle;
  return vostra::TResTypeUtils::Title(aType);
}

}  // namespace

TBizFolderSupport::TBizFolderSupport(const vostra::Ref<vostra::IResType>& aType,
                                     TPathTest aIsListPath, TPathTest aIsElementPath,
                                     const std::string& aTitle)
    : TFolderManagerSupportBase(aType, kFolderId, TitleOf(aType, aTitle)),
      FIsListPath(aIsListPath),
      FIsElementPath(aIsElementPath) {}

}  // namespace biz
