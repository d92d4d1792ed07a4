#pragma once

#include <string>
#include <vector>

#include "framework/manager/support/ManagerSupportBase.h"
#include "framework/typ/ResId.h"

namespace vostra {

// The support of a folder that exists exactly once under its parent (such
// as the product folder under a store): listing the parent gives the one
// folder, titled by its display text.
class TFolderManagerSupportBase : public TManagerSupportBase, public virtual IManagerSupportType {
 public:
  // Raises kTextSupportParamError for a nil id.
  TFolderManagerSupportBase(const IResId& aId, const std::string& aInfo);
  // Raises kTextSupportParamError for a nil type.
  TFolderManagerSupportBase(const Ref<IResType>& aType, const std::string& aId,
                            const std::string& aInfo);
  // The display text is the type's title.
  TFolderManagerSupportBase(const Ref<IResType>& aType, const std::string& aId);

  // The type of the folder's id.
  Ref<IResType> Typ() override;
  // The one-element path of the folder's id.
  const IResPath& Path() const { return FPath; }

  // Nil path: ecParamError. Under a list path: the folder, on one page.
  Ref<IResVisitor> List(const IResPath& aPath, const Ref<IListOption>& aOption,
                        PtrError aError) override;
  // The display text for a path naming the folder, else empty.
  std::string Title(const IResPath& aPath) override;

  // The path is the parent under which the folder is listed.
  virtual bool IsListPath(const IResPath& aPath) = 0;
  // The path names the folder.
  virtual bool IsElementPath(const IResPath& aPath) = 0;

 protected:
  ~TFolderManagerSupportBase() override = default;

  std::vector<IResId> FIds;
  std::vector<std::string> FInfos;
  IResPath FPath;
};

}  // namespace vostra
