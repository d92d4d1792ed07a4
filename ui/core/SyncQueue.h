#pragma once

#include <cstddef>
#include <mutex>
#include <utility>
#include <vector>

namespace ui {

// Events of other threads waiting for the main thread, in arrival order.
// Any thread appends; the main thread drains. A drain takes every item
// queued so far out under the lock and handles them outside it, so an
// appending thread never waits for a handler, and what arrives during a
// drain (from a handler or another thread) waits for the next drain.
template <class TItem>
class TSyncQueue {
 public:
  void Push(TItem aItem) {
    std::lock_guard lock(FLock);
    FItems.push_back(std::move(aItem));
  }

  // Runs aHandler on every item queued so far, in order; the number handled.
  template <class THandler>
  std::size_t Drain(THandler&& aHandler) {
    std::vector<TItem> items;
    {
      std::lock_guard lock(FLock);
      items.swap(FItems);
    }
    for (TItem& item : items) aHandler(item);
    return items.size();
  }

  std::size_t Size() const {
    std::lock_guard lock(FLock);
    return FItems.size();
  }

 private:
  mutable std::recursive_mutex FLock;
  std::vector<TItem> FItems;
};

}  // namespace ui
