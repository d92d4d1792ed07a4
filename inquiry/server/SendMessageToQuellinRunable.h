#pragma once

#include <string>

#include "framework/core/Ref.h"
#include "framework/rc/RcList.h"
#include "inquiry/server/CloudSendTask.h"

namespace inquiry {

// Cloud mails to the mail service, on the mail thread: each mail's big
// attachments go to the file-manager server, its raw mail is built and
// uploaded, and the service is asked to send it. The mail's state becomes
// cmsrsSendOk or cmsrsSendError.
class TRcSendMessageToQuellinRunable : public TRcCloudSendTask {
 protected:
  struct TKey {
    explicit TKey() = default;
  };

 public:
  // The mails of the account's sending folder (aResPath a mail account).
  static constexpr int kSendModeSendingFolder = 1;
  // The one mail of aResPath, sent even without a recipient.
  static constexpr int kSendModeOneMail = 3;

  TRcSendMessageToQuellinRunable(TKey, int aId, TRcMailSendReceiveObservable* aObservable,
                                 int aSendMode, TRcResPath* aResPath);

  // A nil path or observable raises (kTextPathNil, kTextObservableNil), and
  // so does a send mode other than the two above (kTextSendModeUnsupported):
  // the caller has a fault.
  static vostra::Ref<TRcSendMessageToQuellinRunable> Create(
      int aId, TRcMailSendReceiveObservable* aObservable, int aSendMode, TRcResPath* aResPath);
  static TRcSendMessageToQuellinRunable* CreateAndAutoRelease(
      int aId, TRcMailSendReceiveObservable* aObservable, int aSendMode, TRcResPath* aResPath);

  void Run() override;

  // The entry of the runnable factory for TRunableKind::SendCloudMail.
  static void RegisterRunable();
  static void UnRegisterRunable();

 protected:
  ~TRcSendMessageToQuellinRunable() override;

 private:
  static void CheckSendMode(int aSendMode);
  // False when the job was cancelled before the service's reply was judged.
  bool SendOne(TRcResPath* aMailResPath);

  const int FSendMode;
  vostra::Ref<vostra::TRcList<TRcResPath>> FMailResPathList;
};

}  // namespace inquiry
