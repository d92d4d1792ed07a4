/*
 * Keeps one process-wide table behind a mutex and hands out copies. A scope saves the whole table
 * when it starts and restores it when it ends, which undoes its Set calls together.
 */
#include "ui/core/Timings.h"

#include <mutex>

namespace ui {

namespace {

std::mutex gLock;
TTimings gTimings;

}  // namespace

TTimings TTimings::Current() {
  std::lock_guard lock(gLock);
  return gTimings;
}

TTimings TTimings::Exchange(const TTimings& aTimings) {
  std::lock_guard lock(gLock);
  TTimings previous = gTimings;
  gTimings = aTimings;
  return previous;
}

TTimingsScope::TTimingsScope() : FPrevious(TTimings::Current()) {}

// Delegates first, so FPrevious is saved before Set changes it.
TTimingsScope::TTimingsScope(TEntry aEntry, TTimings::TDuration aValue) : TTimingsScope() {
  Set(aEntry, aValue);
}

TTimingsScope::~TTimingsScope() { TTimings::Exchange(FPrevious); }

TTimingsScope& TTimingsScope::Set(TEntry aEntry, TTimings::TDuration aValue) {
  std::lock_guard lock(gLock);
  gTimings.*aEntry = aValue;
  return *this;
}

}  // namespace ui
