#include "tests/support/ui/UiDriver.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QTest>
#include <QThread>
#include <QWindow>

#include <optional>
#include <thread>

#include "tests/support/ui/EventLoopWait.h"
#include "ui/core/Progress.h"

namespace orvane::test {

namespace {

// The window a click on aWidget goes through; nil when it has none yet.
QWindow* WindowOf(QWidget* aWidget) {
  QWidget* window = aWidget->window();
  return window->isVisible() ? window->windowHandle() : nullptr;
}

QPoint InWindow(QWidget* aWidget, QPoint aPos) {
  if (aPos.isNull()) aPos = aWidget->rect().center();
  return aWidget->mapTo(aWidget->window(), aPos);
}

// A button's text as shown, without the "&" of a shortcut.
QString ShownText(const QAbstractButton* aButton) {
  QString text = aButton->text();
  text.replace(QLatin1String("&&"), QLatin1String("\x01"));
  text.remove(QLatin1Char('&'));
  text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
  return text;
}

QAbstractButton* ButtonOf(QWidget* aBox, const QString& aText) {
  for (QAbstractButton* button : aBox->findChildren<QAbstractButton*>())
    if (button->isVisible() && button->isEnabled() && ShownText(button) == aText) return button;
  return nullptr;
}

// A box's message: a standard box's text, or the label the program's box
// shows it in.
QString MessageOf(QWidget* aBox) {
  if (auto* box = qobject_cast<QMessageBox*>(aBox)) return box->text();
  if (auto* label = aBox->findChild<QLabel*>("LabText")) return label->text();
  return {};
}

}  // namespace

bool UiDriver::IsMainThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

void UiDriver::PostToMain(std::function<void()> aCall) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) throw std::future_error(std::future_errc::broken_promise);
  QMetaObject::invokeMethod(app, std::move(aCall), Qt::QueuedConnection);
}

bool UiDriver::WaitUntil(const std::function<bool()>& aCondition, Ms aTimeOut) {
  // A wait inside a step on the main thread keeps the program's events
  // flowing without pauses.
  if (IsMainThread()) return WaitFor(aCondition, static_cast<int>(aTimeOut.count()));
  return QTest::qWaitFor([&] { return OnMain(aCondition); }, static_cast<int>(aTimeOut.count()));
}

QVariant UiDriver::Evaluate(const ScriptRun& aRun, Ms aAnswerTime) {
  // Written and read on the main thread; kept alive for an answer that comes
  // after this call gave up.
  auto answer = std::make_shared<std::optional<QVariant>>();
  OnMain([&] { aRun([answer](const QVariant& aValue) { *answer = aValue; }); });
  if (!WaitUntil([&] { return answer->has_value(); }, aAnswerTime)) return {};
  return OnMain([&] { return **answer; });
}

bool UiDriver::WaitScript(const ScriptRun& aRun, Ms aTimeOut) {
  QDeadlineTimer deadline(aTimeOut);
  do {
    if (Evaluate(aRun).toBool()) return true;
  } while (!deadline.hasExpired());
  return false;
}

QWidget* UiDriver::FindWidget(const QString& aObjectName, const QMetaObject* aClass) {
  QWidget* hidden = nullptr;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    QList<QWidget*> candidates = window->findChildren<QWidget*>(aObjectName);
    candidates.prepend(window);
    for (QWidget* widget : candidates) {
      if (widget->objectName() != aObjectName || !aClass->cast(widget)) continue;
      if (widget->isVisible()) return widget;
      if (!hidden) hidden = widget;
    }
  }
  return hidden;
}

void UiDriver::Click(QWidget* aWidget, QPoint aPos) {
  OnMain([&] {
    if (QWindow* window = WindowOf(aWidget))
      QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, InWindow(aWidget, aPos));
    else
      QTest::mouseClick(aWidget, Qt::LeftButton, Qt::NoModifier, aPos);
  });
}

void UiDriver::DoubleClick(QWidget* aWidget, QPoint aPos) {
  OnMain([&] {
    if (QWindow* window = WindowOf(aWidget))
      QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, InWindow(aWidget, aPos));
    else
      QTest::mouseDClick(aWidget, Qt::LeftButton, Qt::NoModifier, aPos);
  });
}

