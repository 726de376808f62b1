#include "odbc_p.h"

#include <QGuiApplication>
#include <QString>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

#include <unistd.h>

#include "runtime_p.h"

namespace rt::odbc {

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the driver manager speaks UTF-16");

std::u16string widen(const std::string& utf8) {
  const QString s = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<std::size_t>(s.size()));
}

std::string narrow(const char16_t* utf16, std::size_t length) {
  return QString::fromUtf16(utf16, static_cast<qsizetype>(length)).toStdString();
}

Result success(long rows) {
  Result r;
  r.rows = rows;
  return r;
}

Result failure(std::string text, std::string sqlstate, long native) {
  Result r;
  r.code = -1;
  r.sqlstate = std::move(sqlstate);
  r.native = native;
  r.text = std::move(text);
  return r;
}

Result failure(SQLSMALLINT type, SQLHANDLE handle) {
  std::string sqlstate, text;
  long native = 0;
  for (SQLSMALLINT i = 1;; ++i) {
    char16_t state[6] = {};
    SQLINTEGER code = 0;
    char16_t message[1024] = {};
    SQLSMALLINT length = 0;
    SQLRETURN rc = SQLGetDiagRecW(type, handle, i, reinterpret_cast<SQLWCHAR*>(state), &code,
                                  reinterpret_cast<SQLWCHAR*>(message), 1024, &length);
    if (!SQL_SUCCEEDED(rc)) break;
    if (i == 1) {
      sqlstate = narrow(state, 5);
      native = code;
    }
    if (!text.empty()) text += '\n';
    text += narrow(message, static_cast<std::size_t>(std::clamp<SQLSMALLINT>(length, 0, 1023)));
  }
  if (text.empty()) text = "The database reported an error without a message.";
  return failure(std::move(text), std::move(sqlstate), native);
}

Waiting::Waiting(const char* call) : call_(call) {
  // Only a program with windows has a pointer to show it on.
  cursor_ = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
  if (cursor_) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  if (auto& hook = detail::hooks().driverCall) hook(call_, true);
}

Waiting::~Waiting() {
  if (cursor_) QGuiApplication::restoreOverrideCursor();
  if (auto& hook = detail::hooks().driverCall) hook(call_, false);
}

namespace {

// Threads of given-up connections that are still in the driver: stuck in a call, or ending
// their connection after it.
std::atomic<int> givenUpAtWork{0};

// The process is ending while a given-up connection's thread is still in the driver: it
// ends now, with the status it was ending with. The libraries' own clean-up would otherwise
// tear the driver down under that thread. Registered at each give-up, so it runs before
// anything made until then is destroyed.
void endAtOnceWhileStuck(int status, void*) {
  if (givenUpAtWork.load() == 0) return;
  std::fflush(nullptr);
  _exit(status);
}

}  // namespace

struct Driver::Shared {
  std::mutex mutex;
  std::condition_variable work;
  std::deque<std::function<void()>> jobs;
  bool stop = false;
  std::atomic<bool> givenUp{false};
  // Every handle made on the connection and not freed yet.
  std::vector<std::pair<SQLSMALLINT, SQLHANDLE>> handles;
  std::thread thread;

  void loop() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock lock(mutex);
        work.wait(lock, [&] { return stop || !jobs.empty(); });
        if (jobs.empty()) return;
        job = std::move(jobs.front());
        jobs.pop_front();
      }
      job();
    }
  }

  void post(std::function<void()> job) {
    {
      std::lock_guard lock(mutex);
      jobs.push_back(std::move(job));
    }
    work.notify_one();
  }

  // Runs after the stuck call has returned: statements first, then the connection (what
  // it had not committed rolled back), then its environment.
  void endGivenUp() {
    std::vector<std::pair<SQLSMALLINT, SQLHANDLE>> taken;
    {
      std::lock_guard lock(mutex);
      taken.swap(handles);
      stop = true;
    }
    std::stable_sort(taken.begin(), taken.end(), [](const auto& a, const auto& b) {
      auto rank = [](SQLSMALLINT type) { return type == SQL_HANDLE_STMT ? 0 : type == SQL_HANDLE_DBC ? 1 : 2; };
      return rank(a.first) < rank(b.first);
    });
    for (const auto& [type, handle] : taken) {
      if (type == SQL_HANDLE_DBC) {
        SQLEndTran(SQL_HANDLE_DBC, handle, SQL_ROLLBACK);
        SQLDisconnect(handle);
      }
      SQLFreeHandle(type, handle);
    }
    --givenUpAtWork;
  }
};

