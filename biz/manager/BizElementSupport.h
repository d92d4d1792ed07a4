#pragma once

#include "framework/manager/support/ElementManagerSupportBase.h"

namespace biz {

// The support of a business manager's elements of one type: it keeps a
// plain back reference to its manager (the manager outlives its supports'
// registration) and asks it for the ids of a page. A manager's element
// supports derive from it and override IsListPath, IsElementPath,
// ListElements and GetElement; none lists newer elements.
template <class TOwner>
class TBizElementSupport : public vostra::TElementManagerSupportBase {
 public:
  // ListElements results besides kListOk: the manager gave no list.
  static constexpr int kListNoList = 2;

  TBizElementSupport(TOwner* aOwner, const vostra::Ref<vostra::IResType>& aType, int aCount,
                     bool aSupportPage = false, bool aSupportMore = false)
      : TElementManagerSupportBase(aType, false, aSupportMore, aSupportPage, aCount),
        FOwner(aOwner) {}

 protected:
  ~TBizElementSupport() override = default;

  // The answer of ListElements for a manager without server paging: the
  // ids on page 0 of 0 with nothing more, or kListNoList for no list.
  static int Listed(const vostra::IListResId& aList, bool& aHasMore, int& aCurrPage,
                    int& aTotalPage, vostra::IListResId& aIds) {
    aHasMore = false;
    aCurrPage = 0;
    aTotalPage = 0;
    if (!aList) return kListNoList;
    aIds = aList;
    return kListOk;
  }

  TOwner* FOwner;
};

}  // namespace biz
