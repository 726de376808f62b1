// The program on a PostgreSQL server that is stopped while a window is open, and started
// again: the window tells the user, stays usable, loses nothing, and works again once the
// server is back. Each test has a server of its own, which no other test uses.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "classes.h"
#include "runtime/dataview.h"
#include "runtime/testing.h"
#include "runtime/transaction.h"
#include "scoring/w_jsq_gz1.h"
#include "scoring/w_jsq_gz3.h"
#include "settings/w_xm_gz.h"
#include "shell/book.h"
#include "shell/m_main.h"
#include "shell/w_main1.h"
#include "support/score_calculator.h"
#include "support/bound.h"
#include "support/child.h"
#include "support/connected_app.h"
#include "support/private_server.h"
#include "support/program_connection.h"
#include "support/wait.h"

namespace t = rt::testing;
using support::Strings;

namespace {

// The user presses a settings window's Save: how long until the window is ready again.
double pressSave(w_xm_gz& w) {
  return support::timed([&] {
           t::click(*w.cb_1->command_button);
           t::processEvents();
         })
      .count();
}

// The boxes shown so far, as "caption: text".
Strings messageTexts() {
  Strings out;
  for (const auto& m : t::messages()) out.push_back(m.caption + ": " + m.text);
  return out;
}

class ServerStopped : public ::testing::Test {
 protected:
  // The data source has the driver's `keys`.
  explicit ServerStopped(const std::string& keys = "UseServerSidePrepare=0") : ds(server.dataSource("orvida", keys)) {}
  support::PrivateServer server;
  support::TempDataSource ds;
  t::Session session{60000};

  void SetUp() override { registerClasses(); }
  // Opens the window of the class from a connected program and runs `act` in it.
  // `beforeOpen` runs once the program has connected.
  void inWindow(const std::string& className, std::function<void(rt::Window&)> act,
                std::function<void()> beforeOpen = {}) {
    bool shown = false;
    t::onOpen(className, [&](rt::Window& w) {
      shown = true;
      act(w);
      if (w.isOpen()) rt::close(w);
    });
    support::ConnectedApp app;
    app.story = [&] {
      if (beforeOpen) beforeOpen();
      rt::open(className);
    };
    rt::run(app, 0, nullptr);
    EXPECT_EQ(app.connectError, "");
    EXPECT_TRUE(shown);
  }
  // A grade-one calculator with a height and a weight scored from the table, then `act`.
  void inScoredScoreCalculator(std::function<void(w_jsq_gz1&)> act) {
    ds.query(support::insertRow("31", {}));
    inWindow("w_jsq_gz1", [&](rt::Window& window) {
      auto& w = static_cast<w_jsq_gz1&>(window);
      support::enter(w, *w.em_s1, "172");
      support::enter(w, *w.em_s2, "60");
      ASSERT_EQ(w.em_s_t->text(), "15.0");
      act(w);
    });
  }
};

// The connection the program makes at start-up, or one with automatic commit on.
class Restarted : public ::testing::Test {
 protected:
  support::PrivateServer server;
  support::TempDataSource ds = server.dataSource();
  rt::Transaction t;
  void connect(bool autocommit) {
    support::configureAsTheProgram(t, autocommit);
    ASSERT_EQ(t.connect(), 0) << t.sqlerrtext;
  }
  // As an update or a nightly maintenance does while the program stays open.
  void restart() {
    server.stop();
    server.start();
  }
  int count() {
    std::optional<long long> n;
    const int rc = t.selectInto("SELECT count(*) FROM xmsz", {}, {&n});
    return rc == 0 && n ? static_cast<int>(*n) : rc * 1000;
  }
  int insert(const std::string& nj) { return t.execute("INSERT INTO xmsz (nj) VALUES (?)", {nj}); }
  std::string stored() { return ds.query("SELECT coalesce(string_agg(nj, ',' ORDER BY nj), '') FROM xmsz"); }
};

}  // namespace

// The driver learns of a restart only from the statement that meets it: a statement that
// begins a transaction connects again and runs once more, since what was lost had changed
// nothing. While the server is down the failure is the reconnect's.
TEST_F(Restarted, AStatementThatBeginsATransactionConnectsAgainAndRunsOnce) {
  connect(false);
  ASSERT_EQ(count(), 0);
  restart();
  EXPECT_EQ(count(), 0) << t.sqlerrtext;
  EXPECT_EQ(t.sqlerrtext, "");
  restart();
  EXPECT_EQ(insert("31"), 0) << t.sqlerrtext;
  ASSERT_EQ(t.commit(), 0) << t.sqlerrtext;
  EXPECT_EQ(stored(), "31") << "run once";

  server.stop();
  std::optional<long long> n;
  EXPECT_EQ(t.selectInto("SELECT count(*) FROM xmsz", {}, {&n}), -1);
  EXPECT_EQ(t.sqlerrtext.find("terminating connection"), std::string::npos)
      << "the reconnect's text, not the lost statement's: " << t.sqlerrtext;
  EXPECT_NE(t.sqlerrtext, "");
  server.start();
  EXPECT_EQ(count(), 1) << t.sqlerrtext;
}

// Inside a transaction that has changed rows the loss took those changes: nothing goes on
// and nothing runs twice until the program rolls back; then the next statement connects
// again.
TEST_F(Restarted, InsideAChangedTransactionEveryStatementFailsUntilTheRollback) {
  connect(false);
  ASSERT_EQ(insert("31"), 0) << t.sqlerrtext;
  restart();
  EXPECT_EQ(insert("32"), -1);
  EXPECT_EQ(count(), -1000);
  EXPECT_EQ(t.commit(), -1);
  EXPECT_EQ(t.rollback(), 0) << t.sqlerrtext;
  EXPECT_EQ(insert("33"), 0) << t.sqlerrtext;
  ASSERT_EQ(t.commit(), 0) << t.sqlerrtext;
  EXPECT_EQ(stored(), "33");
}