Driver::Driver() : shared_(std::make_shared<Shared>()) {
  shared_->thread = std::thread([shared = shared_] { shared->loop(); });
}

Driver::~Driver() {
  if (shared_->givenUp) return;  // its thread ends the connection, and then itself
  {
    std::lock_guard lock(shared_->mutex);
    shared_->stop = true;
  }
  shared_->work.notify_one();
  shared_->thread.join();
}

std::optional<SQLRETURN> Driver::call(const char* name, Job job) {
  if (shared_->givenUp) return std::nullopt;
  auto task = std::make_shared<std::packaged_task<SQLRETURN()>>(std::move(job));
  std::future<SQLRETURN> done = task->get_future();
  Waiting wait(name);
  shared_->post([task] { (*task)(); });
  if (done.wait_for(std::chrono::seconds(kCallBoundSeconds)) == std::future_status::ready) return done.get();
  // Given up. Never joined: the program does not wait for the stuck call, not even at exit.
  shared_->givenUp = true;
  ++givenUpAtWork;
  on_exit(endAtOnceWhileStuck, nullptr);
  shared_->post([shared = shared_] { shared->endGivenUp(); });
  shared_->thread.detach();
  return std::nullopt;
}

bool Driver::givenUp() const noexcept { return shared_->givenUp; }

void Driver::own(SQLSMALLINT type, SQLHANDLE handle) {
  std::lock_guard lock(shared_->mutex);
  shared_->handles.emplace_back(type, handle);
}

void Driver::disown(SQLHANDLE handle) {
  std::lock_guard lock(shared_->mutex);
  auto& all = shared_->handles;
  all.erase(std::remove_if(all.begin(), all.end(), [handle](const auto& h) { return h.second == handle; }), all.end());
}

namespace {
// A connection that went while its transaction had changed rows: those changes went too.
Result lost() { return failure("The connection to the database was lost; what was not committed is gone.", "08S01"); }
}  // namespace

Result unanswered(std::string_view call) {
  std::string text = "The database server did not answer within " + std::to_string(kCallBoundSeconds) + " seconds; ";
  if (call == "commit")
    text += "whether the changes were stored is not known.";
  else if (call == "connect")
    text += "no connection was made.";
  else
    text += "what was not committed is gone.";
  return failure(std::move(text), "HYT01");
}

Handle::Handle(SQLSMALLINT type, SQLHANDLE parent, std::shared_ptr<Driver> driver)
    : type_(type), driver_(std::move(driver)) {
  if (!SQL_SUCCEEDED(SQLAllocHandle(type, parent, &h_))) {
    h_ = nullptr;
    return;
  }
  driver_->own(type, h_);
}

SQLHANDLE Handle::get() const noexcept { return h_ != nullptr && driver_->givenUp() ? nullptr : h_; }

void Handle::reset() noexcept {
  const SQLHANDLE h = std::exchange(h_, nullptr);
  const std::shared_ptr<Driver> driver = std::move(driver_);
  if (h == nullptr) return;
  if (driver->givenUp()) return;  // the thread's now
  // Not the thread's to free any more, even if the free below is given up: that call frees
  // it when it returns.
  driver->disown(h);
  if (type_ == SQL_HANDLE_STMT)
    driver->call("free", [h] { return SQLFreeHandle(SQL_HANDLE_STMT, h); });
  else
    SQLFreeHandle(type_, h);
}

void Statement::release() noexcept {
  own_.reset();
  if (!kept_) return;
  // The cursor closes and the buffers bound for this run are let go; the statement stays
  // prepared.
  if (const SQLHSTMT h = kept_->stmt.get()) {
    if (kept_->stmt.driver()->call("close", [h] { return SQLFreeStmt(h, SQL_CLOSE); }))
      SQLFreeStmt(h, SQL_RESET_PARAMS);
  }
  kept_->busy = false;
  kept_.reset();
}

Result Statement::failure() const {
  if (kept_) kept_->ready = false;
  return odbc::failure(SQL_HANDLE_STMT, get());
}

