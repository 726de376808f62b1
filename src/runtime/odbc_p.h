#pragma once

// The runtime's only contact with the ODBC driver manager. Text crosses it as UTF-16
// (SQL_C_WCHAR) both ways, so neither the user's locale nor the driver's idea of it can
// change a character.

#include <sql.h>
#include <sqlext.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "sqlvalue.h"

namespace rt::odbc {

class Driver;
// A connection's thread and what it shares with the program's.
struct Worker;

// One ODBC handle of a connection, freed on every path. A statement is freed on its
// connection's thread, within the bound: a driver may free it on the server. Once that
// thread has given its connection up, the handle is the thread's: it reads as null here,
// and the thread frees it once the call it is stuck in returns.
class Handle {
 public:
  Handle() = default;
  Handle(SQLSMALLINT type, SQLHANDLE parent, std::shared_ptr<Driver> driver);
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  Handle(Handle&& o) noexcept : type_(o.type_), h_(std::exchange(o.h_, nullptr)), driver_(std::move(o.driver_)) {}
  Handle& operator=(Handle&& o) noexcept {
    if (this != &o) {
      reset();
      type_ = o.type_;
      h_ = std::exchange(o.h_, nullptr);
      driver_ = std::move(o.driver_);
    }
    return *this;
  }
  ~Handle() { reset(); }

  void reset() noexcept;
  // Null once the connection has been given up: nothing of the program reaches the driver
  // through it after that, whatever the order of its code.
  SQLHANDLE get() const noexcept;
  explicit operator bool() const noexcept { return get() != nullptr; }

 private:
  SQLSMALLINT type_ = 0;
  SQLHANDLE h_ = nullptr;
  std::shared_ptr<Driver> driver_;
};

// What a call came to: `code` 0 success, 100 not found, -1 error; for an error the
// driver's SQLSTATE, native code and its own text; the rows a change touched or a read
// found. The caller copies it where its own results go.
struct Result {
  long code = 0;
  std::string sqlstate;
  long native = 0;
  std::string text;
  long rows = 0;
};
Result success(long rows = 0);
Result failure(std::string text, std::string sqlstate = {}, long native = -1);
// The failure the driver reports for the last call on a handle, its messages one a line.
Result failure(SQLSMALLINT type, SQLHANDLE handle);

std::u16string widen(const std::string& utf8);
std::string narrow(const char16_t* utf16, std::size_t length);

// How long a statement may wait (for a lock, say) before the driver gives up, in seconds.
inline constexpr SQLULEN kQueryTimeout = 5;
// How long the program waits for any one call that can wait on the server: longer than the
// statement time-out, so a lock held elsewhere still ends with the server's own time-out.
inline constexpr int kCallBoundSeconds = static_cast<int>(kQueryTimeout) + 3;

// The driver calls of one crossing, made on the connection's thread.
class Calls {
 public:
  explicit Calls(Worker& worker) : worker_(worker) {}

  // Runs `call`, a driver call that can wait on the server, bounded from its own start: its
  // result, or nullopt once the program has given it up. The work then returns at once and
  // writes nothing more that the program reads.
  template <class F>
  std::optional<SQLRETURN> operator()(const char* name, F&& call) {
    begin(name);
    const SQLRETURN rc = call();
    if (!end(name)) return std::nullopt;
    return rc;
  }
  // A statement made on the connection during the crossing: the connection's until freed.
  SQLHSTMT allocStatement(SQLHDBC dbc);
  // Frees a statement, bounded ("free").
  bool freeStatement(SQLHSTMT stmt);

 private:
  // A call is given up only while it runs: nothing stops the next one's start.
  void begin(const char* name);
  bool end(const char* name);
  Worker& worker_;
};

// The thread one connection's driver calls run on, so that the program's thread waits for
// each call that can wait on the server for at most kCallBoundSeconds, whatever the server
// or the network does. Which calls run here, and what a give-up does: MAINTAINING.md, "The
// data layer: transactions and the bound".
//
// The program hands the thread its work a crossing at a time: all the calls of one
// statement, or one commit, rollback, connect or disconnect. A call not answered in time
// gives the connection up, and this is the one record of it: the thread takes every handle
// made on the connection, which read as null from then on, and once the stuck call has
// returned it rolls back, disconnects, frees them and ends.
class Driver {
 public:
  Driver();
  ~Driver();
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  // The work of one crossing. It owns what it reads and writes (texts, bound values, what
  // it fetches): a given-up one may still be running after the program has moved on.
  using Work = std::function<void(Calls&)>;
  struct Crossed {
    bool ran = false;               // false: the connection had been given up already
    const char* givenUp = nullptr;  // the call not answered in time, if one was
  };
  // Runs `work` on the thread and waits for it, each of its calls at most the bound from
  // its start, without running events; the pointer is the wait cursor meanwhile. What the
  // work wrote before a call given up is the program's to read.
  Crossed cross(Work work);
  // One call alone: its result, or nullopt when it was given up or the connection had
  // been given up already.
  std::optional<SQLRETURN> call(const char* name, std::function<SQLRETURN()> job);
  bool givenUp() const noexcept;
  // A handle made on this connection, and one the program frees itself.
  void own(SQLSMALLINT type, SQLHANDLE handle);
  void disown(SQLHANDLE handle);

