#pragma once

#include "framework/singleton/Singleton.h"

namespace ui {

// The program's top singleton, first in the program batch: it starts the mail
// and inquiry engine and then the presentation root, and stops them in the
// reverse order.
class TInquiryAllManager : public vostra::TSingleton {
 public:
  void Init() override;
  void Uninit() override;

  VOSTRA_SINGLETON(TInquiryAllManager)
};

}  // namespace ui
