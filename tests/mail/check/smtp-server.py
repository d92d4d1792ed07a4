"""SMTP server of the account-check tests.

Three listeners on one event loop: plain text (no STARTTLS offered), STARTTLS
required, and implicit TLS. Every listener requires AUTH with the test
account's user and password, accepts recipients in example.test only, and
delivers into the recipient's Maildir that the POP3 server serves
(<homes>/<address>/Maildir), so a sent test mail shows up in the mailbox
status.

Usage: smtp-server.py <host> <plain port> <starttls port> <tls port>
                      <cert> <key> <homes> <passwd file>

The passwd file is the POP3 server's: lines "user:{PLAIN}password".
"""

import asyncio
import logging
import mailbox
import os
import re
import ssl
import sys
import warnings

from aiosmtpd.smtp import SMTP, AuthResult

ACCEPTED_DOMAIN = "example.test"


class Delivery:
    def __init__(self, homes):
        self.homes = homes

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        address = address.lower()
        local = address[:-len("@" + ACCEPTED_DOMAIN)]
        if not address.endswith("@" + ACCEPTED_DOMAIN) or not re.fullmatch(r"[a-z0-9._-]+", local):
            return "550 5.7.1 Relaying denied: recipient not accepted"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        for address in envelope.rcpt_tos:
            box = mailbox.Maildir(os.path.join(self.homes, address, "Maildir"), create=True)
            box.add(envelope.original_content)
            box.close()
        return "250 Message accepted for delivery"


class Credentials:
    def __init__(self, passwd_file):
        self.users = {}
        with open(passwd_file, encoding="utf-8") as lines:
            for line in lines:
                user, _, password = line.rstrip("\n").partition(":{PLAIN}")
                self.users[user.encode()] = password.encode()

    def __call__(self, server, session, envelope, mechanism, auth_data):
        login = getattr(auth_data, "login", None)
        ok = login in self.users and getattr(auth_data, "password", None) == self.users[login]
        # Not handled: the server answers the refusal itself.
        return AuthResult(success=ok, handled=False)


def main(argv):
    (host, plain_port, starttls_port, tls_port, cert, key, homes,
     passwd_file) = argv[1:9]
    # Plain-text AUTH is what the plain listener is for; no warning about it.
    warnings.simplefilter("ignore")
    logging.basicConfig(level=logging.WARNING)

    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(cert, key)
    handler = Delivery(homes)
    authenticator = Credentials(passwd_file)
    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)

    def factory(**tls):
        return lambda: SMTP(handler, hostname="mail." + ACCEPTED_DOMAIN,
                            authenticator=authenticator, auth_required=True,
                            loop=loop, **tls)

    listeners = [
        (plain_port, factory(auth_require_tls=False), None),
        (starttls_port, factory(tls_context=context, require_starttls=True), None),
        (tls_port, factory(auth_require_tls=False), context),
    ]
    for port, make, implicit in listeners:
        loop.run_until_complete(
            loop.create_server(make, host, int(port), ssl=implicit, reuse_address=True))
    loop.run_forever()


if __name__ == "__main__":
    main(sys.argv)
