/*
 * Builds the mail that the account check sends from an address to itself, first as a message
 * object and then as the text that is uploaded.
 */
#include "inquiry/check/CheckMail.h"

#include <sstream>

#include "framework/core/Exception.h"
#include "framework/error/Error.h"
#include "inquiry/Texts.h"

namespace inquiry {

TMyIdMessage MakeCheckMail(const std::string& aEmail) {
  TMyIdMessage mail;
  mail.From = {{"", aEmail}};
  mail.To = {{"", aEmail}};
  mail.Subject = kTextCheckMailSubject;
  mail.ContentType = "text/html";
  mail.CharSet = "utf-8";
  mail.Body = kTextCheckMailBody;
  mail.ExtraHeaders.SetValues(kTextCheckMailAgentHeader, kTextCheckMailAgent);
  return mail;
}

std::string CheckMailText(const std::string& aEmail) {
  std::ostringstream text;
  vostra::Ref<vostra::IError> error;
  // A failed write may leave part of the mail in the stream, so it raises instead of returning
  // that text.
  if (!MakeCheckMail(aEmail).Write(text, &error))
    throw vostra::Exception("the test mail cannot be written: " + vostra::TError::MessageOf(error));
  return text.str();
}

}  // namespace inquiry
