#include "odbc_p.h"

#include <QGuiApplication>
#include <QString>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <pthread.h>
#include <sched.h>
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

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::seconds kBound{kCallBoundSeconds};

// How long a thread spins on the other's answer before it sleeps: the connection's thread
// for the next crossing, the program's thread for a crossing's end. Waking a sleeping thread
// costs more than a statement on a local database, and the two selects of a field left come
// well within this of each other; yet a spinning thread slows the others sharing its
// machine, so a thread with nothing to do sleeps this soon after its last crossing, and a
// call that takes longer is waited for asleep.
constexpr std::chrono::microseconds kSpin{500};

// Spinning pays only where the other thread runs meanwhile: never on a single core.
bool mayRunSideBySide() {
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  return sched_getaffinity(0, sizeof cpus, &cpus) == 0 && CPU_COUNT(&cpus) > 1;
}

void relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

// Spins until `ready` holds or kSpin has passed.
template <class Ready>
void spinUntil(Ready ready) {
  const auto until = Clock::now() + kSpin;
  // The flag at every turn, the clock now and then.
  for (unsigned turn = 1; !ready(); ++turn) {
    relax();
    if (turn % 64 == 0 && Clock::now() >= until) return;
  }
}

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

// While one lives the program waits on a crossing: the pointer is the wait cursor, put back
// as soon as the crossing is over or given up.
class Waiting {
 public:
  Waiting() {
    // Only a program with windows has a pointer to show it on.
    cursor_ = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    if (cursor_) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    if (auto& hook = detail::hooks().driverWaiting) hook(true);
  }
  ~Waiting() { end(); }
  Waiting(const Waiting&) = delete;
  Waiting& operator=(const Waiting&) = delete;
  void end() {
    if (ended_) return;
    ended_ = true;
    if (cursor_) QGuiApplication::restoreOverrideCursor();
    if (auto& hook = detail::hooks().driverWaiting) hook(false);
  }

 private:
  bool cursor_ = false;
  bool ended_ = false;
};

void calling(const char* call, bool waiting) {
  if (auto& hook = detail::hooks().driverCall) hook(call, waiting);
}

}  // namespace

// The call a connection's thread is making, as one word: a number of its own times four,
// plus what became of it. The thread's return and the program's give-up each try to move
// it from kRunning; only one of them can.
enum CallState : std::uint64_t { kIdle = 0, kRunning = 1, kGivenUp = 2 };

struct Worker {
  // What each thread spins on stands on a cache line of its own, apart from what the other
  // thread writes meanwhile: a spinning thread then costs the working one nothing.
  alignas(64) std::atomic<bool> pending{false};  // a crossing handed over, not taken yet
  alignas(64) std::atomic<bool> done{true};      // the crossing handed over has ended
  alignas(64) std::atomic<std::uint64_t> call{kIdle};
  std::atomic<Clock::rep> since{0};  // when the running call started
  std::atomic<const char*> name{nullptr};
  // The call word says it too, but the program's thread reads this at every use of a
  // handle: it stays apart from the word the connection's thread writes at every call.
  alignas(64) std::atomic<bool> givenUp{false};
  // For the threads' sleep, and what only one thread touches at a time.
  alignas(64) std::mutex mutex;
  std::condition_variable workCv;  // the connection's thread sleeps on it
  std::condition_variable doneCv;  // the program's thread sleeps on it
  std::atomic<bool> threadAsleep{false};
  std::atomic<bool> programAsleep{false};
  std::atomic<bool> stop{false};
  Driver::Work work;        // handed over with `pending`
  std::uint64_t calls = 0;  // the connection's thread's own count, for the call word
  // Every handle made on the connection and not freed yet.
  std::mutex handlesMutex;
  std::vector<std::pair<SQLSMALLINT, SQLHANDLE>> handles;
  std::thread thread;
  bool spins = mayRunSideBySide();