// With automatic commit on a change may have committed before the loss: it is never run
// twice, and the statement after it connects again. A read is run again.
TEST_F(Restarted, WithAutomaticCommitOnlyAReadRunsAgain) {
  connect(true);
  ASSERT_EQ(count(), 0);
  restart();
  EXPECT_EQ(insert("31"), -1);
  EXPECT_EQ(stored(), "");
  EXPECT_EQ(insert("32"), 0) << t.sqlerrtext;
  restart();
  EXPECT_EQ(count(), 1) << t.sqlerrtext;
  EXPECT_EQ(stored(), "32") << "committed each";
}

TEST_F(ServerStopped, ASettingsWindowReportsEachSaveAndStoresTheChoiceOnceTheServerIsBack) {
  inWindow("w_xm_gz1", [&](rt::Window& window) {
    auto& w = static_cast<w_xm_gz&>(window);
    t::click(*w.rb_1_m);
    server.stop();
    auto save = [&] {
      t::click(*w.cb_1->command_button);
      t::processEvents();
    };
    support::timed(save);
    EXPECT_EQ(messageTexts(), Strings{"注意: 保存失败！"});
    EXPECT_TRUE(w.cb_1->enabled()) << "Save stays ready";
    EXPECT_TRUE(w.rb_1_m->checked()) << "the choice shown stays";
    // While the server is down, every Save says so at once.
    EXPECT_LT(support::timed(save).count(), 5.0);
    EXPECT_EQ(messageTexts(), (Strings{"注意: 保存失败！", "注意: 保存失败！"}));

    server.start();
    support::timed(save);
    EXPECT_EQ(t::messages().size(), 2u) << "no box once the server is back";
    EXPECT_FALSE(w.cb_1->enabled());
  });
  EXPECT_EQ(ds.query("SELECT nj || ':' || xm_1_m FROM xmsz"), "31:1");
}

// A server restarted while a window is open costs the teacher nothing: the first lookup and
// the first Save after it work, with no message.
TEST_F(ServerStopped, AfterARestartTheFirstLookupAndTheFirstSaveWork) {
  inScoredScoreCalculator([&](w_jsq_gz1& w) {
    w.em_s_t->text = "";
    server.stop();
    server.start();
    support::enter(w, *w.em_s1, "172");
    EXPECT_EQ(messageTexts(), Strings{});
    EXPECT_EQ(w.em_s_t->text(), "15.0");
    EXPECT_EQ(w.em_xn_t->text(), "15.0");
  });
  inWindow("w_xm_gz1", [&](rt::Window& window) {
    auto& w = static_cast<w_xm_gz&>(window);
    t::click(*w.rb_1_m);
    server.stop();
    server.start();
    t::click(*w.cb_1->command_button);
    t::processEvents();
    EXPECT_EQ(messageTexts(), Strings{});
    EXPECT_FALSE(w.cb_1->enabled());
    EXPECT_EQ(ds.query("SELECT xm_1_m FROM xmsz WHERE nj = '31'"), "1") << "stored at once";
  });
}

namespace {
// With a step test scored the server goes down and the height field is left: one box, and
// the item, the total, its level and `unknownToo` show nothing (the attendance cap ticked
// too), while the step test's score stays; once the server is back the field left again shows them all.
void lookupWhileDown(support::PrivateServer& server, w_jsq& w, std::vector<rt::TextControl*> unknownToo) {
  support::enter(w, *w.em_s1, "172");
  support::enter(w, *w.em_s2, "60");
  support::enter(w, *w.em_t, "64");
  ASSERT_EQ(w.em_s_t->text(), "15.0");
  t::click(*w.cbx_59);  // capped or not, nothing is shown while an item is unknown
  unknownToo.insert(unknownToo.begin(), {w.em_s_t.raw(), w.em_xn_t.raw(), w.sle_dj.raw()});
  auto shown = [&] {
    Strings out;
    for (rt::TextControl* c : unknownToo) out.push_back(c->className() + "=" + c->text());
    return out;
  };
  const Strings before = shown();
  const std::string step = w.em_t_t->text();
  const rt::Color levelColour = w.sle_dj->textcolor();

  server.stop();
  support::timed([&] { support::enter(w, *w.em_s1, "172"); });
  ASSERT_EQ(t::messages().size(), 1u);
  EXPECT_EQ(t::messages()[0].caption, "错误");
  EXPECT_FALSE(t::messages()[0].text.empty()) << "the driver's own text";
  Strings empty;
  for (rt::TextControl* c : unknownToo) empty.push_back(c->className() + "=");
  EXPECT_EQ(shown(), empty);
  EXPECT_EQ(w.sle_dj->textcolor(), levelColour);
  EXPECT_EQ(w.em_t_t->text(), step) << "the step test's score still shown";

  server.start();
  support::enter(w, *w.em_s1, "172");
  EXPECT_EQ(t::messages().size(), 1u) << "no box once the server is back";
  EXPECT_EQ(shown(), before);
}
}  // namespace

TEST_F(ServerStopped, ALookupWhileTheServerIsDownLeavesTheItemAndTheTotalUnknown) {
  ds.query(support::insertRow("31", {}));
  inWindow("w_jsq_gz1", [&](rt::Window& window) { lookupWhileDown(server, static_cast<w_jsq&>(window), {}); });
}

TEST_F(ServerStopped, InGradeThreeTheGraduationBlockIsUnknownToo) {
  ds.query(support::insertRow("33", {}));
  inWindow("w_jsq_gz3", [&](rt::Window& window) {
    auto& w = static_cast<w_jsq_gz3&>(window);
    support::enter(w, *w.em_c1, "80");
    support::enter(w, *w.em_c2, "80");
    lookupWhileDown(server, w, {w.em_by_cj.raw(), w.sle_by_dj.raw()});
    EXPECT_NE(w.em_by_cj->text(), "");
    EXPECT_NE(w.sle_by_dj->text(), "");
  });
}

