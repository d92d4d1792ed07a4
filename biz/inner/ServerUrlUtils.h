#pragma once

#include <string>

namespace biz {

class TServerUrlUtils {
 public:
  TServerUrlUtils() = delete;

  // The configured server base URLs; all three empty while no configuration
  // manager has installed GetServerUrlsHook.
  static void GetUrls(std::string& aOrvaneServerUrl, std::string& aFileServerUrl,
                      std::string& aParvexServerUrl);
};

}  // namespace biz
