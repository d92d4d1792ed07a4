#pragma once

#include <string>

#include "framework/core/Json.h"
#include "framework/core/Ref.h"
#include "framework/rc/RcList.h"
#include "framework/rc/RcObject.h"
#include "inquiry/inquiry/Inquiry.h"
#include "inquiry/server/CloudRunableTask.h"

namespace inquiry {

class TRcMailSendReceiveObservable;

// One element of the business server's inquiry list and the record made or
// updated for it.
class TRcInquiryIdsItem : public vostra::TRcObject {
 public:
  TRcInquiryIdsItem(std::string aInqueryId, int aCategory, int aSubCategory, TRcInquiry* aInquiry)
      : FInqueryId(std::move(aInqueryId)),
        FCategory(aCategory),
        FSubCategory(aSubCategory),
        FInquiry(aInquiry) {}

  // The server's id of the inquiry.
  const std::string& inqueryId() const { return FInqueryId; }
  int Category() const { return FCategory; }
  int SubCategory() const { return FSubCategory; }
  TRcInquiry* Inquiry() const { return FInquiry.get(); }

 protected:
  ~TRcInquiryIdsItem() override = default;

 private:
  std::string FInqueryId;
  int FCategory;
  int FSubCategory;
  vostra::Ref<TRcInquiry> FInquiry;
};

// The receive job of inquiries, on the mail thread. In list mode it asks
// the business server for the logged-in user's inquiries and stores the new
// and changed ones as inquiry records of the mail account; in mail mode it
// downloads the source mail and the translated mail of one inquiry into the
// mail-part store.
class TRcReceiveMessageFromCloudRunable : public TRcCloudRunableTask {
  struct TKey {
    explicit TKey() = default;
  };

 public:
  enum class TReceiveType { rtList = 0, rtMail = 1 };

  TRcReceiveMessageFromCloudRunable(TKey, int aId, TRcResPath* aResPath,
                                    TRcMailSendReceiveObservable* aObservable,
                                    TReceiveType aReceiveType);

  // aResPath: a mail-account path in list mode, an inquiry path in mail
  // mode. A nil path or observable raises.
  static vostra::Ref<TRcReceiveMessageFromCloudRunable> Create(
      int aId, TRcResPath* aResPath, TRcMailSendReceiveObservable* aObservable,
      TReceiveType aReceiveType);
  static TRcReceiveMessageFromCloudRunable* CreateAndAutoRelease(
      int aId, TRcResPath* aResPath, TRcMailSendReceiveObservable* aObservable,
      TReceiveType aReceiveType);

  void Run() override;

  TReceiveType ReceiveType() const { return FReceiveType; }
  // The items of the last list reply.
  vostra::TRcList<TRcInquiryIdsItem>* InquiryIdsList() const { return FinquiryIdsList.get(); }

  // Registers the runnable for the scheduler's inquiry receive jobs (mode 0
  // the list, 1 one inquiry), and takes the registration back.
  static void RegisterRunable();
  static void UnRegisterRunable();

 protected:
  ~TRcReceiveMessageFromCloudRunable() override = default;

 private:
  // Fetches the list into FinquiryIdsList; false when the server refused.
  bool RecvInquiryIdsList();
  void RecvComplateInquiryIdsList();
  void RecvOneInquiry();
  void FillInquiry(TRcInquiry& aInquiry, const vostra::TJSONValue& aElement);

  vostra::Ref<vostra::TRcList<TRcInquiryIdsItem>> FinquiryIdsList;
  TReceiveType FReceiveType;
  std::string FRealId;
  // The list held a date that could not be read (logged once per job).
  bool FBadDateLogged = false;
};

}  // namespace inquiry
