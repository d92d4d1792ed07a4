#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/ScopedEnv.h"
#include "tests/support/biz/BizRoot.h"

namespace orvane::test {

// The mail engine in a sandbox: a BizRoot home (data, config with the
// secret key, temporary and program folders), the language tables beside
// the program, an Orvane.cfg that points the mail service at aServiceUrl,
// and the engine started by its root (inquiry::TBusiness::Init: every
// singleton built, the mail thread waiting for jobs). As in the program,
// the engine starts before the business root (StartBusiness) and stops
// after it, when the root goes; the engine's threads end first.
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
    // Starts the engine at once; otherwise Start() does.
    bool StartEngine = true;
  };

  MailRoot();
  explicit MailRoot(Options aOptions);
  ~MailRoot();
  MailRoot(const MailRoot&) = delete;
  MailRoot& operator=(const MailRoot&) = delete;

  // TBusiness::Init and TBusiness::UnInit. A failed Start passes on and
  // leaves what it built to Stop or to the root's end.
  void Start();
  void Stop();
  bool IsStarted() const { return FStarted; }

  BizRoot& Biz() { return FBiz; }
  // The mail data folder ("Inquiry 1.0" below the data home).
  std::filesystem::path DataFolder() const;
  std::filesystem::path AccountsFolder() const { return DataFolder() / "Accounts"; }
  // XDG_CONFIG_HOME/Orvane/secret.key
  std::filesystem::path KeyFile() const { return FBiz.ConfigHome() / "Orvane" / "secret.key"; }

 private:
  ScopedEnv FZelkor{"ZELKOR2FOLDER", std::nullopt};
  BizRoot FBiz;
  bool FStarted = false;
};

}  // namespace orvane::test
