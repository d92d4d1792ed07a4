/*
 * Turns one page of ids into full item paths when it is built, then acts as a cursor over them.
 * Both constructors end in the one taking a span, which does the checks; Move sets the index that
 * Current reads.
 */
#include "framework/manager/support/ArrayResVisitor.h"

#include <cstdint>

#include "framework/core/Exception.h"

namespace vostra {

// Pages count from 0: page 1 of 3 gives 2 < 3, so more follows, and page 2 gives 3 < 3, so none
// does.
TArrayResVisitor::TArrayResVisitor(const IResPath& aPath, const Ref<IResType>& aType,
                                   const Ref<IListOption>& aOption, bool aHasMore, int aCurrPage,
                                   int aTotalPage, std::span<const IResId> aIds)
    : FPath(aPath),
      FType(aType),
      FOption(aOption),
      FHasMore(aHasMore),
      FCurrPage(aCurrPage),
      FTotalPage(aTotalPage) {
  if (!FPath || !FType) throw Exception(kTextVisitorParamError);
  // Page numbers may come from a server: compare without overflowing.
  if (FCurrPage != -1 && FTotalPage != -1)
    FHasMore = static_cast<std::int64_t>(FCurrPage) + 1 < FTotalPage;
  FPathArray.reserve(aIds.size());
  for (const auto& id : aIds) {
    // One id of another type fails the whole page.
    if (!TResId::Match(id, FType)) throw Exception(kTextVisitorParamError);
    FPathArray.push_back(FPath->Append(id));
  }
}

TArrayResVisitor::TArrayResVisitor(const IResPath& aPath, const Ref<IResType>& aType,
                                   const Ref<IListOption>& aOption, bool aHasMore, int aCurrPage,
                                   int aTotalPage, const IListResId& aIds)
    : TArrayResVisitor(aPath, aType, aOption, aHasMore, aCurrPage, aTotalPage,
                       aIds ? std::span<const IResId>(aIds->Obj()) : std::span<const IResId>()) {}

IResPath TArrayResVisitor::Current() {
  // The index starts at 0, so without items this test is what gives nil.
  if (FIndex < 0 || FIndex >= Count()) return nullptr;
  return FPathArray[static_cast<std::size_t>(FIndex)];
}

bool TArrayResVisitor::Move(int aPos) {
  // A refused move keeps the old position.
  if (aPos < 0 || aPos >= Count()) return false;
  FIndex = aPos;
  return true;
}

}  // namespace vostra
