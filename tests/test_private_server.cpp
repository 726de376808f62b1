// A test's private PostgreSQL server ends with the test's process, however that process
// ends: a test killed or crashed runs no destructor, and its server would keep running,
// its folder left in the temporary folder.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/datasource.h"
#include "support/private_server.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kChild = "ORVIDA_PRIVATE_SERVER_CHILD";
constexpr const char* kLine = "server in ";

struct Process {
  std::string pid;
  std::string program;  // its first word
  std::string commandLine;
};

// The processes whose command line names `dir`: the server's main process names its data
// folder, as a watcher of that server names the server's folder.
std::vector<Process> processesNaming(const std::string& dir) {
  std::vector<Process> found;
  std::error_code error;
  for (fs::directory_iterator it("/proc", error), end; !error && it != end; it.increment(error)) {
    const std::string pid = it->path().filename();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(it->path() / "cmdline", std::ios::binary);
    std::string line{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string program = line.substr(0, line.find('\0'));
    std::replace(line.begin(), line.end(), '\0', ' ');
    if (line.find(dir) != std::string::npos) found.push_back({pid, program, line});
  }
  return found;
}

std::string listed(const std::vector<Process>& processes) {
  std::string text;
  for (const Process& p : processes) text += "\n  " + p.pid + ": " + p.commandLine;
  return text;
}

}  // namespace

TEST(PrivateServer, EndsWithItsTestKilled) {
  if (std::getenv(kChild)) {
    support::PrivateServer server;
    std::printf("%s%s\n", kLine, server.socketDir().c_str());
    std::fflush(stdout);
    sleep(60);  // killed meanwhile
    return;
  }
  const support::Child child = support::startThisTestAgain(std::string(kChild) + "=1");
  ASSERT_NE(child.pid, -1);
  // What the child prints until it names its server's folder; the server's start takes a
  // few seconds.
  using Clock = std::chrono::steady_clock;
  std::string text, dir;
  const auto deadline = Clock::now() + std::chrono::seconds(40);
  while (dir.empty() && Clock::now() < deadline) {
    pollfd p{child.out, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[512];
    const ssize_t n = read(child.out, buf, sizeof buf);
    if (n <= 0) break;
    text.append(buf, static_cast<std::size_t>(n));
    const std::size_t at = text.find(kLine);
    const std::size_t end = at == std::string::npos ? at : text.find('\n', at);
    if (end != std::string::npos) dir = text.substr(at + std::strlen(kLine), end - at - std::strlen(kLine));
  }
  // Seen before the kill, the server shows that the check below finds what it looks for.
  const std::vector<Process> before = dir.empty() ? std::vector<Process>{} : processesNaming(dir);
  kill(child.pid, SIGKILL);
  waitpid(child.pid, nullptr, 0);
  close(child.out);
  ASSERT_FALSE(dir.empty()) << "the child never named its server's folder: " << text;
  ASSERT_TRUE(std::any_of(before.begin(), before.end(),
                          [](const Process& p) { return fs::path(p.program).filename() == "postgres"; }))
      << "no server of " << dir << " seen running:" << listed(before);

  std::vector<Process> left;
  bool folderLeft = true;
  const auto until = Clock::now() + std::chrono::seconds(10);
  while (true) {
    left = processesNaming(dir);
    folderLeft = fs::exists(dir);
    if ((!folderLeft && left.empty()) || Clock::now() >= until) break;
    usleep(100 * 1000);
  }
  EXPECT_FALSE(folderLeft) << dir << " is left 10 s after its test was killed";
  EXPECT_TRUE(left.empty()) << "still running 10 s after the test was killed:" << listed(left);
  if (folderLeft || !left.empty()) {
    const std::string stop =
        "'" + support::sourceDir() + "/tests/support/pg-server' stop '" + dir + "' >/dev/null 2>&1";
    std::system(stop.c_str());
  }
}
