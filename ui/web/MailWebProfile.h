#pragma once

class QWebEngineProfile;

namespace ui {

// The one browser profile of the mail surfaces (the editor's and the
// viewer's): off the record, so mails leave no cache, cookies or history on
// disk. Made on first use; the sign-up page has a profile of its own.
//
// A page on it takes a use for its lifetime, so the profile outlives every
// page on it. Once the program quits (or ReleaseMailWebProfile is called),
// it goes with the last page, or at once when no page uses it. Main thread
// only.
QWebEngineProfile* MailWebProfile();

// A page's use of the profile: taken while the page is made, given back
// after it went.
class TMailWebProfileUse {
 public:
  TMailWebProfileUse();
  ~TMailWebProfileUse();
  TMailWebProfileUse(const TMailWebProfileUse&) = delete;
  TMailWebProfileUse& operator=(const TMailWebProfileUse&) = delete;

  QWebEngineProfile* Profile() const { return FProfile; }

 private:
  QWebEngineProfile* FProfile;
};

// Lets the profile go once no page uses it; the program does so when it
// quits, tests before their application object goes.
void ReleaseMailWebProfile();

// The profile exists now (tests).
bool MailWebProfileExists();

}  // namespace ui
