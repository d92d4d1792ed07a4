/*
 * Lists, reads, saves, moves and deletes an account's contacts and their groups, with the server
 * as the source and two memory caches for reading. A listing copies the items of the reply into a
 * cache and returns only their ids. Single reads look in the caches alone, so an item must have
 * been listed or saved before it can be read. Changes go to the server first and touch a cache
 * only once it has accepted them. Three supports connect the folder, group and contact levels to
 * path-based listing.
 */
#include "biz/customer/CustomerManager.h"

#include "biz/Texts.h"
#include "biz/customer/ListCustomerOption.h"
#include "biz/manager/BizElementSupport.h"
#include "biz/manager/BizFolderSupport.h"
#include "biz/manager/ListedElements.h"
#include "biz/typ/ResType.h"
#include "biz/utils/ResPathUtils.h"

namespace biz {

using vostra::IListResId;
using vostra::IListResPath;
using vostra::IResPath;
using vostra::PtrError;
using vostra::Ref;

namespace customer {

// The folder level. The base takes two path tests, one for the account above the folder and one
// for the folder itself.
class TFolderSupport : public TBizFolderSupport {
 public:
  TFolderSupport()
      : TBizFolderSupport(ResType_CustomerFolder, &TResPathUtils::IsAccountPath,
                          &TResPathUtils::IsCustomerFolderPath, kTextCustomerFolderTitle) {}
};

// The groups of a customer folder, all in one page.
class TGroupSupport : public TBizElementSupport<TCustomerManager> {
 public:
  explicit TGroupSupport(TCustomerManager* aOwner)
      : TBizElementSupport(aOwner, ResType_CustomerGroup, TCustomerManager::kPageSize) {}

  bool IsListPath(const IResPath& aPath) override {
    return TResPathUtils::IsCustomerFolderPath(aPath);
  }
  bool IsElementPath(const IResPath& aPath) override {
    return TResPathUtils::IsCustomerGroupPath(aPath);
  }
  // The option, mode, anchor and page arguments have no effect, since the owner fetches all groups
  // in one call.
  int ListElements(const IResPath& aPath, vostra::TArcObject*, TListMode, const vostra::IResId&,
                   int, int, bool& aHasMore, int& aCurrPage, int& aTotalPage, IListResId& aIds,
                   PtrError aError) override {
    return Listed(FOwner->ListCustomerGroups(aPath, aError), aHasMore, aCurrPage, aTotalPage, aIds);
  }
  // Answers from the cache, so a group not yet listed or saved comes back as nil without a server
  // call.
  Ref<vostra::IArcObject> GetElement(const IResPath& aPath) override {
    return FOwner->GetCustomerGroup(aPath);
  }
};

// The customers of a group, all in one page; a customer list option
// narrows them by its search text.
class TElementSupport : public TBizElementSupport<TCustomerManager> {
 public:
  explicit TElementSupport(TCustomerManager* aOwner)
      : TBizElementSupport(aOwner, ResType_Customer, TCustomerManager::kPageSize) {}

