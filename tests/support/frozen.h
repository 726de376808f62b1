#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace support {

// Well under ctest's time-out of a test, and well over any wait the program may take.
inline constexpr std::chrono::seconds kFreezeDeadline{25};

// Something stopped, as a hung server or a paused machine is, until the guard ends or
// release() is called. A thread of its own continues it once `deadline` has passed and
// fails the test: what waited would have waited for ever. Not a timer of the program's
// thread, since that is the thread left waiting in the driver.
class Frozen {
 public:
  Frozen(const std::function<void()>& stop, std::function<void()> resume, std::chrono::milliseconds deadline,
         std::string what);
  ~Frozen();
  Frozen(Frozen&&) noexcept = default;
  Frozen& operator=(Frozen&& o) noexcept;

  void release();        // continued now; returns once it is
  bool expired() const;  // the deadline continued it

 private:
  // Where the deadline's thread finds it: it stays put when the guard moves.
  struct Watch {
    std::function<void()> resume;
    std::string what;
    std::mutex mutex;
    std::condition_variable wake;
    bool released = false, expired = false;
    std::thread thread;
  };
  std::unique_ptr<Watch> watch_;
};

// One process stopped (SIGSTOP), continued (SIGCONT) at the guard's end.
Frozen stopProcess(int pid, std::chrono::milliseconds deadline = kFreezeDeadline);

}  // namespace support
