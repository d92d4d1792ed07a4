/*
 * Keeps one lazily made profile in a global pointer and counts its uses. Deletion needs both the
 * released flag and a count of zero, so whichever comes last triggers it.
 */
#include "ui/web/MailWebProfile.h"

#include <QCoreApplication>
#include <QWebEngineProfile>

namespace ui {

namespace {

QWebEngineProfile* gProfile = nullptr;
int gUses = 0;
bool gReleased = false;

void DeleteWhenUnused() {
  if (gReleased && gUses == 0 && gProfile) {
    delete gProfile;
    gProfile = nullptr;
  }
}

}  // namespace

QWebEngineProfile* MailWebProfile() {
  if (!gProfile) {
    // No storage name: off the record.
    gProfile = new QWebEngineProfile();
    gProfile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    gProfile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    gProfile->setSpellCheckEnabled(false);
    // A profile made after an earlier release starts afresh; with the flag still set, the first
    // moment without uses would delete it.
    gReleased = false;
    // The profile is the connection's context, so deleting it drops the connection and a later
    // profile connects anew.
    if (QCoreApplication* app = QCoreApplication::instance())
      QObject::connect(app, &QCoreApplication::aboutToQuit, gProfile,
                       [] { ReleaseMailWebProfile(); });
  }
  return gProfile;
}

TMailWebProfileUse::TMailWebProfileUse() : FProfile(MailWebProfile()) { ++gUses; }

TMailWebProfileUse::~TMailWebProfileUse() {
  --gUses;
  DeleteWhenUnused();
}

void ReleaseMailWebProfile() {
  gReleased = true;
  DeleteWhenUnused();
}

bool MailWebProfileExists() { return gProfile != nullptr; }

}  // namespace ui
