#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "framework/server/FormEncoder.h"
#include "tools/standin/Request.h"

namespace standin {

// One request as the stand-in received and answered it.
struct TRecordedRequest {
  // The route's name as FailNext takes it; empty when no route has the path.
  std::string Route;
  std::string Method;
  std::string Path;
  vostra::TFormFields Query;
  // The fields of a form body, or the plain parts of a multipart one, in order.
  vostra::TFormFields Fields;
  std::vector<TRequestFile> Files;
  // The status answered; 0 when the reply was dropped.
  int Status = 0;
};

// What tests read back of the requests: the last ones, in the order they were
// answered. They hold tokens and passwords, so the record lives in memory
// only and is never logged or saved.
class TRequestRecord {
 public:
  static constexpr std::size_t kMaxRequests = 2000;
  // Beyond this many bytes of file parts the oldest requests go first (the
  // newest stays, whatever its size).
  static constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;

  void Add(TRecordedRequest aRequest);
  std::vector<TRecordedRequest> Requests() const;
  std::vector<TRecordedRequest> RequestsOf(std::string_view aRoute) const;
  void Clear();
  // Waits until at least aCount requests of the route are in the record;
  // false when aTimeOut passed first.
  bool WaitFor(std::string_view aRoute, std::size_t aCount, std::chrono::milliseconds aTimeOut);

 private:
  std::size_t CountOf(std::string_view aRoute) const;

  mutable std::mutex FLock;
  std::condition_variable FAdded;
  std::deque<TRecordedRequest> FRequests;
  std::size_t FFileBytes = 0;
};

}  // namespace standin
