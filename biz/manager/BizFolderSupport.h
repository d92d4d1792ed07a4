#pragma once

#include <string>

#include "framework/manager/support/FolderManagerSupportBase.h"

namespace biz {

// The support of a business folder: one folder of id "0" under its parent.
// The manager's folder supports derive from it with their path shapes.
class TBizFolderSupport : public vostra::TFolderManagerSupportBase {
 public:
  using TPathTest = bool (*)(const vostra::IResPath& aPath);

  static constexpr const char* kFolderId = "0";

  // Titled by the type's title when aTitle is empty.
  TBizFolderSupport(const vostra::Ref<vostra::IResType>& aType, TPathTest aIsListPath,
                    TPathTest aIsElementPath, const std::string& aTitle = {});

  bool IsListPath(const vostra::IResPath& aPath) override { return FIsListPath(aPath); }
  bool IsElementPath(const vostra::IResPath& aPath) override { return FIsElementPath(aPath); }

 protected:
  ~TBizFolderSupport() override = default;

 private:
  TPathTest FIsListPath;
  TPathTest FIsElementPath;
};

}  // namespace biz
