// A full rescoring pass through the grade-one calculator window, next to the same pass in
// the scoring core alone. The passes take four students in turn (boys for four passes, then
// girls), so every pass changes the fields' texts. A window pass includes typing the eleven
// inputs (setting their texts, which owes their repaints), the losefocus handlers of the
// eleven in window order (the weight's runs vital capacity once more), the year total, and
// both height-table selects going to a real SQLite data source (the shipped rows); the
// repaints themselves are not drawn within it. Beside them, the floor under the window pass's
// database work: its two selects made straight through the ODBC API on this thread, against
// the same data source, so that the runtime's share of a pass reads off on any machine. Each
// figure is the median of ROUNDS rounds.
//   bench_score_calculator [WINDOW_PASSES_PER_ROUND [ROUNDS]]

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "classes.h"
#include "core_pass.h"
#include "figures.h"
#include "runtime/application.h"
#include "runtime/testing.h"
#include "runtime/transaction.h"
#include "runtime/window.h"
#include "scoring/core/scoring.h"
#include "scoring/w_jsq_gz1.h"
#include "shell/connect_string.h"
#include "support/connected_app.h"
#include "support/datasource.h"
#include "support/score_calculator.h"

namespace t = rt::testing;
using Clock = std::chrono::steady_clock;

namespace {

void type(w_jsq& w, const bench::Inputs& in) {
  my_maskedit* fields[] = {&*w.em_s1, &*w.em_s2, &*w.em_t, &*w.em_1, &*w.em_8, &*w.em_f,
                           &*w.em_5,  &*w.em_l,  &*w.em_z, &*w.em_y, &*w.em_w};
  for (std::size_t i = 0; i < in.size(); ++i) fields[i]->text = in[i];
}

int pass(w_jsq& w) {
  w.em_s1->losefocus();
  w.em_s2->losefocus();
  w.em_t->losefocus();
  w.em_1->losefocus();
  w.em_8->losefocus();
  w.em_f->losefocus();
  w.em_5->losefocus();
  w.em_l->losefocus();
  w.em_z->losefocus();
  w.em_y->losefocus();
  w.em_w->losefocus();
  return w.xn();
}

double nsSince(Clock::time_point t0, long count) {
  return std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / static_cast<double>(count);
}

// The window pass's two height-table selects, made as the window makes them but straight
// through the driver manager on this thread: prepared once; each bound, executed, fetched
// twice (the second finding no row), its four columns read, closed, and its transaction
// ended. The median of `rounds` rounds of `passes` passes, or a negative figure when the
// data source does not answer as the window's did.
std::vector<double> floorPasses(long passes, int rounds) {
  SQLHENV env = SQL_NULL_HENV;
  SQLHDBC dbc = SQL_NULL_HDBC;
  SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
  std::string how = kConnectString;
  std::vector<double> rounds_;
  if (!SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(how.data()), SQL_NTS, nullptr, 0,
                                      nullptr, SQL_DRIVER_NOPROMPT)))
    return {};
  SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), SQL_IS_UINTEGER);
  const char* sql[2] = {"SELECT z1, z2, z3, z4 FROM gz123_m WHERE s <= ? AND s > (? - 1)",
                        "SELECT z1, z2, z3, z4 FROM gz123_w WHERE s <= ? AND s > (? - 1)"};
  SQLHSTMT stmt[2];
  for (int s = 0; s < 2; ++s) {
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt[s]);
    SQLPrepare(stmt[s], reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql[s])), SQL_NTS);
  }
  // The height each student's pass looks up, as the window adjusts it, for boys and girls.
  double height[8];
  for (int i = 0; i < 8; ++i) {
    const bench::Inputs& in = bench::kStudents[static_cast<std::size_t>(i & 3)];
    const auto adjusted = scoring::adjustHeight(scoring::toReal(in[0]), scoring::toReal(in[1]),
                                                (i & 4) ? scoring::Sex::Girls : scoring::Sex::Boys);
    height[i] = adjusted ? adjusted->height : 0;
  }
  bool asPlanned = true;
  const auto select = [&](SQLHSTMT s, double h) {
    SQLLEN ind = 0;
    SQLBindParameter(s, 1, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 15, 0, &h, 0, &ind);
    SQLBindParameter(s, 2, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 15, 0, &h, 0, &ind);
    asPlanned = SQL_SUCCEEDED(SQLExecute(s)) && SQL_SUCCEEDED(SQLFetch(s)) && asPlanned;
    for (SQLUSMALLINT col = 1; col <= 4; ++col) {
      double z = 0;
      SQLLEN zind = 0;
      asPlanned = SQL_SUCCEEDED(SQLGetData(s, col, SQL_C_DOUBLE, &z, sizeof z, &zind)) && asPlanned;
    }
    asPlanned = SQLFetch(s) == SQL_NO_DATA && asPlanned;
    SQLFreeStmt(s, SQL_CLOSE);
    SQLFreeStmt(s, SQL_RESET_PARAMS);
    SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_ROLLBACK);
  };
  for (int r = 0; r < rounds; ++r) {
    const auto t0 = Clock::now();
    for (long i = 0; i < passes; ++i) {
      const SQLHSTMT s = stmt[(i & 4) ? 1 : 0];
      select(s, height[i & 7]);
      select(s, height[i & 7]);
    }
    rounds_.push_back(nsSince(t0, passes));
  }
  for (SQLHSTMT s : stmt) SQLFreeHandle(SQL_HANDLE_STMT, s);
  SQLDisconnect(dbc);
  SQLFreeHandle(SQL_HANDLE_DBC, dbc);
  SQLFreeHandle(SQL_HANDLE_ENV, env);
  if (!asPlanned) return {};
  return rounds_;
}

}  // namespace

