#pragma once

#include <QPointer>
#include <QString>

#include <concepts>
#include <cstddef>
#include <string>

#include "framework/arc/ArcObject.h"
#include "ui/core/Progress.h"

class QLabel;
class QObject;
class QWidget;

namespace ui {

// The dimmed layer's opacity of the overlays that ProgressHud makes.
inline constexpr double kHudBackgroundOpacity = 0.2;

// A waiting overlay: a dimmed layer with a turning indicator and an optional
// text over what it covers, which takes the mouse and the keyboard while it
// shows. Main thread only.
class IProgressHud : public virtual vostra::IArcObject {
 public:
  // Shows the overlay and runs aProc (at once, or once the overlay's window
  // has shown).
  virtual void Show(TProc aProc) = 0;
  virtual void Hide() = 0;
  virtual void SetText(const std::string& aText) = 0;
};

// Work under an overlay as one object.
class IHudProgress : public virtual vostra::IArcObject {
 public:
  virtual void InitHud(const vostra::Ref<IProgressHud>& aHud) = 0;
  // On the queue's worker.
  virtual void Executing(const vostra::Ref<IProgressHud>& aHud,
                         const vostra::Ref<IUiQueue>& aUiQueue) = 0;
  virtual void Completion(const vostra::Ref<IProgressHud>& aHud, bool aFlag) = 0;
};

// What ProgressHud covers: an overlay of the caller's own, a window, a
// widget, or nothing (a small overlay of its own).
class THudTarget {
 public:
  THudTarget(std::nullptr_t = nullptr) {}
  THudTarget(QObject* aObject) : FObject(aObject) {}
  template <class T>
    requires std::derived_from<T, IProgressHud>
  THudTarget(const vostra::Ref<T>& aHud) : FHud(aHud) {}

  QObject* Object() const { return FObject; }
  const vostra::Ref<IProgressHud>& Hud() const { return FHud; }

 private:
  QObject* FObject = nullptr;
  vostra::Ref<IProgressHud> FHud;
};

// The overlay's controls. Root covers its parent (and follows its size),
// takes the mouse and, while shown, the keyboard; Bround dims it; Content,
// centred, holds the indicator and Text.
class THudControls : public vostra::TArcObject {
 public:
  QWidget* Root = nullptr;
  QWidget* Bround = nullptr;
  QWidget* Content = nullptr;
  QLabel* Text = nullptr;

  // Makes the controls inside aOwner. With aDragsWindow, pressing the mouse
  // on Root moves aOwner's window.
  void Build(QWidget* aOwner, bool aDragsWindow = false);
  // Built and not yet freed (with what it covers, or by Reset).
  bool IsBuilt() const { return !FControls.empty() && FControls.front(); }
  // Frees the controls, last made first; focus goes back where it was.
  void Reset();
  // Empty: the indicator alone, 50 x 50; else with the text, 137 x 50.
  void SetText(const QString& aText);
  void SetBackgroundOpacity(double aOpacity);
  // Root takes the keyboard focus when it lies in what Root covers, so
  // that nothing covered takes a key; a focus elsewhere in the window stays.
  void TakeFocus();

 protected:
  ~THudControls() override;

 private:
  std::vector<QPointer<QWidget>> FControls;
  QPointer<QWidget> FFocusBefore;
};

// The overlay inside a widget. Freeing it while shown is a programming error
// ("ProgressHud 没有结束"): logged, hidden, and an assertion in debug builds.
class TControlProgressHud : public vostra::TArcObject, public virtual IProgressHud {
 public:
  explicit TControlProgressHud(QWidget* aParentControl,
                               double aBackgroundOpacity = kHudBackgroundOpacity);

  // Builds the controls (once), shows them and runs aProc at once.
  void Show(TProc aProc) override;
  void Hide() override;
  void SetText(const std::string& aText) override;

  const vostra::Ref<THudControls>& HudControls() const { return FHudControls; }

 protected:
  ~TControlProgressHud() override;

 private:
  QPointer<QWidget> FParentControl;
  vostra::Ref<THudControls> FHudControls;
  QString FText;
  double FBackgroundOpacity;
};

// The overlay as a frameless translucent window of its own, over the
// reference window or, without one, 251 x 120 in the middle of the screen.
// It shows application-modal without a loop of its own: Show returns at
// once and aProc runs once the window has shown. Freeing it while shown is a
// programming error ("ProgressHud 对话框，没有结束"): logged, hidden, and an
// assertion in debug builds.
class TDialogProgressHud : public vostra::TArcObject, public virtual IProgressHud {
 public:
  static constexpr int kWidth = 251;
  static constexpr int kHeight = 120;

  explicit TDialogProgressHud(QWidget* aReferenceForm,
                              double aBackgroundOpacity = kHudBackgroundOpacity);

  void Show(TProc aProc) override;
  // Closes the window, which frees it; the window that was active before it
  // showed (else the reference window) is active again.
  void Hide() override;
  void SetText(const std::string& aText) override;

  // The overlay's window while shown.
  QWidget* Form() const { return FForm; }
  const vostra::Ref<THudControls>& HudControls() const { return FHudControls; }

 protected:
  ~TDialogProgressHud() override;

 private:
  QPointer<QWidget> FReferenceForm;
  QPointer<QWidget> FForm;
  // The window that was active before the overlay showed.
  QPointer<QWidget> FActiveBefore;
  vostra::Ref<THudControls> FHudControls;
  QString FText;
  double FBackgroundOpacity;
};

}  // namespace ui
