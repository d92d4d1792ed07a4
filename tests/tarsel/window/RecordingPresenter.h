#pragma once

#include <QStringList>

#include "updater/app/MessagePresenter.h"

namespace tarsel::test {

// Keeps the messages instead of showing a box.
class TRecordingPresenter : public IMessagePresenter {
 public:
  explicit TRecordingPresenter(QStringList* aShown) : FShown(aShown) {}
  void ShowMessage(QWidget*, const QString& aText) override { FShown->append(aText); }

 private:
  QStringList* FShown;
};

}  // namespace tarsel::test
