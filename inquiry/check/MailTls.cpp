/*
 * Picks how a mail connection is secured from the SSL flag and port; with SSL on, POP3 port 995
 * gives Implicit and 110 gives StartTls.
 */
#include "inquiry/check/MailTls.h"

namespace inquiry {

int ImplicitTlsPort(TMailProtocol aProtocol) {
  return aProtocol == TMailProtocol::Pop3 ? 995 : 465;
}

TMailTls ChooseMailTls(bool aUseSsl, int aPort, TMailProtocol aProtocol) {
  if (!aUseSsl) return TMailTls::None;
  return aPort == ImplicitTlsPort(aProtocol) ? TMailTls::Implicit : TMailTls::StartTls;
}

const char* MailProtocolName(TMailProtocol aProtocol) {
  return aProtocol == TMailProtocol::Pop3 ? "POP3" : "SMTP";
}

}  // namespace inquiry
