#include "mainwindow/BalanceLedger.h"

#include <sqlite3.h>

#include <map>
#include <optional>

#include "core/Decimal.h"
#include "core/Folders.h"
#include "datastore/CustomerBalances.h"
#include "datastore/ItemStore.h"
#include "datastore/SqlDatabase.h"
#include "document/BalanceShare.h"
#include "mainwindow/RowActions.h"
#include "platform/base/Base.h"
#include "platform/kernel/FileHandles.h"

namespace {

using LedgerRow = CSqlDatabase::LedgerRow;

constexpr std::u16string_view kDocumentSuffix = u".QVN";

std::u16string DocumentsFolder() {
  CBstr folder;
  GetDocumentsFolder(folder);
  std::u16string text(folder.view());
  if (text.empty() || text.back() != u'\\') text += u'\\';
  return text;
}

// Device paths compare without case: one row per file, however its name is spelt.
std::u16string KeyOf(std::u16string_view path) {
  std::u16string key(path);
  for (char16_t& c : key) c = platform::UpperCase(c);
  return key;
}

// Whether a file at `path` would count: a document lying in the documents folder itself.
bool Counts(std::u16string_view path) {
  const size_t cut = path.find_last_of(u'\\');
  if (cut == std::u16string_view::npos || !IsSameDevicePath(path.substr(0, cut + 1), DocumentsFolder())) return false;
  const std::u16string_view name = path.substr(cut + 1);
  return name.size() > kDocumentSuffix.size() &&
         KeyOf(name.substr(name.size() - kDocumentSuffix.size())) == kDocumentSuffix && CountsInBalance(path);
}

// What tells one version of a file from the next (a save replaces the file, so its times
// change even when its size does not); nothing when there is no file.
std::optional<std::u16string> StampOf(const std::u16string& path) {
  WIN32_FIND_DATAW data;
  CFindHandle search(FindFirstFileW(path.c_str(), &data));
  if (!search || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return std::nullopt;
  std::u16string stamp;
  for (DWORD part : {data.nFileSizeHigh, data.nFileSizeLow, data.ftLastWriteTime.dwHighDateTime,
                     data.ftLastWriteTime.dwLowDateTime, data.ftCreationTime.dwHighDateTime,
                     data.ftCreationTime.dwLowDateTime})
    stamp += platform::ToUtf16(std::to_string(part)) + u'.';
  return stamp;
}

// What the file at `path` records now: its customer and signed figure; an empty customer
// and 0 for a file that is gone, lies elsewhere, stays out of the balances or owes nothing.
LedgerRow Recorded(const std::u16string& path, const std::optional<std::u16string>& stamp) {
  LedgerRow now{KeyOf(path), u"", u"0.00", stamp.value_or(u"")};
  if (!stamp || !Counts(path)) return now;
  const auto share = ReadBalanceShareOfFile(path);
  if (!share || !share->counted || share->customer.IsEmpty() || share->owed.IsZero()) return now;
  now.customer = share->customer.str();
  now.figure = platform::ToUtf16(share->owed.PlainText(2));
  return now;
}

CDecimal FigureOf(const LedgerRow& row) {
  return CDecimal::FromPlainText(platform::ToUtf8(row.figure)).value_or(CDecimal());
}

std::vector<std::u16string> DocumentFiles() {
  std::vector<std::u16string> files;
  const std::u16string folder = DocumentsFolder();
  WIN32_FIND_DATAW data;
  CFindHandle search(FindFirstFileW((folder + u"*" + std::u16string(kDocumentSuffix)).c_str(), &data));
  if (!search) return files;
  do {
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) files.push_back(folder + data.cFileName);
  } while (FindNextFileW(search.get(), &data));
  return files;
}

// Runs `work` in one transaction that is kept only when no statement of it failed.
template <typename Work>
bool InOneTransaction(CSqlDatabase& database, Work work) {
  if (database.BeginTransaction() != SQLITE_OK) return false;
  if (work() && database.HeldFailure() == CSqlDatabase::Failure::None && database.CommitTransaction() == SQLITE_OK)
    return true;
  database.RollbackTransaction();
  return false;
}

}  // namespace

CBalanceLedger::Result CBalanceLedger::Reconcile(const std::vector<std::u16string>& paths) {
  std::optional<bool> kept;
  {
    CHeldFailures held(m_store.Database());
    kept = m_store.Database().HasLedger();
  }
  if (!kept) return Result::Waiting;
  // A database without a ledger (one the desktop sent) takes the files as they are first.
  return *kept ? ReconcileFiles(paths, false) : ReconcileAll();
}

CBalanceLedger::Result CBalanceLedger::ReconcileAll() {
  std::vector<std::u16string> files = DocumentFiles();
  CSqlDatabase& database = m_store.Database();
  {
    CHeldFailures held(database);
    const std::optional<bool> kept = database.HasLedger();
    if (!kept) return Result::Waiting;
    if (!*kept && !Adopt(files)) return Result::Waiting;
    // Rows of files that are gone or lie elsewhere now are brought in step too.
    std::vector<LedgerRow> rows;
    if (database.ReadLedger(rows) != SQLITE_OK) return Result::Waiting;
    std::map<std::u16string, bool> listed;
    for (const auto& file : files) listed[KeyOf(file)] = true;
    for (const auto& row : rows)
      if (!listed.count(row.path)) files.push_back(row.path);
  }
  return ReconcileFiles(files, true);
}

bool CBalanceLedger::Adopt(const std::vector<std::u16string>& files) {
  CSqlDatabase& database = m_store.Database();
  return InOneTransaction(database, [&] {
    if (database.CreateLedger() != SQLITE_OK) return false;
    for (const auto& file : files) {
      const auto stamp = StampOf(file);
      if (stamp && Counts(file) && database.PutLedgerRow(Recorded(file, stamp)) != SQLITE_OK) return false;
    }
    return true;
  });
}

CBalanceLedger::Result CBalanceLedger::ReconcileFiles(const std::vector<std::u16string>& paths, bool unchangedSkipped) {
  CSqlDatabase& database = m_store.Database();
  CHeldFailures held(database);
  for (const auto& path : paths)
    if (!ReconcileFile(path, unchangedSkipped)) return Result::Waiting;
  return Result::Done;
}

bool CBalanceLedger::ReconcileFile(const std::u16string& path, bool unchangedSkipped) {
  CSqlDatabase& database = m_store.Database();
  const std::optional<std::u16string> stamp = StampOf(path);
  LedgerRow before;
  bool found = false;
  if (database.GetLedgerRow(KeyOf(path), before, found) != SQLITE_OK) return false;
  const bool present = stamp && Counts(path);
  // A file unchanged since its row was written, and still counted, holds what it held.
  if (unchangedSkipped && found && present && before.stamp == *stamp) return true;
  if (!found && !present) return true;  // nothing was held, nothing is
  const LedgerRow now = Recorded(path, stamp);
  const CDecimal given = found ? FigureOf(before) : CDecimal();
  const CDecimal taken = FigureOf(now);
  const bool same = found && before.customer == now.customer && given == taken;
  if (same && before.stamp == now.stamp) return true;
  return InOneTransaction(database, [&] {
    // A customer who is no longer there holds nothing to give back or to take.
    if (!same && found && !given.IsZero()) ShiftCustomerBalance(database, before.customer, -given);
    if (!same && !taken.IsZero()) ShiftCustomerBalance(database, now.customer, taken);
    return present ? database.PutLedgerRow(now) == SQLITE_OK : database.DeleteLedgerRow(now.path) == SQLITE_OK;
  });
}
