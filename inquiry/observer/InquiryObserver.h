#pragma once

#include "framework/arc/ArcObject.h"

namespace inquiry {

class TRcResPath;

// Changes of inquiries, called on whichever thread changed the data.
class IInquiryObserver : public virtual vostra::IArcObject {
 public:
  // An inquiry's content changed.
  virtual void OnContentChanged(TRcResPath* aResPath) = 0;
  // Its read flag changed.
  virtual void OnReadedFlagChanged(TRcResPath* aResPath) = 0;
  // The set of inquiries under the path changed (added or deleted).
  virtual void OnChanged(TRcResPath* aResPath) = 0;
  // The list of unread, newly received inquiries changed.
  virtual void OnNotReadedNewReceiveInquiryListChanged() = 0;
};

}  // namespace inquiry