// A rollback that is the first call to meet a restart: the server threw that work away
// already, which is what a rollback asks for. It succeeds, and the next statement works on
// a new connection.
TEST_F(Restarted, ARollbackThatMeetsALostConnectionSucceedsAndTheNextStatementWorks) {
  connect(false);
  ASSERT_EQ(insert("31"), 0) << t.sqlerrtext;
  restart();
  EXPECT_EQ(t.rollback(), 0) << t.sqlerrtext;
  EXPECT_EQ(count(), 0) << t.sqlerrtext;
  EXPECT_EQ(insert("32"), 0) << t.sqlerrtext;
  ASSERT_EQ(t.commit(), 0) << t.sqlerrtext;
  EXPECT_EQ(stored(), "32");
}

// However a failed write transaction ends, by commit as here, the next transaction has a
// new connection, once: a healthy transaction after it keeps its connection when it is
// rolled back.
TEST_F(Restarted, AFailedWriteThenCommitRenewsTheConnectionOnce) {
  connect(false);
  auto backend = [&] {
    std::optional<long long> pid;
    EXPECT_EQ(t.selectInto("SELECT pg_backend_pid()", {}, {&pid}), 0) << t.sqlerrtext;
    return pid.value_or(-1);
  };
  ASSERT_EQ(insert("31"), 0) << t.sqlerrtext;
  ASSERT_EQ(t.commit(), 0) << t.sqlerrtext;
  const long long first = backend();
  EXPECT_EQ(backend(), first);
  EXPECT_EQ(insert("31"), -1) << "the key is taken";
  t.commit();
  const long long renewed = backend();
  EXPECT_NE(renewed, first);
  EXPECT_EQ(insert("32"), 0) << t.sqlerrtext;
  EXPECT_EQ(t.rollback(), 0) << t.sqlerrtext;
  EXPECT_EQ(backend(), renewed);
  EXPECT_EQ(insert("33"), 0) << t.sqlerrtext;
  EXPECT_EQ(t.commit(), 0) << t.sqlerrtext;
  EXPECT_EQ(backend(), renewed);
  EXPECT_EQ(stored(), "31,33");
}

// ---- a server that stops answering: every call bounded

namespace {
// From the key to the box: the bound, and a little for the rest.
const double kMostSeconds = support::mostGivenUpSeconds();
}  // namespace

// The server process of the program's connection stops, as a hung server does: one box
// within the bound, the item and the total unknown; the next lookup, that process still
// stopped, scores on a new connection.
TEST_F(ServerStopped, ALookupOnAServerProcessThatStopsAnsweringFailsWithinTheBound) {
  inScoredScoreCalculator([&](w_jsq_gz1& w) {
    support::Frozen stopped = support::stopProcess(ds.programBackendPid());
    const double waited = support::timed([&] { support::enter(w, *w.em_s1, "185"); }).count();
    EXPECT_LT(waited, kMostSeconds);
    ASSERT_EQ(t::messages().size(), 1u);
    EXPECT_EQ(t::messages()[0].caption, "错误");
    EXPECT_NE(t::messages()[0].text.find(support::unansweredText()), std::string::npos) << t::messages()[0].text;
    EXPECT_EQ(w.em_s_t->text(), "");
    EXPECT_EQ(w.em_xn_t->text(), "");
    EXPECT_EQ(w.sle_dj->text(), "");

    support::enter(w, *w.em_s1, "172");
    EXPECT_EQ(t::messages().size(), 1u) << t::messages().back().text;
    EXPECT_EQ(w.em_s_t->text(), "15.0");
    EXPECT_FALSE(stopped.expired()) << "still stopped";
  });
}

// The whole server frozen during a Save: "保存失败！" within the bound, the wait cursor for
// the whole wait; thawed, the next Save stores with no restart, and the given-up connection
// is ended by its own thread.
TEST_F(ServerStopped, ASaveOnAFrozenServerFailsWithinTheBoundAndTheNextOneStores) {
  inWindow("w_xm_gz1", [&](rt::Window& window) {
    auto& w = static_cast<w_xm_gz&>(window);
    const int givenUp = ds.programBackendPid();
    t::click(*w.rb_1_m);
    t::clearJournal();
    double waited = 0;
    {
      support::Frozen frozen = server.freezeFor();
      waited = support::timed([&] {
                 t::click(*w.cb_1->command_button);
                 t::processEvents();
               }).count();
      EXPECT_FALSE(frozen.expired());
    }
    EXPECT_LT(waited, kMostSeconds);
    EXPECT_EQ(messageTexts(), Strings{"注意: 保存失败！"});
    const Strings seen = t::journal({"busy", "idle", "execute", "messagebox"});
    EXPECT_EQ(Strings(seen.end() - std::min<std::ptrdiff_t>(4, std::ssize(seen)), seen.end()),
              (Strings{"cursor.busy", "driver.execute", "cursor.idle", "注意.messagebox"}))
        << [&] {
             std::string all;
             for (const auto& e : seen) all += e + " ";
             return all;
           }();

    t::click(*w.rb_t_m);  // another choice than the one given up
    t::click(*w.cb_1->command_button);
    t::processEvents();
    EXPECT_EQ(t::messages().size(), 1u) << t::messages().back().text;
    EXPECT_FALSE(w.cb_1->enabled());
    EXPECT_EQ(ds.query("SELECT xm_t_m || xm_1_m FROM xmsz WHERE nj = '31'"), "10");
    EXPECT_TRUE(support::waitUntil([&] { return std::ranges::count(ds.connections(), givenUp) == 0; }, 5000))
        << "the given-up connection is ended once the server answers";
  });
}

