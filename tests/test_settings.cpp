// The item settings windows: a grade's choice loaded and saved through the program's
// connection, the radio groups, the keys, and real faults of the data source.

#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QPalette>
#include <QWidget>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <pwd.h>
#include <unistd.h>

#include "classes.h"
#include "runtime/event.h"
#include "runtime/menu.h"
#include "runtime/testing.h"
#include "runtime/transaction.h"
#include "runtime/window.h"
#include "scoring/w_jsq_gz1.h"
#include "settings/w_xm_gz_grades.h"
#include "shell/book.h"
#include "shell/m_main.h"
#include "shell/w_main1.h"
#include "support/score_calculator.h"
#include "support/datasource.h"
#include "support/wait.h"

namespace t = rt::testing;
namespace fs = std::filesystem;
using support::backend;
using support::kPostgres;
using support::TempDataSource;
using Strings = std::vector<std::string>;

namespace {

// The optional items with their columns, in the order the window visits them.
const std::vector<std::pair<std::string, std::string>> kItems = {
    {"rb_t_m", "xm_t_m"}, {"rb_1_m", "xm_1_m"}, {"rb_5_m", "xm_5_m"}, {"rb_l_m", "xm_l_m"}, {"rb_z_m", "xm_z_m"},
    {"rb_w_m", "xm_w_m"}, {"rb_t_w", "xm_t_w"}, {"rb_8_w", "xm_8_w"}, {"rb_5_w", "xm_5_w"}, {"rb_l_w", "xm_l_w"},
    {"rb_z_w", "xm_z_w"}, {"rb_y_w", "xm_y_w"}, {"rb_w_w", "xm_w_w"}};
const Strings kFixed = {"rb_8", "rb_9", "rb_1", "rb_2"};

struct Grade {
  const char* window;
  const char* code;
};
void PrintTo(const Grade& g, std::ostream* os) { *os << g.window; }
const Grade kGrades[] = {{"w_xm_gz1", "31"}, {"w_xm_gz2", "32"}, {"w_xm_gz3", "33"}};
std::string gradeName(const ::testing::TestParamInfo<Grade>& info) { return info.param.window; }

rt::Control& control(rt::Window& w, const std::string& name) {
  for (const auto& c : w.controls())
    if (c->className() == name) return *c;
  throw std::runtime_error("no control " + name);
}
rt::RadioButton& radio(rt::Window& w, const std::string& name) {
  return dynamic_cast<rt::RadioButton&>(control(w, name));
}

// The user clicks the middle of a control, where it lies in the window (so what lies over
// it, or is transparent there, decides who takes the click).
void clickAt(w_xm_gz& w, const std::string& name) {
  const rt::Control& c = control(w, name);
  t::click(w, c.x + c.width / 2, c.y + c.height / 2);
  t::processEvents();
}

// The thirteen optional items as the window shows them, "1" selected, in column order.
std::string shown(w_xm_gz& w) {
  std::string s;
  for (const auto& [name, column] : kItems)
    s += (s.empty() ? "" : "|") + std::string(radio(w, name).checked ? "1" : "0");
  return s;
}

// Save as a whole: both the object and its inner button; "mixed" when they differ.
std::string save(w_xm_gz& w) {
  const bool object = w.cb_1->enabled, inner = w.cb_1->command_button->enabled;
  if (object != inner) return "mixed";
  return object ? "enabled" : "disabled";
}

void pressSave(w_xm_gz& w) {
  t::click(*w.cb_1->command_button);
  t::processEvents();
}
void pressClose(w_xm_gz& w) {
  t::click(*w.cb_2->command_button);
  t::processEvents();
}

// A message box shown for real, and what was seen while it was up.
struct RealBox {
  std::string caption, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
};
// Runs `action`, which brings up one message box; from then on boxes are real. `whileUp`
// looks at the program while the box is on screen, then the box is answered.
std::optional<RealBox> withRealBox(const std::function<void()>& action, const std::function<void()>& whileUp) {
  t::useRealMessageBoxes();
  std::optional<RealBox> seen;
  action();  // what it starts runs posted, before the look below
  rt::post([&] {
    for (int i = 0; i < 500; ++i) {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        seen = RealBox{box->windowTitle().toStdString(), box->text().toStdString(), box->icon()};
        whileUp();
        t::answerMessageBox();
        return;
      }
      t::wait(10);
    }
  });
  t::processEvents();
  return seen;
}

// A count read through the program's own connection, which also sees what it has not
// committed.
long long countOnSqlca(const std::string& sql) {
  std::optional<long long> n;
  if (rt::sqlca()->selectInto(sql, {}, {&n}) != 0) ADD_FAILURE() << rt::sqlca()->sqlerrtext;
  return n.value_or(-1);
}

class SettingsTest : public ::testing::Test {
 protected:
  t::Session session{40000};
  std::optional<TempDataSource> source;
  // What each opening of a settings window does once it is on screen, in turn.
  std::deque<std::function<void(w_xm_gz&)>> acts;
  // What the grade-one calculator does once it is on screen.
  std::function<void(w_jsq_gz1&)> scoreCalculatorAct;

  // Whether a run goes from the splash through the entry window (which signs in) to the
  // frame, where `onFrame` runs; otherwise the splash closes at once.
  bool viaFrame = false;
  std::function<void(w_main1&)> onFrame;

  TempDataSource& ds() { return *source; }
  virtual TempDataSource makeSource() { return backend(); }

  void SetUp() override {
    source.emplace(makeSource());
    registerClasses();
    t::onOpen("w_flash", [this](rt::Window& w) {
      if (viaFrame)
        t::fireTimer(w);
      else
        rt::close(w);
    });
    t::onOpen("w_pwd", [](rt::Window& w) { t::pressKey(w, Qt::Key_L, Qt::AltModifier); });
    t::onOpen("w_main1", [this](rt::Window& w) {
      if (auto story = std::exchange(onFrame, nullptr)) story(static_cast<w_main1&>(w));
    });
    t::onOpen("w_jsq_gz1", [this](rt::Window& w) {
      rt::Ref<rt::Window> ref = rt::refTo(w);
      if (auto act = std::exchange(scoreCalculatorAct, nullptr)) act(static_cast<w_jsq_gz1&>(w));
      if (ref) rt::close(ref);
    });
    for (const auto& g : kGrades)
      t::onOpen(g.window, [this](rt::Window& w) {
        if (!acts.empty()) {
          auto act = std::move(acts.front());
          acts.pop_front();
          act(static_cast<w_xm_gz&>(w));
        }
        if (w.isOpen()) rt::close(w);
      });
  }

