// What the program costs while the teacher types nothing, over a real SQLite data source: the
// CPU of the whole process, and whether the connection's thread runs at all, over 10 s after a
// height lookup in the grade-one score calculator and after a Save in the grade-one settings
// window; and the CPU over ten lookups 300 ms apart, as a teacher types, then 1 s of nothing.
// Each quiet span starts 200 ms after the last statement and is waited in an event loop of
// its own, which wakes for nothing else.
//   bench_idle

#include <dirent.h>
#include <unistd.h>

#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "classes.h"
#include "figures.h"
#include "runtime/application.h"
#include "runtime/testing.h"
#include "runtime/window.h"
#include "scoring/w_jsq_gz1.h"
#include "settings/w_xm_gz.h"
#include "support/connected_app.h"
#include "support/datasource.h"
#include "support/score_calculator.h"

namespace t = rt::testing;

namespace {

// The event loop runs for `ms` with nothing to wake it but its own timer.
void quiet(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// The user and system time the process has used, in seconds.
double cpuSeconds() {
  std::ifstream in("/proc/self/stat");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream fields(all.substr(all.rfind(')') + 2));
  std::string skip;
  for (int i = 3; i < 14; ++i) fields >> skip;
  double user = 0, system = 0;
  fields >> user >> system;
  return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The thread named `name` ("" when there is none), as /proc knows it.
std::string threadNamed(const std::string& name) {
  std::string found;
  if (DIR* dir = opendir("/proc/self/task")) {
    while (dirent* e = readdir(dir)) {
      if (e->d_name[0] == '.') continue;
      std::ifstream comm(std::string("/proc/self/task/") + e->d_name + "/comm");
      std::string line;
      std::getline(comm, line);
      if (line == name) found = e->d_name;
    }
    closedir(dir);
  }
  return found;
}

// The thread's context switches so far, voluntary and not; -1 when it is gone.
long switches(const std::string& tid) {
  std::ifstream in("/proc/self/task/" + tid + "/status");
  long total = -1;
  for (std::string line; std::getline(in, line);)
    if (line.find("ctxt_switches:") != std::string::npos)
      total = (total < 0 ? 0 : total) + std::stol(line.substr(line.find(':') + 1));
  return total;
}

// 10 s of nothing after what `act` did: the process's CPU in percent of one core, and how
// often the connection's thread was switched to meanwhile.
void quietAfter(const char* what, const std::function<void()>& act) {
  act();
  quiet(200);
  const std::string tid = threadNamed("orvida-db");
  const long before = tid.empty() ? -1 : switches(tid);
  const double cpu0 = cpuSeconds();
  quiet(10000);
  const double cpu = (cpuSeconds() - cpu0) / 10.0 * 100.0;
  const long after = tid.empty() ? -1 : switches(tid);
  std::printf("10 s quiet after %-22s CPU %5.2f %% of a core, connection's thread switched to %ld times  (%s)\n", what,
              cpu, tid.empty() ? -1 : after - before, bench::machineLoad().c_str());
}

}  // namespace

int main() {
  auto ds = support::TempDataSource::standard();
  // One item of each group, so that a Save has a choice to change.
  ds.query(support::insertRow("31", {{"xm_1_m", "0"},
                                     {"xm_5_m", "0"},
                                     {"xm_l_m", "0"},
                                     {"xm_w_m", "0"},
                                     {"xm_8_w", "0"},
                                     {"xm_5_w", "0"},
                                     {"xm_l_w", "0"},
                                     {"xm_y_w", "0"},
                                     {"xm_w_w", "0"}}));
  t::Session session(120000);
  registerClasses();
  bool ran = false;

  t::onOpen("w_jsq_gz1", [&](rt::Window& win) {
    auto& w = static_cast<w_jsq_gz1&>(win);
    const auto lookup = [&](const char* height) {
      w.em_s1->text = height;
      w.em_s1->losefocus();
    };
    w.em_s2->text = "60";
    quietAfter("a lookup", [&] { lookup("172"); });
    const double cpu0 = cpuSeconds();
    for (int i = 0; i < 10; ++i) {
      lookup(i % 2 ? "172" : "165.5");
      quiet(300);
    }
    quiet(1000);
    std::printf("ten lookups 300 ms apart, then 1 s    CPU %5.2f %% of a core  (%s)\n",
                (cpuSeconds() - cpu0) / 4.0 * 100.0, bench::machineLoad().c_str());
    rt::close(w);
  });
  t::onOpen("w_xm_gz1", [&](rt::Window& win) {
    auto& w = static_cast<w_xm_gz&>(win);
    quietAfter("a Save", [&] {
      t::click(*w.rb_1_m);
      t::click(*w.cb_1->command_button);
      t::processEvents();
    });
    ran = !w.cb_1->enabled();
    rt::close(w);
  });
  support::ConnectedApp app;
  app.story = [] {
    rt::open("w_jsq_gz1");
    rt::open("w_xm_gz1");
  };
  rt::run(app, 0, nullptr);
  if (!app.connectError.empty() || !ran || !t::messages().empty()) {
    std::fprintf(stderr, "the lookups and the Save did not run as planned\n");
    return 1;
  }
  return 0;
}
