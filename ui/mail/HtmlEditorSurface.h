#pragma once

#include <QPoint>
#include <QString>
#include <QVariant>

#include <filesystem>
#include <functional>

class QWidget;

namespace ui {

// The editing actions of the editor's own context menu.
enum class TEditAction { Undo, Redo, Cut, Copy, Paste, SelectAll };

// Where a mail's HTML is edited: a document in design mode. Scripts of the
// document never run; the editor's own scripts run in a world of their own
// that shares the document. Operations run on the main thread in the order
// they were called: those called while a document loads wait for it.
class IHtmlEditorSurface {
 public:
  using TResultProc = std::function<void(const QVariant& aResult)>;
  using THtmlProc = std::function<void(const QString& aHtml)>;
  using TLoadedHook = std::function<void(bool aOk)>;
  // The user asked for a context menu at aGlobalPos; true when one was shown.
  using TContextMenuHook = std::function<bool(const QPoint& aGlobalPos)>;
  // The user pasted (keys); true when the hook inserted it, false lets the
  // document paste by itself.
  using TPasteHook = std::function<bool()>;

  virtual ~IHtmlEditorSurface() = default;

  // The control to place in a form.
  virtual QWidget* Widget() = 0;

  virtual void LoadFile(const std::filesystem::path& aFile) = 0;
  // Loads aHtml with a base that grants nothing (an empty document: "").
  virtual void LoadHtml(const QString& aHtml) = 0;
  // Called after each document has loaded (aOk false when it failed).
  virtual void SetLoadedHook(TLoadedHook aHook) = 0;
  // Design mode holds for this document and every later one.
  virtual void SetDesignMode(bool aOn) = 0;
  // Runs aScript in the editor's world; aResult gets its value, unless the
  // surface went first.
  virtual void RunScript(const QString& aScript, TResultProc aResult = {}) = 0;
  // The document as HTML (its current state, with what the user typed).
  virtual void ToHtml(THtmlProc aResult) = 0;
  // Style rules for this and every later document that the document itself
  // does not carry (they are not part of its HTML).
  virtual void SetUserStyleSheet(const QString& aCss) = 0;
  // Keyboard focus into the document's body.
  virtual void FocusBody() = 0;

  virtual bool EditActionEnabled(TEditAction aAction) = 0;
  // The document's own action (its own paste, without the paste filter).
  virtual void TriggerEditAction(TEditAction aAction) = 0;

  virtual void SetContextMenuHook(TContextMenuHook aHook) = 0;
  virtual void SetPasteHook(TPasteHook aHook) = 0;
};

}  // namespace ui
