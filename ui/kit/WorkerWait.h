#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

class QWidget;

namespace ui {

// Runs aWork on a progress worker of its own under a waiting overlay over
// aReference (a window; nil: the middle of the screen) and returns at once.
// Once the work ended and the overlay has gone, aDone gets on the main thread
// what the work raised (nil when it ended well). A work that the program's
// end drops never calls aDone. Main thread only.
void RunOnWorker(QWidget* aReference, const std::string& aText, std::function<void()> aWork,
                 std::function<void(std::exception_ptr)> aDone);

// The same, and handles the events until the work ended, then raises on the
// calling thread what the work raised. For screens whose callers wait for
// them as for a modal window: the store is read off the main thread while
// the window stays alive. A work that the program's end drops raises too.
void WaitOnWorker(QWidget* aReference, const std::string& aText, std::function<void()> aWork);

// The same for a work with a result, which is handed back. The work holds
// what it needs by value: it may outlive the wait at the program's end.
template <class R>
R WaitOnWorker(QWidget* aReference, const std::string& aText, std::function<R()> aWork) {
  auto result = std::make_shared<std::optional<R>>();
  WaitOnWorker(aReference, aText, [result, work = std::move(aWork)] { result->emplace(work()); });
  return std::move(**result);
}

}  // namespace ui
