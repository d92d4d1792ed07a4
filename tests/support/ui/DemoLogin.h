#pragma once

#include <QString>

class QAbstractButton;

namespace ui {
class TFreBase;
class TfrmMain;
}  // namespace ui

namespace orvane::test {

class UiDriver;

// Logs the running program in as aUser through the home tab's login panel,
// as a user does, and waits until the panel is gone.
void LogIn(UiDriver& aUi, const QString& aUser, const QString& aPassword);
// The same as the stand-in's demo user.
void LogInAsDemo(UiDriver& aUi);

// Where a journey through the program starts: the main window shown, the
// program idle, aUser logged in and the program idle again. The main
// window, or nil with a failure.
ui::TfrmMain* StartAs(UiDriver& aUi, const QString& aUser, const QString& aPassword);
ui::TfrmMain* StartAsDemo(UiDriver& aUi);

// Clicks aButton and waits until the main window shows tab aTab with its
// frame and the program is idle. The frame, or nil with a failure.
ui::TFreBase* OpenTab(UiDriver& aUi, ui::TfrmMain* aWindow, QAbstractButton* aButton, int aTab);

// Closes the main window and answers "是" to its question, which must be
// whether to quit: where a journey ends.
void Quit(UiDriver& aUi, ui::TfrmMain* aWindow);

template <class T>
T* OpenTab(UiDriver& aUi, ui::TfrmMain* aWindow, QAbstractButton* aButton, int aTab) {
  return qobject_cast<T*>(OpenTab(aUi, aWindow, aButton, aTab));
}

}  // namespace orvane::test
