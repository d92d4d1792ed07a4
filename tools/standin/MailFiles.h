#pragma once

#include <string>
#include <string_view>

#include "tools/standin/Router.h"

namespace standin {

// The seeded raw mails of the mail folder: the inquiry list of the business
// server and the cloud-mail list of the mail service link to them, each
// below its own mount.

// "http://127.0.0.1:<port>/<mount>/mail/<name>" (the name percent-encoded).
std::string MailFileLink(const TServerUrls& aUrls, std::string_view aMount, std::string_view aName);
// GET <mount>mail/<name>: a plain file of the mail folder, 404 for anything else.
// aMail with every "{{standin}}" replaced by aRoot, the stand-in's root
// address: a seeded mail may name a picture on the stand-in itself.
std::string WithStandinAddress(std::string aMail, std::string_view aRoot);
// GET <mount>mail/<name>: a raw mail of the mail folder, with the stand-in's
// address in place of "{{standin}}".
void AddMailFileRoute(TRouter& aRouter, std::string_view aMount);

}  // namespace standin
