#pragma once

#include <chrono>

namespace ui {

// The durations the screens wait, in one table for the whole process. Code
// reads the table in force with TTimings::Current() from any thread; tests
// change entries through a TTimingsScope (often to 0) and get the old table
// back when it ends.
struct TTimings {
  using TDuration = std::chrono::milliseconds;

  // How long the background update check waits after the rule library
  // arrived before it asks for the version list.
  TDuration UpdateCheckDelay{5000};
  // Taps on the logo's corners further apart than this start the developer
  // menu's code over.
  TDuration DebugMenuTapGap{2000};
  // The home tab's login panel slides in from its tile and back this long.
  TDuration LoginSlide{300};
  // A counter of the home tab grows to its hover size in this time.
  TDuration CounterHover{100};
  // After a login the panel slides away this long after the card showed.
  TDuration LoginPanelClose{10};
  // A mail window fills its content this long after it first shows.
  TDuration WmInitDelay{100};
  // The developer form's overlay tests work this long on their worker.
  TDuration DebugLoadWork{5000};
  TDuration DebugDeleteWork{3000};
  // The inquiry tab searches this long after the last keystroke in its
  // search field.
  TDuration InquirySearchDelay{300};
  // A list adds rows for this long between events (and a hundred at least),
  // so that no fill holds the window, however many rows it has.
  TDuration ListSlice{8};

  // The table in force (a copy).
  static TTimings Current();
  // Puts aTimings in force and returns the table it replaces.
  static TTimings Exchange(const TTimings& aTimings);
};

// Changes entries of the table for its lifetime and puts the table it found
// back when it ends. Scopes end in the reverse order of their making.
//
//   ui::TTimingsScope timings(&ui::TTimings::UpdateCheckDelay, 0ms);
class TTimingsScope {
 public:
  using TEntry = TTimings::TDuration TTimings::*;

  TTimingsScope();
  TTimingsScope(TEntry aEntry, TTimings::TDuration aValue);
  ~TTimingsScope();
  TTimingsScope(const TTimingsScope&) = delete;
  TTimingsScope& operator=(const TTimingsScope&) = delete;

  // Sets one more entry while the scope lasts.
  TTimingsScope& Set(TEntry aEntry, TTimings::TDuration aValue);

 private:
  TTimings FPrevious;
};

}  // namespace ui
