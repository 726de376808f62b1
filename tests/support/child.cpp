/*
 * Starts the current gtest test again in a new process of the same test program, with one extra
 * environment setting and its output on pipes. follow then polls those pipes and the process until
 * it has exited and both streams are closed, or until 40 seconds pass. It records when a given
 * line appeared and when the process ended, and Ending's methods read the collected status and
 * standard error.
 */
#include "support/child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <unistd.h>

#include <vector>

namespace support {

Child startThisTestAgain(const std::string& setting, bool readError) {
  int out[2], err[2] = {-1, -1};
  // Only its standard output and error: a copy of a pipe's end under its own number, left
  // open in what the child starts (a server), would keep the pipe open after the child ended.
  if (pipe2(out, O_CLOEXEC) != 0) return {};
  // When the second pipe fails, the first is closed so no descriptor is left behind.
  if (readError && pipe2(err, O_CLOEXEC) != 0) {
    close(out[0]);
    close(out[1]);
    return {};
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The duplicate on standard output survives the exec, while the close-on-exec originals do not.
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  if (readError) {
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, err[0]);
  }
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string self = "orvida-test";
  // Runs this one test only, for example "--gtest_filter=Suite.Name".
  std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
  char* argv[] = {self.data(), filter.data(), nullptr};
  std::string flag = setting;
  std::vector<char*> env;
  // The child inherits this environment with `setting` appended last.
  for (char** e = environ; *e; ++e) env.push_back(*e);
  env.push_back(flag.data());
  env.push_back(nullptr);
  Child child;
  if (posix_spawn(&child.pid, "/proc/self/exe", &actions, nullptr, argv, env.data()) != 0) child.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes its write ends at once; its own copies would otherwise keep the pipes from
  // reaching end of file.
  close(out[1]);
  if (readError) close(err[1]);
  if (child.pid == -1) {
    close(out[0]);
    if (readError) close(err[0]);
    return {};
  }
  child.out = out[0];
  // Stays -1 when readError is unset.
  child.err = err[0];
  return child;
}

bool Ending::exitedWith(int code) const { return ended && WIFEXITED(status) && WEXITSTATUS(status) == code; }

std::string Ending::how() const {
  const std::string end = !ended                ? "not ended"
                          : WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                                : "status " + std::to_string(WEXITSTATUS(status));
  return end + ": " + out + err;
}

std::string Ending::report() const {
  // Returns the first string of this list found anywhere in err, by list order, not by its
  // position in the text.
  for (const char* report : {"Sanitizer", "runtime error:", "double free", "corruption"})
    if (err.find(report) != std::string::npos) return report;
  return {};
}

Ending follow(const Child& child, const std::string& line) {
  using Clock = Ending::Clock;
  Ending e;
  const auto deadline = Clock::now() + std::chrono::seconds(40);
  std::vector<pollfd> streams = {{child.out, POLLIN, 0}, {child.err, POLLIN, 0}};
  // Keeps reading after the exit until both streams reach end of file, so output written just
  // before exiting is kept. poll ignores an fd set to -1.
  while (Clock::now() < deadline && (!e.ended || streams[0].fd >= 0 || streams[1].fd >= 0)) {
    if (poll(streams.data(), streams.size(), 20) > 0) {
      for (std::size_t i = 0; i < streams.size(); ++i) {
        if (streams[i].fd < 0 || !streams[i].revents) continue;
        char buf[4096];
        const ssize_t n = read(streams[i].fd, buf, sizeof buf);
        if (n > 0) {
          (i == 0 ? e.out : e.err).append(buf, static_cast<std::size_t>(n));
        } else {
          close(streams[i].fd);
          streams[i].fd = -1;
        }
      }
    }
    // The whole output so far is searched, so a line split across reads is still found; the time
    // is accurate to about the 20 ms poll interval.
    if (!e.line && e.out.find(line) != std::string::npos) e.line = Clock::now();
    if (!e.ended && waitpid(child.pid, &e.status, WNOHANG) == child.pid) e.ended = Clock::now();
  }
  if (!e.ended) {
    // After the deadline the child is killed and reaped, and `ended` stays unset.
    kill(child.pid, SIGKILL);
    waitpid(child.pid, &e.status, 0);
  }
  for (const auto& s : streams)
    if (s.fd >= 0) close(s.fd);
  return e;
}

}  // namespace support
