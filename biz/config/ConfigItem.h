/*
 * Gives an entry of the configuration folder its title and its reference-counted base. The title
 * is set in the constructor and has no setter, and it is not among the class info's properties, so
 * it is read through TitleString.
 */
#pragma once

#include <string>
#include <utility>

#include "framework/arc/ArcObject.h"
#include "framework/manager/TitlePrintable.h"
#include "framework/rtti/ClassInfo.h"

namespace biz {

class TConfigItem;

class IConfigItem : public virtual vostra::IArcObject {
 public:
  virtual TConfigItem* OConfigItem() = 0;
};

// An item of the configuration folder, titled when it is made.
class TConfigItem : public vostra::TArcObject,
                    public virtual IConfigItem,
                    public virtual vostra::ITitlePrintable {
 public:
  explicit TConfigItem(std::string aTitle) : FTitle(std::move(aTitle)) {}

  TConfigItem* OConfigItem() override { return this; }
  std::string TitleString() override { return FTitle; }

  VOSTRA_ARC_CLASS_INFO(TConfigItem)

 protected:
  ~TConfigItem() override = default;

 private:
  std::string FTitle;
};

VOSTRA_BEGIN_CLASS_INFO(TConfigItem)
VOSTRA_END_CLASS_INFO()

}  // namespace biz