 private:
  std::shared_ptr<Worker> worker_;
};

// The runtime's text for a call not answered in time ("HYT01"); `call` says which
// ("commit": whether the changes were stored is not known).
Result unanswered(std::string_view call);

// A statement the connection keeps prepared for its SQL text.
struct Prepared {
  Handle stmt;
  bool ready = false;  // prepared, and not spoiled by a failure since
};

// One connection to a data source and where its transaction stands. Each rule of
// MAINTAINING.md, "The data layer: transactions and the bound", is a move of its state:
// the member functions below and the statements of this file.
struct Connection {
  enum class State {
    Closed,   // not connected, or disconnected
    Idle,     // nothing changed since the last commit or rollback
    Changed,  // a change has run in this transaction
    Failed,   // a change, or the commit, of this transaction failed
    Lost,     // given up while the transaction had changed rows
    Renew,    // nothing changed, and the next statement connects again first
  };
  State state() const noexcept;

  Handle env;
  Handle dbc;
  std::shared_ptr<Driver> driver;

  // What it was made with, for a connection made again.
  std::string connectString;
  bool autocommit = true;

  // The statements kept prepared, by SQL text. The driver says whether a commit or rollback
  // deletes prepared statements; where it does, each one empties this.
  std::map<std::string, std::shared_ptr<Prepared>> prepared;
  bool endingDeletesPrepared = false;
  void dropPrepared() { prepared.clear(); }

  bool connected() const noexcept { return state_ != State::Closed; }
  bool givenUp() const noexcept { return driver && driver->givenUp(); }
  // A statement now would begin a transaction.
  bool begins() const noexcept;

  // Connects with the connect string and commit mode; a driver that refuses the commit
  // mode leaves the connection unmade.
  Result open(const std::string& connectWith, bool commitEach);
  // Lets go of the driver's connection (work not committed is rolled back) and frees the
  // handles.
  Result drop();
  // Drops the handles and connects again with the same connect string and commit mode;
  // unmade, the next statement tries again.
  Result reopen();
  // The program's own disconnect.
  Result close();
  // A change is about to run.
  void markChange();
  // A statement failed.
  void markFailed();
  // A statement that began a transaction found the connection gone: the next statement
  // connects again first.
  void markRenew();
  // The program's commit or rollback.
  Result end(SQLSMALLINT how);

 private:
  State state_ = State::Closed;  // as the program left it; state() adds the give-up
};

// A statement's first word in lower case ("select", "update", ...).
std::string verbOf(const std::string& sql);

// What a column of a single-row select is read as, and what it held (nullopt for null).
enum class ColumnType { Text, Integer, Real };
using ColumnValue = std::variant<std::optional<std::string>, std::optional<long long>, std::optional<double>>;
using TextRow = std::vector<std::optional<std::string>>;

// The statements. Each prepares `sql` (or takes the statement the connection keeps prepared
// for it, with Reuse::Kept), binds `params` to its markers, runs it, reads what it returns,
// closes or frees it and, for a read while nothing has changed, ends the transaction: all in
// one crossing, with the query time-out. With automatic commit off anything but a SELECT
// counts as a change of the transaction.
//
// A single-row select into `row`: code 0 with the row, 100 for none, -1 for more than one
// ("21000") or an error. `row` is filled only when the code is 0.
Result selectOne(Connection* connection, const std::string& sql, const std::vector<SqlValue>& params,
                 const std::vector<ColumnType>& types, Reuse reuse, std::vector<ColumnValue>& row);
// A select of every row, each as `columns` texts. `what` names it in the failure of a
// select with another number of columns.
Result selectAll(Connection* connection, const std::string& sql, const std::vector<SqlValue>& params,
                 std::size_t columns, const std::string& what, std::vector<TextRow>& rows);
// A statement without rows to read (an insert, update, delete, ...): the rows it touched.
Result change(Connection* connection, const std::string& sql, const std::vector<SqlValue>& params);

// How many statements have been prepared since the program started.
long prepareCount();

// Commits or rolls back the connection's transaction.
Result endTransaction(Connection* connection, SQLSMALLINT how);

}  // namespace rt::odbc