  void loop() {
    // Found by its name in top -H and /proc: at most 15 characters.
    pthread_setname_np(pthread_self(), "orvida-db");
    for (;;) {
      if (spins) spinUntil([this] { return pending.load(std::memory_order_acquire) || stop.load(); });
      if (!pending.load(std::memory_order_acquire)) {
        std::unique_lock lock(mutex);
        threadAsleep = true;
        workCv.wait(lock, [this] { return pending.load() || stop.load(); });
        threadAsleep = false;
      }
      if (!pending.load(std::memory_order_acquire)) return;  // stopped
      Driver::Work next = std::move(work);
      work = nullptr;
      pending.store(false, std::memory_order_relaxed);
      Calls calls(*this);
      next(calls);
      next = nullptr;
      if ((call.load() & 3) == kGivenUp) {
        endGivenUp();
        return;
      }
      // Seen by a spinning program at once; one asleep is woken, under the mutex so that
      // it is either still to look or already waiting.
      done.store(true);
      if (programAsleep.load()) {
        std::lock_guard lock(mutex);
        doneCv.notify_one();
      }
    }
  }

  // Runs after the stuck call has returned: statements first, then the connection (what
  // it had not committed rolled back), then its environment.
  void endGivenUp() {
    std::vector<std::pair<SQLSMALLINT, SQLHANDLE>> taken;
    {
      std::lock_guard lock(handlesMutex);
      taken.swap(handles);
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

  void own(SQLSMALLINT type, SQLHANDLE handle) {
    std::lock_guard lock(handlesMutex);
    handles.emplace_back(type, handle);
  }

  void disown(SQLHANDLE handle) {
    std::lock_guard lock(handlesMutex);
    handles.erase(
        std::remove_if(handles.begin(), handles.end(), [handle](const auto& h) { return h.second == handle; }),
        handles.end());
  }

  // The program's thread gives the running call up once it has run for the bound from its
  // start; false when no call is running that long (or it has just returned).
  bool giveUpIfOverdue(Clock::time_point now, const char*& given) {
    std::uint64_t running = call.load();
    if ((running & 3) != kRunning) return false;
    const Clock::time_point start{Clock::duration{since.load()}};
    const char* callName = name.load();
    if (now - start < kBound) return false;
    // Counted before the thread can see the give-up and end its connection.
    ++givenUpAtWork;
    if (!call.compare_exchange_strong(running, (running & ~std::uint64_t{3}) | kGivenUp)) {
      --givenUpAtWork;
      return false;
    }
    givenUp = true;
    given = callName;
    return true;
  }

  // When the program's thread next looks again while it sleeps: the running call's bound,
  // or a bound from now while no call runs (the next one's bound starts with it).
  Clock::time_point nextLook(Clock::time_point now) const {
    if ((call.load() & 3) != kRunning) return now + kBound;
    return Clock::time_point{Clock::duration{since.load()}} + kBound;
  }
};

// The call's start is known only after its hook has run, and its return before: a hook's
// own time never counts against the bound, and at a give-up the program's thread fires the
// return in the call's place.
void Calls::begin(const char* name) {
  calling(name, true);
  Worker& w = worker_;
  w.name.store(name, std::memory_order_relaxed);
  w.since.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
  w.call.store(++w.calls * 4 + kRunning);
}

bool Calls::end(const char* name) {
  std::uint64_t running = worker_.calls * 4 + kRunning;
  if (!worker_.call.compare_exchange_strong(running, worker_.calls * 4 + kIdle)) return false;  // given up
  calling(name, false);
  return true;
}

SQLHSTMT Calls::allocStatement(SQLHDBC dbc) {
  SQLHSTMT stmt = nullptr;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt))) return nullptr;
  worker_.own(SQL_HANDLE_STMT, stmt);
  return stmt;
}

bool Calls::freeStatement(SQLHSTMT stmt) {
  // Not the thread's to free at a give-up any more: the stuck free frees it when it returns.
  worker_.disown(stmt);
  return (*this)("free", [stmt] { return SQLFreeHandle(SQL_HANDLE_STMT, stmt); }).has_value();
}

Driver::Driver() : worker_(std::make_shared<Worker>()) {
  worker_->thread = std::thread([worker = worker_] { worker->loop(); });
}

Driver::~Driver() {
  if (worker_->givenUp) return;  // its thread ends the connection, and then itself
  worker_->stop = true;
  if (worker_->threadAsleep) {
    std::lock_guard lock(worker_->mutex);
    worker_->workCv.notify_one();
  }
  worker_->thread.join();
}

