#pragma once

#include <cstdint>
#include <string>

#include "framework/core/Ref.h"
#include "framework/rc/RcList.h"
#include "inquiry/server/CloudSendTask.h"

namespace inquiry {

class TRcMailSendReceiveObservable;

// The send job of a reply to an inquiry, on the mail thread: the mail's big
// attachments go to the file-manager server as download links, its raw mail
// is built when needed and uploaded, and the mail service is asked to send
// it. The inquiry's state becomes 1 (sent) or 2 (failed); observers learn
// the outcome through OnSuccess or OnError with a TRcSendCallBack.
class TRcSendMessageToCloudRunable : public TRcCloudSendTask {
  struct TKey {
    explicit TKey() = default;
  };

 public:
  TRcSendMessageToCloudRunable(TKey, int aId, TRcMailSendReceiveObservable* aObservable,
                               std::uint8_t aSendMode, TRcResPath* aResPath);

  // aSendMode 1 sends the inquiry of aResPath (any other mode fails the job
  // when it runs). A nil path or observable raises. The mail service's
  // address is taken now.
  static vostra::Ref<TRcSendMessageToCloudRunable> Create(int aId,
                                                          TRcMailSendReceiveObservable* aObservable,
                                                          std::uint8_t aSendMode,
                                                          TRcResPath* aResPath);
  static TRcSendMessageToCloudRunable* CreateAndAutoRelease(
      int aId, TRcMailSendReceiveObservable* aObservable, std::uint8_t aSendMode,
      TRcResPath* aResPath);

  void Run() override;

  std::uint8_t SendMode() const { return FSendMode; }
  const std::string& CloudServerUrl() const { return ServiceUrl(); }

  // Registers the runnable for the scheduler's inquiry send jobs, and takes
  // the registration back.
  static void RegisterRunable();
  static void UnRegisterRunable();

 protected:
  ~TRcSendMessageToCloudRunable() override = default;

 private:
  // False when the job was cancelled before the service's reply was judged.
  bool SendOneInquiry(TRcResPath* aInquiryResPath);

  std::uint8_t FSendMode;
  vostra::Ref<vostra::TRcList<TRcResPath>> FInquiryResPathList;
};

}  // namespace inquiry
