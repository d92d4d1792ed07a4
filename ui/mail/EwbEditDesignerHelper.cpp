/*
 * Formats the document of an editor surface by building small JavaScript snippets around
 * queryCommandValue, queryCommandState and execCommand. The getters go through Query, which wraps
 * an expression with the helpers in kPrelude and turns the answer into a C++ value in the
 * callback. The setters put the comparison and the command into the same script, so no answer has
 * to travel back first. The context menu works on the surface directly and sends Paste through
 * PasteFromClipboard before it falls back to the surface's own action.
 */
#include "ui/mail/EwbEditDesignerHelper.h"

#include <QAction>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMenu>
#include <QPalette>
#include <QPointer>

#include <utility>

#include "framework/core/ParseNumber.h"
#include "ui/UiTexts.h"
#include "ui/mail/ClipbrdOnPaste.h"

namespace ui {

namespace {

// What every query and setter script starts with: the value of a command
// (empty when unsupported), the state of a toggle, and a font family
// without the quotes the document may put around it.
constexpr const char* kPrelude =
    R"(var q = function(c) {
  return document.queryCommandSupported(c) ? String(document.queryCommandValue(c)) : '';
};
var state = function(c) {
  return document.queryCommandSupported(c) ? document.queryCommandState(c) === true : false;
};
var family = function(v) {
  var m = /^\s*(["'])(.*)\1\s*$/.exec(v);
  return m ? m[2] : v;
};
)";

// Turns a text into a quoted JavaScript literal by letting the JSON writer escape it inside a
// one-element array and cutting off the brackets. For example, a"b becomes ["a\"b"] and then
// "a\"b". Text put into a script without this could end the string early and break the script.
QString Literal(const QString& aText) {
  const QByteArray json = QJsonDocument(QJsonArray{aText}).toJson(QJsonDocument::Compact);
  return QString::fromUtf8(json.mid(1, json.size() - 2));
}

// The wrapping function keeps q, state and family out of the document's global names and lets a
// body use return. Both texts go in with one arg call, so a percent sign followed by a digit in
// the body is not taken for a placeholder.
QString Script(const QString& aBody) {
  return QStringLiteral("(function() {\n%1%2\n})()").arg(QString::fromUtf8(kPrelude), aBody);
}

void Query(IHtmlEditorSurface* aSurface, const QString& aExpression,
           std::function<void(const QVariant&)> aResult) {
  // Without a surface the callback runs before this function returns, with an invalid QVariant.
  // The converting callbacks turn that into their defaults, such as false for a toggle.
  if (!aSurface) {
    if (aResult) aResult(QVariant());
    return;
  }
  aSurface->RunScript(Script("return " + aExpression + ";"), std::move(aResult));
}

void GetState(IHtmlEditorSurface* aSurface, const char* aCommand,
              std::function<void(bool)> aResult) {
  Query(aSurface, QStringLiteral("state(%1)").arg(Literal(aCommand)),
        [result = std::move(aResult)](const QVariant& aValue) {
          // Just a real boolean counts. An invalid answer, or a text such as "true", gives false.
          if (result) result(aValue.typeId() == QMetaType::Bool && aValue.toBool());
        });
}

void GetColor(IHtmlEditorSurface* aSurface, const char* aCommand,
              std::function<void(TDesignerColor)> aResult) {
  Query(aSurface, QStringLiteral("q(%1)").arg(Literal(aCommand)),
        [result = std::move(aResult)](const QVariant& aValue) {
          if (result) result(DesignerColorOfPage(aValue.toString().toStdString()));
        });
}

void SetState(IHtmlEditorSurface* aSurface, const char* aCommand, bool aOn) {
  if (!aSurface) return;
  // The command toggles, so it may run just when the state differs: with bold on and aOn true the
  // comparison is false and nothing happens, while an unconditional command would switch bold off.
  aSurface->RunScript(
      Script(QStringLiteral("if (state(%1) !== %2) document.execCommand(%1, false);")
                 .arg(Literal(aCommand), aOn ? "true" : "false")));
}

// aCompare: the colour as the document answers it; aColor: as the command takes it.
void SetColor(IHtmlEditorSurface* aSurface, const char* aCommand, TDesignerColor aCompare,
              TDesignerColor aColor) {
  // The document answers a colour in another notation than the command accepts, so the two texts
  // are formatted separately. The comparison is a strict one between strings, and a difference in
  // notation alone would make the command run.
  if (!aSurface) return;
  aSurface->RunScript(Script(
      QStringLiteral("if (q(%1) !== %2) document.execCommand(%1, false, %3);")
          .arg(Literal(aCommand), Literal(QString::fromStdString(DesignerPageColorText(aCompare))),
               Literal(QString::fromStdString(DesignerColorText(aColor))))));
}

// The system colours by their Windows index, as the palette gives them.
QPalette::ColorRole SystemColorRole(int aIndex) {
  static constexpr std::pair<int, QPalette::ColorRole> kRoles[] = {
      {0, QPalette::Button},           {4, QPalette::Window},      {5, QPalette::Base},
      {7, QPalette::WindowText},       {8, QPalette::Text},        {13, QPalette::Highlight},
      {14, QPalette::HighlightedText}, {15, QPalette::Button},     {16, QPalette::Dark},
      {17, QPalette::PlaceholderText}, {18, QPalette::ButtonText}, {20, QPalette::Light},
      {21, QPalette::Shadow},          {22, QPalette::Midlight},   {23, QPalette::ToolTipText},
      {24, QPalette::ToolTipBase},
  };
  // An index without an entry gets the window colour: 5 gives Base, while 1 is not in the table
  // and gives Window.
  for (const auto& [index, role] : kRoles)
    if (index == aIndex) return role;
  return QPalette::Window;
}

}  // namespace

void DesignerExecCommandWithValue(IHtmlEditorSurface* aSurface, const QString& aCommand,
                                  bool aShowUI, const QString& aValue) {
  if (!aSurface) return;
  // This runs without kPrelude and without looking at the current state, so each call executes the
  // command. For a toggle such as bold, use the setters, which compare first.
  aSurface->RunScript(QStringLiteral("document.execCommand(%1, %2, %3);")
                          .arg(Literal(aCommand), aShowUI ? "true" : "false", Literal(aValue)));
}

void DesignerExecCommand(IHtmlEditorSurface* aSurface, const QString& aCommand, bool aShowUI) {
  if (!aSurface) return;
  aSurface->RunScript(QStringLiteral("document.execCommand(%1, %2);")
                          .arg(Literal(aCommand), aShowUI ? "true" : "false"));
}

void DesignerQueryCommandValue(IHtmlEditorSurface* aSurface, const QString& aCommand,
                               std::function<void(const QVariant&)> aResult) {
  Query(aSurface, QStringLiteral("q(%1)").arg(Literal(aCommand)), std::move(aResult));
}

void DesignerGetBackColor(IHtmlEditorSurface* aSurface,
                          std::function<void(TDesignerColor)> aResult) {
  GetColor(aSurface, "backColor", std::move(aResult));
}

void DesignerGetForeColor(IHtmlEditorSurface* aSurface,
                          std::function<void(TDesignerColor)> aResult) {
  GetColor(aSurface, "foreColor", std::move(aResult));
}

void DesignerGetFontSize(IHtmlEditorSurface* aSurface, std::function<void(int)> aResult) {
  Query(aSurface, "q('fontSize')", [result = std::move(aResult)](const QVariant& aValue) {
    // The document answers with a text: "3" gives 3, and an empty or non-numeric answer gives -1.
    if (result) result(vostra::ParseInteger<int>(aValue.toString().toStdString()).value_or(-1));
  });
}

void DesignerGetFontName(IHtmlEditorSurface* aSurface,
                         std::function<void(const QString&)> aResult) {
  // A name with spaces may come back as "Times New Roman" with its quotes. Stripping them here and
  // in DesignerSetFontName keeps a name that was read equal to the name that is set.
  Query(aSurface, "family(q('fontName'))", [result = std::move(aResult)](const QVariant& aValue) {
    if (result) result(aValue.toString());
  });
}

void DesignerGetBold(IHtmlEditorSurface* aSurface, std::function<void(bool)> aResult) {
  GetState(aSurface, "bold", std::move(aResult));
}

void DesignerGetItalic(IHtmlEditorSurface* aSurface, std::function<void(bool)> aResult) {
  GetState(aSurface, "italic", std::move(aResult));
}

void DesignerGetUnderline(IHtmlEditorSurface* aSurface, std::function<void(bool)> aResult) {
  GetState(aSurface, "underline", std::move(aResult));
}

void DesignerSetBackColor(IHtmlEditorSurface* aSurface, TDesignerColor aColor) {
  SetColor(aSurface, "backColor", aColor, aColor);
}

void DesignerSetForeColor(IHtmlEditorSurface* aSurface, TDesignerColor aColor) {
  SetColor(aSurface, "foreColor", aColor, ResolveSystemColor(aColor));
}

void DesignerSetFontName(IHtmlEditorSurface* aSurface, const QString& aName) {
  if (!aSurface) return;
  aSurface->RunScript(
      Script(QStringLiteral(
                 "if (family(q('fontName')) !== %1) document.execCommand('fontName', false, %1);")
                 .arg(Literal(aName))));
}

void DesignerSetFontSize(IHtmlEditorSurface* aSurface, int aSize) {
  if (!aSurface) return;
  // The answer is parsed to a number before the comparison, and -1 stands for anything that is not
  // an integer. With an empty answer and aSize 3, the script compares -1 with 3 and runs the
  // command. The number goes in bare for the comparison and quoted for the command.
  aSurface->RunScript(Script(QStringLiteral("var size = /^-?[0-9]+$/.test(q('fontSize')) ?"
                                            " parseInt(q('fontSize'), 10) : -1;\n"
                                            "if (size !== %1) document.execCommand('fontSize', "
                                            "false, %2);")
                                 .arg(aSize)
                                 .arg(Literal(QString::number(aSize)))));
}

void DesignerSetBold(IHtmlEditorSurface* aSurface, bool aOn) { SetState(aSurface, "bold", aOn); }

void DesignerSetItalic(IHtmlEditorSurface* aSurface, bool aOn) {
  SetState(aSurface, "italic", aOn);
}

void DesignerSetUnderline(IHtmlEditorSurface* aSurface, bool aOn) {
  SetState(aSurface, "underline", aOn);
}

TDesignerColor ResolveSystemColor(TDesignerColor aColor) {
  if (!IsSystemColor(aColor)) return aColor;
  const QColor color = QGuiApplication::palette().color(SystemColorRole(SystemColorIndex(aColor)));
  // Red goes into the lowest byte and blue into the third: red 0x11, green 0x22 and blue 0x33 give
  // 0x332211. The top byte stays zero, so alpha is dropped.
  return static_cast<TDesignerColor>(color.red() | color.green() << 8 | color.blue() << 16);
}

bool DesignerShowContextMenu(IHtmlEditorSurface* aSurface, const QPoint& aGlobalPos) {
  if (!aSurface) return false;
  // The menu is still open after this function returns. The guarded widget pointer tells an action
  // whether the editor still exists before it touches aSurface, which is a plain pointer.
  QPointer<QWidget> widget = aSurface->Widget();
  auto* menu = new QMenu(widget);
  menu->setObjectName("EditorContextMenu");
  // The menu is created on the heap and nobody keeps a pointer to it, so closing it has to delete
  // it.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  struct {
    TEditAction Action;
    const char* Text;
    QKeySequence::StandardKey Key;
  } const entries[] = {
      {TEditAction::Undo, kTextEditUndo, QKeySequence::Undo},
      {TEditAction::Redo, kTextEditRedo, QKeySequence::Redo},
      {TEditAction::Cut, kTextEditCut, QKeySequence::Cut},
      {TEditAction::Copy, kTextEditCopy, QKeySequence::Copy},
      {TEditAction::Paste, kTextEditPaste, QKeySequence::Paste},
      {TEditAction::SelectAll, kTextEditSelectAll, QKeySequence::SelectAll},
  };
  for (const auto& entry : entries) {
    // The separators split the menu into undo and redo, the clipboard actions, and the selection.
    if (entry.Action == TEditAction::Cut || entry.Action == TEditAction::SelectAll)
      menu->addSeparator();
    QAction* action = menu->addAction(QString::fromUtf8(entry.Text));
    action->setShortcut(entry.Key);
    action->setShortcutVisibleInContextMenu(true);
    // The enabled state is read once, while the menu is being built, and does not follow later
    // changes.
    action->setEnabled(aSurface->EditActionEnabled(entry.Action));
    // The entry is captured by value because the table is a local that is gone when the user picks
    // an action.
    QObject::connect(action, &QAction::triggered, menu, [widget, aSurface, entry] {
      if (!widget) return;
      // When the clipboard has no usable HTML, PasteFromClipboard returns false and the surface's
      // own paste takes over, for example for plain text.
      if (entry.Action == TEditAction::Paste && PasteFromClipboard(aSurface)) return;
      aSurface->TriggerEditAction(entry.Action);
    });
  }
  // popup does not wait for a choice, so the true returned below says that the menu was opened,
  // not that an action ran.
  menu->popup(aGlobalPos);
  return true;
}

}  // namespace ui
