#pragma once

#include <string>

#include "framework/arc/ArcObject.h"
#include "framework/core/Ref.h"

namespace inquiry {

// Makes names of new files in the engine's temporary folder.
class IMakeTempFileName : public virtual vostra::IArcObject {
 public:
  // A file name in the temporary folder, made from aBaseFileName, that no
  // file or folder has yet; with aWithTimeFlag it carries the current time.
  virtual std::string GetTempFileName(const std::string& aBaseFileName, bool aWithTimeFlag) = 0;
};

// Forwards to the temporary-file manager's unique-name routine.
class TSimpleMakeTempFilenameImpl : public vostra::TArcObject, public virtual IMakeTempFileName {
 public:
  // Raises kTextTempFileManagerNotBuilt when no manager is built.
  std::string GetTempFileName(const std::string& aBaseFileName, bool aWithTimeFlag) override;
};

// The maker the temporary-file manager installs while it lives; nil before
// and after. Safe to ask from any thread.
vostra::Ref<IMakeTempFileName> MakeTempFileNameIntf();
void SetMakeTempFileNameIntf(vostra::Ref<IMakeTempFileName> aMaker);

// A new temporary file name with the time, through the installed maker;
// raises kTextTempFileManagerNotBuilt when none is installed.
std::string NewTempFileName(const std::string& aBaseFileName);

}  // namespace inquiry
