/*
 * Sends the unread-list event at once, or, while a batch holds events, folds repeated ones into a
 * flag that later yields a single delivery.
 */
#include "inquiry/inquiry/InquiryObservable.h"

#include <utility>

namespace inquiry {

void TRcInquiryObservable::NotifyNotReadedNewReceiveInquiryListChanged() {
  TLocked locked(*this);
  if (Holding())
    FNotReadedListChangedPending = true;
  else
    DeliverNotReadedNewReceiveInquiryListChanged();
}

std::function<void()> TRcInquiryObservable::TakeHeldEvents() {
  // Reading the flag also clears it, so one held change is handed over once.
  if (!std::exchange(FNotReadedListChangedPending, false)) return {};
  return [this] { DeliverNotReadedNewReceiveInquiryListChanged(); };
}

void TRcInquiryObservable::DeliverNotReadedNewReceiveInquiryListChanged() {
  Notify([](IInquiryObserver& aObserver) { aObserver.OnNotReadedNewReceiveInquiryListChanged(); });
}

}  // namespace inquiry
