#include "dataview_rows_p.h"

#include <QJsonArray>

#include "dataview_p.h"
#include "msgbox.h"
#include "odbc_p.h"
#include "transaction.h"

namespace rt::detail {

std::optional<std::size_t> RowSetDefinition::column(const std::string& name) const { return indexOf(columns, name); }

bool parseRowSet(const QJsonObject& o, RowSetDefinition& d) {
  auto text = [](const QJsonValue& v) { return v.toString().toStdString(); };
  d.table = text(o["table"]);
  // Table and column names are pasted into SQL text rather than bound, so each must pass
  // isIdentifier.
  if (!isIdentifier(d.table)) return false;
  for (const QJsonValue& c : o["columns"].toArray()) {
    d.columns.push_back(text(c["name"]));
    d.updatable.push_back(c["updatable"].toBool(false));
    // indexOf finds the first match, so a repeated name is caught: for columns a, b, a,
    // indexOf("a") gives 0, not 2, and the definition is rejected.
    if (!isIdentifier(d.columns.back()) || indexOf(d.columns, d.columns.back()) != d.columns.size() - 1) return false;
  }
  if (d.columns.empty()) return false;
  for (const QJsonValue& a : o["arguments"].toArray()) {
    if (a["type"].toString() != QStringLiteral("string")) return false;
    d.arguments.push_back(text(a["name"]));
  }
  // Each where entry pairs a column position with an argument position; an unknown name on either
  // side rejects the whole definition.
  for (const QJsonValue& w : o["where"].toArray()) {
    auto col = d.column(text(w["column"]));
    auto arg = indexOf(d.arguments, text(w["argument"]));
    if (!col || !arg) return false;
    d.where.emplace_back(*col, *arg);
  }
  // The update block is optional: without it updateTable stays empty and update() refuses. With
  // it, at least one key column is required.
  if (o.contains("update")) {
    const QJsonObject u = o["update"].toObject();
    d.updateTable = text(u["table"]);
    for (const QJsonValue& k : u["key"].toArray()) {
      auto col = d.column(text(k));
      if (!col) return false;
      d.key.push_back(*col);
    }
    if (!isIdentifier(d.updateTable) || d.key.empty()) return false;
  }
  // For columns a, b of table t with one where on b, the text becomes "SELECT a, b FROM t WHERE b
  // = ?". Every condition is an equality.
  std::string sql = "SELECT ";
  for (std::size_t i = 0; i < d.columns.size(); ++i) sql += (i ? ", " : "") + d.columns[i];
  sql += " FROM " + d.table;
  for (std::size_t i = 0; i < d.where.size(); ++i)
    sql += (i ? " AND " : " WHERE ") + d.columns[d.where[i].first] + " = ?";
  d.select = std::move(sql);
  return true;
}

namespace {

using Value = std::optional<std::string>;

SqlValue param(const Value& v) { return v ? SqlValue(*v) : SqlValue(std::monostate{}); }

}  // namespace

RowSet::Row* RowSet::row(long n) {
  // Rows are numbered from 1: row 1 is rows_[0]. Row 0 or any row past the count gives null.
  if (n < 1 || n > rowcount()) return nullptr;
  return &rows_[static_cast<std::size_t>(n - 1)];
}

// Whether update() has something of the row to write.
bool RowSet::hasWrites(const RowSetDefinition& d, const Row& r) {
  for (std::size_t c = 0; c < d.columns.size(); ++c)
    if (r.changed[c] && d.updatable[c]) return true;
  return false;
}

void RowSet::clear() {
  rows_.clear();
  current_ = 0;
}

long RowSet::retrieve(const RowSetDefinition& d, const std::string& name, const std::vector<std::string>& arguments) {
  Transaction* t = transaction.raw();
  // These cases return -1 without any report on the transaction.
  if (!t || d.table.empty() || arguments.size() != d.arguments.size()) return -1;
  // Refused before any statement runs: the caller's own handling says what it means.
  if (t->connection() == nullptr) return t->report(odbc::failure("Transaction not connected"));
  std::vector<SqlValue> params;
  // Parameters follow the order of the where list, so an argument named by two conditions is bound
  // twice.
  for (const auto& [column, argument] : d.where) {
    (void)column;
    params.emplace_back(arguments[argument]);
  }
  std::vector<odbc::TextRow> fetched;
  const odbc::Result result =
      odbc::selectAll(t->connection(), d.select, params, d.columns.size(), "The select of " + name, fetched);
  if (result.code != 0) {
    // A failed retrieve would otherwise look like one that found no row: the window goes on
    // as it does for none, but the user has been told why.
    t->report(result);
    messagebox("错误", t->sqlerrtext);
    return -1;
  }
  // Fetched rows are appended; retrieve does not empty rows_ itself. Each new row is marked stored
  // and unchanged, and keeps its key values as fetched, for the WHERE of a later UPDATE.
  for (auto& values : fetched) {
    Row r;
    r.values = std::move(values);
    r.changed.assign(d.columns.size(), false);
    r.stored = true;
    for (std::size_t k : d.key) r.key.push_back(r.values[k]);
    rows_.push_back(std::move(r));
  }
  current_ = rows_.empty() ? 0 : 1;
  t->report(odbc::success(rowcount()));
  return rowcount();
}

long RowSet::insertrow(const RowSetDefinition& d, long row) {
  const long count = rowcount();
  if (row < 0 || row > count) return -1;
  // Row 0 appends: with 3 rows, `at` is 4. Otherwise the new row goes before row `row`, and a
  // current row at or after it moves down by one, so current 2 becomes 3.
  const long at = row == 0 ? count + 1 : row;
  Row r;
  r.values.assign(d.columns.size(), std::nullopt);
  r.changed.assign(d.columns.size(), false);
  rows_.insert(rows_.begin() + (at - 1), std::move(r));
  if (current_ == 0)
    current_ = at;
  else if (current_ >= at)
    ++current_;
  return at;
}

std::optional<std::string> RowSet::getitemstring(const RowSetDefinition& d, long row, const std::string& column) const {
  const Row* r = this->row(row);
  if (!r) return std::nullopt;
  auto c = d.column(column);
  if (!c) return std::nullopt;
  // The same nullopt means a bad row, an unknown column or a NULL value.
  return r->values[*c];
}

int RowSet::setitem(const RowSetDefinition& d, long row, const std::string& column, const std::string& value) {
  Row* r = this->row(row);
  if (!r) return -1;
  auto c = d.column(column);
  if (!c) return -1;
  // The column is flagged as changed even when it is not updatable; write skips such columns.
  r->values[*c] = value;
  r->changed[*c] = true;
  return 1;
}

odbc::Result RowSet::write(odbc::Connection* connection, const RowSetDefinition& d, const Row& r) {
  std::vector<SqlValue> params;
  std::string sql;
  // A row never stored becomes an INSERT of its changed, updatable columns. With no such column
  // nothing runs and the result is success.
  if (!r.stored) {
    // Only the columns set are written: the others take the table's default.
    std::string names, markers;
    for (std::size_t c = 0; c < d.columns.size(); ++c) {
      if (!r.changed[c] || !d.updatable[c]) continue;
      names += (names.empty() ? "" : ", ") + d.columns[c];
      markers += markers.empty() ? "?" : ", ?";
      params.push_back(param(r.values[c]));
    }
    if (params.empty()) return odbc::success();
    sql = "INSERT INTO " + d.updateTable + " (" + names + ") VALUES (" + markers + ")";
  } else {
    std::string set;
    for (std::size_t c = 0; c < d.columns.size(); ++c) {
      if (!r.changed[c] || !d.updatable[c]) continue;
      set += (set.empty() ? "" : ", ") + d.columns[c] + " = ?";
      params.push_back(param(r.values[c]));
    }
    if (params.empty()) return odbc::success();
    // The WHERE uses the key values held in r.key, not the current values. So with key id, a row
    // retrieved with id 5 and then given a new name runs "UPDATE t SET name = ? WHERE id = ?",
    // bound to the new name and "5".
    sql = "UPDATE " + d.updateTable + " SET " + set + " WHERE ";
    for (std::size_t k = 0; k < d.key.size(); ++k) {
      sql += (k ? " AND " : "") + d.columns[d.key[k]] + " = ?";
      params.push_back(param(r.key[k]));
    }
  }
  odbc::Result result = odbc::change(connection, sql, params);
  if (result.code == 0 && r.stored) {
    // The row must be found by its key exactly once: none means it went away since it
    // was retrieved; more than one means the key does not tell rows apart.
    const long n = result.rows;
    if (n == 0)
      result = odbc::failure("Row changed between retrieve and update.");
    else if (n > 1)
      result =
          odbc::failure("The update of one row changed " + std::to_string(n) + " rows in table " + d.updateTable + ".");
  }
  return result;
}

int RowSet::update(const RowSetDefinition& d, const std::string& name) {
  Transaction* t = transaction.raw();
  if (!t) return -1;
  if (d.updateTable.empty()) return t->report(odbc::failure("DataView object " + name + " is not updatable"));
  // The first failing row stops the loop, and the rows before it have already been written. Flags
  // are not cleared here, so a second update without resetupdate writes the same rows again,
  // inserting unstored rows once more.
  for (const Row& r : rows_) {
    const odbc::Result result = write(t->connection(), d, r);
    if (result.code != 0) return t->report(result);
  }
  t->report(odbc::success());
  return 1;
}

int RowSet::resetupdate(const RowSetDefinition& d) {
  for (Row& r : rows_) {
    // A row inserted and never written is still not in the table.
    if (!r.stored && !hasWrites(d, r)) continue;
    // The key is taken again from the current values, so the next UPDATE looks the row up by any
    // key column changed in memory.
    r.stored = true;
    r.changed.assign(r.changed.size(), false);
    r.key.clear();
    for (std::size_t k : d.key) r.key.push_back(r.values[k]);
  }
  return 1;
}

}  // namespace rt::detail