  // The program as it ships up to its connection; the splash closes at once and `story`
  // runs in place of the entry window, with sqlca connected.
  void run(std::function<void()> story) {
    struct app_t : book {
      std::function<void()> story;
      bool connected = false;
      void open(const std::string& commandline) override {
        book::open(commandline);
        connected = sqlca->connected();
        if (connected) story();
      }
    } app;
    app.story = std::move(story);
    rt::run(app, 0, nullptr);
    ASSERT_TRUE(app.connected) << (t::messages().empty() ? "" : t::messages().front().text);
  }
  // Opens a settings window by its class name, as the menu does, and runs `act` on it;
  // the window is closed afterwards if `act` leaves it open.
  void openSettings(const std::string& window, std::function<void(w_xm_gz&)> act) {
    acts.push_back(std::move(act));
    rt::open(window);
  }

  // Opens the grade-one calculator by its class name, as the menu does, and runs `act` on
  // it; then it closes.
  void openScoreCalculator(std::function<void(w_jsq_gz1&)> act) {
    scoreCalculatorAct = std::move(act);
    rt::open("w_jsq_gz1");
  }

  // A grade's rows as another client reads them: columns in the window's order joined by
  // "|", null as "~", then xm_58_m and xm_58_w; one line per row.
  std::string stored(const std::string& code) {
    std::string sql = "SELECT ";
    for (const auto& [name, column] : kItems) sql += "coalesce(" + column + ", '~') || '|' || ";
    sql += "coalesce(xm_58_m, '~') || '|' || coalesce(xm_58_w, '~') FROM xmsz WHERE nj = '" + code + "'";
    return ds().query(sql);
  }
  // Stores a row: the thirteen flags in the window's order ("~" null), then the two
  // columns the program never writes.
  void storeRow(const std::string& code, const Strings& flags, const std::string& m58 = "~",
                const std::string& w58 = "~") {
    auto value = [](const std::string& v) { return v == "~" ? std::string("NULL") : "'" + v + "'"; };
    std::string columns = "nj", values = "'" + code + "'";
    for (std::size_t i = 0; i < kItems.size(); ++i) {
      columns += ", " + kItems[i].second;
      values += ", " + value(flags[i]);
    }
    ds().query("INSERT INTO xmsz (" + columns + ", xm_58_m, xm_58_w) VALUES (" + values + ", " + value(m58) + ", " +
               value(w58) + ")");
  }
  std::string count(const std::string& where = "") {
    return ds().query("SELECT count(*) FROM xmsz" + (where.empty() ? "" : " WHERE " + where));
  }
};

std::string joined(const Strings& parts) {
  std::string s;
  for (const auto& p : parts) s += (s.empty() ? "" : "|") + p;
  return s;
}
const Strings kAllZero(13, "0");

}  // namespace

// ---- loading and saving, for each grade

class EachGrade : public SettingsTest, public ::testing::WithParamInterface<Grade> {};

TEST_P(EachGrade, FirstOpeningClearsAllAndSavesThirteenZerosWhileCloseLeavesNoRow) {
  const Grade g = GetParam();
  // The other grades' rows, which this window must never touch.
  std::map<std::string, std::string> others;
  for (const auto& o : kGrades)
    if (o.code != std::string(g.code)) {
      storeRow(o.code, Strings(13, "1"), "a", "b");
      others[o.code] = stored(o.code);
    }
  run([&] {
    openSettings(g.window, [&](w_xm_gz& w) {
      EXPECT_EQ(shown(w), joined(kAllZero));
      EXPECT_EQ(save(w), "enabled") << "a new row is ready at once";
      clickAt(w, "rb_1_m");
      pressClose(w);  // never asks, never writes
      EXPECT_FALSE(w.isOpen());
    });
    EXPECT_EQ(count("nj = '" + std::string(g.code) + "'"), "0");
    openSettings(g.window, [&](w_xm_gz& w) {
      EXPECT_EQ(shown(w), joined(kAllZero));
      pressSave(w);
      EXPECT_EQ(save(w), "disabled");
      EXPECT_TRUE(w.isOpen());
    });
    // Thirteen exact zeros (xm_t_w too, though wider), the two other columns left to the table.
    EXPECT_EQ(stored(g.code), joined(kAllZero) + "|~|~");
    openSettings(g.window, [&](w_xm_gz& w) {
      EXPECT_EQ(shown(w), joined(kAllZero));
      EXPECT_EQ(save(w), "disabled") << "a stored row waits for a click";
    });
  });
  EXPECT_TRUE(t::messages().empty());
  for (const auto& [code, row] : others) EXPECT_EQ(stored(code), row) << code;
  EXPECT_EQ(count(), "3");
}

