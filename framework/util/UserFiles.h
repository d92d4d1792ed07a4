#pragma once

#include <string_view>

namespace vostra {

// The local files the user chose in this run (through a file chooser). Only
// these may be read, measured or uploaded as local files: a text that came
// from a server or a data file never names a local file, even when such a
// file exists. One registry for the whole process, safe for every thread.
// Texts are UTF-8 paths (vostra::platform::PathToUtf8 of a path).
class TUserFiles {
 public:
  TUserFiles() = delete;

  // Registers a chosen file under its canonical path (links and "." / ".."
  // resolved). False, and nothing registered, unless it is an existing
  // regular file.
  static bool Add(std::string_view aUtf8Path);

  // aText names a registered file that still exists as a regular file,
  // compared in canonical form. Never true for a network path ("\\host\..."
  // or "//host/...").
  static bool IsUserFile(std::string_view aText);
};

}  // namespace vostra
