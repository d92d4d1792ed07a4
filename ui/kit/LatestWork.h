#pragma once

#include <QPointer>

#include <exception>
#include <functional>

class QObject;
class QWidget;

namespace ui {

// Work of a screen on a progress worker where only the latest request
// counts, as a list that a newer choice or search loads again: a completion
// runs only while no newer request was made (nor Forget called) and the
// screen lives. Main thread only.
//
//   FBuyers.Run(lbContacts, [rows] { rows->Load(); }, [this, rows](std::exception_ptr) {
//     ShowBuyers(*rows);
//   });
class TLatestWork {
 public:
  // The completions reach nothing once aOwner went.
  explicit TLatestWork(QObject* aOwner) : FOwner(aOwner) {}

  // Runs aWork on a worker of its own, under a waiting overlay over aCover
  // (nil: none), then aDone on the main thread with what the work raised
  // (nil when it ended well), unless the request is no longer the latest.
  void Run(QWidget* aCover, std::function<void()> aWork,
           std::function<void(std::exception_ptr aRaised)> aDone);
  // What is under way falls away.
  void Forget() { ++FVersion; }
  // A request is under way and still the latest.
  bool IsRunning() const { return FRunning == FVersion; }

 private:
  QPointer<QObject> FOwner;
  int FVersion = 0;
  // The version of the request under way; -1 when none.
  int FRunning = -1;
};

}  // namespace ui
