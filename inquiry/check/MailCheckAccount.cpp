#include "inquiry/check/MailCheckAccount.h"

namespace inquiry {

TMailServerLogin TMailCheckAccount::Pop3Login() const {
  return {Pop3Host, Pop3Port, Pop3UseSsl, Pop3User, Pop3Password};
}

TMailServerLogin TMailCheckAccount::SmtpLogin() const {
  if (SmtpUsePop3) return {SmtpHost, SmtpPort, SmtpUseSsl, Pop3User, Pop3Password};
  return {SmtpHost, SmtpPort, SmtpUseSsl, SmtpUser, SmtpPassword};
}

}  // namespace inquiry
