#pragma once

namespace inquiry {

enum class TMailProtocol { Pop3, Smtp };

// How a connection of the account check is secured.
enum class TMailTls {
  None,      // plain text throughout
  Implicit,  // TLS from the first byte
  StartTls,  // STLS (POP3) or STARTTLS (SMTP), required: never a fall-back to plain text
};

// The protocol's port that speaks TLS from the first byte: 995 (POP3), 465 (SMTP).
int ImplicitTlsPort(TMailProtocol aProtocol);

// The account's SSL flag decides whether there is TLS at all; the port
// decides how.
TMailTls ChooseMailTls(bool aUseSsl, int aPort, TMailProtocol aProtocol);

const char* MailProtocolName(TMailProtocol aProtocol);

}  // namespace inquiry
