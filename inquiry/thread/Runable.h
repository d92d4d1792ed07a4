#pragma once

#include "framework/rc/RcObject.h"

namespace inquiry {

// What the mail thread runs. Runnables are retain-counted objects, so a
// Ref<IRunable> counts the object like Retain/Release.
class IRunable : public virtual vostra::IRcInterface {
 public:
  virtual void Run() = 0;
};

// Makes a running Run stop as soon as it can; called from any thread.
class IRunableCancel : public virtual vostra::IRcInterface {
 public:
  virtual void Cancel() = 0;
};

}  // namespace inquiry
