#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/ScopedEnv.h"
#include "tests/support/biz/BizRoot.h"

namespace orvane::test {

// The mail engine's singletons in a sandbox: a BizRoot home (data, config
// with the secret key, temporary and program folders), the language tables
// beside the program, an Orvane.cfg that points the mail service at
// aServiceUrl, and the configuration, language table, account manager and
// server driver built as the engine root builds them (table-creation
// procedures registered). They are released in the engine's order when the
// root goes.
//
//   orvane::test::MailRoot root({.ServiceUrl = fake.BaseUrl() + "/"});
//   auto account = inquiry::AccountManager()->GetAccount(...);
class MailRoot {
 public:
  struct Options {
    // [QuellinServer] Url; empty leaves the built-in address.
    std::string ServiceUrl;
    // The business servers, written to the program folder's AppConfig.Ini;
    // the business configuration reads them when the business root starts,
    // so the mail side reaches them only with StartBusiness. nullopt for none.
    std::optional<BizRoot::Servers> Business;
    // Starts the business root too (TDataManager, TBusinessManager).
    bool StartBusiness = false;
    // More of Orvane.cfg, such as "[Security]\nCaFile=...\n".
    std::string ProgramConfig;
  };

  MailRoot();
  explicit MailRoot(Options aOptions);
  ~MailRoot();
  MailRoot(const MailRoot&) = delete;
  MailRoot& operator=(const MailRoot&) = delete;

  BizRoot& Biz() { return FBiz; }
  // The mail data folder ("Inquiry 1.0" below the data home).
  std::filesystem::path DataFolder() const;
  std::filesystem::path AccountsFolder() const { return DataFolder() / "Accounts"; }
  // XDG_CONFIG_HOME/Orvane/secret.key
  std::filesystem::path KeyFile() const { return FBiz.ConfigHome() / "Orvane" / "secret.key"; }

 private:
  void Build();
  void Release() noexcept;

  ScopedEnv FZelkor{"ZELKOR2FOLDER", std::nullopt};
  BizRoot FBiz;
};

}  // namespace orvane::test
