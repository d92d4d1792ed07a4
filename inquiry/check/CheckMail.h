#pragma once

#include <string>

#include "inquiry/mime/MyIdMessage.h"

namespace inquiry {

// The test mail of the account check: from the account's address to itself,
// one line of HTML in UTF-8, with the program as its mail agent.
TMyIdMessage MakeCheckMail(const std::string& aEmail);

// The test mail as it goes to the server (CRLF line ends). Raises when it
// cannot be written.
std::string CheckMailText(const std::string& aEmail);

}  // namespace inquiry