void UiDriver::Type(QWidget* aWidget, const QString& aText) {
  // The keys reach the widget at once, but its focus-in only comes once the
  // window server made its window active: a widget that starts afresh on
  // focus-in (an edit that clears itself, a page that places its caret)
  // would lose what was typed before. So the keys wait for the focus. A
  // widget that cannot take it (hidden, disabled) gets the keys as they are.
  const bool focusable = OnMain([&] {
    if (!aWidget->isVisible() || !aWidget->isEnabled() ||
        aWidget->window()->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus))
      return false;
    if (!aWidget->isActiveWindow()) aWidget->activateWindow();
    aWidget->setFocus(Qt::OtherFocusReason);
    return true;
  });
  if (focusable && !WaitUntil([&] { return aWidget->hasFocus(); }))
    ADD_FAILURE() << "\"" << OnMain([&] { return aWidget->objectName(); }).toStdString()
                  << "\" did not get the focus to type into";
  OnMain([&] { QTest::keyClicks(aWidget, aText); });
}

void UiDriver::Key(QWidget* aWidget, Qt::Key aKey, Qt::KeyboardModifiers aModifiers) {
  OnMain([&] { QTest::keyClick(aWidget, aKey, aModifiers); });
}

QWidget* UiDriver::OpenModal(std::function<void()> aAction, Ms aTimeOut) {
  if (IsMainThread()) {
    ADD_FAILURE()
        << "OpenModal waits for a modal window from a script thread (RunOrvane, RunScript)";
    return nullptr;
  }
  QWidget* before = OnMain([] { return QApplication::activeModalWidget(); });
  PostToMain(std::move(aAction));
  QWidget* opened = nullptr;
  WaitUntil(
      [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == before || !modal->isVisible()) return false;
        opened = modal;
        return true;
      },
      aTimeOut);
  return opened;
}

AnsweredBox UiDriver::AnswerBox(const QString& aButtonText, Ms aTimeOut) {
  AnsweredBox answered;
  QAbstractButton* button = nullptr;
  const bool shown = WaitUntil(
      [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || !box->isVisible()) return false;
        button = ButtonOf(box, aButtonText);
        if (!button) return false;
        answered = {box->windowTitle(), MessageOf(box)};
        return true;
      },
      aTimeOut);
  if (!shown) {
    ADD_FAILURE() << "no box with a button \"" << aButtonText.toStdString() << "\" showed";
    return {};
  }
  Click(button);
  return answered;
}

bool UiDriver::WaitIdle(Ms aTimeOut) {
  return WaitUntil(
      [] {
        return ui::TProgressQueue::LiveWorkers() == 0 &&
               ui::TProgressQueue::PendingCompletions() == 0;
      },
      aTimeOut);
}

QString UiDriver::Screenshot(QWidget* aWidget, const QString& aName) {
  const QString folder = qEnvironmentVariable("ORVANE_SCREENSHOT_DIR");
  if (folder.isEmpty()) return {};
  return OnMain([&] {
    QPixmap shot = aWidget->grab();
    const QRect area(aWidget->mapToGlobal(QPoint(0, 0)), aWidget->size());
    QPainter painter(&shot);
    // The windows over it: its own dialogs, and the modal ones unless it is
    // the modal window on top itself. The one on top is drawn last.
    QWidget* const own = aWidget->window();
    QWidget* const top = QApplication::activeModalWidget();
    const auto isOver = [&](QWidget* aWindow) {
      if (aWindow == own || !aWindow->isVisible() || !aWindow->geometry().intersects(area))
        return false;
      const bool owned = aWindow->parentWidget() && aWindow->parentWidget()->window() == own;
      return owned || (aWindow->isModal() && own != top);
    };
    QList<QWidget*> over;
    for (QWidget* window : QApplication::topLevelWidgets())
      if (window != top && isOver(window)) over.append(window);
    if (top && isOver(top)) over.append(top);
    for (QWidget* window : over)
      painter.drawPixmap(window->geometry().topLeft() - area.topLeft(), window->grab());
    painter.end();
    QDir().mkpath(folder);
    const QString file =
        QDir(folder).filePath(QString("%1@%2x.png").arg(aName).arg(aWidget->devicePixelRatioF()));
    if (!shot.save(file)) ADD_FAILURE() << "screenshot not saved: " << file.toStdString();
    return file;
  });
}

void UiDriver::RunScript(const std::function<void(UiDriver&)>& aScript) {
  QEventLoop loop;
  std::thread script([&] {
    UiDriver driver;
    try {
      aScript(driver);
    } catch (const std::exception& e) {
      ADD_FAILURE() << "the script raised: " << e.what();
    }
    PostToMain([&loop] { loop.quit(); });
  });
  loop.exec();
  script.join();
}

}  // namespace orvane::test
