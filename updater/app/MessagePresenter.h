#pragma once

#include <QString>

class QWidget;

namespace tarsel {

// Shows the updater's messages. The real one opens a message box; tests
// record what would have been shown.
class IMessagePresenter {
 public:
  virtual ~IMessagePresenter() = default;
  // Returns when the user has dismissed the message.
  virtual void ShowMessage(QWidget* aParent, const QString& aText) = 0;
};

class TMessageBoxPresenter : public IMessagePresenter {
 public:
  void ShowMessage(QWidget* aParent, const QString& aText) override;
};

}  // namespace tarsel
