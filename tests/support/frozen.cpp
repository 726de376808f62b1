/*
 * Stops something, then lets a thread of its own continue it once release() is called or the
 * deadline passes, failing the test only in the second case. The heap-held Watch keeps the waiting
 * thread's pointer valid when the guard moves.
 */
#include "support/frozen.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>
#include <stdexcept>
#include <utility>

namespace support {

Frozen::Frozen(const std::function<void()>& stop, std::function<void()> resume, std::chrono::milliseconds deadline,
               std::string what)
    : watch_(std::make_unique<Watch>()) {
  watch_->resume = std::move(resume);
  watch_->what = std::move(what);
  // If stop throws, no thread has started yet, and the Watch is freed with the guard.
  stop();
  const auto until = std::chrono::steady_clock::now() + deadline;
  watch_->thread = std::thread([w = watch_.get(), until, deadline] {
    std::unique_lock lock(w->mutex);
    if (!w->wake.wait_until(lock, until, [w] { return w->released; })) {
      w->expired = true;
      ADD_FAILURE() << w->what << " was still stopped after " << deadline.count()
                    << " ms and is continued now: something waited for it without end";
    }
    // Both paths resume on the watch thread, so release(), which joins it, returns only once
    // resume has finished.
    w->resume();
  });
}

Frozen::~Frozen() { release(); }

Frozen& Frozen::operator=(Frozen&& o) noexcept {
  if (this != &o) {
    release();
    watch_ = std::move(o.watch_);
  }
  return *this;
}

void Frozen::release() {
  // A moved-from guard has no Watch, so its release and destructor do nothing.
  if (!watch_) return;
  {
    std::lock_guard lock(watch_->mutex);
    watch_->released = true;
  }
  watch_->wake.notify_all();
  if (watch_->thread.joinable()) watch_->thread.join();
}

bool Frozen::expired() const {
  if (!watch_) return false;
  std::lock_guard lock(watch_->mutex);
  return watch_->expired;
}

Frozen stopProcess(int pid, std::chrono::milliseconds deadline) {
  const std::string what = "process " + std::to_string(pid);
  return Frozen(
      [pid, what] {
        // A pid of zero or below is refused because kill would then signal a whole process group
        // or every process.
        if (pid <= 0 || kill(pid, SIGSTOP) != 0)
          throw std::runtime_error("cannot stop " + what + ": " + std::strerror(errno));
      },
      [pid] { kill(pid, SIGCONT); }, deadline, what);
}

}  // namespace support
