#pragma once

#include <functional>

#include "inquiry/observer/BatchedObservable.h"
#include "inquiry/observer/InquiryObserver.h"

namespace inquiry {

// The inquiry manager's observers, with batching. Besides the path events
// it carries the event that the list of new unread received inquiries
// changed; a batch holds it once and delivers it last.
class TRcInquiryObservable : public TRcBatchedObservable<IInquiryObserver> {
 public:
  void NotifyNotReadedNewReceiveInquiryListChanged();

 protected:
  ~TRcInquiryObservable() override = default;
  std::function<void()> TakeHeldEvents() override;

 private:
  void DeliverNotReadedNewReceiveInquiryListChanged();

  bool FNotReadedListChangedPending = false;
};

}  // namespace inquiry