SQLRETURN Statement::call(const char* name, Driver::Job job, Result& failed) const {
  if (!*this) {
    failed = lost();
    return SQL_ERROR;
  }
  const std::optional<SQLRETURN> rc = handle().driver()->call(name, std::move(job));
  if (!rc) {
    failed = unanswered(name);
    return SQL_ERROR;
  }
  if (!SQL_SUCCEEDED(*rc) && *rc != SQL_NO_DATA) failed = failure();
  return *rc;
}

SQLRETURN Statement::fetch(Result& failed) const {
  return call(
      "fetch", [stmt = get()] { return SQLFetch(stmt); }, failed);
}

namespace {

std::atomic<long> prepares{0};

// Whether the driver deletes prepared statements when a transaction ends this way.
bool endingDeletes(SQLHDBC dbc, SQLUSMALLINT infoType) {
  SQLUSMALLINT behaviour = SQL_CB_PRESERVE;
  return SQL_SUCCEEDED(SQLGetInfo(dbc, infoType, &behaviour, sizeof behaviour, nullptr)) && behaviour == SQL_CB_DELETE;
}

// The parameter buffers, alive until the statement has run; texts are made wide first and
// never moved after binding.
struct Bound {
  std::vector<SqlValue> values;
  std::vector<std::u16string> texts;
  std::vector<SQLLEN> indicators;
};

bool bindAll(SQLHSTMT stmt, Bound& b) {
  b.indicators.assign(b.values.size(), 0);
  b.texts.assign(b.values.size(), {});
  for (std::size_t i = 0; i < b.values.size(); ++i) {
    const auto n = static_cast<SQLUSMALLINT>(i + 1);
    SqlValue& v = b.values[i];
    SQLLEN& ind = b.indicators[i];
    SQLRETURN rc;
    if (std::holds_alternative<std::monostate>(v)) {
      ind = SQL_NULL_DATA;
      rc = SQLBindParameter(stmt, n, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, 1, 0, nullptr, 0, &ind);
    } else if (auto* i64 = std::get_if<long long>(&v)) {
      rc = SQLBindParameter(stmt, n, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, i64, 0, &ind);
    } else if (auto* d = std::get_if<double>(&v)) {
      rc = SQLBindParameter(stmt, n, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 15, 0, d, 0, &ind);
    } else {
      std::u16string& s = b.texts[i] = widen(std::get<std::string>(v));
      ind = static_cast<SQLLEN>(s.size() * sizeof(char16_t));
      rc = SQLBindParameter(stmt, n, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, s.empty() ? 1 : s.size(), 0, s.data(),
                            ind, &ind);
    }
    if (!SQL_SUCCEEDED(rc)) return false;
  }
  return true;
}

}  // namespace

std::string verbOf(const std::string& sql) {
  const std::size_t b = sql.find_first_not_of(" \t\r\n(");
  if (b == std::string::npos) return {};
  std::size_t e = b;
  while (e < sql.size() && std::isalpha(static_cast<unsigned char>(sql[e]))) ++e;
  std::string verb = sql.substr(b, e - b);
  for (char& c : verb) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return verb;
}

namespace {

// Whether the driver knows the connection is gone (the server ended it or went away). A
// given-up connection's handle reads as null: the check never waits behind its stuck call.
bool isDead(const Connection& c) {
  SQLUINTEGER dead = SQL_CD_FALSE;
  return c.dbc &&
         SQL_SUCCEEDED(SQLGetConnectAttr(c.dbc.get(), SQL_ATTR_CONNECTION_DEAD, &dead, SQL_IS_UINTEGER, nullptr)) &&
         dead == SQL_CD_TRUE;
}

// Whether a call failed because the connection is gone: a connection exception, the
// server shutting down or restarting (57P01 to 57P03), or the driver finding it dead. A
// call not answered in time is none: the server may still be frozen.
bool lostWith(const Connection& c, const Result& failed) {
  if (c.givenUp()) return false;
  const std::string& state = failed.sqlstate;
  return state.rfind("08", 0) == 0 || state == "57P01" || state == "57P02" || state == "57P03" || isDead(c);
}

bool writes(Connection::State s) {
  return s == Connection::State::Changed || s == Connection::State::Failed || s == Connection::State::Lost;
}

}  // namespace

Connection::State Connection::state() const noexcept {
  if (state_ != State::Closed && givenUp()) return writes(state_) ? State::Lost : State::Renew;
  return state_;
}

bool Connection::begins() const noexcept {
  const State s = state();
  return s == State::Idle || s == State::Renew;
}

