#include "ui/web/WebHost.h"

namespace ui {

namespace {

// Refuses what it is asked: no host, no local files and no links.
class TNoWebHost : public IWebHost {
 public:
  void LogDebug(const std::string&) override {}
  bool HoldsTempFile(const QString&) override { return false; }
  bool OpenUrl(const QString&) override { return false; }
  QString WriteTempFile(const QString&, const QByteArray&) override { return {}; }
};

TNoWebHost gNoHost;
IWebHost* gHost = nullptr;

}  // namespace

IWebHost& WebHost() { return gHost ? *gHost : gNoHost; }

void SetWebHost(IWebHost* aHost) { gHost = aHost; }

}  // namespace ui