// The connection lost, then the whole server frozen: the reconnect is the call that waits.
// Either the driver's login time-out or the bound ends it; thawed, the next lookup works.
TEST_F(ServerStopped, AReconnectToAFrozenServerFailsWithinTheBound) {
  inScoredScoreCalculator([&](w_jsq_gz1& w) {
    ds.endConnections();
    double waited = 0;
    {
      support::Frozen frozen = server.freezeFor();
      waited = support::timed([&] { support::enter(w, *w.em_s1, "185"); }).count();
      EXPECT_FALSE(frozen.expired());
    }
    EXPECT_LT(waited, kMostSeconds);
    ASSERT_EQ(t::messages().size(), 1u);
    EXPECT_EQ(t::messages()[0].caption, "错误");
    EXPECT_EQ(w.em_s_t->text(), "");
    support::enter(w, *w.em_s1, "172");
    EXPECT_EQ(t::messages().size(), 1u) << t::messages().back().text;
    EXPECT_EQ(w.em_s_t->text(), "15.0");
  });
}

// ---- opened while the server is down: a failed retrieve is told, not taken for no row

TEST_F(ServerStopped, ASettingsWindowOpenedWhileTheServerIsDownTellsWhyItsChoicesAreEmpty) {
  ds.query(support::insertRow("31", {}));
  inWindow(
      "w_xm_gz1",
      [&](rt::Window& window) {
        auto& w = static_cast<w_xm_gz&>(window);
        ASSERT_EQ(t::messages().size(), 1u);
        EXPECT_EQ(t::messages()[0].caption, "错误");
        EXPECT_EQ(t::messages()[0].icon, rt::Icon::Information);
        EXPECT_NE(t::messages()[0].text, "");
        EXPECT_EQ(t::messages()[0].text, rt::sqlca()->sqlerrtext);
        EXPECT_FALSE(w.rb_1_m->checked());
        EXPECT_TRUE(w.cb_1->enabled()) << "a new row, ready to save";
      },
      [&] { server.stop(); });
}

TEST_F(ServerStopped, AScoreCalculatorOpenedWhileTheServerIsDownTellsEachFailedRetrieveOnce) {
  ds.query(support::insertRow("31", {}));
  bool settingsReady = false;
  t::onOpen("w_xm_gz1", [&](rt::Window& window) {
    auto& w = static_cast<w_xm_gz&>(window);
    settingsReady = w.cb_1->enabled();
    rt::close(w);
  });
  support::ConnectedApp app;
  app.story = [&] {
    server.stop();
    rt::open("w_jsq_gz1");
  };
  rt::run(app, 0, nullptr);
  ASSERT_EQ(app.connectError, "");
  Strings captions;
  for (const auto& m : t::messages()) captions.push_back(m.caption);
  EXPECT_EQ(captions, (Strings{"错误", "注意", "错误", "错误"}));
  ASSERT_EQ(t::messages().size(), 4u);
  EXPECT_EQ(t::messages()[1].text, "请先设置好高中一年级测试项目！");
  EXPECT_TRUE(settingsReady);
  EXPECT_FALSE(rt::global<w_jsq_gz1>()) << "closed, as after any failed retrieve once the settings window closed";
}

// ---- the program closed while a given-up call is still stuck

namespace {

constexpr const char* kStuckChild = "ORVIDA_STUCK_CHILD";  // the server's folder
constexpr const char* kStuckLine = "given up, ending: ";
// Printed by a clean-up registered as a library registers its own: it runs only when the
// process's end tears the libraries down.
constexpr const char* kTornDown = "libraries torn down\n";

// The child's part: the program as it ships, on the parent's server and data source. Once
// its calculator is open the server is frozen and a lookup is given up; then `end` ends the
// run from an event.
void stuckThen(const std::string& serverDir, std::function<void()> end) {
  std::atexit([] { std::fputs(kTornDown, stdout); });
  registerClasses();
  t::Session session{60000};
  t::onOpen("w_flash", [](rt::Window& w) { t::fireTimer(w); });
  t::onOpen("w_pwd", [](rt::Window& w) { t::pressKey(w, Qt::Key_L, Qt::AltModifier); });
  t::onOpen("w_main1", [](rt::Window& w) {
    auto menu = rt::cast<m_main>(static_cast<w_main1&>(w).menu());
    rt::pick(*menu->m_成绩计算->m_高中->m_1);
  });
  t::onOpen("w_jsq_gz1", [serverDir, end](rt::Window& window) {
    auto& w = static_cast<w_jsq_gz1&>(window);
    support::enter(w, *w.em_s1, "172");
    support::enter(w, *w.em_s2, "60");
    const std::string freeze = "'" + support::sourceDir() + "/tests/support/pg-server' freeze '" + serverDir + "'";
    EXPECT_EQ(std::system(freeze.c_str()), 0);
    support::enter(w, *w.em_s1, "185");
    std::printf("%s%zu\n", kStuckLine, t::messages().size());
    std::fflush(stdout);
    rt::close(w);
    rt::post(end);
  });
  book app;
  rt::run(app, 0, nullptr);
}

// Runs this test again in a child, on a server of its own that the child freezes, and
// follows it to its end; thaws the server after. `stuck`: the child ends while its given-up
// call is still stuck, so nothing may be torn down under it; otherwise the child thaws the
// server first and its end tears the libraries down as any end does.
support::Ending runStuckChild(bool stuck = true) {
  support::PrivateServer server;
  support::TempDataSource ds = server.dataSource();
  ds.query(support::insertRow("31", {}));
  const support::Child child = support::startThisTestAgain(std::string(kStuckChild) + "=" + server.socketDir(), true);
  if (child.pid == -1) {
    ADD_FAILURE() << "the child could not be started";
    return {};
  }
  support::Ending e = support::follow(child, kStuckLine);
  server.thaw();
  EXPECT_TRUE(e.line) << "the child never gave a call up: " << e.out << e.err;
  EXPECT_TRUE(e.ended) << "the child did not end: " << e.out << e.err;
  EXPECT_NE(e.out.find(std::string(kStuckLine) + "1\n"), std::string::npos) << "one box: " << e.out;
  EXPECT_EQ(e.report(), "") << e.err;
  if (stuck)
    EXPECT_EQ(e.out.find(kTornDown), std::string::npos) << "torn down under the stuck call";
  else
    EXPECT_NE(e.out.find(kTornDown), std::string::npos) << "the libraries' clean-up was skipped: " << e.out;
  return e;
}

}  // namespace

