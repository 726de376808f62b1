#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>

namespace support {

// The running test again, alone, in a process of its own (the same test program), with
// `setting` ("NAME=value") added to its environment. Its standard output is `out`, to read
// until it ends; its standard error is `err` when `readError` is set, and the parent's
// otherwise (`err` -1). `pid` is -1 when it could not be started.
struct Child {
  pid_t pid = -1;
  int out = -1;
  int err = -1;
};
Child startThisTestAgain(const std::string& setting, bool readError = false);

// What a child printed on its two streams, how it ended and when.
struct Ending {
  using Clock = std::chrono::steady_clock;
  std::string out, err;
  std::optional<Clock::time_point> line, ended;  // when `line` came on its output; when it ended
  int status = -1;                               // as waitpid gives it
  // From the line to the end, in seconds.
  double afterLine() const { return line && ended ? std::chrono::duration<double>(*ended - *line).count() : -1; }
  // Whether it exited by itself with `code`.
  bool exitedWith(int code) const;
  // How it ended, and what it printed, for a failure's message.
  std::string how() const;
  // The first report of a sanitizer or the C library's heap checks on its standard error;
  // "" when there is none.
  std::string report() const;
};
// Reads the child's streams until it has ended and they are closed, or 40 s have passed
// (then it is killed); closes them.
Ending follow(const Child& child, const std::string& line);

}  // namespace support
