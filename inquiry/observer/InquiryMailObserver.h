#pragma once

#include "framework/arc/ArcObject.h"

namespace inquiry {

class TRcResPath;

// Changes of cloud mails, with the meanings of IInquiryObserver.
class IInquiryMailObserver : public virtual vostra::IArcObject {
 public:
  virtual void OnContentChanged(TRcResPath* aResPath) = 0;
  virtual void OnReadedFlagChanged(TRcResPath* aResPath) = 0;
  virtual void OnChanged(TRcResPath* aResPath) = 0;
};

}  // namespace inquiry