Result Connection::open(const std::string& connectWith, bool commitEach) {
  dropPrepared();
  auto newDriver = std::make_shared<Driver>();
  Handle newEnv(SQL_HANDLE_ENV, SQL_NULL_HANDLE, newDriver);
  if (!newEnv) return failure("The ODBC driver manager could not be loaded");
  SQLSetEnvAttr(newEnv.get(), SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  Handle newDbc(SQL_HANDLE_DBC, newEnv.get(), newDriver);
  if (!newDbc) return failure(SQL_HANDLE_ENV, newEnv.get());
  // A driver that honours it gives up on a host that went away with its own text.
  const int loginTimeout = detail::hooks().loginTimeoutSeconds;
  SQLSetConnectAttr(newDbc.get(), SQL_ATTR_LOGIN_TIMEOUT,
                    reinterpret_cast<SQLPOINTER>(loginTimeout > 0 ? static_cast<SQLULEN>(loginTimeout) : kQueryTimeout),
                    SQL_IS_UINTEGER);
  struct Made {
    SQLRETURN mode = SQL_ERROR;
    bool endingDeletes = false;
  };
  auto made = std::make_shared<Made>();
  const std::optional<SQLRETURN> rc =
      newDriver->call("connect", [dbc = newDbc.get(), wide = widen(connectWith), made, commitEach]() mutable {
        SQLRETURN connected =
            SQLDriverConnectW(dbc, nullptr, reinterpret_cast<SQLWCHAR*>(wide.data()),
                              static_cast<SQLSMALLINT>(wide.size()), nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
        if (!SQL_SUCCEEDED(connected)) return connected;
        made->mode = SQLSetConnectAttr(
            dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(commitEach ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF),
            SQL_IS_UINTEGER);
        made->endingDeletes =
            endingDeletes(dbc, SQL_CURSOR_COMMIT_BEHAVIOR) || endingDeletes(dbc, SQL_CURSOR_ROLLBACK_BEHAVIOR);
        return connected;
      });
  if (!rc) return unanswered("connect");
  if (!SQL_SUCCEEDED(*rc)) return failure(SQL_HANDLE_DBC, newDbc.get());
  if (!SQL_SUCCEEDED(made->mode)) {
    // Working without the asked-for commit mode would commit or keep changes behind the
    // program's back: report it and leave the connection unmade.
    const Result refused = failure(SQL_HANDLE_DBC, newDbc.get());
    newDriver->call("disconnect", [dbc = newDbc.get()] { return SQLDisconnect(dbc); });
    return refused;
  }
  env = std::move(newEnv);
  dbc = std::move(newDbc);
  driver = std::move(newDriver);
  state_ = State::Idle;
  connectString = connectWith;
  autocommit = commitEach;
  endingDeletesPrepared = made->endingDeletes;
  return success();
}

Result Connection::drop() {
  // Kept statements are freed while their connection is still there.
  dropPrepared();
  Result result = success();
  if (dbc) {
    const std::optional<SQLRETURN> rc = driver->call("disconnect", [dbc = dbc.get()] {
      SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_ROLLBACK);
      return SQLDisconnect(dbc);
    });
    if (!rc)
      result = unanswered("disconnect");
    else if (!SQL_SUCCEEDED(*rc))
      result = failure(SQL_HANDLE_DBC, dbc.get());
  }
  dbc.reset();
  env.reset();
  driver.reset();
  return result;
}

Result Connection::reopen() {
  drop();
  state_ = State::Renew;
  return open(connectString, autocommit);
}

Result Connection::close() {
  const Result result = drop();
  state_ = State::Closed;
  return result;
}

void Connection::markChange() {
  if (!autocommit && state() == State::Idle) state_ = State::Changed;
}

void Connection::markFailed() {
  if (state() == State::Changed) state_ = State::Failed;
}

void Connection::markRenew() {
  if (connected()) state_ = State::Renew;
}

Result Connection::end(SQLSMALLINT how) {
  const bool commit = how == SQL_COMMIT;
  const State was = state();
  if (was == State::Lost) {
    if (commit) return lost();
    drop();
    state_ = State::Renew;
    return success();
  }
  if (was == State::Renew) return success();  // nothing has begun since
  if (commit && writes(was) && isDead(*this)) {
    // A driver may report a commit on a connection the server ended as a success.
    markFailed();
    return lost();
  }
  const char* name = commit ? "commit" : "rollback";
  const std::optional<SQLRETURN> rc =
      driver->call(name, [dbc = dbc.get(), how] { return SQLEndTran(SQL_HANDLE_DBC, dbc, how); });
  if (!rc) {
    // A given-up rollback has ended the transaction; a given-up commit leaves it lost.
    if (!commit) state_ = State::Renew;
    return unanswered(name);
  }
  if (endingDeletesPrepared) dropPrepared();
  Result result = SQL_SUCCEEDED(*rc) ? success() : failure(SQL_HANDLE_DBC, dbc.get());
  if (commit) {
    if (was == State::Failed)
      state_ = State::Renew;
    else if (was == State::Changed)
      state_ = result.code == 0 ? State::Idle : State::Failed;
    return result;
  }
  const bool rolledBack = result.code == 0;
  // Met a lost connection: the server has thrown that work away already.
  if (!rolledBack && lostWith(*this, result)) result = success();
  if (!rolledBack || was == State::Failed)
    state_ = State::Renew;
  else if (was == State::Changed)
    state_ = State::Idle;
  return result;
}

long prepareCount() { return prepares.load(); }

namespace {

// One run of a statement on the connection as it is.
Statement attempt(Connection& connection, const std::string& sql, bool reads, const std::vector<SqlValue>& params,
                  SQLRETURN& rc, Result& result, Reuse reuse) {
  SQLHDBC dbc = connection.dbc.get();
  std::shared_ptr<Prepared> kept;
  if (reuse == Reuse::Kept) {
    std::shared_ptr<Prepared>& slot = connection.prepared[sql];
    if (!slot) slot = std::make_shared<Prepared>();
    // The same text run again while its kept statement is still in use gets one of its own.
    if (!slot->busy) kept = slot;
  }
  Statement stmt;
  if (kept) {
    if (!kept->stmt) kept->stmt = Handle(SQL_HANDLE_STMT, dbc, connection.driver);
    if (kept->stmt) stmt = Statement(kept);
  } else {
    stmt = Statement(Handle(SQL_HANDLE_STMT, dbc, connection.driver));
  }
  if (!stmt) {
    result = failure(SQL_HANDLE_DBC, dbc);
    connection.dropPrepared();
    return {};
  }
  // Even a change that fails may have begun the transaction's work: the program ends it.
  if (!reads) connection.markChange();
  rc = SQL_SUCCESS;
  if (!kept || !kept->ready) {
    // A lock held elsewhere makes the statement fail after a few seconds instead of
    // freezing the window; a driver that cannot time statements out runs them as they are.
    SQLSetStmtAttr(stmt.get(), SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(kQueryTimeout), 0);
    ++prepares;
    rc = stmt.call(
        "prepare",
        [h = stmt.get(), text = widen(sql)]() mutable {
          return SQLPrepareW(h, reinterpret_cast<SQLWCHAR*>(text.data()), static_cast<SQLINTEGER>(text.size()));
        },
        result);
    if (kept) kept->ready = SQL_SUCCEEDED(rc);
  }
  // The values stay with the call: a call given up may still read them.
  auto bound = std::make_shared<Bound>(Bound{params, {}, {}});
  if (SQL_SUCCEEDED(rc) && !bindAll(stmt.get(), *bound)) {
    rc = SQL_ERROR;
    result = stmt.failure();
  }
  if (SQL_SUCCEEDED(rc))
    rc = stmt.call(
        "execute", [h = stmt.get(), bound] { return SQLExecute(h); }, result);
  if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
    connection.dropPrepared();
    return {};  // the failed statement is freed here, before anything closes its connection
  }
  result = success();
  return stmt;
}

}  // namespace

