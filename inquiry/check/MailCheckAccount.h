#pragma once

#include <string>

#include "inquiry/account/Account.h"
#include "inquiry/check/MailCheckTransfer.h"
#include "inquiry/check/MailStatus.h"

namespace inquiry {

// The fields of a mail account that the account check reads.
struct TMailCheckAccount {
  std::string Email;
  std::string Pop3Host;
  int Pop3Port = 110;
  bool Pop3UseSsl = false;
  std::string Pop3User;
  std::string Pop3Password;
  std::string SmtpHost;
  int SmtpPort = 25;
  bool SmtpUseSsl = false;
  // The SMTP login is the POP3 login.
  bool SmtpUsePop3 = false;
  std::string SmtpUser;
  std::string SmtpPassword;

  TMailServerLogin Pop3Login() const;
  TMailServerLogin SmtpLogin() const;
};

// What both check runnables are made of; raises kTextAccountNil or
// kTextObservableNil for a nil one.
void CheckRunableArguments(const TRcAccount* aAccount, const TEmailTestObservable* aObservable);

// One consistent copy of what the check reads from a mail account.
TMailCheckAccount MailCheckAccountOf(const TRcAccount& aAccount);

// The check's settings from the mail-side configuration: the trusted
// authorities of [Security] CaFile (the system's trust store while no
// configuration is built or the setting is empty) and the standard time-outs.
TMailCheckSettings ConfiguredMailCheckSettings();

}  // namespace inquiry