Driver::Crossed Driver::cross(Work work) {
  Worker& w = *worker_;
  if (w.givenUp) return {};
  Waiting wait;
  w.work = std::move(work);
  w.done.store(false, std::memory_order_relaxed);
  w.pending.store(true);
  if (w.threadAsleep.load()) {
    std::lock_guard lock(w.mutex);
    w.workCv.notify_one();
  }
  if (w.spins) spinUntil([&w] { return w.done.load(std::memory_order_acquire); });
  if (!w.done.load(std::memory_order_acquire)) {
    std::unique_lock lock(w.mutex);
    w.programAsleep = true;
    while (!w.done.load()) {
      const auto now = Clock::now();
      const char* given = nullptr;
      if (w.giveUpIfOverdue(now, given)) {
        w.programAsleep = false;
        lock.unlock();
        // Never joined: the program does not wait for the stuck call, not even at exit.
        on_exit(endAtOnceWhileStuck, nullptr);
        w.thread.detach();
        wait.end();
        calling(given, false);
        return {true, given};
      }
      w.doneCv.wait_until(lock, w.nextLook(now));
    }
    w.programAsleep = false;
  }
  return {true, nullptr};
}

std::optional<SQLRETURN> Driver::call(const char* name, std::function<SQLRETURN()> job) {
  auto rc = std::make_shared<std::optional<SQLRETURN>>();
  const Crossed crossed = cross([rc, name, job = std::move(job)](Calls& calls) {
    if (const std::optional<SQLRETURN> r = calls(name, job)) *rc = r;
  });
  if (!crossed.ran || crossed.givenUp) return std::nullopt;
  return *rc;
}

bool Driver::givenUp() const noexcept { return worker_->givenUp; }

void Driver::own(SQLSMALLINT type, SQLHANDLE handle) { worker_->own(type, handle); }

void Driver::disown(SQLHANDLE handle) { worker_->disown(handle); }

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
  if (h == nullptr || driver->givenUp()) return;  // given up: the thread's now
  // Not the thread's to free any more, even if the free below is given up: that call frees
  // it when it returns.
  driver->disown(h);
  if (type_ == SQL_HANDLE_STMT)
    driver->call("free", [h] { return SQLFreeHandle(SQL_HANDLE_STMT, h); });
  else
    SQLFreeHandle(type_, h);
}

namespace {

std::atomic<long> prepares{0};

// Ends a read's transaction: what it read was what the server had committed.
SQLRETURN rollBack(SQLHDBC dbc) { return SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_ROLLBACK); }

std::optional<SQLRETURN> fetch(Calls& calls, SQLHSTMT stmt) {
  return calls("fetch", [stmt] { return SQLFetch(stmt); });
}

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

// Whether the driver knows the connection is gone (the server ended it or went away).
bool isDead(SQLHDBC dbc) {
  SQLUINTEGER dead = SQL_CD_FALSE;
  return SQL_SUCCEEDED(SQLGetConnectAttr(dbc, SQL_ATTR_CONNECTION_DEAD, &dead, SQL_IS_UINTEGER, nullptr)) &&
         dead == SQL_CD_TRUE;
}
// A given-up connection's handle reads as null: the check never waits behind its stuck call.
bool isDead(const Connection& c) { return c.dbc && isDead(c.dbc.get()); }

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

bool readColumn(SQLHSTMT stmt, SQLUSMALLINT col, ColumnType type, ColumnValue& out) {
  switch (type) {
    case ColumnType::Text: return readText(stmt, col, out.emplace<std::optional<std::string>>());
    case ColumnType::Integer:
      return readNumber<long long, SQL_C_SBIGINT>(stmt, col, out.emplace<std::optional<long long>>());
    case ColumnType::Real: return readNumber<double, SQL_C_DOUBLE>(stmt, col, out.emplace<std::optional<double>>());
  }
  return false;
}