Statement run(Connection* connection, const std::string& sql, const std::vector<SqlValue>& params, SQLRETURN& rc,
              Result& result, Reuse reuse) {
  if (connection == nullptr || !connection->connected()) {
    result = failure("Transaction not connected");
    return {};
  }
  Connection& c = *connection;
  if (c.state() == Connection::State::Lost) {
    result = lost();
    return {};
  }
  const bool reads = verbOf(sql) == "select";
  // Judged before the statement marks the transaction changed.
  const bool begins = c.begins();
  if (begins && (c.state() == Connection::State::Renew || isDead(c))) {
    result = c.reopen();
    if (result.code != 0) return {};
  }
  Statement stmt = attempt(c, sql, reads, params, rc, result, reuse);
  if (!stmt && begins && lostWith(c, result)) {
    c.markRenew();
    if (c.autocommit && !reads) return {};
    // The driver learnt of the loss only from this statement (a server restarted since the
    // last one). Still down, the reconnect's failure is the statement's.
    result = c.reopen();
    if (result.code != 0) return {};
    stmt = attempt(c, sql, reads, params, rc, result, reuse);
  }
  if (!stmt) c.markFailed();
  return stmt;
}

namespace {
// A statement closed or freed: if that was given up inside a changed transaction, what the
// statement did or read went with the connection.
void failIfLost(Connection* connection, Result& result) {
  if (connection != nullptr && connection->state() == Connection::State::Lost && result.code != -1) result = lost();
}
}  // namespace

