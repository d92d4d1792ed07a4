/*
 * Drives one libcurl transfer through a multi handle, alternating work, a stop check and a bounded
 * wait until it ends or is stopped.
 */
#include "framework/server/CurlSlices.h"

#include <mutex>

namespace vostra {

void CurlGlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

TCurlSliceResult PerformInSlices(CURLM* aMulti, CURL* aEasy, const TCurlSliceCheck& aCheck) {
  TCurlSliceResult result;
  if (!aMulti || curl_multi_add_handle(aMulti, aEasy) != CURLM_OK) {
    result.Code = CURLE_FAILED_INIT;
    return result;
  }
  for (;;) {
    int running = 0;
    if (curl_multi_perform(aMulti, &running) != CURLM_OK) {
      result.Code = CURLE_FAILED_INIT;
      break;
    }
    if (!running) {
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(aMulti, &left))
        if (msg->msg == CURLMSG_DONE) result.Code = msg->data.result;
      break;
    }
    std::chrono::milliseconds wait = kCurlSlice;
    // Asked only while the transfer still runs, so one that has just finished keeps its own
    // result.
    result.Stop = aCheck(wait);
    if (result.Stop != TCurlSliceStop::None) break;
    // curl_multi_poll rejects a negative time-out without waiting, which would turn this loop into
    // a busy one.
    if (wait.count() < 0) wait = std::chrono::milliseconds(0);
    curl_multi_poll(aMulti, nullptr, 0, static_cast<int>(wait.count()), nullptr);
  }
  // Every exit from the loop passes here, so aEasy can be added again later.
  curl_multi_remove_handle(aMulti, aEasy);
  return result;
}

}  // namespace vostra