// 退出系统 is chosen: the run ends, and the test program after it, at once.
TEST(ProgramClosed, WhileAGivenUpCallIsStillStuckItEndsAtOnce) {
  if (const char* dir = std::getenv(kStuckChild)) {
    stuckThen(dir, [] {
      if (auto frame = rt::global<w_main1>()) t::pressKey(*frame, Qt::Key_X, Qt::AltModifier);  // 退出系统
    });
    return;
  }
  const support::Ending e = runStuckChild();
  EXPECT_LT(e.afterLine(), 1.0) << e.out;
  EXPECT_TRUE(e.exitedWith(0)) << e.how();
  EXPECT_NE(e.out.find("[  PASSED  ] 1 test."), std::string::npos) << e.out;
}

// exit(1) from an event, as the toolkit calls it when its display goes: the process ends at
// once with that status, and nothing is torn down under the stuck call.
TEST(ProgramClosed, ExitFromAnEventWhileAGivenUpCallIsStillStuckEndsItAtOnce) {
  if (const char* dir = std::getenv(kStuckChild)) {
    stuckThen(dir, [] { std::exit(1); });
    ADD_FAILURE() << "the run ended without its exit";
    return;
  }
  const support::Ending e = runStuckChild();
  EXPECT_LT(e.afterLine(), 1.0) << e.out;
  EXPECT_TRUE(e.exitedWith(1)) << e.how();
}

// The given-up connection has ended by the time the run ends: nothing is stuck any more, and
// the process ends as any run does, the libraries' own clean-up included.
TEST(ProgramClosed, OnceTheGivenUpConnectionHasEndedItEndsAsAnyRunDoes) {
  if (const char* dir = std::getenv(kStuckChild)) {
    const std::string thaw = "'" + support::sourceDir() + "/tests/support/pg-server' thaw '" + dir + "'";
    stuckThen(dir, [thaw] {
      const int stuck = support::threadCount();
      EXPECT_EQ(std::system(thaw.c_str()), 0);
      // The given-up connection's thread ends the connection, then itself.
      EXPECT_TRUE(support::waitUntil([&] { return support::threadCount() < stuck; }, 10000))
          << "the given-up connection's thread is still there";
      if (auto frame = rt::global<w_main1>()) t::pressKey(*frame, Qt::Key_X, Qt::AltModifier);  // 退出系统
    });
    return;
  }
  const support::Ending e = runStuckChild(false);
  EXPECT_TRUE(e.exitedWith(0)) << e.how();
  EXPECT_NE(e.out.find("[  PASSED  ] 1 test."), std::string::npos) << e.out;
}

// ---- each call that can reach the server, given up

namespace {

// One call of the driver that a stopped server leaves waiting: where the program's server
// process is stopped (or the whole server frozen, for a connect), what the program does then,
// and what must hold after the give-up.
struct GivenUpCall {
  const char* name;
  const char* call;  // the call that waits, and is given up
  const char* keys;  // the driver's keys for the connection, over the data source's own
  bool inChange;     // inside a transaction that has changed rows
  // The last two through a DataView bound to the transaction: a retrieve of the row 30, and
  // an update that inserts the row 32.
  enum Action { Reconnect, Write, Read, KeptRead, Commit, Rollback, Retrieve, Update } action;
  // The process stops once this call has returned for the `nth` time; before the action
  // when null (a call the action meets first: a connect, an execute, a commit, a rollback).
  const char* stopAfter;
  int nth;
  const char* says;        // a part of what the action reports; null: it succeeds (a read that stands)
  bool lostUntilRollback;  // every statement and the commit fail until the program rolls back
};

void PrintTo(const GivenUpCall& c, std::ostream* os) { *os << c.name; }

constexpr const char* kGone = "what was not committed is gone";
constexpr const char* kLostConnection = "connection to the database was lost";

// The program's transaction on a server of the test's own, with a DataView bound to it.
class OnAServerOfItsOwn : public ::testing::Test {
 protected:
  support::PrivateServer server;
  support::TempDataSource ds = server.dataSource();
  t::Session session{60000};
  rt::Ref<rt::Transaction> transaction = rt::create<rt::Transaction>();
  rt::Transaction& tr = *transaction;
  rt::DataView dw;

  ~OnAServerOfItsOwn() override { rt::destroy(transaction); }

