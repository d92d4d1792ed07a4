#pragma once

#include <string>
#include <utility>
#include <vector>

#include "framework/core/Json.h"
#include "framework/core/Ref.h"
#include "framework/rc/RcList.h"
#include "inquiry/server/CloudRunableTask.h"
#include "inquiry/server/MailIdsItem.h"

namespace inquiry {

class TRcMailComplex;

// Cloud mails from the mail service, on the mail thread. In list mode it
// asks the service for the account's new cloud mails, stores them and posts
// a receipt for each one stored; a listed mail that is stored already (its
// receipt failed before, so the service lists it again) gets its receipt
// again and is not stored twice. In mail mode it downloads the source and
// the translated mail of one cloud mail into the mail-part store.
class TRcReceiveMessageFromQuellinRunable : public TRcCloudRunableTask {
 protected:
  struct TKey {
    explicit TKey() = default;
  };

 public:
  enum TReceiveType : int {
    // aResPath is a mail account.
    rtList = 0,
    // aResPath is one cloud mail (account, ..., mail).
    rtMail = 1,
  };

  TRcReceiveMessageFromQuellinRunable(TKey, int aId, TRcResPath* aResPath,
                                      TRcMailSendReceiveObservable* aObservable,
                                      TReceiveType aReceiveType);

  // A nil path or observable raises (kTextPathNil, kTextObservableNil).
  static vostra::Ref<TRcReceiveMessageFromQuellinRunable> Create(
      int aId, TRcResPath* aResPath, TRcMailSendReceiveObservable* aObservable,
      TReceiveType aReceiveType);
  static TRcReceiveMessageFromQuellinRunable* CreateAndAutoRelease(
      int aId, TRcResPath* aResPath, TRcMailSendReceiveObservable* aObservable,
      TReceiveType aReceiveType);

  void Run() override;

  // The entry of the runnable factory for TRunableKind::ReceiveCloudMail
  // (mode 0 the list, 1 one mail).
  static void RegisterRunable();
  static void UnRegisterRunable();

 protected:
  ~TRcReceiveMessageFromQuellinRunable() override;

 private:
  // False when the service refused the list.
  bool RecvMailIdsList();
  void FillMailIdsList(const vostra::TJSONValue& aInfo);
  void RecvComplateMailIdsList();
  void PostReceipt(const TRcMailIdsItem& aItem);
  // The receipts of listed mails that an earlier list stored already; a
  // failure is logged, and the next list tries again.
  void PostOwedReceipts();
  void RecvOneMail();
  // Posts the fields to the service's action; the reply as a JSON object
  // (text 6021 when it is none).
  vostra::TJSONValue PostAction(const char* aAction,
                                std::vector<std::pair<std::string, std::string>> aFields,
                                const std::string& aLogFields);

  vostra::Ref<vostra::TRcList<TRcMailIdsItem>> FMailIdsList;
  // Listed mails stored already, without a record (cloudMail is nil).
  std::vector<vostra::Ref<TRcMailIdsItem>> FOwedReceipts;
  const std::string FQuellinServerUrl;
  const TReceiveType FReceiveType;
  vostra::Ref<TRcResPath> FAccountPath;
};

}  // namespace inquiry
