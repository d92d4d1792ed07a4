#pragma once

#include <string>

#include "framework/rc/RcList.h"
#include "framework/rc/RcObject.h"

namespace inquiry {

// How the mail-account binding forms the login name from an address.
enum TUserNameMode { unmName = 0, unmNameDomain = 1 };

// POP3 and SMTP defaults of one mail domain.
struct TAccountInfoTemplateValues {
  std::string Domain;  // lower case
  std::string Pop3;
  bool Pop3UseSsl = false;
  int Pop3Port = 110;
  std::string Smtp;
  bool SmtpUseSsl = false;
  int SmtpPort = 25;
  TUserNameMode UserNameMode = unmName;
};

class TRcAccountInfoTemplate : public vostra::TRcObject {
 public:
  explicit TRcAccountInfoTemplate(TAccountInfoTemplateValues aValues)
      : FValues(std::move(aValues)) {}

  const std::string& Domain() const { return FValues.Domain; }
  const std::string& Pop3() const { return FValues.Pop3; }
  bool Pop3UseSsl() const { return FValues.Pop3UseSsl; }
  int Pop3Port() const { return FValues.Pop3Port; }
  const std::string& Smtp() const { return FValues.Smtp; }
  bool SmtpUseSsl() const { return FValues.SmtpUseSsl; }
  int SmtpPort() const { return FValues.SmtpPort; }
  TUserNameMode UserNameMode() const { return FValues.UserNameMode; }

 protected:
  ~TRcAccountInfoTemplate() override = default;

 private:
  TAccountInfoTemplateValues FValues;
};

class TRcAccountInfoTemplateList : public vostra::TRcList<TRcAccountInfoTemplate> {
 public:
  // Index of the first entry whose domain equals aDomain without regard to case, else -1.
  int IndexOfDomain(const std::string& aDomain) const;

 protected:
  ~TRcAccountInfoTemplateList() override = default;
};

}  // namespace inquiry
