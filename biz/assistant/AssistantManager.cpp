/*
 * Serves an account's assistant folder as a tree of folder, groups and messages, and passes
 * product-count and customs queries on to the server operation. The support classes tell which
 * paths belong to each level and call back into the manager to list or get elements. Listing hands
 * its elements to a cache, and the Get methods for groups and messages look only there, so an
 * element has to be listed before it can be got. The caches and the server operation must exist
 * before these calls.
 */
#include "biz/assistant/AssistantManager.h"

#include <iterator>

#include "biz/Texts.h"
#include "biz/manager/BizElementSupport.h"
#include "biz/manager/BizFolderSupport.h"
#include "biz/manager/ListedElements.h"
#include "biz/typ/ResType.h"
#include "biz/utils/ResPathUtils.h"

namespace biz {

using vostra::IListResId;
using vostra::IResPath;
using vostra::PtrError;
using vostra::Ref;

namespace assistant {

class TFolderSupport : public TBizFolderSupport {
 public:
  // Ties the two path tests together: an account path is where the folder hangs, and a folder path
  // is the folder itself.
  TFolderSupport()
      : TBizFolderSupport(ResType_AssistantFolder, &TResPathUtils::IsAccountPath,
                          &TResPathUtils::IsAssistantFolderPath, kTextAssistantFolderTitle) {}
};

// The six fixed groups of an assistant folder, in one page.
class TGroupSupport : public TBizElementSupport<TAssistantManager> {
 public:
  explicit TGroupSupport(TAssistantManager* aOwner)
      : TBizElementSupport(aOwner, ResType_AssistantGroup, TAssistantManager::kPageSize) {}

  bool IsListPath(const IResPath& aPath) override {
    return TResPathUtils::IsAssistantFolderPath(aPath);
  }
  bool IsElementPath(const IResPath& aPath) override {
    return TResPathUtils::IsAssistantGroupPath(aPath);
  }
  // The list mode, start id and page numbers are left unnamed because the groups always come
  // complete; Listed fills in the paging results.
  int ListElements(const IResPath& aPath, vostra::TArcObject*, TListMode, const vostra::IResId&,
                   int, int, bool& aHasMore, int& aCurrPage, int& aTotalPage, IListResId& aIds,
                   PtrError aError) override {
    return Listed(FOwner->ListAssistantGroups(aPath, aError), aHasMore, aCurrPage, aTotalPage,
                  aIds);
  }
  Ref<vostra::IArcObject> GetElement(const IResPath& aPath) override {
    return FOwner->GetAssistantGroup(aPath);
  }
};

// The messages of a group, all in one page.
class TElementSupport : public TBizElementSupport<TAssistantManager> {
 public:
  explicit TElementSupport(TAssistantManager* aOwner)
      : TBizElementSupport(aOwner, ResType_AssistantMessage, TAssistantManager::kPageSize) {}

