#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/arc/ArcObject.h"

namespace vostra {

inline constexpr const char* kTextResTypeUtilsNotSet = "资源类型工具类没有初始化静态实例！";

// An opaque resource type. Names, titles, hashes and equality of types come
// from the installed type table (TResTypeUtils).
class IResType : public virtual IArcObject {
 public:
  // The type's display text.
  virtual std::string ToString() const = 0;
};

// Process-wide access to the installed table of resource types. The framework
// knows no concrete type: the business side installs its table at start-up,
// before other threads use the framework.
class TResTypeUtils {
 public:
  // What the owner of the type table installs.
  class IUtils : public virtual IArcObject {
   public:
    // Identifies the version of the table; written into every stored path.
    virtual std::uint64_t VersionUid() = 0;
    // Stored name; empty for nil.
    virtual std::string Name(const Ref<IResType>& aType) = 0;
    // The type of that stored name (exact match), nil when none.
    virtual Ref<IResType> TypeOf(const std::string& aName) = 0;
    virtual std::int32_t Hash(const Ref<IResType>& aType) = 0;
    // Display title; empty for nil.
    virtual std::string Title(const Ref<IResType>& aType) = 0;
    virtual std::vector<Ref<IResType>> Types() = 0;
    virtual bool Equal(const Ref<IResType>& aLeft, const Ref<IResType>& aRight) = 0;
  };

  TResTypeUtils() = delete;

  // Installs the table (nil uninstalls it). Runs once at start-up.
  static void setUtils(const Ref<IUtils>& aUtils);
  static bool IsInstalled();

  // Each of these raises kTextResTypeUtilsNotSet before a table is installed.
  static std::uint64_t VersionUid();
  static std::string Name(const Ref<IResType>& aType);
  static Ref<IResType> TypeOf(const std::string& aName);
  static std::int32_t Hash(const Ref<IResType>& aType);
  static std::string Title(const Ref<IResType>& aType);
  static std::vector<Ref<IResType>> Types();
  static bool Equal(const Ref<IResType>& aLeft, const Ref<IResType>& aRight);
};

}  // namespace vostra
