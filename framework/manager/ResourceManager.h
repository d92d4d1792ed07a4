#pragma once

#include <string>

#include "framework/manager/ManagerSupport.h"
#include "framework/manager/inner/InnerRegister.h"
#include "framework/singleton/Singleton.h"

namespace vostra {

inline constexpr const char* kTextNoSupportForType = "资源类型(%s)没有注册资源管理支持";
inline constexpr const char* kTextInvalidPath = "[无效路径]";
inline constexpr const char* kTextRootTitle = "[root]";

// The one entry through which screens list, preload, validate and name
// records. It knows no record kinds: every call goes to the support
// registered for the resource type concerned. Safe to call from any thread;
// supports are registered during start-up and unregistered during shut-down.
class TResourceManager : public TSingleton {
  VOSTRA_SINGLETON(TResourceManager)

 public:
  TResourceManager();

  // Raises kTextSupportRegisteredTwice when aType already has a support.
  void RegisterSupport(const Ref<IResType>& aType, const Ref<IManagerSupport>& aSupport);
  // Removes aType's entry whatever support it holds; raises
  // kTextSupportNotRegistered when there is none.
  void UnRegisterSupport(const Ref<IResType>& aType, const Ref<IManagerSupport>& aSupport);

  // The children of aPath of type aType. Without a support for aType:
  // ecInnerError naming the type, nil.
  Ref<IResVisitor> List(const IResPath& aPath, const Ref<IResType>& aType,
                        const Ref<IListOption>& aOption, PtrError aError = nullptr);
  // Continuations, through the support of aInfo's type. A nil info: ecParamError.
  Ref<IResVisitor> ListNew(const IVisitorInfo& aInfo, PtrError aError = nullptr);
  Ref<IResVisitor> ListMore(const IVisitorInfo& aInfo, PtrError aError = nullptr);
  // A negative page counts as 0.
  Ref<IResVisitor> ListPage(const IVisitorInfo& aInfo, int aPage, PtrError aError = nullptr);

  // Through the support of the type of the path's last id.
  void Preload(const IResPath& aPath, PtrError aError = nullptr);
  bool IsValid(const IResPath& aPath);
  // The title of the path's last element: "[root]", kTextInvalidPath for nil,
  // "[<type>:<id>]" when no support names it.
  std::string LastTitle(const IResPath& aPath);
  std::string Detail(const IResPath& aPath);
  // The full title: "\" + the title of each prefix, from the root.
  std::string Title(const IResPath& aPath);

 private:
  // The support of the type, copied out of the register.
  Ref<IManagerSupport> SupportOf(const Ref<IResType>& aType) const;
  // The support of the type or nil with the not-registered error set.
  Ref<IManagerSupport> RequireSupport(const Ref<IResType>& aType, PtrError aError) const;
  // The support's text of the path's last element, or "[<type>:<id>]".
  std::string ElementText(const IResPath& aPath,
                          std::string (IManagerSupport::*aText)(const IResPath&)) const;

  Ref<IInnerRegister> FRegister;
};

}  // namespace vostra
