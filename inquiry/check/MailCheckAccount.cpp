/*
 * Turns a mail account and the configuration into the plain values a check runs on, so the
 * transfer works on copies and not on the shared record.
 */
#include "inquiry/check/MailCheckAccount.h"

#include "framework/core/Exception.h"
#include "inquiry/Texts.h"
#include "inquiry/config/ConfigManager.h"

namespace inquiry {

TMailServerLogin TMailCheckAccount::Pop3Login() const {
  return {Pop3Host, Pop3Port, Pop3UseSsl, Pop3User, Pop3Password};
}

TMailServerLogin TMailCheckAccount::SmtpLogin() const {
  // Only the user and password come from POP3; host, port and TLS choice stay those of the SMTP
  // server.
  if (SmtpUsePop3) return {SmtpHost, SmtpPort, SmtpUseSsl, Pop3User, Pop3Password};
  return {SmtpHost, SmtpPort, SmtpUseSsl, SmtpUser, SmtpPassword};
}

void CheckRunableArguments(const TRcAccount* aAccount, const TEmailTestObservable* aObservable) {
  if (aAccount == nullptr) throw vostra::Exception(kTextAccountNil);
  if (aObservable == nullptr) throw vostra::Exception(kTextObservableNil);
}

TMailCheckAccount MailCheckAccountOf(const TRcAccount& aAccount) {
  // Values is called once and all fields are taken from that copy, so a host cannot be paired with
  // the password of a later edit.
  const TAccountValues v = aAccount.Values();
  TMailCheckAccount a;
  a.Email = v.Email;
  a.Pop3Host = v.Pop3Host;
  a.Pop3Port = v.Pop3Port;
  a.Pop3UseSsl = v.Pop3UseSsl;
  a.Pop3User = v.Pop3User;
  a.Pop3Password = v.Pop3Password;
  a.SmtpHost = v.SmtpHost;
  a.SmtpPort = v.SmtpPort;
  a.SmtpUseSsl = v.SmtpUseSsl;
  a.SmtpUsePop3 = v.SmtpUsePop3;
  a.SmtpUser = v.SmtpUser;
  a.SmtpPassword = v.SmtpPassword;
  return a;
}

TMailCheckSettings ConfiguredMailCheckSettings() {
  TMailCheckSettings settings;
  // CaFile stays empty without a configuration, and the transfer then leaves libcurl's own trust
  // settings in place.
  if (const TConfigManager* config = ConfigManager()) settings.CaFile = config->CaFile();
  return settings;
}

}  // namespace inquiry
