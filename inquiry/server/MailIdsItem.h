#pragma once

#include <string>
#include <utility>

#include "framework/core/Ref.h"
#include "framework/rc/RcObject.h"
#include "inquiry/inquiry/CloudMail.h"

namespace inquiry {

// One element of the cloud-mail list that is to be stored: the service's id
// of the mail, its send type, and the record made or refilled for it.
class TRcMailIdsItem : public vostra::TRcObject {
 public:
  TRcMailIdsItem(std::string aMailId, int aMailType, TRcCloudMail* aCloudMail)
      : mail_id(std::move(aMailId)), mailtype(aMailType), cloudMail(aCloudMail) {}

  static vostra::Ref<TRcMailIdsItem> Create(std::string aMailId, int aMailType,
                                            TRcCloudMail* aCloudMail) {
    return vostra::MakeRef<TRcMailIdsItem>(std::move(aMailId), aMailType, aCloudMail);
  }

  std::string mail_id;
  // The service's send type: 1 a mail the trader sent, 2 a received one.
  int mailtype = 0;
  vostra::Ref<TRcCloudMail> cloudMail;

 protected:
  ~TRcMailIdsItem() override = default;
};

}  // namespace inquiry
