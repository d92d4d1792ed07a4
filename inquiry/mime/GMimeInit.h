#pragma once

namespace inquiry {

// Makes GMime usable from any thread: initialises the library the first time
// it is called and does nothing afterwards. Every entry point of the mail
// engine that touches GMime calls it first, so no start-up order is needed.
// The library stays initialised for the life of the process (its shutdown is
// not safe while another thread could still be using it).
void EnsureGMimeInit();

}  // namespace inquiry