// What one statement's crossing came to. The connection's thread writes it; the program
// reads it once the crossing is over, or at a give-up what was written before the call given
// up.
struct Outcome {
  bool dead = false;           // the driver knew the connection gone: nothing ran
  bool prepared = false;       // the prepare ran and succeeded
  bool ran = false;            // it was prepared, bound and executed
  Result failed;               // why it did not run: the driver's failure
  bool spoiled = false;        // a kept statement failed and is prepared again at its next use
  std::optional<int> columns;  // a select with another number of columns: how many
  Result read = success();     // what its rows, or the change, came to
  std::vector<ColumnValue> row;
  std::vector<TextRow> rows;
  bool readEnded = false;  // the read's end (a rollback) returned
};

// What a statement does with its rows, on the connection's thread, between its execute and
// its close: false when a call was given up.
using Reader = std::function<bool(Calls&, SQLHSTMT, SQLRETURN executed, Outcome&)>;

// A statement to run in one crossing on the connection as it is.
struct Run {
  std::string sql;
  std::vector<SqlValue> params;
  Reuse reuse = Reuse::No;
  Reader reader;
  bool read = false;  // a read: while nothing has changed, the transaction ends after it
};

// One run of a statement on the connection as it is, ending the read's transaction when
// `endsRead`, first checking the connection is not known gone when `checksDead`. `ran` false
// in the outcome: it failed before its rows, and nothing ended the read.
Driver::Crossed attempt(Connection& c, const Run& r, bool endsRead, bool checksDead, std::shared_ptr<Outcome>& out) {
  out = std::make_shared<Outcome>();
  std::shared_ptr<Prepared> kept;
  if (r.reuse == Reuse::Kept) {
    std::shared_ptr<Prepared>& slot = c.prepared[r.sql];
    if (!slot) slot = std::make_shared<Prepared>();
    if (!slot->stmt) slot->stmt = Handle(SQL_HANDLE_STMT, c.dbc.get(), c.driver);
    if (!slot->stmt) {
      out->failed = failure(SQL_HANDLE_DBC, c.dbc.get());
      c.dropPrepared();
      return {true, nullptr};
    }
    kept = slot;
  }
  const bool prepare = !kept || !kept->ready;
  if (prepare) ++prepares;
  // The work owns all it reads: a call given up may still be running when this returns.
  auto bound = std::make_shared<Bound>(Bound{r.params, {}, {}});
  Driver::Work work = [out, bound, prepare, reader = r.reader, endsRead, checksDead, dbc = c.dbc.get(),
                       keptStmt = kept ? static_cast<SQLHSTMT>(kept->stmt.get()) : SQLHSTMT{},
                       text = widen(r.sql)](Calls& calls) mutable {
    if (checksDead && isDead(dbc)) {
      out->dead = true;
      return;
    }
    const SQLHSTMT stmt = keptStmt ? keptStmt : calls.allocStatement(dbc);
    if (!stmt) {
      out->failed = failure(SQL_HANDLE_DBC, dbc);
      return;
    }
    const auto statementFailed = [&] {
      out->failed = failure(SQL_HANDLE_STMT, stmt);
      out->spoiled = true;
    };
    std::optional<SQLRETURN> rc = SQL_SUCCESS;
    if (prepare) {
      // A lock held elsewhere makes the statement fail after a few seconds instead of
      // freezing the window; a driver that cannot time statements out runs them as they are.
      SQLSetStmtAttr(stmt, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(kQueryTimeout), 0);
      rc = calls("prepare", [&] {
        return SQLPrepareW(stmt, reinterpret_cast<SQLWCHAR*>(text.data()), static_cast<SQLINTEGER>(text.size()));
      });
      if (!rc) return;
      out->prepared = SQL_SUCCEEDED(*rc);
    }
    if (SQL_SUCCEEDED(*rc) && !bindAll(stmt, *bound)) rc = SQL_ERROR;
    if (SQL_SUCCEEDED(*rc)) {
      rc = calls("execute", [stmt] { return SQLExecute(stmt); });
      if (!rc) return;
    }
    if (SQL_SUCCEEDED(*rc) || *rc == SQL_NO_DATA) {
      out->ran = true;
      if (!reader(calls, stmt, *rc, *out)) return;
    } else {
      statementFailed();
    }
    // A kept statement's cursor closes and the buffers bound for this run are let go; it
    // stays prepared. One of its own is freed.
    if (keptStmt) {
      rc = calls("close", [stmt] { return SQLFreeStmt(stmt, SQL_CLOSE); });
      if (!rc) return;
      SQLFreeStmt(stmt, SQL_RESET_PARAMS);
    } else if (!calls.freeStatement(stmt)) {
      return;
    }
    if (out->ran && endsRead) {
      if (!calls("rollback", [dbc] { return rollBack(dbc); })) return;
      out->readEnded = true;
    }
  };
  const Driver::Crossed crossed = c.driver->cross(std::move(work));
  if (kept) kept->ready = (kept->ready || out->prepared) && !out->spoiled;
  return crossed;
}

