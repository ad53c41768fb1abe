// The ledger table: one row per document file whose figure the balances hold.
#include <sqlite3.h>

#include "datastore/SqlDatabase.h"

namespace {

constexpr char16_t kLedgerColumns[] = u"SELECT Path, Customer, Figure, Stamp FROM BalanceLedger";

}  // namespace

std::optional<bool> CSqlDatabase::HasLedger() {
  Lock lock(m_lock);
  CSqlStatement statement;
  int rc = Prepare(CSqlText(u"SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'BalanceLedger'"), statement);
  if (rc == SQLITE_OK) rc = Step(statement);
  NoteFailure(rc);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  return std::nullopt;
}

int CSqlDatabase::CreateLedger() {
  return ExecuteWrite(CSqlText(
      u"CREATE TABLE IF NOT EXISTS BalanceLedger (Path text PRIMARY KEY, Customer text, Figure text, Stamp text)"));
}

int CSqlDatabase::ReadLedgerRows(const CSqlText& text, std::vector<LedgerRow>& rows) {
  Lock lock(m_lock);
  CSqlStatement statement;
  int rc = Prepare(text, statement);
  while (rc == SQLITE_OK && (rc = Step(statement)) == SQLITE_ROW) {
    rows.push_back({statement.ColumnText16(0), statement.ColumnText16(1), statement.ColumnText16(2),
                    statement.ColumnText16(3)});
    rc = SQLITE_OK;
  }
  NoteFailure(rc);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int CSqlDatabase::ReadLedger(std::vector<LedgerRow>& rows) { return ReadLedgerRows(CSqlText(kLedgerColumns), rows); }

int CSqlDatabase::GetLedgerRow(std::u16string_view path, LedgerRow& row, bool& found) {
  CSqlText sql(kLedgerColumns);
  sql.Append(u" WHERE Path = ").AppendBound(path);
  std::vector<LedgerRow> rows;
  const int rc = ReadLedgerRows(sql, rows);
  found = !rows.empty();
  if (found) row = rows.front();
  return rc;
}

int CSqlDatabase::PutLedgerRow(const LedgerRow& row) {
  CSqlText sql(u"INSERT OR REPLACE INTO BalanceLedger (Path, Customer, Figure, Stamp) VALUES (");
  sql.AppendBound(row.path).Append(u", ").AppendBound(row.customer).Append(u", ").AppendBound(row.figure);
  sql.Append(u", ").AppendBound(row.stamp).Append(u")");
  return ExecuteWrite(sql);
}

int CSqlDatabase::DeleteLedgerRow(std::u16string_view path) {
  CSqlText sql(u"DELETE FROM BalanceLedger WHERE Path = ");
  sql.AppendBound(path);
  return ExecuteWrite(sql);
}

int CSqlDatabase::DeleteLedgerRowsOf(std::u16string_view customer) {
  CSqlText sql(u"DELETE FROM BalanceLedger WHERE Customer = ");
  sql.AppendBound(customer);
  return ExecuteWrite(sql);
}
