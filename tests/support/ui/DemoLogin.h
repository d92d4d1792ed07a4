#pragma once

namespace orvane::test {

class UiDriver;

// Logs the running program in as the stand-in's demo user through the home
// tab's login panel, as a user does, and waits until the panel is gone.
void LogInAsDemo(UiDriver& aUi);

}  // namespace orvane::test
