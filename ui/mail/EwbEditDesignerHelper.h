#pragma once

#include <QPoint>
#include <QString>
#include <QVariant>

#include <functional>

#include "ui/core/DesignerColor.h"
#include "ui/mail/HtmlEditorSurface.h"

namespace ui {

// Formatting commands on the document of an editor surface. Queries answer
// through a callback (the document answers later); without a surface they
// answer the default at once and commands do nothing. Main thread only.

// Runs a document command with a text value, or with none; the document's
// answer is not used. aShowUI is passed on (the engine shows no dialogs).
void DesignerExecCommandWithValue(IHtmlEditorSurface* aSurface, const QString& aCommand,
                                  bool aShowUI, const QString& aValue);
void DesignerExecCommand(IHtmlEditorSurface* aSurface, const QString& aCommand, bool aShowUI);
// The command's current value, a text; an empty value when the document
// does not support the command.
void DesignerQueryCommandValue(IHtmlEditorSurface* aSurface, const QString& aCommand,
                               std::function<void(const QVariant& aValue)> aResult);

// The colours under the selection; kDesignerNoColor for none.
void DesignerGetBackColor(IHtmlEditorSurface* aSurface,
                          std::function<void(TDesignerColor aColor)> aResult);
void DesignerGetForeColor(IHtmlEditorSurface* aSurface,
                          std::function<void(TDesignerColor aColor)> aResult);
// The HTML font size 1 to 7; -1 for none.
void DesignerGetFontSize(IHtmlEditorSurface* aSurface, std::function<void(int aSize)> aResult);
// The font family; empty for none.
void DesignerGetFontName(IHtmlEditorSurface* aSurface,
                         std::function<void(const QString& aName)> aResult);
void DesignerGetBold(IHtmlEditorSurface* aSurface, std::function<void(bool aOn)> aResult);
void DesignerGetItalic(IHtmlEditorSurface* aSurface, std::function<void(bool aOn)> aResult);
void DesignerGetUnderline(IHtmlEditorSurface* aSurface, std::function<void(bool aOn)> aResult);

// Each setter runs its command only when the document's state differs, in
// one step of the document: a toggling command never flips a state that
// already holds.
void DesignerSetBackColor(IHtmlEditorSurface* aSurface, TDesignerColor aColor);
// A system colour is set as the colour it stands for.
void DesignerSetForeColor(IHtmlEditorSurface* aSurface, TDesignerColor aColor);
void DesignerSetFontName(IHtmlEditorSurface* aSurface, const QString& aName);
void DesignerSetFontSize(IHtmlEditorSurface* aSurface, int aSize);
void DesignerSetBold(IHtmlEditorSurface* aSurface, bool aOn);
void DesignerSetItalic(IHtmlEditorSurface* aSurface, bool aOn);
void DesignerSetUnderline(IHtmlEditorSurface* aSurface, bool aOn);

// The editor's menu at aGlobalPos: Undo, Redo, Cut, Copy, Paste (through
// the paste filter) and Select all, nothing that leaves the document. True
// when shown.
bool DesignerShowContextMenu(IHtmlEditorSurface* aSurface, const QPoint& aGlobalPos);

// The RGB value a system colour stands for in the application's palette;
// other colours as they are.
TDesignerColor ResolveSystemColor(TDesignerColor aColor);

}  // namespace ui
