#include "ui/InquiryAllManager.h"

#include "ui/Ui.h"

namespace ui {

void TInquiryAllManager::Init() {
  TSingleton::Init();
  TUi::Init();
}

void TInquiryAllManager::Uninit() {
  TSingleton::Uninit();
  TUi::UnInit();
}

}  // namespace ui