// Runs a statement by the transaction's rules: connects again first where they say so, runs
// it in one crossing, and runs it once more on a new connection when it met a lost one and
// nothing went with it.
// `out` stays null when no statement ran.
Result run(Connection* connection, const Run& r, std::shared_ptr<Outcome>& out) {
  if (connection == nullptr || !connection->connected()) return failure("Transaction not connected");
  Connection& c = *connection;
  if (c.state() == Connection::State::Lost) return lost();
  const bool reads = verbOf(r.sql) == "select";
  // Judged before the statement marks the transaction changed.
  const bool begins = c.begins();
  if (begins && c.state() == Connection::State::Renew) {
    Result reopened = c.reopen();
    if (reopened.code != 0) return reopened;
  }
  const auto once = [&](bool checksDead) -> Driver::Crossed {
    const bool endsRead = r.read && c.state() == Connection::State::Idle;
    // Even a change that fails may have begun the transaction's work: the program ends it.
    if (!reads) c.markChange();
    return attempt(c, r, endsRead, checksDead, out);
  };
  // The check for a connection the driver knows gone goes with the statement, on the
  // connection's thread: the driver's state stays with the one thread that uses it.
  Driver::Crossed crossed = once(begins);
  if (out->dead) {
    Result reopened = c.reopen();
    if (reopened.code != 0) return reopened;
    crossed = once(false);
  }
  const auto failedToRun = [&] { return !crossed.givenUp && !out->ran; };
  if (failedToRun()) {
    c.dropPrepared();
    if (begins && lostWith(c, out->failed)) {
      c.markRenew();
      if (c.autocommit && !reads) return out->failed;
      // The driver learnt of the loss only from this statement (a server restarted since the
      // last one). Still down, the reconnect's failure is the statement's.
      Result reopened = c.reopen();
      if (reopened.code != 0) return reopened;
      crossed = once(false);
      if (failedToRun()) c.dropPrepared();
    }
  }
  Result result;
  const bool givenUpBeforeRows = crossed.givenUp && (std::string_view(crossed.givenUp) == "prepare" ||
                                                     std::string_view(crossed.givenUp) == "execute" ||
                                                     std::string_view(crossed.givenUp) == "fetch");
  if (!crossed.ran) {
    result = lost();
  } else if (givenUpBeforeRows) {
    result = unanswered(crossed.givenUp);
  } else if (!out->ran) {
    result = out->failed;
  } else {
    result = out->read;
  }
  if (!out->ran) c.markFailed();
  // A close, a free or the read's end given up: what the statement did or read went with
  // the connection if its transaction had changed rows; otherwise it stands.
  if (c.state() == Connection::State::Lost && result.code != -1) result = lost();
  if (out->readEnded && c.endingDeletesPrepared) c.dropPrepared();
  // A read that failed before its rows still ends, as every read does.
  if (r.read && !out->ran && !crossed.givenUp && c.state() == Connection::State::Idle) {
    if (c.driver->call("rollback", [dbc = c.dbc.get()] { return rollBack(dbc); }) && c.endingDeletesPrepared)
      c.dropPrepared();
  }
  return result;
}

// The column count of a select's result; false when it is not `expected` (then `out` says
// how many it has, and its read has failed).
bool columnsAre(SQLHSTMT stmt, std::size_t expected, Outcome& out) {
  SQLSMALLINT columns = 0;
  SQLNumResultCols(stmt, &columns);
  if (columns == static_cast<SQLSMALLINT>(expected)) return true;
  out.columns = columns;
  out.read = failure("");
  return false;
}

}  // namespace