  // Connects with the driver's `keys` over the data source's own.
  void connect(const std::string& keys) {
    tr.dbms = "ODBC";
    tr.autocommit = false;
    tr.dbparm = std::string("ConnectString='") + kConnectString + keys + "'";
    ASSERT_EQ(tr.connect(), 0) << tr.sqlerrtext;
    dw.dataobject = "d_xmsz";
    ASSERT_EQ(dw.settransobject(tr), 1);
  }
  std::string stored() { return ds.query("SELECT coalesce(string_agg(nj, ',' ORDER BY nj), '') FROM xmsz"); }
  long long backend() {
    std::optional<long long> pid;
    EXPECT_EQ(tr.selectInto("SELECT pg_backend_pid()", {}, {&pid}), 0) << tr.sqlerrtext;
    return pid.value_or(-1);
  }
};

class GivenUp : public OnAServerOfItsOwn, public ::testing::WithParamInterface<GivenUpCall> {
 protected:
  using Clock = std::chrono::steady_clock;
  struct Call {
    std::string name;
    Clock::time_point start, end;
    double seconds() const { return std::chrono::duration<double>(end - start).count(); }
  };
  std::vector<Call> calls;
};

// What a read's variable holds before the read: a read that fails leaves it so.
constexpr long long kUntouched = 99;

}  // namespace

TEST_P(GivenUp, WithinTheBoundLosingNothingAndOnANewConnectionAfter) {
  const GivenUpCall& c = GetParam();
  // Longer than the bound: only the bound ends a connect to a frozen server.
  t::setLoginTimeout(20);
  ds.query("INSERT INTO xmsz (nj) VALUES ('30')");
  connect(c.keys);
  std::optional<long long> count;
  ASSERT_EQ(tr.selectInto("SELECT count(*) FROM xmsz", {}, {&count}), 0) << tr.sqlerrtext;
  if (c.inChange) {
    ASSERT_EQ(tr.execute("INSERT INTO xmsz (nj) VALUES ('31')"), 0) << tr.sqlerrtext;
  }
  if (c.action == GivenUpCall::Update) {
    const long row = dw.insertrow(0);
    ASSERT_EQ(dw.setitem(row, "nj", "32"), 1);
  }
  const int first = ds.programBackendPid();
  // The program's thread and the connection's, and whatever else runs by now.
  const int threads = support::threadCount();

  std::optional<support::Frozen> stopped;
  int returned = 0;
  t::onDriverCall([&](std::string_view call, bool waiting) {
    if (waiting) {
      calls.push_back({std::string(call), Clock::now(), {}});
      return;
    }
    calls.back().end = Clock::now();
    if (c.stopAfter && call == c.stopAfter && ++returned == c.nth) stopped = support::stopProcess(first);
  });
  if (c.action == GivenUpCall::Reconnect) {
    ds.endConnections();
    stopped = server.freezeFor();
  } else if (!c.stopAfter) {
    stopped = support::stopProcess(first);
  }

  count = kUntouched;
  long rc = 1;
  const double took = support::timed([&] {
                        switch (c.action) {
                          case GivenUpCall::Reconnect:
                          case GivenUpCall::Read: rc = tr.selectInto("SELECT count(*) FROM xmsz", {}, {&count}); break;
                          case GivenUpCall::KeptRead:
                            rc = tr.selectInto("SELECT count(*) FROM xmsz", {}, {&count}, rt::Reuse::Kept);
                            break;
                          case GivenUpCall::Write: rc = tr.execute("INSERT INTO xmsz (nj) VALUES ('32')"); break;
                          case GivenUpCall::Commit: rc = tr.commit(); break;
                          case GivenUpCall::Rollback: rc = tr.rollback(); break;
                          case GivenUpCall::Retrieve: rc = dw.retrieve("30"); break;
                          case GivenUpCall::Update: rc = dw.update(); break;
                        }
                      }).count();
  t::onDriverCall({});
  ASSERT_TRUE(stopped) << "the process was never stopped";
  EXPECT_LT(took, support::mostGivenUpSeconds());
  // The row's call is the one that waited: for the bound, from its start.
  auto waited = std::find_if(calls.rbegin(), calls.rend(), [&](const Call& k) { return k.name == c.call; });
  ASSERT_NE(waited, calls.rend()) << "no " << c.call << " was called";
  EXPECT_GT(waited->seconds(), support::leastGivenUpSeconds()) << c.call;
  EXPECT_LT(waited->seconds(), support::mostGivenUpSeconds()) << c.call;
  for (const Call& k : calls) {
    if (&k == &*waited) continue;
    EXPECT_LT(k.seconds(), 3.0) << k.name << " waited too";
  }

  const bool retrieve = c.action == GivenUpCall::Retrieve;
  if (c.says) {
    EXPECT_EQ(rc, -1);
    EXPECT_NE(tr.sqlerrtext.find(c.says), std::string::npos) << tr.sqlerrtext;
    EXPECT_EQ(count, kUntouched) << "a read that failed filled its variable";
    if (retrieve) {
      EXPECT_EQ(dw.rowcount(), 0) << "a retrieve that failed shows a row";
    }
    // A retrieve tells the user why it shows nothing; the others leave that to the program.
    EXPECT_EQ(messageTexts(), retrieve ? Strings{"错误: " + tr.sqlerrtext} : Strings{});
  } else if (retrieve) {
    EXPECT_EQ(rc, 1) << tr.sqlerrtext;
    EXPECT_EQ(dw.rowcount(), 1) << "what the retrieve found stands";
  } else {
    EXPECT_EQ(rc, 0) << tr.sqlerrtext;
    EXPECT_EQ(count, c.inChange ? 2 : 1) << "what the read found stands";
  }
  if (c.lostUntilRollback) {
    std::optional<long long> n;
    EXPECT_EQ(tr.selectInto("SELECT count(*) FROM xmsz", {}, {&n}), -1);
    EXPECT_NE(tr.sqlerrtext.find(kLostConnection), std::string::npos) << tr.sqlerrtext;
    EXPECT_EQ(tr.execute("INSERT INTO xmsz (nj) VALUES ('33')"), -1);
    EXPECT_EQ(tr.commit(), -1) << "a commit would say the lost changes were stored";
    EXPECT_EQ(tr.rollback(), 0) << tr.sqlerrtext;
  }
  if (c.action == GivenUpCall::Reconnect) stopped->release();

  // The next transaction has a connection of its own, at once, while the old one's server
  // process is still stopped.
  const long long next = backend();
  EXPECT_NE(next, first);
  EXPECT_EQ(tr.commit(), 0) << tr.sqlerrtext;
  EXPECT_FALSE(stopped->expired());
  stopped.reset();
  EXPECT_TRUE(support::waitUntil([&] { return ds.connections() == std::vector<int>{static_cast<int>(next)}; }, 5000))
      << "the given-up connection is ended once its server process answers: "
      << ::testing::PrintToString(ds.connections());
  // Its thread ends with it: one connection, one thread, as before the give-up.
  EXPECT_TRUE(support::waitUntil([&] { return support::threadCount() == threads; }, 5000))
      << support::threadCount() << " threads, " << threads << " before the give-up";
  // Nothing the program had not committed was committed; a commit given up after it was sent
  // may have been carried out, as its text says.
  if (std::string_view(c.call) == "commit") {
    EXPECT_TRUE(stored() == "30" || stored() == "30,31") << stored();
  } else {
    EXPECT_EQ(stored(), "30");
  }
}

