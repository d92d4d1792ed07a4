/*
 * Looks up the factory of a resource type and forwards the request to it, turning an empty slot
 * into nil. The callback form is built on the first List and walks the visitor it gets. No factory
 * is cached, so each call asks the registry again.
 */
#include "inquiry/listing/ResourceManager.h"

#include "inquiry/listing/ResVisitorFactoryBase.h"

namespace inquiry {

vostra::Ref<IResVisitor> TResourceManager::List(const TRcResPath* aPath, TResType aType,
                                                IListOpertion* aOpertion) const {
  TResVisitorFactoryClass factory = TResVisitorFactoryBase::FactoryOf(aType);
  return factory ? factory->CreateVisitor(aPath, aOpertion) : nullptr;
}

vostra::Ref<IResVisitor> TResourceManager::List(TResType aType,
                                                const vostra::TRcList<TRcResId>* aResIdList) const {
  TResVisitorFactoryClass factory = TResVisitorFactoryBase::FactoryOf(aType);
  return factory ? factory->CreateVisitor(aResIdList) : nullptr;
}

void TResourceManager::List(const TRcResPath* aPath, TResType aType, IListOpertion* aOpertion,
                            const TListProc& aProc) const {
  if (!aProc) return;
  const vostra::Ref<IResVisitor> visitor = List(aPath, aType, aOpertion);
  if (!visitor) return;
  // The count is read once, before the walk, and an index that MoveTo refuses is skipped. The
  // pointer passed to aProc comes from a temporary reference that ends with the call, so aProc
  // must take its own reference to keep the id.
  for (int i = 0, count = visitor->Count(); i < count; ++i)
    if (visitor->MoveTo(i)) aProc(visitor->Current().get());
}

vostra::Ref<TRcResPath> TResourceManager::GetOne(const TRcResPath* aPath, TResType aType) const {
  TResVisitorFactoryClass factory = TResVisitorFactoryBase::FactoryOf(aType);
  return factory ? factory->GetSingleton(aPath) : nullptr;
}

}  // namespace inquiry