Result selectOne(Connection* connection, const std::string& sql, const std::vector<SqlValue>& params,
                 const std::vector<ColumnType>& types, Reuse reuse, std::vector<ColumnValue>& row) {
  Run r{sql, params, reuse, {}, true};
  r.reader = [types](Calls& calls, SQLHSTMT stmt, SQLRETURN, Outcome& out) {
    if (!columnsAre(stmt, types.size(), out)) return true;
    const auto fetchFailed = [&] {
      out.read = failure(SQL_HANDLE_STMT, stmt);
      out.spoiled = true;
    };
    std::optional<SQLRETURN> rc = fetch(calls, stmt);
    if (!rc) return false;
    if (*rc == SQL_NO_DATA) {
      out.read.code = 100;
      return true;
    }
    if (!SQL_SUCCEEDED(*rc)) {
      fetchFailed();
      return true;
    }
    std::vector<ColumnValue> values(types.size());
    for (std::size_t i = 0; i < types.size(); ++i)
      if (!readColumn(stmt, static_cast<SQLUSMALLINT>(i + 1), types[i], values[i])) {
        fetchFailed();
        return true;
      }
    out.row = std::move(values);
    rc = fetch(calls, stmt);
    if (!rc) return false;
    if (SQL_SUCCEEDED(*rc))
      out.read = failure("Select returned more than one row", "21000");  // a cardinality violation
    else if (*rc != SQL_NO_DATA)
      fetchFailed();
    else
      out.read = success(1);
    return true;
  };
  std::shared_ptr<Outcome> out;
  Result result = run(connection, r, out);
  if (out && out->columns)
    result = failure("The select returns " + std::to_string(*out->columns) + " columns for " +
                     std::to_string(types.size()) + " variables");
  if (result.code == 0) row = std::move(out->row);
  return result;
}

Result selectAll(Connection* connection, const std::string& sql, const std::vector<SqlValue>& params,
                 std::size_t columns, const std::string& what, std::vector<TextRow>& rows) {
  Run r{sql, params, Reuse::No, {}, true};
  r.reader = [columns](Calls& calls, SQLHSTMT stmt, SQLRETURN, Outcome& out) {
    if (!columnsAre(stmt, columns, out)) return true;
    for (;;) {
      const std::optional<SQLRETURN> rc = fetch(calls, stmt);
      if (!rc) return false;
      if (*rc == SQL_NO_DATA) break;
      if (!SQL_SUCCEEDED(*rc)) {
        out.read = failure(SQL_HANDLE_STMT, stmt);
        return true;
      }
      TextRow row(columns);
      for (std::size_t i = 0; i < columns; ++i)
        if (!readText(stmt, static_cast<SQLUSMALLINT>(i + 1), row[i])) {
          out.read = failure(SQL_HANDLE_STMT, stmt);
          return true;
        }
      out.rows.push_back(std::move(row));
    }
    out.read = success(static_cast<long>(out.rows.size()));
    return true;
  };
  std::shared_ptr<Outcome> out;
  Result result = run(connection, r, out);
  if (out && out->columns)
    result = failure(what + " returns " + std::to_string(*out->columns) + " columns for " + std::to_string(columns));
  if (result.code == 0) rows = std::move(out->rows);
  return result;
}

Result change(Connection* connection, const std::string& sql, const std::vector<SqlValue>& params) {
  Run r{sql, params, Reuse::No, {}, false};
  r.reader = [](Calls&, SQLHSTMT stmt, SQLRETURN executed, Outcome& out) {
    SQLLEN count = 0;
    if (executed != SQL_NO_DATA && SQL_SUCCEEDED(SQLRowCount(stmt, &count)) && count > 0)
      out.read = success(static_cast<long>(count));
    return true;
  };
  std::shared_ptr<Outcome> out;
  return run(connection, r, out);
}

Result endTransaction(Connection* connection, SQLSMALLINT how) {
  if (connection == nullptr || !connection->connected()) return failure("Transaction not connected");
  return connection->end(how);
}

}  // namespace rt::odbc
