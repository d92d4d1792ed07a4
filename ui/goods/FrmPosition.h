#pragma once

namespace ui {

// Where the goods tab places its dialogs: over its right part, in screen
// coordinates. An empty position leaves a dialog where it opens.
struct TFrmPosition {
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;

  bool IsEmpty() const { return Width <= 0 || Height <= 0; }
};

}  // namespace ui
