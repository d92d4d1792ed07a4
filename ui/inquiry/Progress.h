#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QLabel;

namespace ui {

// The controls of a waiting overlay: a layer over the whole parent that
// takes the clicks and keys meant for what it covers, dimmed in black, and
// in its centre a running indicator with an optional text beside it.
class TProgressControls {
 public:
  static constexpr int kContentWidth = 137;
  static constexpr int kContentHeight = 50;
  static constexpr double kDefaultOpacity = 0.2;

  TProgressControls() = default;
  ~TProgressControls() { Reset(); }
  TProgressControls(const TProgressControls&) = delete;
  TProgressControls& operator=(const TProgressControls&) = delete;

  // Makes the five controls; Root is not yet placed in any parent.
  void Build(QWidget* aOwner);
  // Detaches and frees every control, last first; failures are swallowed
  // and the overlay counts as gone.
  void Reset();
  bool IsBuilt() const { return !FControls.empty(); }
  // A text shows beside the indicator; without one the box is the
  // indicator alone.
  void SetText(const QString& aText);
  void SetBackgroundOpacity(double aOpacity);

  QWidget* Root = nullptr;
  QWidget* Bround = nullptr;
  QWidget* Content = nullptr;
  QLabel* Text = nullptr;

 private:
  // Root, Bround, Content, the indicator and Text, in this order.
  std::vector<QPointer<QWidget>> FControls;
};

// A waiting overlay over one control while a job runs; the caller shows
// and hides it. Main thread only.
class TUiProgress {
 public:
  TUiProgress(QWidget* aParentControl, double aBackgroundOpacity);
  // Freeing a shown overlay is a mistake of the caller: it is logged and
  // the overlay hidden (a debug build stops there).
  ~TUiProgress();
  TUiProgress(const TUiProgress&) = delete;
  TUiProgress& operator=(const TUiProgress&) = delete;

  // Builds the controls over the parent unless built, applies the opacity
  // and the text, then runs aProc when given.
  void Show(const std::function<void()>& aProc = {});
  void Hide();
  // Stored, and applied at once when shown.
  void SetText(const QString& aText);

  bool IsShown() const { return FProgressControls.IsBuilt(); }
  const TProgressControls& Controls() const { return FProgressControls; }

 private:
  QPointer<QWidget> FParentControl;
  TProgressControls FProgressControls;
  QString FText;
  double FBackgroundOpacity;
};

}  // namespace ui
