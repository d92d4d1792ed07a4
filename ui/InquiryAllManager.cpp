/*
 * Keeps the engine running for as long as TUi does: started before it, stopped after it.
 */
#include "ui/InquiryAllManager.h"

#include "inquiry/Business.h"
#include "ui/Ui.h"

namespace ui {

void TInquiryAllManager::Init() {
  TSingleton::Init();
  inquiry::TBusiness::Init();
  TUi::Init();
}

void TInquiryAllManager::Uninit() {
  TSingleton::Uninit();
  TUi::UnInit();
  inquiry::TBusiness::UnInit();
}

}  // namespace ui
