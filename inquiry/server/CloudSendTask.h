#pragma once

#include <functional>
#include <string>

#include "framework/core/Ref.h"
#include "framework/rc/RcList.h"
#include "inquiry/server/CloudRunableTask.h"
#include "inquiry/server/FileUploader.h"

namespace inquiry {

class TMyIdMessage;
struct TSendMailInfo;

// What the two send jobs of the mail service share: the walk over the
// items to send with its notifications, and the upload of an item's raw
// mail followed by the service's send action and the judgement of its
// reply. The jobs differ in their records, their states and their callbacks.
class TRcCloudSendTask : public TRcCloudRunableTask {
 public:
  const std::string& ServiceUrl() const { return FServiceUrl; }

 protected:
  // The mail service's address is taken now, from the configuration.
  TRcCloudSendTask(int aId, TRcResPath* aResPath, TRcMailSendReceiveObservable* aObservable);
  ~TRcCloudSendTask() override;

  void CancelTransfers() override { FUploader.Cancel(); }

  using TMakeCallBack = std::function<vostra::Ref<vostra::TRcObject>(TRcResPath* aPath)>;
  // Sends one item; false when the job was cancelled before the service's
  // reply was judged.
  using TSendOne = std::function<bool(TRcResPath* aPath)>;

  // Sends every item of aPaths in order, telling the observers which one
  // runs; a success comes as OnSuccess with the item's callback, a failure
  // as a task error and as OnError with the bare text. Stops after the item
  // during which the job was cancelled.
  void SendPathList(vostra::TRcList<TRcResPath>* aPaths, const TMakeCallBack& aMakeCallBack,
                    const TSendOne& aSendOne);

  // Tells the observers which mail goes now (from here it counts as failed
  // until its success is told) and gives the send fields that its header
  // and the job's account fill: the account's address and the bare From,
  // To, Cc and Bcc addresses.
  TSendMailInfo AnnounceMail(const TMyIdMessage& aHeader);

  // Uploads aRawFileName (without its Bcc) and asks the service to send it
  // with aInfo, whose MailInfo this fills. aUploadFailed runs before a failed
  // upload raises; aSettle gets the state the reply gives (1 sent, 2 failed)
  // before a refusal raises. False when the job was cancelled before the
  // reply was judged.
  bool UploadAndSend(const std::string& aRawFileName, TSendMailInfo& aInfo,
                     const std::function<void()>& aUploadFailed,
                     const std::function<void(int aState)>& aSettle, const char* aLogName);

  // The upload progress: the running file's bytes so far against its size.
  FileUploader::TProgress UploadProgress();
  FileUploader& Uploader() { return FUploader; }

 private:
  const std::string FServiceUrl;
  FileUploader FUploader;
};

}  // namespace inquiry