  bool IsListPath(const IResPath& aPath) override {
    return TResPathUtils::IsAssistantGroupPath(aPath);
  }
  bool IsElementPath(const IResPath& aPath) override {
    return TResPathUtils::IsAssistantMessagePath(aPath);
  }
  // Paging arguments are ignored here as well, since one call brings the group's whole list. A
  // failed listing reaches Listed as null.
  int ListElements(const IResPath& aPath, vostra::TArcObject*, TListMode, const vostra::IResId&,
                   int, int, bool& aHasMore, int& aCurrPage, int& aTotalPage, IListResId& aIds,
                   PtrError aError) override {
    return Listed(FOwner->ListAssistantMessages(aPath, aError), aHasMore, aCurrPage, aTotalPage,
                  aIds);
  }
  Ref<vostra::IArcObject> GetElement(const IResPath& aPath) override {
    return FOwner->GetAssistantMessage(aPath);
  }
};

}  // namespace assistant

// The ids pair with kTextAssistantGroupNames by position: index 2 is id "3" with the third name.
// The assertion checks the names against the literal 6, not against ids, so a change in the number
// of groups must touch all three places.
const std::vector<std::string>& TAssistantManager::AssistantGroupIds() {
  static const std::vector<std::string> ids = {"1", "2", "3", "4", "5", "6"};
  static_assert(std::size(kTextAssistantGroupNames) == 6, "one name per fixed group");
  return ids;
}

void TAssistantManager::CreateCaches() {
  // Messages get a cache with a set size, unlike the few fixed groups. Code must therefore expect
  // GetAssistantMessage to give null for a message that was listed earlier.
  FAssistantMessageCache =
      vostra::MakeRef<vostra::TCacheInMemory<IAssistantMessage>>(kAssistantMessageCacheSize);
  FAssistantGroupCache = vostra::MakeRef<vostra::TCacheInMemory<IAssistantGroup>>();
}

void TAssistantManager::CreateOpertions() {
  FServerOpertion = vostra::MakeRef<assistant::inner::TServerOpertion>();
}

// The group and message supports are given this manager as a plain pointer, so they must not be
// used after it is gone.
std::vector<Ref<vostra::IManagerSupportType>> TAssistantManager::CreateSupports() {
  return {
      vostra::MakeRef<assistant::TFolderSupport>(),
      vostra::MakeRef<assistant::TGroupSupport>(this),
      vostra::MakeRef<assistant::TElementSupport>(this),
  };
}

// After this the methods that use the server operation or a cache must not be called, as they do
// not test these members for null.
void TAssistantManager::ReleaseOpertionsAndCaches() {
  FServerOpertion = nullptr;
  FAssistantMessageCache = nullptr;
  FAssistantGroupCache = nullptr;
}

IResPath TAssistantManager::AssistantFolderPath(const IResPath& aAccountPath) const {
  if (!TResPathUtils::IsAccountPath(aAccountPath)) return nullptr;
  return FolderPathAt(0, aAccountPath);
}

// Gives null for a path of another shape and for a group the cache does not hold; nothing is
// fetched. The key is just the last id, so group "3" of two accounts shares one entry, which works
// because the names are fixed.
Ref<IAssistantGroup> TAssistantManager::GetAssistantGroup(const IResPath& aPath) {
  if (!TResPathUtils::IsAssistantGroupPath(aPath)) return nullptr;
  auto cached = FAssistantGroupCache->OCache()->Get(aPath->Last()->Id());
  return cached ? cached->OAssistantGroup()->Copy() : nullptr;
}

Ref<IAssistantMessage> TAssistantManager::GetAssistantMessage(const IResPath& aPath) {
  if (!TResPathUtils::IsAssistantMessagePath(aPath)) return nullptr;
  auto cached = FAssistantMessageCache->OCache()->Get(aPath->Last()->Id());
  // The caller gets a copy, so changing it does not alter the cached message.
  return cached ? cached->OAssistantMessage()->Copy() : nullptr;
}

Ref<IAccountProductStateInfo> TAssistantManager::GetAccountProductStateInfo(
    const IResPath& aAccountPath, PtrError aError) {
  return FServerOpertion->OServerOpertion()->GetAccountProductStateInfo(aAccountPath, aError);
}

Ref<ICustomsCodeConfig> TAssistantManager::GetCustomsCodeConfig(const IResPath& aAccountPath,
                                                                PtrError aError) {
  return FServerOpertion->OServerOpertion()->GetCustomsCodeConfig(aAccountPath, aError);
}

TAssistantManager::TCustomsCodeInfoList TAssistantManager::GetCustomsCodeInfos(
    const std::string& aHs, const std::string& aYear, bool aIE, int aCurrPage, int aPageSize,
    PtrError aError) {
  return FServerOpertion->OServerOpertion()->GetCustomsCodeInfos(aHs, aYear, aIE, aCurrPage,
                                                                 aPageSize, aError);
}

TAssistantManager::TCustomsProductClassInfoList TAssistantManager::GetCustomsProductClassInfos(
    const IResPath& aPath, const std::string& aKey, int aCurrPage, int aPageSize, PtrError aError) {
  return FServerOpertion->OServerOpertion()->GetCustomsProductClassInfos(aPath, aKey, aCurrPage,
                                                                         aPageSize, aError);
}

// Builds the groups from fixed texts without asking the server; a path that is not an assistant
// folder is reported as ecParamError with a null list.
IListResId TAssistantManager::ListAssistantGroups(const IResPath& aFolderPath, PtrError aError) {
  if (!TResPathUtils::IsAssistantFolderPath(aFolderPath))
    return vostra::TError::SetErrorResult<IListResId>(nullptr, aError,
                                                      vostra::TError::Make(vostra::ecParamError));
  TListedElements<IAssistantGroup> listed(ResType_AssistantGroup);
  const auto& ids = AssistantGroupIds();
  for (std::size_t i = 0; i < ids.size(); ++i) {
    auto group = vostra::MakeRef<TAssistantGroup>();
    group->Name = kTextAssistantGroupNames[i];
    listed.Add(ids[i], group);
  }
  return listed.Commit(*FAssistantGroupCache);
}

// The path is not tested here but goes to the server operation as it is, together with aError.
IListResId TAssistantManager::ListAssistantMessages(const IResPath& aGroupPath, PtrError aError) {
  TListedElements<IAssistantMessage> listed(ResType_AssistantMessage);
  const bool ok = FServerOpertion->OServerOpertion()->GetAssistantMessages(
      aGroupPath, aError, [&](const std::string& aId, const Ref<IAssistantMessage>& aMessage) {
        // The callback holds listed by reference, so it may run only during this call. The copy
        // keeps the listed message apart from the object the operation passed in.
        listed.Add(aId, aMessage->OAssistantMessage()->Copy());
      });
  // Commit is skipped on failure, so messages gathered before the error do not reach the cache and
  // the caller gets null, not a partial list.
  return ok ? listed.Commit(*FAssistantMessageCache) : nullptr;
}

}  // namespace biz