TEST_P(EachGrade, OneChoicePerGroupStoresSixOnesAndLeavesTheRestAlone) {
  const Grade g = GetParam();
  // Values of the two columns the program never writes, different for each grade.
  auto m58 = [](const char* code) { return std::string(1, code[1]); };
  auto w58 = [](const char* code) { return std::string(1, static_cast<char>('a' + code[1] - '1')); };
  for (const auto& o : kGrades) storeRow(o.code, kAllZero, m58(o.code), w58(o.code));
  std::map<std::string, std::string> before;
  for (const auto& o : kGrades) before[o.code] = stored(o.code);
  const Strings clicks = {"rb_1_m", "rb_l_m", "rb_z_m", "rb_t_w", "rb_5_w", "rb_y_w"};
  const std::string choice = "0|1|0|1|1|0|1|0|1|0|0|1|0";
  run([&] {
    openSettings(g.window, [&](w_xm_gz& w) {
      EXPECT_EQ(save(w), "disabled");
      for (const auto& c : clicks) clickAt(w, c);
      EXPECT_EQ(shown(w), choice);
      EXPECT_EQ(save(w), "enabled");
      pressSave(w);
      EXPECT_EQ(save(w), "disabled");
    });
    // Read back by the next opening, exactly ("1" in the wide xm_t_w too).
    openSettings(g.window, [&](w_xm_gz& w) { EXPECT_EQ(shown(w), choice); });
  });
  EXPECT_TRUE(t::messages().empty());
  EXPECT_EQ(stored(g.code), choice + "|" + m58(g.code) + "|" + w58(g.code));
  for (const auto& o : kGrades)
    if (o.code != std::string(g.code)) {
      EXPECT_EQ(stored(o.code), before[o.code]) << o.code;
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, EachGrade, ::testing::ValuesIn(kGrades), gradeName);

TEST_F(SettingsTest, OnlyAnExactOneSelectsAnItem) {
  // Null, blank, "1 ", "0", other letters: none of them selects.
  storeRow("31", {"1", "~", " ", "1", "x", "1", "1 ", "0", "1", "", "1", "~", "Y"});
  const std::string expected = "1|0|0|1|0|1|0|0|1|0|1|0|0";
  run([&] {
    openSettings("w_xm_gz1", [&](w_xm_gz& w) {
      EXPECT_EQ(shown(w), expected);
      EXPECT_EQ(save(w), "disabled");
      for (const auto& f : kFixed) {
        EXPECT_TRUE(radio(w, f).checked) << f;
        EXPECT_FALSE(radio(w, f).enabled) << f;
      }
      // Alt+S on the disabled Save does nothing.
      t::clearJournal();
      t::pressKey(w, Qt::Key_S, Qt::AltModifier);
      t::processEvents();
      EXPECT_EQ(t::journal({"clicked"}), Strings{});
      clickAt(w, "rb_w_w");
      EXPECT_EQ(save(w), "enabled");
    });
  });
  EXPECT_TRUE(t::messages().empty());
}

TEST_F(SettingsTest, TwoSavesInOneWindowInsertThenUpdate) {
  run([&] {
    openSettings("w_xm_gz2", [&](w_xm_gz& w) {
      clickAt(w, "rb_t_m");
      pressSave(w);
      EXPECT_EQ(stored("32"), "1|0|0|0|0|0|0|0|0|0|0|0|0|~|~");
      clickAt(w, "rb_1_m");
      clickAt(w, "rb_w_w");
      t::pressKey(w, Qt::Key_S, Qt::AltModifier);
      t::processEvents();
      EXPECT_EQ(save(w), "disabled");
    });
  });
  EXPECT_TRUE(t::messages().empty()) << t::messages().front().text;
  EXPECT_EQ(stored("32"), "0|1|0|0|0|0|0|0|0|0|0|0|1|~|~");
  EXPECT_EQ(count(), "1");
}

// Two rows for one code, which only a table without its key can hold: the first is shown,
// and a save, which would write both, fails and changes nothing.
TEST_F(SettingsTest, SeveralRowsForOneCodeShowTheFirstAndNeverSave) {
  std::string sql = "DROP TABLE xmsz; CREATE TABLE xmsz (nj char(2) NOT NULL";
  for (const auto& [name, column] : kItems) sql += ", " + column + (column == "xm_t_w" ? " varchar(50)" : " char(1)");
  ds().query(sql + ", xm_58_m char(1), xm_58_w char(1))");
  storeRow("31", {"1", "0", "1", "0", "1", "0", "1", "0", "1", "0", "1", "0", "0"});
  storeRow("31", {"1", "0", "1", "0", "1", "0", "1", "0", "1", "0", "1", "0", "0"});
  const std::string rows = stored("31");
  run([&] {
    openSettings("w_xm_gz1", [&](w_xm_gz& w) {
      EXPECT_EQ(shown(w), "1|0|1|0|1|0|1|0|1|0|1|0|0");
      clickAt(w, "rb_1_m");
      pressSave(w);
      EXPECT_EQ(save(w), "enabled");
      pressSave(w);
    });
  });
  ASSERT_EQ(t::messages().size(), 2u);
  for (const auto& m : t::messages()) {
    EXPECT_EQ(m.caption, "注意");
    EXPECT_EQ(m.text, "保存失败！");
    EXPECT_EQ(m.icon, rt::Icon::Exclamation);
  }
  EXPECT_EQ(stored("31"), rows);
}

// ---- faults of the data source, each made real

// The write refused by a trigger: the update fails, the message comes before the rollback.
TEST_F(SettingsTest, AFailedUpdateReportsThenRollsBackAndTheSameSaveWorksOnceTheFaultIsGone) {
  ds().refuseWrites();
  ds().query("CREATE TABLE mark (v int)");
  run([&] {
    openSettings("w_xm_gz1", [&](w_xm_gz& w) {
      // Work of the same transaction that the rollback undoes: still there while the
      // message is up, gone once it has been answered.
      ASSERT_EQ(rt::sqlca()->execute("INSERT INTO mark VALUES (1)"), 0) << rt::sqlca()->sqlerrtext;
      clickAt(w, "rb_5_m");
      long long markWhileUp = -1;
      std::string errorWhileUp;
      const auto box = withRealBox([&] { t::click(*w.cb_1->command_button); },
                                   [&] {
                                     errorWhileUp = rt::sqlca()->sqlerrtext;
                                     markWhileUp = countOnSqlca("SELECT count(*) FROM mark");
                                   });
      ASSERT_TRUE(box);
      EXPECT_EQ(box->caption, "注意");
      EXPECT_EQ(box->text, "保存失败！");
      EXPECT_EQ(box->icon, QMessageBox::Warning);
      EXPECT_EQ(markWhileUp, 1) << "rolled back before the message";
      EXPECT_NE(errorWhileUp.find("xmsz refused"), std::string::npos) << errorWhileUp;
      EXPECT_EQ(countOnSqlca("SELECT count(*) FROM mark"), 0) << "rolled back after it";
      EXPECT_EQ(save(w), "enabled");
      EXPECT_EQ(shown(w), "0|0|1|0|0|0|0|0|0|0|0|0|0") << "the choice stays";
      EXPECT_EQ(count(), "0");

      ds().allowWrites();
      pressSave(w);  // no box comes up now
      EXPECT_EQ(save(w), "disabled");
    });
  });
  EXPECT_EQ(stored("31"), "0|0|1|0|0|0|0|0|0|0|0|0|0|~|~");
}

// A constraint checked only at commit: the update succeeds, the commit fails.
class CommitFault : public SettingsTest {
 protected:
  TempDataSource makeSource() override {
    TempDataSource ds = backend();
    // The SQLite driver checks foreign keys only when its data source asks for it.
    if (!kPostgres) std::ofstream(std::filesystem::path(ds.dir()) / "odbc.ini", std::ios::app) << "FKSupport=1\n";
    return ds;
  }
  // How many rows the save's inserts have written, committed or not.
  std::string written() { return ds().query("SELECT CASE WHEN is_called THEN last_value ELSE 0 END FROM written"); }
};

TEST_F(CommitFault, AFailedCommitReportsKeepsTheWriteAndTheSameSaveWorksOnceTheFaultIsGone) {
  std::string repair;
  if (kPostgres) {
    // Grade two's row already holds the "0" the save writes; the key is checked at commit.
    // Every row the write makes counts, whatever becomes of its transaction.
    storeRow("32", kAllZero);
    ds().query(
        "ALTER TABLE xmsz ADD CONSTRAINT fault_at_commit UNIQUE (xm_z_m) DEFERRABLE INITIALLY DEFERRED;"
        "CREATE SEQUENCE written;"
        "CREATE FUNCTION count_write() RETURNS trigger LANGUAGE plpgsql AS "
        "'BEGIN PERFORM nextval(''written''); RETURN NEW; END';"
        "CREATE TRIGGER count_write AFTER INSERT ON xmsz FOR EACH ROW EXECUTE FUNCTION count_write()");
    repair = "UPDATE xmsz SET xm_z_m = NULL WHERE nj = '32'";
  } else {
    // The grade must be known first; the reference is checked at commit.
    std::string sql =
        "CREATE TABLE grade (nj char(2) PRIMARY KEY); DROP TABLE xmsz; CREATE TABLE xmsz (nj char(2) NOT NULL "
        "PRIMARY KEY REFERENCES grade (nj) DEFERRABLE INITIALLY DEFERRED";
    for (const auto& [name, column] : kItems) sql += ", " + column + (column == "xm_t_w" ? " char(50)" : " char(1)");
    ds().query(sql + ", xm_58_m char(1), xm_58_w char(1))");
    repair = "INSERT INTO grade VALUES ('31')";
  }
  run([&] {
    openSettings("w_xm_gz1", [&](w_xm_gz& w) {
      std::string errorWhileUp;
      long long pendingWhileUp = -1;
      const auto box = withRealBox([&] { t::pressKey(w, Qt::Key_S, Qt::AltModifier); },
                                   [&] {
                                     errorWhileUp = rt::sqlca()->sqlerrtext;
                                     // SQLite keeps the transaction of a failed commit, with
                                     // the written row, until the rollback.
                                     if (!kPostgres)
                                       pendingWhileUp = countOnSqlca("SELECT count(*) FROM xmsz WHERE nj = '31'");
                                   });
      ASSERT_TRUE(box);
      EXPECT_EQ(box->caption, "注意");
      EXPECT_EQ(box->text, "保存失败！");
      EXPECT_EQ(box->icon, QMessageBox::Warning);
      if (kPostgres) {
        EXPECT_NE(errorWhileUp.find("fault_at_commit"), std::string::npos) << errorWhileUp;
        EXPECT_EQ(written(), "1") << "the row was written";
      } else {
        EXPECT_NE(errorWhileUp.find("FOREIGN KEY constraint failed"), std::string::npos) << errorWhileUp;
        EXPECT_EQ(pendingWhileUp, 1) << "the row was written";
        EXPECT_EQ(countOnSqlca("SELECT count(*) FROM xmsz WHERE nj = '31'"), 0) << "and rolled back after the message";
      }
      EXPECT_EQ(count("nj = '31'"), "0");
      EXPECT_EQ(save(w), "enabled");

      ds().query(repair);
      t::pressKey(w, Qt::Key_S, Qt::AltModifier);
      t::processEvents();
      EXPECT_EQ(save(w), "disabled");
    });
  });
  EXPECT_EQ(stored("31"), joined(kAllZero) + "|~|~");
  if (kPostgres) {
    EXPECT_EQ(written(), "2") << "the same insert, once more";
  }
}

// No row to save: the insert at open failed, and a click enabled Save again.
TEST_F(SettingsTest, ASaveWithoutARowFailsAndStaysEnabled) {
  // The row set's definition is missing while the window opens, so the insert fails; then
  // it is back, so an update finds nothing to write and would report success.
  struct w_without_row : w_xm_gz1 {
    void create() override {
      w_xm_gz1::create();
      dw_1->dataobject = "d_none";
    }
    void open() override {
      w_xm_gz1::open();
      dw_1->dataobject = "d_xmsz";
      dw_1->settransobject(*rt::sqlca());
    }
  };
  run([&] {
    acts.push_back([&](w_xm_gz& w) {
      ASSERT_EQ(t::messages().size(), 1u);
      EXPECT_EQ(t::messages()[0].caption, "注意");
      EXPECT_EQ(t::messages()[0].text, "新建设置不能执行！");
      EXPECT_EQ(save(w), "disabled");
      clickAt(w, "rb_8_w");
      EXPECT_EQ(save(w), "enabled");
      pressSave(w);
      EXPECT_EQ(save(w), "enabled");
    });
    rt::open<w_without_row>();
  });
  ASSERT_EQ(t::messages().size(), 2u);
  EXPECT_EQ(t::messages()[1].caption, "注意");
  EXPECT_EQ(t::messages()[1].text, "保存失败！");
  EXPECT_EQ(t::messages()[1].icon, rt::Icon::Exclamation);
  EXPECT_EQ(count(), "0");
}

// ---- other programs and the server, while a window is open

namespace {
// One item selected in each group, and what a click on rb_1_m makes of it.
const Strings kOnePerGroup = {"1", "0", "1", "0", "1", "0", "1", "0", "1", "0", "1", "0", "0"};
const std::string kOnePerGroupThen1m = "0|1|1|0|1|0|1|0|1|0|1|0|0";
// Another program's change of a row: grade two's girls do sit-ups instead of the
// sit-and-reach, as shown "1|0|1|0|1|0|1|0|1|0|0|1|0".
const char* const kOtherProgramChangesGradeTwo = "UPDATE xmsz SET xm_z_w = '0', xm_y_w = '1' WHERE nj = '32'";
// A school loads its own boys' row for 172 cm, which scores 60 kg 7 where the shipped
// row scores it 15.
const char* const kOtherProgramLoads172 =
    "DELETE FROM gz123_m WHERE s = 172; INSERT INTO gz123_m (s, z1, z2, z3, z4) VALUES (172, 61, 65, 70, 75)";

void enterHeightAndWeight(w_jsq_gz1& c) {
  support::enter(c, *c.em_s1, "172");
  support::enter(c, *c.em_s2, "60");
}
}  // namespace

// A read never keeps a transaction open: another program's commit after the window loaded
// its row never stops the Save, which stores at once.
TEST_F(SettingsTest, ASaveAfterAnotherProgramCommittedStoresAtOnce) {
  storeRow("31", kOnePerGroup);
  run([&] {
    openSettings("w_xm_gz1", [&](w_xm_gz& w) {
      if (kPostgres) {
        EXPECT_EQ(ds().idleInTransaction(), 0) << "the load left its transaction open";
      }
      clickAt(w, "rb_1_m");
      ds().query("UPDATE gz123_m SET z1 = z1 + 1 WHERE s = 172");
      EXPECT_LT(support::timed([&] { pressSave(w); }).count(), 3.0) << "the save waited";
      EXPECT_EQ(save(w), "disabled");
    });
  });
  EXPECT_TRUE(t::messages().empty()) << t::messages().front().text;
  EXPECT_EQ(stored("31"), kOnePerGroupThen1m + "|~|~");
}

TEST_F(SettingsTest, ASettingsWindowOpenedAfterAScoreCalculatorShowsTheRowAsStoredNow) {
  storeRow("31", kOnePerGroup);
  run([&] {
    openScoreCalculator([&](w_jsq_gz1& c) {
      enterHeightAndWeight(c);
      EXPECT_EQ(support::value(*c.em_s_t), 15);
    });
    if (kPostgres) {
      EXPECT_EQ(ds().idleInTransaction(), 0) << "the calculator left its transaction open";
    }
    ds().query("UPDATE xmsz SET xm_t_m = '0', xm_1_m = '1' WHERE nj = '31'");
    openSettings("w_xm_gz1", [&](w_xm_gz& w) { EXPECT_EQ(shown(w), kOnePerGroupThen1m); });
  });
  EXPECT_TRUE(t::messages().empty()) << t::messages().front().text;
}

// Another program commits a change of the height table and of another grade's settings
// while the calculator and its settings window are open: the Save stores at once, and the
// calculator's next lookup and the next settings window show the committed rows.
TEST_F(SettingsTest, WhatAnotherProgramCommittedIsSeenByTheOpenWindowsAtOnce) {
  storeRow("31", kOnePerGroup);
  storeRow("32", kOnePerGroup);
  run([&] {
    openScoreCalculator([&](w_jsq_gz1& c) {
      enterHeightAndWeight(c);
      EXPECT_EQ(support::value(*c.em_s_t), 15);
      acts.push_back([&](w_xm_gz& w) {
        if (kPostgres) {
          EXPECT_EQ(ds().idleInTransaction(), 0) << "a read left its transaction open";
        }
        clickAt(w, "rb_1_m");
        ds().query(std::string(kOtherProgramLoads172) + "; " + kOtherProgramChangesGradeTwo);
        EXPECT_LT(support::timed([&] { pressSave(w); }).count(), 3.0) << "the save waited";
        EXPECT_EQ(save(w), "disabled");
      });
      t::click(*c.cb_2);
      EXPECT_TRUE(c.isOpen());
      support::enter(c, *c.em_s2, "60");
      EXPECT_EQ(support::value(*c.em_s_t), 7) << "scored from the new row";
    });
    openSettings("w_xm_gz2", [&](w_xm_gz& w) { EXPECT_EQ(shown(w), "1|0|1|0|1|0|1|0|1|0|0|1|0"); });
  });
  EXPECT_TRUE(t::messages().empty()) << t::messages().front().text;
  EXPECT_EQ(t::openedCount("w_xm_gz1"), 1);
  EXPECT_EQ(stored("31"), kOnePerGroupThen1m + "|~|~");
  EXPECT_EQ(stored("32"), "1|0|1|0|1|0|1|0|1|0|0|1|0|~|~");
}

// Another program holds a write transaction on xmsz: the Save fails within the statement's
// time-out with the driver's word for it, the window stays as it was and usable, and the
// same Save stores once that program has let go.
TEST_F(SettingsTest, ASaveBlockedByAnotherWriterFailsWithinSecondsThenStores) {
  storeRow("31", kOnePerGroup);
  const std::string before = stored("31");
#ifdef ORVIDA_TEST_POSTGRES
  ds().holdInBackground("BEGIN; LOCK TABLE xmsz IN EXCLUSIVE MODE;", 60, "COMMIT;");
#else
  // In WAL mode a reader never blocks a writer: only another writer does.
  ds().holdInBackground("BEGIN IMMEDIATE; UPDATE xmsz SET nj = nj;", 60, "COMMIT;");
#endif
  auto held = [&] { return ds().lockedElsewhere("xmsz", "ExclusiveLock"); };
  ASSERT_TRUE(support::waitUntil(held, 5000)) << "the other program never took its lock";
  run([&] {
    openSettings("w_xm_gz1", [&](w_xm_gz& w) {
      clickAt(w, "rb_1_m");
      std::string state, driverSays;
      std::optional<RealBox> box;
      const auto took = support::timed([&] {
        box = withRealBox([&] { t::click(*w.cb_1->command_button); },
                          [&] {
                            state = rt::sqlca()->sqlstate;
                            driverSays = rt::sqlca()->sqlerrtext;
                          });
      });
      EXPECT_LT(took.count(), 12.0) << "a lock held elsewhere froze the window";
      ASSERT_TRUE(box);
      EXPECT_EQ(box->caption, "注意");
      EXPECT_EQ(box->text, "保存失败！");
      EXPECT_EQ(box->icon, QMessageBox::Warning);
      if (kPostgres) {
        EXPECT_EQ(state, "57014") << driverSays;  // the statement's time-out
      } else {
        EXPECT_NE(driverSays.find("database is locked"), std::string::npos) << driverSays;
      }
      EXPECT_EQ(save(w), "enabled");
      EXPECT_EQ(shown(w), kOnePerGroupThen1m) << "the choice stays";
      EXPECT_EQ(stored("31"), before);

      ds().endHolder();
      ASSERT_TRUE(support::waitUntil([&] { return !held(); }, 5000));
      support::timed([&] { pressSave(w); });  // no box comes up now
      EXPECT_EQ(save(w), "disabled");
    });
  });
  EXPECT_EQ(stored("31"), kOnePerGroupThen1m + "|~|~");
  EXPECT_EQ(count(), "1");
}

#ifdef ORVIDA_TEST_POSTGRES
// The server ends the program's connection while a settings window is open (as when it is
// restarted): the Save connects again and stores at once, and the lookup of a calculator
// opened next scores, with no message.
TEST_F(SettingsTest, ASaveOnAConnectionTheServerEndedStoresAtOnce) {
  storeRow("31", kOnePerGroup);
  storeRow("32", kOnePerGroup, "a", "b");
  const std::string other = stored("32");
  run([&] {
    openSettings("w_xm_gz1", [&](w_xm_gz& w) {
      clickAt(w, "rb_1_m");
      ds().endConnections();
      support::timed([&] { pressSave(w); });
      EXPECT_EQ(t::messages().size(), 0u) << t::messages().back().text;
      EXPECT_EQ(save(w), "disabled");
      EXPECT_EQ(stored("31"), kOnePerGroupThen1m + "|~|~") << "read back by another client";
    });
    ds().endConnections();
    openScoreCalculator([&](w_jsq_gz1& c) {
      support::enter(c, *c.em_s1, "172");
      support::enter(c, *c.em_s2, "60");
      EXPECT_EQ(c.em_s_t->text(), "15.0");
    });
  });
  EXPECT_TRUE(t::messages().empty()) << t::messages().front().text;
  EXPECT_EQ(stored("32"), other);
  EXPECT_EQ(count(), "2");
}
#endif

#ifdef ORVIDA_TEST_POSTGRES
// The program signs in as a role that may add rows to the table but not read them, so
// the retrieve fails while the grade's row exists.
class RetrieveFault : public SettingsTest {
 protected:
  std::string role;
  TempDataSource makeSource() override {
    TempDataSource ds = backend();
    role = "w_" + ds.query("SELECT current_database()");
    ds.query("CREATE ROLE " + role + " LOGIN; GRANT INSERT ON xmsz TO " + role);
    const auto ini = std::filesystem::path(ds.dir()) / "odbc.ini";
    std::stringstream text;
    text << std::ifstream(ini).rdbuf();
    std::string s = text.str();
    s.replace(s.find("Username=orvida"), 15, "Username=" + role);
    std::ofstream(ini) << s;
    return ds;
  }
  void TearDown() override { ds().query("DROP OWNED BY " + role + "; DROP ROLE " + role); }
};

TEST_F(RetrieveFault, ANewRowIsPreparedAndItsSaveFailsOnTheKey) {
  storeRow("31", Strings(13, "1"), "a", "b");
  const std::string row = stored("31");
  run([&] {
    openSettings("w_xm_gz1", [&](w_xm_gz& w) {
      // Told, so that the empty choices are not taken for lost ones.
      ASSERT_EQ(t::messages().size(), 1u);
      EXPECT_EQ(t::messages()[0].caption, "错误");
      EXPECT_NE(t::messages()[0].text.find("permission denied"), std::string::npos) << t::messages()[0].text;
      EXPECT_EQ(shown(w), joined(kAllZero));
      EXPECT_EQ(save(w), "enabled");
      std::string errorWhileUp;
      const auto box =
          withRealBox([&] { t::click(*w.cb_1->command_button); }, [&] { errorWhileUp = rt::sqlca()->sqlerrtext; });
      ASSERT_TRUE(box);
      EXPECT_EQ(box->text, "保存失败！");
      EXPECT_EQ(box->icon, QMessageBox::Warning);
      EXPECT_NE(errorWhileUp.find("xmsz_pkey"), std::string::npos) << errorWhileUp;
      EXPECT_EQ(save(w), "enabled");
    });
  });
  EXPECT_EQ(stored("31"), row);
  EXPECT_EQ(count(), "1");
}
#endif

// ---- a write that failed, and a fault cleared while the program stays open

// A Save that the database refused, then again once the fault is gone: refused once, then
// stored with no restart. The first connection was made while writes were refused and may
// stay that way: a write that failed leaves it for a new one.
void saveRefusedThenStored(w_xm_gz& w, const std::function<void()>& clearFault) {
  clickAt(w, "rb_1_m");
  pressSave(w);
  ASSERT_EQ(t::messages().size(), 1u);
  EXPECT_EQ(t::messages()[0].text, "保存失败！");
  EXPECT_EQ(save(w), "enabled");
  clearFault();
  pressSave(w);
  EXPECT_EQ(t::messages().size(), 1u) << t::messages().back().text;
  EXPECT_EQ(save(w), "disabled");
}

#ifdef ORVIDA_TEST_POSTGRES
// While the Save waits on a lock held elsewhere the pointer is the wait cursor; it is the
// window's own again once the statement gives up, and when the message comes.
TEST_F(SettingsTest, ASaveThatWaitsShowsTheWaitCursorUntilTheStatementGivesUp) {
  storeRow("31", kOnePerGroup);
  ds().holdInBackground("BEGIN; LOCK TABLE xmsz IN EXCLUSIVE MODE;", 60, "COMMIT;");
  ASSERT_TRUE(support::waitUntil([&] { return ds().lockedElsewhere("xmsz", "ExclusiveLock"); }, 5000));
  run([&] {
    openSettings("w_xm_gz1", [&](w_xm_gz& w) {
      clickAt(w, "rb_1_m");
      t::clearJournal();
      pressSave(w);
      const Strings seen = t::journal({"busy", "idle", "connect", "prepare", "execute", "fetch", "close", "free",
                                       "commit", "rollback", "messagebox"});
      const auto box = std::find(seen.begin(), seen.end(), "注意.messagebox");
      ASSERT_NE(box, seen.end()) << joined(seen);
      const auto waited = std::find(seen.begin(), box, "driver.execute");
      ASSERT_NE(waited, box) << joined(seen);
      const auto isPointer = [](const std::string& e) { return e.rfind("cursor.", 0) == 0; };
      // The pointer shown at an entry: the last one before it ("" when none).
      const auto pointerAt = [&](Strings::const_iterator at) {
        const auto p = std::find_if(std::make_reverse_iterator(at), seen.rend(), isPointer);
        return p == seen.rend() ? std::string() : *p;
      };
      // The wait cursor from before each driver call until after it, and the ordinary pointer
      // again before anything else happens: the message comes with it.
      for (auto it = seen.begin(); it != seen.end(); ++it) {
        if (it->rfind("driver.", 0) != 0) continue;
        EXPECT_EQ(pointerAt(it), "cursor.busy") << *it << ": " << joined(seen);
        const auto next = std::find_if(it, seen.end(), [](const std::string& e) { return e.rfind("driver.", 0) != 0; });
        ASSERT_NE(next, seen.end()) << joined(seen);
        EXPECT_EQ(*next, "cursor.idle") << *it << ": " << joined(seen);
      }
      EXPECT_EQ(pointerAt(box), "cursor.idle") << joined(seen);
    });
  });
  ds().endHolder();
}
#endif

#ifdef ORVIDA_TEST_POSTGRES
// The program signs in as a role whose sessions the server makes read-only; the setting
// reaches new sessions only.
class ReadOnlyRole : public SettingsTest {
 protected:
  std::string role = "ro_" + std::to_string(getpid());
  TempDataSource makeSource() override {
    TempDataSource ds = TempDataSource::postgres(ORVIDA_TEST_POSTGRES, role);
    ds.query("CREATE ROLE " + role + " LOGIN; GRANT SELECT, INSERT, UPDATE ON xmsz TO " + role + "; ALTER ROLE " +
             role + " SET default_transaction_read_only = on");
    return ds;
  }
  void TearDown() override { ds().query("DROP OWNED BY " + role + "; DROP ROLE " + role); }
};

TEST_F(ReadOnlyRole, ASaveRefusedOnceStoresOnceTheServerAllowsItWithNoRestart) {
  storeRow("31", kOnePerGroup);
  run([&] {
    openSettings("w_xm_gz1", [&](w_xm_gz& w) {
      saveRefusedThenStored(w, [&] { ds().query("ALTER ROLE " + role + " RESET default_transaction_read_only"); });
    });
  });
  EXPECT_EQ(stored("31"), kOnePerGroupThen1m + "|~|~");
}
#else
namespace {
// What a child's report (--gtest_output=json) says of the one test it was told to run: ""
// when it ran exactly that test and it passed. A child that selected no test exits 0 too.
std::string childsFault(const fs::path& report, const ::testing::TestInfo& test) {
  std::ifstream in(report);
  if (!in) return "no report at " + report.string();
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const QJsonObject all = QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
  const QJsonArray suites = all["testsuites"].toArray();
  const QJsonArray cases = suites.size() == 1 ? suites[0].toObject()["testsuite"].toArray() : QJsonArray();
  if (all["tests"].toInt() != 1 || cases.size() != 1) return "did not run exactly one test: " + text;
  const QJsonObject ran = cases[0].toObject();
  if (suites[0].toObject()["name"].toString().toStdString() != test.test_suite_name() ||
      ran["name"].toString().toStdString() != test.name())
    return "ran another test: " + text;
  if (ran["status"].toString() != "RUN" || ran["result"].toString() != "COMPLETED" || ran.contains("failures") ||
      all["failures"].toInt() != 0)
    return "the test did not pass: " + text;
  return "";
}
}  // namespace

// The database file, and what the driver leaves beside it, cannot be written when the
// program starts; they are made writable while it runs. The kernel lets root write any
// file, so as root the case runs again as an ordinary user.
TEST_F(SettingsTest, ADatabaseFileMadeWritableWhileTheProgramRunsTakesTheNextSave) {
  if (geteuid() == 0) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // A folder of nobody's own, mode 0700 (as mkdtemp makes it): the child's runtime folder
    // (Qt takes none that is not the user's own and makes one in the temporary folder
    // instead) and its report.
    std::string pattern = (fs::temp_directory_path() / "orvida-nobody-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path own = pattern;
    const passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    ASSERT_EQ(chown(own.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    const fs::path report = own / "report.json";
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string cmd = "runuser -u nobody -- env XDG_RUNTIME_DIR='" + own.string() + "' '" + self +
                            "' '--gtest_filter=" + test->test_suite_name() + "." + test->name() +
                            "' '--gtest_output=json:" + report.string() + "'";
    const int status = std::system(cmd.c_str());
    const std::string fault = childsFault(report, *test);
    std::error_code ec;
    fs::remove_all(own, ec);
    EXPECT_EQ(status, 0) << cmd;
    EXPECT_TRUE(fault.empty()) << "as nobody, " << cmd << "\n"
                               << fault
                               << "\n(where the child's start said \"Permission denied\", nobody cannot reach the test "
                                  "program: build it in a folder every user may enter)";
    return;
  }
  storeRow("31", kOnePerGroup);
  const fs::path db = ds().database();
  auto setMode = [&](fs::perms mode) {
    for (const char* ending : {"", "-wal", "-shm"})
      if (fs::exists(db.string() + ending)) fs::permissions(db.string() + ending, mode);
  };
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  setMode(readOnly);
  run([&] {
    openSettings("w_xm_gz1", [&](w_xm_gz& w) {
      setMode(readOnly);  // what connecting left beside it too
      saveRefusedThenStored(w, [&] { setMode(readOnly | fs::perms::owner_write); });
    });
  });
  EXPECT_EQ(stored("31"), kOnePerGroupThen1m + "|~|~");
}
#endif

#ifndef ORVIDA_TEST_POSTGRES
// ---- the window itself, once

TEST_F(SettingsTest, ClicksChangeOnlyTheClickedGroup) {
  // One item selected in each group.
  const Strings start = {"1", "0", "1", "0", "1", "0", "1", "0", "1", "0", "1", "0", "0"};
  storeRow("31", start);
  struct Case {
    const char* click;
    std::string shown;
    const char* save;
  };
  const Case cases[] = {
      {"rb_t_m", joined(start), "enabled"},  // the selected one stays selected
      {"rb_1_m", "0|1|1|0|1|0|1|0|1|0|1|0|0", "enabled"},
      {"rb_l_m", "1|0|0|1|1|0|1|0|1|0|1|0|0", "enabled"},
      {"rb_w_m", "1|0|1|0|0|1|1|0|1|0|1|0|0", "enabled"},
      {"rb_8_w", "1|0|1|0|1|0|0|1|1|0|1|0|0", "enabled"},
      {"rb_l_w", "1|0|1|0|1|0|1|0|0|1|1|0|0", "enabled"},
      {"rb_y_w", "1|0|1|0|1|0|1|0|1|0|0|1|0", "enabled"},
      {"rb_w_w", "1|0|1|0|1|0|1|0|1|0|0|0|1", "enabled"},
      {"rb_8", joined(start), "disabled"},  // fixed: takes no click
      {"rb_9", joined(start), "disabled"},
      {"rb_1", joined(start), "disabled"},
      {"rb_2", joined(start), "disabled"},
  };
  run([&] {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.click);
      openSettings("w_xm_gz1", [&](w_xm_gz& w) {
        t::clearJournal();
        clickAt(w, c.click);
        EXPECT_EQ(shown(w), c.shown);
        EXPECT_EQ(save(w), c.save);
        const bool ran = std::string(c.save) == "enabled";
        EXPECT_EQ(t::journal({"clicked"}), ran ? Strings{std::string(c.click) + ".clicked"} : Strings{});
        for (const auto& f : kFixed) EXPECT_TRUE(radio(w, f).checked) << f;
      });
    }
  });
  EXPECT_TRUE(t::messages().empty());
  EXPECT_EQ(stored("31"), joined(start) + "|~|~") << "clicks alone write nothing";
}

// Every difference between the three windows, as the settings windows' rules give them,
// and what they share.
struct Look {
  Grade grade;
  std::string title;
  int height;
  int cb_1_x, cb_1_y, cb_2_x, cb_2_y, cb_2_tab;
  bool closePicture;
};
void PrintTo(const Look& l, std::ostream* os) { *os << l.grade.window; }

class EachLook : public SettingsTest, public ::testing::WithParamInterface<Look> {};

TEST_P(EachLook, TheWindowIsLaidOutForItsGrade) {
  const Look l = GetParam();
  run([&] {
    openSettings(l.grade.window, [&](w_xm_gz& w) {
      EXPECT_EQ(w.title(), l.title);
      EXPECT_EQ(w.width(), 1897);
      EXPECT_EQ(w.height(), l.height);
      EXPECT_EQ(w.windowtype(), rt::WindowType::Response);
      EXPECT_FALSE(w.controlmenu());
      EXPECT_FALSE(w.resizable());
      EXPECT_EQ(std::pair(w.cb_1->x(), w.cb_1->y()), std::pair(l.cb_1_x, l.cb_1_y));
      EXPECT_EQ(std::pair(w.cb_2->x(), w.cb_2->y()), std::pair(l.cb_2_x, l.cb_2_y));
      EXPECT_EQ(w.cb_1->taborder(), 60);
      EXPECT_EQ(w.cb_2->taborder(), l.cb_2_tab);
      EXPECT_EQ(std::pair(w.cb_1->width(), w.cb_1->height()), std::pair(360, 100));
      EXPECT_EQ(std::pair(w.cb_2->width(), w.cb_2->height()), std::pair(360, 100));
      EXPECT_EQ(w.cb_1->command_button->text(), "   保存（&S)");
      EXPECT_TRUE(w.cb_1->uo_bitmap->visible());
      EXPECT_EQ(w.cb_2->command_button->text(), l.closePicture ? "   关闭(&X)" : "关闭(&X)");
      EXPECT_EQ(w.cb_2->uo_bitmap->visible(), l.closePicture);
      // What the figures above must give whatever they are: both buttons whole inside the
      // window and below every box, side by side without touching, Save on the left.
      const rt::Control &saveButton = control(w, "cb_1"), &closeButton = control(w, "cb_2");
      for (const rt::Control* b : {&saveButton, &closeButton}) {
        EXPECT_LE(b->x + b->width, w.width()) << b->className();
        EXPECT_LE(b->y + b->height, w.height()) << b->className();
        for (const auto& box : w.controls()) {
          if (!dynamic_cast<rt::GroupBox*>(box.get())) continue;
          EXPECT_GE(b->y, box->y + box->height) << b->className() << " over " << box->className();
        }
      }
      EXPECT_LT(saveButton.x + saveButton.width, closeButton.x);
      EXPECT_LT(saveButton.y, closeButton.y + closeButton.height);
      EXPECT_LT(closeButton.y, saveButton.y + saveButton.height);

      Strings order;
      for (const auto& c : w.controls()) order.push_back(c->className());
      EXPECT_EQ(order,
                (Strings{"cb_2", "cb_1", "rb_w_w", "rb_z_w", "rb_l_w", "rb_5_w", "gb_6",   "rb_2",   "rb_1",   "dw_1",
                         "rb_9", "rb_8", "rb_w_m", "rb_y_w", "rb_z_m", "rb_l_m", "rb_5_m", "rb_1_m", "rb_t_m", "gb_1",
                         "gb_2", "gb_3", "gb_4",   "rb_t_w", "rb_8_w", "gb_7",   "gb_8",   "gb_5"}));
      EXPECT_FALSE(w.dw_1->widget()->isVisible());
      // Every radio button lies above each box that holds it (later among its siblings).
      const QObjectList stack = w.rb_t_m->widget()->parentWidget()->children();
      for (const auto& c : w.controls()) {
        if (!dynamic_cast<rt::RadioButton*>(c.get())) continue;
        for (const auto& box : w.controls()) {
          if (!dynamic_cast<rt::GroupBox*>(box.get())) continue;
          const bool inside = c->x >= box->x && c->y >= box->y && c->x + c->width <= box->x + box->width &&
                              c->y + c->height <= box->y + box->height;
          if (inside) {
            EXPECT_GT(stack.indexOf(c->widget()), stack.indexOf(box->widget()))
                << c->className() << " under " << box->className();
          }
        }
      }
      // The one-sex items stand out in magenta, the others are blue.
      for (const auto& [name, column] : kItems) {
        const bool oneSex = name == "rb_1_m" || name == "rb_8_w" || name == "rb_y_w";
        EXPECT_EQ(radio(w, name).textcolor(), oneSex ? rt::Color::rgb(255, 0, 255) : rt::Color::rgb(0, 0, 255)) << name;
      }

      // The fixed items are shown greyed, as disabled: their blue is for when they are enabled.
      for (const auto& f : kFixed) {
        const QPalette& pal = radio(w, f).widget()->palette();
        EXPECT_EQ(pal.color(QPalette::Active, QPalette::WindowText), QColor(0, 0, 255)) << f;
        EXPECT_NE(pal.color(QPalette::Disabled, QPalette::WindowText), QColor(0, 0, 255)) << f;
      }

      // Tab stops only at the two buttons (Save is enabled for the new row).
      std::set<std::string> stops;
      for (int i = 0; i < 4; ++i) {
        t::pressKey(w, Qt::Key_Tab);
        auto f = t::focused(w);
        stops.insert(f && f->holder() ? f->holder()->className() : f ? f->className() : "none");
      }
      EXPECT_EQ(stops, (std::set<std::string>{"cb_1", "cb_2"}));
    });
  });
}

INSTANTIATE_TEST_SUITE_P(Settings, EachLook,
                         ::testing::Values(Look{kGrades[0], "高中一年级项目", 1428, 978, 1164, 1435, 1164, 70, true},
                                           Look{kGrades[1], "高中二年级项目", 1420, 983, 1164, 1445, 1164, 60, true},
                                           Look{kGrades[2], "高中三年级项目", 1420, 978, 1172, 1426, 1168, 70, false}),
                         [](const auto& info) { return std::string(info.param.grade.window); });

#endif

// ---- from the frame's menu, in the program as it ships

TEST_F(SettingsTest, FromTheMenuKeysActInTheSettingsWindowOnlyAndTheChoiceOutlivesTheRun) {
  // Signs in, opens grade two's window from the menu and leaves the frame when it is back.
  auto runProgram = [&](std::function<void(w_xm_gz&)> act) {
    viaFrame = true;
    bool frameOpenAfter = false;
    const int before = t::openedCount("w_xm_gz2");
    onFrame = [&](w_main1& f) {
      acts.push_back(act);
      rt::pick(*rt::cast<m_main>(f.menu())->m_项目设置->m_初中0->m_高二);
      t::processEvents();
      frameOpenAfter = static_cast<bool>(rt::global<w_main1>());
      rt::close(f);
    };
    book app;
    rt::run(app, 0, nullptr);
    EXPECT_EQ(t::openedCount("w_xm_gz2"), before + 1);
    EXPECT_TRUE(frameOpenAfter) << "Alt+X in the settings window is not the frame's";
  };

  runProgram([](w_xm_gz& w) {
    t::pressKey(w, Qt::Key_Escape);
    w.widget()->close();  // what Alt+F4 sends
    t::processEvents();
    EXPECT_TRUE(w.isOpen());
    EXPECT_TRUE(t::isShown(w));
    clickAt(w, "rb_1_m");
    clickAt(w, "rb_8_w");
    t::pressKey(w, Qt::Key_S, Qt::AltModifier);
    t::processEvents();
    EXPECT_EQ(save(w), "disabled");
    t::pressKey(w, Qt::Key_X, Qt::AltModifier);
    t::processEvents();
    EXPECT_FALSE(w.isOpen());
  });
  EXPECT_EQ(stored("32"), "0|1|0|0|0|0|0|1|0|0|0|0|0|~|~");
  EXPECT_TRUE(t::messages().empty());

  // The next run shows the choice again.
  std::string shownNext;
  runProgram([&](w_xm_gz& w) {
    shownNext = shown(w);
    t::pressKey(w, Qt::Key_X, Qt::AltModifier);
  });
  EXPECT_EQ(shownNext, "0|1|0|0|0|0|0|1|0|0|0|0|0");
}
