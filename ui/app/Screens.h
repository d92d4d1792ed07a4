#pragma once

namespace ui {

// Registers what the screens add to the program: the makers of their frames
// and the entries of the developer menu. Called once, before the program
// block runs.
void RegisterScreens();

}  // namespace ui
