#pragma once

#include <QPoint>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <type_traits>
#include <utility>

namespace orvane::test {

// A message box as it was answered.
struct AnsweredBox {
  QString Title;
  QString Text;
};

// Drives screens as a user does: finds widgets by object name, clicks,
// types, answers boxes, waits on conditions (never for a time), and keeps
// screenshots. Every call works from the main thread and from a script
// thread (RunOrvane, RunScript), whose calls run on the main thread as
// queued calls: only a script thread can go on while a modal window runs
// its loop, so OpenModal needs one.
//
//   orvane::test::RunOrvane([&](UiDriver& ui) {
//     ui.OpenModal([&] { ui.Find<ui::TfrmMain>("frmMain")->close(); });
//     EXPECT_EQ(ui.AnswerBox("是").Text, "是否退出程序？");
//   });
class UiDriver {
 public:
  using Ms = std::chrono::milliseconds;
  static constexpr Ms kTimeOut{10000};

  // Runs aCall on the main thread and gives its result (or passes on what it
  // raised). Raises std::future_error when the application went before it ran.
  template <class F>
  static auto OnMain(F aCall) -> std::invoke_result_t<F&> {
    using R = std::invoke_result_t<F&>;
    if (IsMainThread()) return aCall();
    auto done = std::make_shared<std::promise<R>>();
    PostToMain([done, call = std::move(aCall)]() mutable {
      try {
        if constexpr (std::is_void_v<R>) {
          call();
          done->set_value();
        } else {
          done->set_value(call());
        }
      } catch (...) {
        done->set_exception(std::current_exception());
      }
    });
    return done->get_future().get();
  }
  static bool IsMainThread();
  // Queues aCall to the main thread and returns at once.
  static void PostToMain(std::function<void()> aCall);

  // Waits until aCondition (asked on the main thread) holds, the main thread
  // handling its events meanwhile; false after aTimeOut.
  bool WaitUntil(const std::function<bool()>& aCondition, Ms aTimeOut = kTimeOut);

  // Starts a script of a page on the main thread and hands its value to the
  // callback; a page that navigates meanwhile may never call it.
  using ScriptRun = std::function<void(std::function<void(const QVariant&)>)>;
  static constexpr Ms kScriptAnswerTime{2000};
  // The value of the script aRun starts; invalid when no answer came within
  // aAnswerTime.
  QVariant Evaluate(const ScriptRun& aRun, Ms aAnswerTime = kScriptAnswerTime);
  // Starts the script again and again until its value converts to true;
  // false after aTimeOut.
  bool WaitScript(const ScriptRun& aRun, Ms aTimeOut = kTimeOut);

  // The widget of that object name and class in any window, a shown one
  // first; nil when there is none.
  template <class T = QWidget>
  T* Find(const QString& aObjectName) {
    return OnMain([&] { return qobject_cast<T*>(FindWidget(aObjectName, &T::staticMetaObject)); });
  }

  // Mouse and keys through QtTest. Clicks go through the widget's window, as a
  // user's do: what covers the widget takes them. aPos is in the widget; the
  // default is its middle.
  void Click(QWidget* aWidget, QPoint aPos = {});
  void DoubleClick(QWidget* aWidget, QPoint aPos = {});
  // Gives the widget the focus (activating its window), waits until it has
  // it, and types the text into it.
  void Type(QWidget* aWidget, const QString& aText);
  void Key(QWidget* aWidget, Qt::Key aKey, Qt::KeyboardModifiers aModifiers = Qt::NoModifier);

  // Queues aAction, which opens a modal window (and returns only once it
  // closed), and waits until that window shows; nil after aTimeOut. Script
  // threads only.
  QWidget* OpenModal(std::function<void()> aAction, Ms aTimeOut = kTimeOut);
  // Answers the active modal box (any box class) with the button of that
  // text, once one shows; its title and text. A failure of the test when no
  // such box shows within aTimeOut.
  AnsweredBox AnswerBox(const QString& aButtonText, Ms aTimeOut = kTimeOut);

  // No progress queue has a live worker or a completion not yet run.
  bool WaitIdle(Ms aTimeOut = kTimeOut);

  // Saves what aWidget shows, with the windows over it (overlays, boxes), as
  // "<aName>@<device pixel ratio>x.png" in the folder ORVANE_SCREENSHOT_DIR
  // names; the file, or empty when the variable is not set.
  QString Screenshot(QWidget* aWidget, const QString& aName);

  // Runs aScript on a thread of its own while the calling (main) thread
  // handles events, until the script ends.
  static void RunScript(const std::function<void(UiDriver&)>& aScript);

 private:
  static QWidget* FindWidget(const QString& aObjectName, const QMetaObject* aClass);
};

}  // namespace orvane::test