INSTANTIATE_TEST_SUITE_P(
    EachCall, GivenUp,
    ::testing::Values(
        GivenUpCall{"Connect", "connect", "", false, GivenUpCall::Reconnect, nullptr, 0, "no connection was made",
                    false},
        GivenUpCall{"Execute", "execute", "", true, GivenUpCall::Write, nullptr, 0, kGone, true},
        GivenUpCall{"Fetch", "fetch", ";UseDeclareFetch=1;Fetch=1", false, GivenUpCall::Read, "fetch", 1, kGone, false},
        GivenUpCall{"FetchInAChange", "fetch", ";UseDeclareFetch=1;Fetch=1", true, GivenUpCall::Read, "fetch", 1, kGone,
                    true},
        GivenUpCall{"Commit", "commit", "", true, GivenUpCall::Commit, nullptr, 0,
                    "whether the changes were stored is not known", true},
        GivenUpCall{"Rollback", "rollback", "", true, GivenUpCall::Rollback, nullptr, 0, kGone, false},
        GivenUpCall{"TheReadsEnd", "rollback", "", false, GivenUpCall::Read, "fetch", 2, nullptr, false},
        GivenUpCall{"Close", "close", ";UseDeclareFetch=1", false, GivenUpCall::KeptRead, "fetch", 2, nullptr, false},
        GivenUpCall{"CloseInAChange", "close", ";UseDeclareFetch=1", true, GivenUpCall::KeptRead, "fetch", 2,
                    kLostConnection, true},
        GivenUpCall{"Free", "free", ";UseServerSidePrepare=1", false, GivenUpCall::Read, "fetch", 2, nullptr, false},
        GivenUpCall{"FreeInAChange", "free", ";UseServerSidePrepare=1", true, GivenUpCall::Read, "fetch", 2,
                    kLostConnection, true},
        // The change itself changed the transaction: it went with the connection.
        GivenUpCall{"FreeOfAChange", "free", ";UseServerSidePrepare=1", false, GivenUpCall::Write, "execute", 1,
                    kLostConnection, true},
        GivenUpCall{"FreeOfADataViewUpdate", "free", ";UseServerSidePrepare=1", false, GivenUpCall::Update, "execute",
                    1, kLostConnection, true},
        GivenUpCall{"FreeOfADataViewRetrieve", "free", ";UseServerSidePrepare=1", false, GivenUpCall::Retrieve, "fetch",
                    2, nullptr, false},
        GivenUpCall{"FreeOfADataViewRetrieveInAChange", "free", ";UseServerSidePrepare=1", true, GivenUpCall::Retrieve,
                    "fetch", 2, kLostConnection, true}),
    [](const auto& info) { return std::string(info.param.name); });

// After a give-up the program's own disconnect has nothing left to wait for: the
// connection's thread ends it. It succeeds at once, and a connect after it works.
TEST_F(OnAServerOfItsOwn, ADisconnectAfterAGiveUpSucceedsAtOnce) {
  connect("");
  std::optional<long long> count;
  ASSERT_EQ(tr.selectInto("SELECT count(*) FROM xmsz", {}, {&count}), 0) << tr.sqlerrtext;
  std::optional<support::Frozen> stopped = support::stopProcess(ds.programBackendPid());
  support::timed([&] { EXPECT_EQ(tr.selectInto("SELECT count(*) FROM xmsz", {}, {&count}), -1); });
  ASSERT_NE(tr.sqlerrtext.find(support::unansweredText()), std::string::npos) << tr.sqlerrtext;

  t::clearJournal();
  const double took = support::timed([&] { EXPECT_EQ(tr.disconnect(), 0) << tr.sqlerrtext; }).count();
  EXPECT_LT(took, 1.0);
  EXPECT_EQ(tr.sqlerrtext, "");
  EXPECT_EQ(t::journal({"disconnect"}), Strings{}) << "the driver was called";
  EXPECT_FALSE(tr.connected());
  stopped.reset();
  ASSERT_EQ(tr.connect(), 0) << tr.sqlerrtext;
  EXPECT_EQ(tr.selectInto("SELECT count(*) FROM xmsz", {}, {&count}), 0) << tr.sqlerrtext;
}

// ---- a data source whose driver closes or frees a statement on the server

namespace {
// The driver fetches in blocks through a cursor on the server, which closing the statement
// closes there.
class DeclareFetch : public ServerStopped {
 protected:
  DeclareFetch() : ServerStopped("UseServerSidePrepare=0;UseDeclareFetch=1") {}
};
// The driver prepares on the server, as it does by default, and freeing a statement
// deallocates it there.
class DriverPrepares : public ServerStopped {
 protected:
  DriverPrepares() : ServerStopped("") {}
};
}  // namespace

