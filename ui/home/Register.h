#pragma once

#include <QUrl>

#include <string>

#include "ui/home/RegisterView.h"
#include "ui/kit/FormPopupBase.h"

namespace ui {

// The sign-up window: the site's sign-up page inside the program, on a
// browser profile of its own that keeps nothing on disk; what leads away from
// the site opens in the system's browser. The page ends the
// sign-up by naming the client's login action in its text; the window then
// says so and closes with result 1.
class TFrmRegister : public TFrmPopupBase {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 908;
  static constexpr int kClientHeight = 600;
  // Between Panel3 and the page on its top and left.
  static constexpr int kViewInset = 5;

  explicit TFrmRegister(const std::string& aUrl, QWidget* aParent = nullptr);
  ~TFrmRegister() override;

  // Shows the sign-up page of aUrl modally; true when the sign-up ended
  // there. An empty address, or one that is not an http or https page,
  // shows nothing and gives false.
  static bool DoneRegister(const std::string& aUrl);

  QWidget* Panel3 = nullptr;
  // The browser view of the page.
  QWidget* EmbeddedWB = nullptr;

 protected:
  void showEvent(QShowEvent* aEvent) override;
  bool eventFilter(QObject* aObject, QEvent* aEvent) override;

 private:
  void FormShow();
  void Panel3Resize();
  // A document finished loading: its text says whether the sign-up ended.
  void DocumentComplete(const QString& aText);

  QUrl FUrl;
  bool FShown = false;
  bool FDone = false;
  IRegisterView* FView = nullptr;
};

}  // namespace ui
