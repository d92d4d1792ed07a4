// Feeds arbitrary requests to the stand-in's routes, as its HTTP handlers
// pass them on: the first line is the path below the business server (or a
// full path when it starts with "/"), with a query after "?", the rest the
// form body. Each input
// runs on a model fresh from a small seed, so that a find replays alone.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/server/FormEncoder.h"
#include "tools/standin/Standin.h"

namespace {

// One of everything the routes look up, with the demo's ids.
constexpr std::string_view kSeed = R"({
  "users": [{
    "userId": "10001", "password": "demo1234", "user": {"account": "demo"},
    "productGroups": [{"groupId": "G-DIGITAL", "groupName": "Digital"}],
    "products": [{"group": "G-DIGITAL", "properties": {"productId": "P1001",
      "productName": "Ear buds", "price": 199.5, "stock": 0, "productState": 1}},
      {"listable": false, "properties": {"productId": "P1004", "productName": "Band"}}],
    "stores": [{"platformId": "S-2001", "platformName": "Store", "type": "1",
      "reports": [{"reportName": "Week", "reportUrl": "/r"}],
      "goods": [{"toBeChanged": true, "properties": {"productId": "P1010"}}]}],
    "contactGroups": [{"groupId": "CG-KEY", "name": "Key"}],
    "contacts": [{"contactId": "C3001", "groupId": "CG-KEY", "email": "a@b.c"}],
    "messages": [{"msgId": "M1", "type": "1", "messages": "Hello"}],
    "inquiries": [{"inqueryId": "INQ-1", "sourceMail": "inquiry-1002.eml",
      "targetMail": "inquiry-1002.eml"}]
  }],
  "mailAccounts": [{"email": "demo@orvane.example", "password": "mail1234",
    "cloudMails": [{"mail_id": "CM-1", "send_type": 2, "targetMail": "cloud-2002.eml"}]}],
  "refusedSenders": [{"email": "blocked@orvane.example", "info": 6123}],
  "industries": [{"industryId": "1", "name": "Electronics", "parentId": "0"}],
  "customs": {"trades": [{"hs": "8517120000", "isimp": "1", "year": "2023"}],
              "classes": [{"key": "LED", "code": "9405409000"}]},
  "invitationCodes": [{"code": "ORVANE-2024-A"}],
  "versions": [{"Version": "v1.0.0 Build 100", "SetupUrl": "OrvaneSetup.sh"}]
})";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize) {
  std::string_view input(reinterpret_cast<const char*>(aData), aSize);
  std::string_view line = input.substr(0, input.find('\n'));
  std::string_view body = line.size() < input.size() ? input.substr(line.size() + 1) : "";
  std::string_view path = line.substr(0, line.find('?'));
  std::string_view query = path.size() < line.size() ? line.substr(path.size() + 1) : "";

  standin::TStandinOptions options;
  options.Port = 0;
  options.SeedText = std::string(kSeed);
  options.InstallFolder = standin::TStandin::DefaultSeedFile().parent_path() / "install";
  options.MailFolder = standin::TStandin::DefaultSeedFile().parent_path() / "mail";
  options.PasswordIterations = 1;
  standin::TStandin server(options);
  standin::TRequest request;
  request.Method = body.empty() ? "GET" : "POST";
  request.Path = path.starts_with('/') ? std::string(path) : "/Parvex/" + std::string(path);
  request.Query = vostra::FormDecode(query);
  request.Fields = vostra::FormDecode(body);
  (void)server.Handle(request);
  return 0;
}
