/*
 * Keeps a bounded history of requests that one thread can fill while others read it or wait on it.
 * One lock guards the deque and the running total of file bytes, which must change together.
 * Readers get copies, so later evictions don't touch what they hold.
 */
#include "tools/standin/RequestRecord.h"

#include <algorithm>

namespace standin {

namespace {

std::size_t FileBytesOf(const TRecordedRequest& aRequest) {
  std::size_t bytes = 0;
  for (const TRequestFile& file : aRequest.Files) bytes += file.Content.size();
  return bytes;
}

}  // namespace

void TRequestRecord::Add(TRecordedRequest aRequest) {
  {
    std::lock_guard lock(FLock);
    FFileBytes += FileBytesOf(aRequest);
    FRequests.push_back(std::move(aRequest));
    // With 2000 requests held, the next one pushes out the oldest. The size check keeps the newest
    // even when its files alone exceed the byte limit, and keeps front() valid.
    while (FRequests.size() > 1 &&
           (FRequests.size() > kMaxRequests || FFileBytes > kMaxFileBytes)) {
      FFileBytes -= FileBytesOf(FRequests.front());
      FRequests.pop_front();
    }
  }
  // Wakes all waiters, since each may wait for a different route and count.
  FAdded.notify_all();
}

std::vector<TRecordedRequest> TRequestRecord::Requests() const {
  std::lock_guard lock(FLock);
  return {FRequests.begin(), FRequests.end()};
}

std::vector<TRecordedRequest> TRequestRecord::RequestsOf(std::string_view aRoute) const {
  std::lock_guard lock(FLock);
  std::vector<TRecordedRequest> out;
  std::copy_if(FRequests.begin(), FRequests.end(), std::back_inserter(out),
               [&](const TRecordedRequest& r) { return r.Route == aRoute; });
  return out;
}

void TRequestRecord::Clear() {
  std::lock_guard lock(FLock);
  FRequests.clear();
  FFileBytes = 0;
}

bool TRequestRecord::WaitFor(std::string_view aRoute, std::size_t aCount,
                             std::chrono::milliseconds aTimeOut) {
  std::unique_lock lock(FLock);
  // Counts only what is still held: requests evicted or cleared no longer help to reach aCount.
  // The predicate runs with the lock held.
  return FAdded.wait_for(lock, aTimeOut, [&] { return CountOf(aRoute) >= aCount; });
}

// The caller must hold FLock; taking it here would deadlock WaitFor, as the mutex is not
// recursive.
std::size_t TRequestRecord::CountOf(std::string_view aRoute) const {
  return static_cast<std::size_t>(
      std::count_if(FRequests.begin(), FRequests.end(),
                    [&](const TRecordedRequest& r) { return r.Route == aRoute; }));
}

}  // namespace standin
