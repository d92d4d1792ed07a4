#pragma once

namespace orvane::bench {

// Registers, before the application object exists, a watcher that writes
// "shown <class of the window>" to the standard output at the first paint of
// a top-level window and ends the process at once: what a parent times is the
// start up to the first window on screen, nothing after it.
void AddShownProbe();

}  // namespace orvane::bench