// The lookup's row is in: its statement's close, waiting on the stopped process, is given
// up, and the item is scored with no box. The next lookup, that process still stopped,
// scores on a new connection.
TEST_F(DeclareFetch, ALookupWhoseCloseIsGivenUpStillScores) {
  inScoredScoreCalculator([&](w_jsq_gz1& w) {
    const int pid = ds.programBackendPid();
    std::optional<support::Frozen> stopped;
    int fetches = 0;
    t::onDriverCall([&](std::string_view call, bool waiting) {
      if (!waiting && call == "fetch" && ++fetches == 2) stopped = support::stopProcess(pid);
    });
    w.em_s_t->text = "";
    const double waited = support::timed([&] { support::enter(w, *w.em_s1, "172"); }).count();
    t::onDriverCall({});
    ASSERT_TRUE(stopped) << "the lookup fetched " << fetches << " times";
    EXPECT_LT(waited, kMostSeconds);
    EXPECT_GT(waited, support::leastGivenUpSeconds()) << "the close waited for the stopped process";
    EXPECT_EQ(messageTexts(), Strings{});
    EXPECT_EQ(w.em_s_t->text(), "15.0");
    EXPECT_EQ(w.em_xn_t->text(), "15.0");

    w.em_s_t->text = "";
    EXPECT_LT(support::timed([&] { support::enter(w, *w.em_s1, "172"); }).count(), 3.0);
    EXPECT_EQ(messageTexts(), Strings{});
    EXPECT_EQ(w.em_s_t->text(), "15.0");
    EXPECT_TRUE(std::ranges::any_of(ds.connections(), [&](int other) { return other != pid; })) << "a new connection";
    EXPECT_FALSE(stopped->expired()) << "still stopped";
  });
}

// The settings window's retrieve has its row: the free of its statement, waiting on the
// stopped process, is given up, and the window opens with the stored choices and no box.
TEST_F(DriverPrepares, ASettingsWindowWhoseRetrieveIsFreedOnAStoppedProcessOpensWithItsChoices) {
  ds.query(support::insertRow("31", {{"xm_1_m", "1"}, {"xm_t_m", "0"}}));
  std::optional<support::Frozen> stopped;
  int pid = 0, fetches = 0;
  using Clock = std::chrono::steady_clock;
  Clock::time_point opening;
  double took = 0;
  inWindow(
      "w_xm_gz1",
      [&](rt::Window& window) {
        took = std::chrono::duration<double>(Clock::now() - opening).count();
        t::onDriverCall({});
        auto& w = static_cast<w_xm_gz&>(window);
        ASSERT_TRUE(stopped) << "the retrieve fetched " << fetches << " times";
        EXPECT_EQ(messageTexts(), Strings{});
        EXPECT_TRUE(w.rb_1_m->checked());
        EXPECT_FALSE(w.rb_t_m->checked());
        EXPECT_FALSE(w.cb_1->enabled()) << "the stored row, nothing to save";

        // The next read, that process still stopped: a Save on a new connection.
        t::click(*w.rb_t_m);
        EXPECT_LT(pressSave(w), 3.0);
        EXPECT_EQ(messageTexts(), Strings{});
        EXPECT_FALSE(w.cb_1->enabled());
        EXPECT_FALSE(stopped->expired()) << "still stopped";
      },
      [&] {
        pid = ds.programBackendPid();
        t::onDriverCall([&](std::string_view call, bool waiting) {
          if (!waiting && call == "fetch" && ++fetches == 2) stopped = support::stopProcess(pid);
        });
        opening = Clock::now();
      });
  EXPECT_LT(took, kMostSeconds);
  EXPECT_GT(took, support::leastGivenUpSeconds()) << "the free waited for the stopped process";
  stopped.reset();
  EXPECT_EQ(ds.query("SELECT xm_t_m || xm_1_m FROM xmsz WHERE nj = '31'"), "10");
}

// The server process stops answering before the settings window's retrieve has its rows:
// one box within the bound, the window opens with nothing chosen, and its Save stores on a
// new connection while that process is still stopped.
TEST_F(ServerStopped, ASettingsWindowWhoseRetrieveIsNotAnsweredTellsOnceAndSavesOnANewConnection) {
  std::optional<support::Frozen> stopped;
  using Clock = std::chrono::steady_clock;
  Clock::time_point began, gaveUp;
  inWindow(
      "w_xm_gz1",
      [&](rt::Window& window) {
        t::onDriverCall({});
        auto& w = static_cast<w_xm_gz&>(window);
        ASSERT_TRUE(stopped);
        ASSERT_EQ(t::messages().size(), 1u);
        EXPECT_EQ(t::messages()[0].caption, "错误");
        EXPECT_NE(t::messages()[0].text.find(support::unansweredText()), std::string::npos) << t::messages()[0].text;
        EXPECT_FALSE(w.rb_1_m->checked());

        t::click(*w.rb_1_m);
        EXPECT_LT(pressSave(w), 3.0);
        EXPECT_EQ(t::messages().size(), 1u) << t::messages().back().text;
        EXPECT_FALSE(w.cb_1->enabled()) << "saved";
        EXPECT_FALSE(stopped->expired()) << "still stopped";
      },
      [&] {
        stopped = support::stopProcess(ds.programBackendPid());
        t::onDriverCall([&](std::string_view call, bool waiting) {
          if (call != "execute") return;
          (waiting ? began : gaveUp) = Clock::now();
        });
      });
  const double waited = std::chrono::duration<double>(gaveUp - began).count();
  EXPECT_GT(waited, support::leastGivenUpSeconds());
  EXPECT_LT(waited, support::mostGivenUpSeconds());
  stopped.reset();
  EXPECT_EQ(ds.query("SELECT xm_1_m FROM xmsz WHERE nj = '31'"), "1");
}