int main(int argc, char** argv) {
  const long windowPasses = argc > 1 ? std::max(8L, std::atol(argv[1])) : 2000;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
  const long corePasses = windowPasses * 250;

  auto ds = support::TempDataSource::standard();
  ds.query(support::insertRow("31", {}));  // every item taken
  t::Session session(600000);
  registerClasses();

  std::vector<double> window;
  std::string lastTotal;
  t::onOpen("w_jsq_gz1", [&](rt::Window& win) {
    auto& w = static_cast<w_jsq_gz1&>(win);
    const auto student = [&](long i) {
      type(w, bench::kStudents[static_cast<std::size_t>(i & 3)]);
      w.rb_sex_man->checked = (i & 4) == 0;
      return pass(w);
    };
    for (long i = 0; i < 8; ++i) student(i);  // warm: the first selects and the fields' first texts
    for (int r = 0; r < rounds; ++r) {
      const auto t0 = Clock::now();
      for (long i = 0; i < windowPasses; ++i) student(i);
      window.push_back(nsSince(t0, windowPasses));
      t::clearJournal();
      t::processEvents();  // the repaints owed, outside the clock
    }
    lastTotal = w.em_xn_t->text();
    rt::close(w);
  });
  support::ConnectedApp app;
  app.story = [] { rt::open("w_jsq_gz1"); };
  rt::run(app, 0, nullptr);
  if (!app.connectError.empty()) std::fprintf(stderr, "connect: %s\n", app.connectError.c_str());
  if (window.empty() || lastTotal.empty() || !t::messages().empty()) {
    std::fprintf(stderr, "the window pass did not run as planned\n");
    return 1;
  }

  // Outside the window pass's clock, after it: the same data source, warm.
  const std::vector<double> floor = floorPasses(windowPasses, rounds);
  if (floor.empty()) {
    std::fprintf(stderr, "the selects straight through the driver manager did not run as planned\n");
    return 1;
  }

  volatile long sink = 0;
  std::vector<double> core;
  for (int r = 0; r < rounds; ++r) {
    const auto t0 = Clock::now();
    long sum = 0;
    for (long i = 0; i < corePasses; ++i)
      sum += bench::rescore(bench::kStudents[static_cast<std::size_t>(i & 3)],
                            (i & 4) ? scoring::Sex::Girls : scoring::Sex::Boys);
    sink = sink + sum;
    core.push_back(nsSince(t0, corePasses));
  }

  const bench::Span c = bench::span(core), wp = bench::span(window), f = bench::span(floor);
  const std::string load = bench::machineLoad();
  std::printf("full rescoring pass, scoring core    median %10.1f ns, span %.1f-%.1f ns  (%d rounds of %ld; %s)\n",
              c.median, c.min, c.max, rounds, corePasses, load.c_str());
  std::printf(
      "full rescoring pass, through window  median %10.1f ns, span %.1f-%.1f ns  (%d rounds of %ld, inputs typed and "
      "2 selects each; %s)\n",
      wp.median, wp.min, wp.max, rounds, windowPasses, load.c_str());
  std::printf("ratio window / core                  %10.1f\n", wp.median / c.median);
  std::printf(
      "the pass's 2 selects straight through ODBC median %10.1f ns, span %.1f-%.1f ns  (%d rounds of %ld, on this "
      "thread; %s)\n",
      f.median, f.min, f.max, rounds, windowPasses, load.c_str());
  return sink == 42 ? 1 : 0;
}
