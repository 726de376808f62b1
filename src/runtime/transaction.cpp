/*
 * Implements the transaction object on the runtime's ODBC layer: Impl is the odbc::Connection
 * itself, connect builds an ODBC connect string from dbparm or database, and every operation
 * passes its odbc::Result through report, which copies code, native code, state, text and row
 * count into the public fields before returning the code. selectInto turns its targets into column
 * types, fetches one row and writes the targets only when the read succeeded. execute turns a
 * change that touched no row into code 100. TransactionScope holds a Ref to a transaction and
 * rolls it back when it ends still open.
 */
#include "transaction.h"

#include "odbc_p.h"
#include "strings.h"

namespace rt {

struct Transaction::Impl : odbc::Connection {};

Transaction::Transaction() : impl_(std::make_unique<Impl>()) {}

Transaction::~Transaction() {
  // A transaction destroyed while connected closes its connection itself.
  if (impl_->connected()) impl_->close();
}

// Scans the items left to right and returns the first whose name equals `key` ignoring case, so a
// repeated key gives its earliest value. For example, "A=1, ConnectString='DSN=x'" with key
// "connectstring" gives "DSN=x".
std::optional<std::string> dbparmValue(const std::string& dbparm, const std::string& key) {
  // Items are  Name='value'  separated by commas; a quote inside a value is doubled.
  std::size_t i = 0;
  while (i < dbparm.size()) {
    std::size_t eq = dbparm.find('=', i);
    // Text after the last comma that has no '=' ends the scan.
    if (eq == std::string::npos) break;
    std::string name = trim(dbparm.substr(i, eq - i));
    std::size_t j = eq + 1;
    while (j < dbparm.size() && dbparm[j] == ' ') ++j;
    std::string value;
    // A quoted value runs to the first single quote, and a doubled quote adds one quote: 'it''s'
    // gives it's. Commas inside the quotes stay in the value.
    if (j < dbparm.size() && dbparm[j] == '\'') {
      ++j;
      while (j < dbparm.size()) {
        if (dbparm[j] == '\'') {
          if (j + 1 < dbparm.size() && dbparm[j + 1] == '\'') {
            value += '\'';
            j += 2;
            continue;
          }
          ++j;
          break;
        }
        value += dbparm[j++];
      }
      // Anything between the closing quote and the next comma is skipped.
      std::size_t comma = dbparm.find(',', j);
      i = comma == std::string::npos ? dbparm.size() : comma + 1;
    } else {
      std::size_t comma = dbparm.find(',', j);
      // An unquoted value runs to the next comma and is trimmed, so it cannot hold a comma.
      value = trim(dbparm.substr(j, comma == std::string::npos ? std::string::npos : comma - j));
      i = comma == std::string::npos ? dbparm.size() : comma + 1;
    }
    if (lower(name) == lower(key)) return value;
  }
  return std::nullopt;
}

long Transaction::report(const odbc::Result& result) {
  // The caller's int return narrows this long code.
  sqlcode = result.code;
  sqldbcode = result.native;
  sqlstate = result.sqlstate;
  sqlerrtext = result.text;
  sqlnrows = result.rows;
  return result.code;
}

int Transaction::connect() {
  // A second connect fails without touching the open connection.
  if (impl_->connected()) return report(odbc::failure("Transaction already connected"));
  // Accepts "ODBC" in any case, with surrounding spaces.
  if (lower(trim(dbms)) != "odbc") return report(odbc::failure("Database interface \"" + dbms + "\" is not supported"));
  std::string connectString;
  // A ConnectString item wins over `database`. With no dbparm and database "sales", the string is
  // "DSN=sales".
  if (auto cs = dbparmValue(dbparm, "ConnectString")) {
    connectString = *cs;
  } else if (!database.empty()) {
    connectString = "DSN=" + database;
  } else {
    return report(odbc::failure("No data source named in the connection parameters"));
  }
  // The search for "UID=" is case-sensitive. For example, "DSN=sales" with userid "ann" becomes
  // "DSN=sales;UID=ann".
  if (!userid.empty() && connectString.find("UID=") == std::string::npos) connectString += ";UID=" + userid;

  // The autocommit value in effect at connect time is handed to open.
  return report(impl_->open(connectString, autocommit));
}

int Transaction::disconnect() {
  if (!impl_->connected()) return report(odbc::failure("Transaction not connected"));
  return report(impl_->close());
}

// connection() is nullptr when not connected, and whatever the ODBC layer returns for that is
// reported.
int Transaction::commit() { return report(odbc::endTransaction(connection(), SQL_COMMIT)); }

int Transaction::rollback() { return report(odbc::endTransaction(connection(), SQL_ROLLBACK)); }

TransactionScope::TransactionScope(Transaction& transaction)
    : transaction_(std::static_pointer_cast<Transaction>(transaction.weak_from_this().lock())) {}

TransactionScope::~TransactionScope() {
  // Rolls back only when neither a successful commit nor rollback() has closed the scope.
  if (open_ && transaction_) transaction_->rollback();
}

int TransactionScope::commit() {
  const int rc = transaction_->commit();
  // A failed commit leaves the scope open, so its end still rolls back.
  if (rc == 0) open_ = false;
  return rc;
}

int TransactionScope::rollback() {
  // Closed before the call, so a failing rollback is not tried again at the scope's end.
  open_ = false;
  return transaction_->rollback();
}

bool Transaction::connected() const noexcept { return impl_->connected(); }

long Transaction::preparedStatements() { return odbc::prepareCount(); }

odbc::Connection* Transaction::connection() const noexcept { return impl_->connected() ? impl_.get() : nullptr; }

namespace {

// Whether the statement is an INSERT, UPDATE or DELETE.
bool changesRows(const std::string& sql) {
  const std::string verb = odbc::verbOf(sql);
  return verb == "insert" || verb == "update" || verb == "delete";
}

odbc::ColumnType typeOf(const SqlTarget& target) {
  // A string target reads Text and a long long target reads Integer; float and double targets both
  // read Real.
  return std::visit(
      [](auto* ptr) {
        using T = typename std::remove_pointer_t<decltype(ptr)>::value_type;
        if constexpr (std::is_same_v<T, std::string>)
          return odbc::ColumnType::Text;
        else if constexpr (std::is_same_v<T, long long>)
          return odbc::ColumnType::Integer;
        else
          return odbc::ColumnType::Real;
      },
      target);
}

}  // namespace

int Transaction::selectInto(const std::string& sql, const std::vector<SqlValue>& params,
                            const std::vector<SqlTarget>& into, Reuse reuse) {
  std::vector<odbc::ColumnType> types;
  // One column type per target, in target order.
  for (const SqlTarget& target : into) types.push_back(typeOf(target));
  std::vector<odbc::ColumnValue> row;
  const odbc::Result result = odbc::selectOne(connection(), sql, params, types, reuse, row);
  // Only a read that stands fills its variables: one that failed, even after its row came,
  // leaves them as they were.
  if (result.code == 0) {
    for (std::size_t i = 0; i < into.size(); ++i) {
      std::visit(
          [&](auto* ptr) {
            using T = typename std::remove_pointer_t<decltype(ptr)>::value_type;
            if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, long long>) {
              *ptr = std::get<std::optional<T>>(row[i]);
            } else {
              // A float target gets the fetched double narrowed.
              const std::optional<double>& d = std::get<std::optional<double>>(row[i]);
              *ptr = d ? std::optional<T>(static_cast<T>(*d)) : std::nullopt;
            }
          },
          into[i]);
    }
  }
  return report(result);
}

int Transaction::execute(const std::string& sql, const std::vector<SqlValue>& params) {
  odbc::Result result = odbc::change(connection(), sql, params);
  // "Not found" belongs to a change that found no row, not to a statement that has no rows
  // to count (a CREATE, a SET, ...).
  if (result.code == 0 && result.rows == 0 && changesRows(sql)) result.code = 100;
  return report(result);
}

}  // namespace rt
