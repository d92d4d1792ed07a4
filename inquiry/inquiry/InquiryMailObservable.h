#pragma once

#include "inquiry/observer/BatchedObservable.h"
#include "inquiry/observer/InquiryMailObserver.h"

namespace inquiry {

// The inquiry-mail manager's observers, batched as the inquiry observers
// are; cloud mails have no list of new unread ones, so there is no event
// besides the path events.
class TRcInquiryMailObservable : public TRcBatchedObservable<IInquiryMailObserver> {
 protected:
  ~TRcInquiryMailObservable() override = default;
};

}  // namespace inquiry
