#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/typ/ResType.h"

namespace orvane::test {

// A resource type of the small table tests install.
class TTestResType : public vostra::TArcObject, public virtual vostra::IResType {
 public:
  TTestResType(int aValue, std::string aName, std::string aTitle)
      : FValue(aValue), FName(std::move(aName)), FTitle(std::move(aTitle)) {}
  std::string ToString() const override { return FTitle; }
  int Value() const { return FValue; }
  const std::string& Name() const { return FName; }

 private:
  int FValue;
  std::string FName;
  std::string FTitle;
};

// Installs a table of three types (Folder, Store, Product) for the life of
// the object and uninstalls it afterwards. Hash is the value + 49, as in the
// business table.
class TestResTypes {
 public:
  static constexpr std::uint64_t kVersionUid = 0x80CCB66251D64ECDull;

  explicit TestResTypes(std::uint64_t aVersionUid = kVersionUid);
  ~TestResTypes();
  TestResTypes(const TestResTypes&) = delete;
  TestResTypes& operator=(const TestResTypes&) = delete;

  // Changes the version the installed table reports.
  void SetVersionUid(std::uint64_t aVersionUid);

  vostra::Ref<vostra::IResType> Folder;   // stored "Folder", title "文件夹"
  vostra::Ref<vostra::IResType> Store;    // stored "Store", title "Store"
  vostra::Ref<vostra::IResType> Product;  // stored "Product", title "产品"

 private:
  class TUtils;
  vostra::Ref<TUtils> FUtils;
};

}  // namespace orvane::test
