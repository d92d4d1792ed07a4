#pragma once

#include <functional>

#include "framework/core/Ref.h"
#include "framework/rc/RcList.h"
#include "inquiry/listing/ListOpertion.h"
#include "inquiry/listing/ResVisitor.h"
#include "inquiry/res/ResId.h"
#include "inquiry/res/ResPath.h"
#include "inquiry/singleton/Singleton.h"

namespace inquiry {

// The mail side's one way to list the children of a path: it hands the
// request to the visitor factory registered for the resource type asked for.
// Not the framework's resource manager. It keeps no state, so any thread may
// list; each visitor belongs to its caller.
class TResourceManager : public TSingleton {
  INQUIRY_SINGLETON(TResourceManager, ResourceManager)

 public:
  using TListProc = std::function<void(TRcResId* aResId)>;

  TResourceManager() = default;

  // The registered factory's visitor of aPath; nil when no factory is
  // registered for aType or the factory lists nothing there.
  vostra::Ref<IResVisitor> List(const TRcResPath* aPath, TResType aType,
                                IListOpertion* aOpertion) const;
  // A visitor over given ids; nil when no factory is registered for aType.
  vostra::Ref<IResVisitor> List(TResType aType, const vostra::TRcList<TRcResId>* aResIdList) const;
  // Calls aProc with every id the first form lists, in order; nothing for a
  // nil aProc or nothing listed.
  void List(const TRcResPath* aPath, TResType aType, IListOpertion* aOpertion,
            const TListProc& aProc) const;
  // The one resource of aType below aPath; nil when there is none or no
  // factory is registered for aType.
  vostra::Ref<TRcResPath> GetOne(const TRcResPath* aPath, TResType aType) const;
};

INQUIRY_SINGLETON_FUNCTION(TResourceManager, ResourceManager)

}  // namespace inquiry
