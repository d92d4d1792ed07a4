#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace standin {

// When requests of a route are answered, scripted by tests: late, only once
// let go, or not whole. A request waits outside the model's lock, so every
// other request goes on meanwhile. Route names are those of TRoute::Key.
class TPacing {
 public:
  // The next aCount requests of the route wait aDelay before they are
  // answered (added after delays already scripted for it).
  void DelayNext(const std::string& aRoute, std::size_t aCount, std::chrono::milliseconds aDelay);
  // The next aCount requests of the route wait until Release or Stop.
  void HoldNext(const std::string& aRoute, std::size_t aCount);
  // Waits until at least aCount requests of the route are held; false when
  // aTimeOut passed first.
  bool WaitHeld(const std::string& aRoute, std::size_t aCount, std::chrono::milliseconds aTimeOut);
  // The route is held no longer: the requests held now are answered, and the
  // holds not yet used are dropped.
  void Release(const std::string& aRoute);
  // Release for every route.
  void ReleaseAll();
  // The connection of each of the next aCount requests of the route is
  // closed before a whole reply went out.
  void DropNext(const std::string& aRoute, std::size_t aCount);

  // Waits out what is scripted for one request of the route (a delay, then a
  // hold); true when its reply is to be dropped.
  bool Apply(std::string_view aRoute);

  // Lets every waiting request go at once and none wait from now on; the
  // server calls it before it stops. Start undoes it.
  void Stop();
  void Start();

 private:
  struct TDelay {
    std::size_t Left;
    std::chrono::milliseconds Pause;
  };
  struct TRouteState {
    std::deque<TDelay> Delays;
    std::size_t HoldsLeft = 0;
    std::size_t Held = 0;
    // Moves on with every Release; a held request waits for it to move.
    std::uint64_t Releases = 0;
    std::size_t DropsLeft = 0;
  };

  TRouteState& StateOf(std::string_view aRoute);

  std::mutex FLock;
  std::condition_variable FChanged;
  std::map<std::string, TRouteState, std::less<>> FRoutes;
  bool FStopped = false;
};

}  // namespace standin
