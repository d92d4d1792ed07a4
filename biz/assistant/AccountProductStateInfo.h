/*
 * Holds five product counts as plain public fields in a reference-counted object, and registers
 * them as properties. Code that has the interface reaches the fields through
 * OAccountProductStateInfo, which returns the object itself.
 */
#pragma once

#include <string>

#include "framework/arc/ArcObject.h"
#include "framework/rtti/ClassInfo.h"

namespace biz {

class TAccountProductStateInfo;

class IAccountProductStateInfo : public virtual vostra::IArcObject {
 public:
  virtual TAccountProductStateInfo* OAccountProductStateInfo() = 0;
};

// Product counts of the user.
class TAccountProductStateInfo : public vostra::TArcObject,
                                 public virtual IAccountProductStateInfo {
 public:
  int AllNumber = 0;             // all goods
  int ShangjiaShenheNumber = 0;  // listing under review
  int ShangjiaNumber = 0;        // listed
  int NoShangjiaNumber = 0;      // not listed
  int SoldOut = 0;               // sold out

  TAccountProductStateInfo* OAccountProductStateInfo() override { return this; }

  VOSTRA_ARC_CLASS_INFO(TAccountProductStateInfo)

 protected:
  ~TAccountProductStateInfo() override = default;
};

// The fields are listed by name, so a count added to the class has to be added here too to become
// a property.
VOSTRA_BEGIN_CLASS_INFO(TAccountProductStateInfo)
VOSTRA_PROPERTY(AllNumber)
VOSTRA_PROPERTY(ShangjiaShenheNumber)
VOSTRA_PROPERTY(ShangjiaNumber)
VOSTRA_PROPERTY(NoShangjiaNumber)
VOSTRA_PROPERTY(SoldOut)
VOSTRA_END_CLASS_INFO()

}  // namespace biz