void statementEnded(Connection* connection, Statement& stmt, Result& result) {
  stmt.release();
  failIfLost(connection, result);
}

void readDone(Connection* connection, Result& result) {
  failIfLost(connection, result);
  if (connection == nullptr) return;
  Connection& c = *connection;
  if (c.state() != Connection::State::Idle) return;
  // What the read found is what the server had committed: the read stands even if its end
  // is given up.
  const std::optional<SQLRETURN> rc =
      c.driver->call("rollback", [dbc = c.dbc.get()] { return SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_ROLLBACK); });
  if (rc && c.endingDeletesPrepared) c.dropPrepared();
}

Result endTransaction(Connection* connection, SQLSMALLINT how) {
  if (connection == nullptr || !connection->connected()) return failure("Transaction not connected");
  return connection->end(how);
}

long changedRows(SQLHSTMT stmt, SQLRETURN rc) {
  if (rc == SQL_NO_DATA) return 0;
  SQLLEN count = 0;
  if (!SQL_SUCCEEDED(SQLRowCount(stmt, &count)) || count < 0) return 0;
  return static_cast<long>(count);
}

bool readText(SQLHSTMT stmt, SQLUSMALLINT col, std::optional<std::string>& out) {
  std::u16string value;
  char16_t buf[512];
  for (;;) {
    SQLLEN ind = 0;
    SQLRETURN rc = SQLGetData(stmt, col, SQL_C_WCHAR, buf, sizeof buf, &ind);
    if (rc == SQL_NO_DATA) break;
    if (!SQL_SUCCEEDED(rc)) return false;
    if (ind == SQL_NULL_DATA) {
      out.reset();
      return true;
    }
    // A part that did not fit fills the buffer but for its terminating zero.
    const std::size_t room = std::size(buf) - 1;
    const std::size_t got =
        (ind == SQL_NO_TOTAL || ind / static_cast<SQLLEN>(sizeof(char16_t)) > static_cast<SQLLEN>(room))
            ? room
            : static_cast<std::size_t>(ind) / sizeof(char16_t);
    value.append(buf, got);
    if (rc == SQL_SUCCESS) break;
  }
  out = narrow(value.data(), value.size());
  return true;
}

namespace {
template <class T, SQLSMALLINT CType>
bool readNumber(SQLHSTMT stmt, SQLUSMALLINT col, std::optional<T>& out) {
  T value{};
  SQLLEN ind = 0;
  SQLRETURN rc = SQLGetData(stmt, col, CType, &value, sizeof value, &ind);
  if (!SQL_SUCCEEDED(rc)) return false;
  if (ind == SQL_NULL_DATA)
    out.reset();
  else
    out = value;
  return true;
}
}  // namespace

bool readInteger(SQLHSTMT stmt, SQLUSMALLINT col, std::optional<long long>& out) {
  return readNumber<long long, SQL_C_SBIGINT>(stmt, col, out);
}

bool readReal(SQLHSTMT stmt, SQLUSMALLINT col, std::optional<double>& out) {
  return readNumber<double, SQL_C_DOUBLE>(stmt, col, out);
}

bool fetchText(const Statement& stmt, std::size_t columns, std::vector<TextRow>& rows, Result& failed) {
  for (;;) {
    SQLRETURN rc = stmt.fetch(failed);
    if (rc == SQL_NO_DATA) return true;
    if (!SQL_SUCCEEDED(rc)) return false;
    TextRow row(columns);
    for (std::size_t i = 0; i < columns; ++i)
      if (!readText(stmt.get(), static_cast<SQLUSMALLINT>(i + 1), row[i])) {
        failed = stmt.failure();
        return false;
      }
    rows.push_back(std::move(row));
  }
}

}  // namespace rt::odbc
