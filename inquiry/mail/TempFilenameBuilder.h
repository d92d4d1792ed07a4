#pragma once

#include <string>

#include "framework/core/Ref.h"
#include "inquiry/mime/IdMessageBuilderEx.h"

namespace inquiry {

// Where a mail's parts go when it is taken apart: new names in the engine's
// temporary folder, each with the current time.
class TTempFilenameBuilder : public vostra::TArcObject,
                             public virtual IMessageBuilderTempFilenameBuilder {
 public:
  // Raises kTextTempFileManagerNotBuilt when no manager is built.
  std::string GetTempFilename(const std::string& aBaseFileName) override;
};

// The maker the temporary-file manager installs while it lives; nil before
// and after. Safe to ask from any thread.
vostra::Ref<IMessageBuilderTempFilenameBuilder> TempFilenameBuilder();
void SetTempFilenameBuilder(vostra::Ref<IMessageBuilderTempFilenameBuilder> aBuilder);

}  // namespace inquiry
