#pragma once

#include <cstdlib>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>

namespace orvane::test {

// The real POP3 and SMTP servers that mail-servers.sh started for this test
// run, read from the state file that the environment names.
class MailServers {
 public:
  static constexpr const char* kStateVariable = "ORVANE_MAIL_SERVERS";

  // Raises when the variable or the file is missing: a test that needs the
  // servers never passes without them.
  static MailServers FromEnvironment() {
    const char* path = std::getenv(kStateVariable);
    if (!path || !*path)
      throw std::runtime_error(std::string(kStateVariable) + " is not set (run through ctest)");
    std::ifstream in(path);
    if (!in) throw std::runtime_error(std::string("no state file ") + path);
    MailServers servers;
    for (std::string line; std::getline(in, line);) {
      std::size_t eq = line.find('=');
      if (eq != std::string::npos) servers.FValues[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return servers;
  }

  std::string Get(const std::string& aKey) const {
    auto it = FValues.find(aKey);
    if (it == FValues.end()) throw std::runtime_error("state file lacks " + aKey);
    return it->second;
  }
  int Port(const std::string& aKey) const { return std::stoi(Get(aKey)); }
  // As root the servers listen on 110, 995, 25, 587 and 465; otherwise on
  // free high ports.
  bool StandardPorts() const { return Get("STANDARD_PORTS") == "1"; }

 private:
  std::map<std::string, std::string> FValues;
};

}  // namespace orvane::test
