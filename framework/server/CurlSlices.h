#pragma once

#include <curl/curl.h>

#include <chrono>
#include <functional>

namespace vostra {

// libcurl's one-time global set-up; every user of libcurl calls it before its
// first handle.
void CurlGlobalInit();

// How often a running transfer looks at its cancel flag and its watchdog.
inline constexpr std::chrono::milliseconds kCurlSlice{50};

// Why the slice loop stopped a transfer itself.
enum class TCurlSliceStop { None, Cancelled, IdleTimeOut };

struct TCurlSliceResult {
  TCurlSliceStop Stop = TCurlSliceStop::None;
  // libcurl's result when the transfer ended on its own (Stop is None).
  CURLcode Code = CURLE_OK;
};

// Runs one easy handle to its end on the calling thread through aMulti (which
// keeps the connections it opens), in slices of at most kCurlSlice, so that a
// silent peer never keeps a cancel waiting. After each slice the check says
// whether to stop the transfer, and may shorten the next wait (it gets
// kCurlSlice). A stopped transfer is removed at once: its connection is closed
// without a goodbye to the peer. The handle leaves aMulti when the call ends.
using TCurlSliceCheck = std::function<TCurlSliceStop(std::chrono::milliseconds& aWait)>;
TCurlSliceResult PerformInSlices(CURLM* aMulti, CURL* aEasy, const TCurlSliceCheck& aCheck);

}  // namespace vostra