  // A group path is the list here and the element in TGroupSupport, so the same path is served by
  // both supports for different questions.
  bool IsListPath(const IResPath& aPath) override {
    return TResPathUtils::IsCustomerGroupPath(aPath);
  }
  bool IsElementPath(const IResPath& aPath) override {
    return TResPathUtils::IsCustomerPath(aPath);
  }
  int ListElements(const IResPath& aPath, vostra::TArcObject* aOption, TListMode,
                   const vostra::IResId&, int, int, bool& aHasMore, int& aCurrPage, int& aTotalPage,
                   IListResId& aIds, PtrError aError) override {
    std::string search;
    // No option, or one of another type, leaves the search text empty; dynamic_cast also gives
    // null for a null pointer.
    if (auto* option = dynamic_cast<IListCustomerOption*>(aOption)) search = option->SearchText();
    return Listed(FOwner->ListCustomers(aPath, search, aError), aHasMore, aCurrPage, aTotalPage,
                  aIds);
  }
  Ref<vostra::IArcObject> GetElement(const IResPath& aPath) override {
    return FOwner->GetCustomer(aPath);
  }
};

}  // namespace customer

// An empty contact for the caller to fill; making it puts nothing in the cache.
Ref<ICustomer> TCustomerManager::CreateCustomer() { return vostra::MakeRef<TCustomer>(); }

Ref<ICustomerGroup> TCustomerManager::CreateCustomerGroup() {
  return vostra::MakeRef<TCustomerGroup>();
}

// Must run before any listing, reading or saving, which use the caches without a null check. The
// contact cache gets a size of its own, the group cache the default of its class.
void TCustomerManager::CreateCaches() {
  FCustomerCache = vostra::MakeRef<vostra::TCacheInMemory<ICustomer>>(kCustomerCacheSize);
  FCustomerGroupCache = vostra::MakeRef<vostra::TCacheInMemory<ICustomerGroup>>();
}

void TCustomerManager::CreateOpertions() {
  FServerOpertion = vostra::MakeRef<customer::inner::TServerOpertion>();
}

// Ordered from the top of the tree down. The folder support comes first, and CustomerFolderPath
// asks for the folder at index 0.
std::vector<Ref<vostra::IManagerSupportType>> TCustomerManager::CreateSupports() {
  return {
      vostra::MakeRef<customer::TFolderSupport>(),
      vostra::MakeRef<customer::TGroupSupport>(this),
      vostra::MakeRef<customer::TElementSupport>(this),
  };
}

// The other methods use these three references without a check, so no call may follow until they
// have been created again.
void TCustomerManager::ReleaseOpertionsAndCaches() {
  FServerOpertion = nullptr;
  FCustomerCache = nullptr;
  FCustomerGroupCache = nullptr;
}

// The test comes first so that a path of another kind gives nil, not a folder below the wrong
// parent.
IResPath TCustomerManager::CustomerFolderPath(const IResPath& aAccountPath) const {
  if (!TResPathUtils::IsAccountPath(aAccountPath)) return nullptr;
  return FolderPathAt(0, aAccountPath);
}

Ref<ICustomer> TCustomerManager::GetCustomer(const IResPath& aPath) {
  if (!TResPathUtils::IsCustomerPath(aPath)) return nullptr;
  // The last id alone is the key, so a contact reached through two different groups is one cache
  // entry.
  auto cached = FCustomerCache->OCache()->Get(aPath->Last()->Id());
  // A copy goes out, so the caller can edit it freely; the cached contact changes only through a
  // save or a new listing.
  return cached ? cached->OCustomer()->Copy() : nullptr;
}

// Works like GetCustomer on the group cache. The count it returns is as old as the last listing or
// save of that group.
Ref<ICustomerGroup> TCustomerManager::GetCustomerGroup(const IResPath& aPath) {
  if (!TResPathUtils::IsCustomerGroupPath(aPath)) return nullptr;
  auto cached = FCustomerGroupCache->OCache()->Get(aPath->Last()->Id());
  return cached ? cached->OCustomerGroup()->Copy() : nullptr;
}

bool TCustomerManager::SaveCustomer(const IResPath& aPath, const Ref<ICustomer>& aCustomer,
                                    PtrError aError) {
  if (!FServerOpertion->OServerOpertion()->SaveCustomer(aPath, aCustomer, aError)) return false;
  // Only a contact path has a contact id to cache under. After a save with another path, the
  // contact becomes readable through the next listing. The cache takes a copy, so later edits to
  // aCustomer stay out of it.
  if (TResPathUtils::IsCustomerPath(aPath))
    FCustomerCache->OCache()->Put(aPath->Last()->Id(), aCustomer->OCustomer()->Copy());
  return true;
}

bool TCustomerManager::SaveCustomerGroup(const IResPath& aPath, const Ref<ICustomerGroup>& aGroup,
                                         PtrError aError) {
  if (!FServerOpertion->OServerOpertion()->SaveCustomerGroup(aPath, aGroup, aError)) return false;
  // The same rule as for contacts: without a group id in the path nothing is cached. The count is
  // stored as the caller gave it.
  if (TResPathUtils::IsCustomerGroupPath(aPath))
    FCustomerGroupCache->OCache()->Put(aPath->Last()->Id(), aGroup->OCustomerGroup()->Copy());
  return true;
}

bool TCustomerManager::DeleteCustomer(const IListResPath& aPaths, PtrError aError) {
  // A refusal returns before the loop, so contacts that still exist on the server stay readable.
  if (!FServerOpertion->OServerOpertion()->DeleteCustomer(aPaths, aError)) return false;
  if (aPaths)
    for (const IResPath& path : aPaths->Obj()) FCustomerCache->OCache()->Remove(path->Last()->Id());
  return true;
}

bool TCustomerManager::DeleteCustomerGroups(const IListResPath& aPaths, PtrError aError) {
  // Only group entries are removed after this; the contact cache is not touched.
  if (!FServerOpertion->OServerOpertion()->DeleteCustomerGroups(aPaths, aError)) return false;
  if (aPaths)
    for (const IResPath& path : aPaths->Obj())
      FCustomerGroupCache->OCache()->Remove(path->Last()->Id());
  return true;
}

bool TCustomerManager::MoveCustomerToGroup(const IListResPath& aPaths, const IResPath& aGroupPath,
                                           PtrError aError) {
  // The contact cache can stay as it is: an entry is keyed by the contact's id and holds no group.
  // Changed group counts arrive with the next group listing.
  return FServerOpertion->OServerOpertion()->MoveCustomerToGroup(aPaths, aGroupPath, aError);
}

IListResId TCustomerManager::ListCustomerGroups(const IResPath& aFolderPath, PtrError aError) {
  TListedElements<ICustomerGroup> listed(ResType_CustomerGroup);
  const bool ok = FServerOpertion->OServerOpertion()->GetCustomerGroups(
      aFolderPath, aError, [&](const std::string& aId, const Ref<ICustomerGroup>& aGroup) {
        // The copy keeps each collected group apart from the entity that the callback was given.
        listed.Add(aId, aGroup->OCustomerGroup()->Copy());
      });
  // Commit runs only after the call has succeeded, so a failure partway leaves the cache as it was
  // and returns nil.
  return ok ? listed.Commit(*FCustomerGroupCache) : nullptr;
}

// The search text goes to the server operation with the group, and nothing is filtered here.
// Contacts found by a search are cached by id just like those of a full listing, so GetCustomer
// can read them afterwards.
IListResId TCustomerManager::ListCustomers(const IResPath& aGroupPath, const std::string& aSearch,
                                           PtrError aError) {
  TListedElements<ICustomer> listed(ResType_Customer);
  const bool ok = FServerOpertion->OServerOpertion()->GetCustomers(
      aGroupPath, aSearch, aError, [&](const std::string& aId, const Ref<ICustomer>& aCustomer) {
        listed.Add(aId, aCustomer->OCustomer()->Copy());
      });
  return ok ? listed.Commit(*FCustomerCache) : nullptr;
}

}  // namespace biz
