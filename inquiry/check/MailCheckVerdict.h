#pragma once

#include <string>
#include <vector>

#include "inquiry/check/MailDialogue.h"
#include "inquiry/check/MailStatus.h"

namespace inquiry {

struct TEmailTestStatus {
  TEmailTask Task = etConnectPop3;
  TEmailTestState State = es_None;
  bool operator==(const TEmailTestStatus&) const = default;
};

// The one status that ends a failed POP3 or SMTP part of the account check.
// The stage the session failed in decides; within a stage, known texts in the
// server's lines of that stage refine it (some servers word a wrong user as an
// authorization failure, and so on).
TEmailTestStatus Pop3FailureStatus(TMailCheckStage aStage, const std::vector<std::string>& aLines);
TEmailTestStatus SmtpFailureStatus(TMailCheckStage aStage, const std::vector<std::string>& aLines);

}  // namespace inquiry
