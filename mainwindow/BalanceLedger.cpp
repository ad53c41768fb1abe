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
#include "platform/base/Base.h"
#include "platform/kernel/FileHandles.h"

namespace {

using LedgerRow = CSqlDatabase::LedgerRow;

constexpr std::u16string_view kDocumentSuffix = u".QVN";

// Device paths compare without case: one row per file, however its name is spelt.
std::u16string KeyOf(std::u16string_view path) {
  std::u16string key(path);
  for (char16_t& c : key) c = platform::UpperCase(c);
  return key;
}

// What tells one version of a file from the next (a save replaces the file, so its times
// change even when its size does not).
std::u16string StampOf(const WIN32_FIND_DATAW& data) {
  std::u16string stamp;
  for (DWORD part : {data.nFileSizeHigh, data.nFileSizeLow, data.ftLastWriteTime.dwHighDateTime,
                     data.ftLastWriteTime.dwLowDateTime, data.ftCreationTime.dwHighDateTime,
                     data.ftCreationTime.dwLowDateTime})
    stamp += platform::ToUtf16(std::to_string(part)) + u'.';
  return stamp;
}

// Nothing when there is no file at `path`.
std::optional<std::u16string> StampOf(const std::u16string& path) {
  WIN32_FIND_DATAW data;
  CFindHandle search(FindFirstFileW(path.c_str(), &data));
  if (!search || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return std::nullopt;
  return StampOf(data);
}

CDecimal FigureOf(const LedgerRow& row) {
  return CDecimal::FromPlainText(platform::ToUtf8(row.figure)).value_or(CDecimal());
}

}  // namespace

CBalanceLedger::CBalanceLedger(CItemStore& store) : m_store(store) {}

void CBalanceLedger::ReadFolder() {
  m_moved = false;
  CBstr folder;
  GetDocumentsFolder(folder);
  m_folder = folder.str();
  if (m_folder.empty() || m_folder.back() != u'\\') m_folder += u'\\';
}

bool CBalanceLedger::Counts(std::u16string_view path) const {
  // Only the documents folder itself: the deleted and memorized folders below it hold
  // documents that count nothing.
  const size_t cut = path.find_last_of(u'\\');
  if (cut == std::u16string_view::npos || !IsSameDevicePath(path.substr(0, cut + 1), m_folder)) return false;
  const std::u16string_view name = path.substr(cut + 1);
  return name.size() > kDocumentSuffix.size() &&
         KeyOf(name.substr(name.size() - kDocumentSuffix.size())) == kDocumentSuffix;
}

CSqlDatabase::LedgerRow CBalanceLedger::Recorded(const std::u16string& path,
                                                 const std::optional<std::u16string>& stamp) const {
  LedgerRow now{KeyOf(path), u"", u"0.00", stamp.value_or(u"")};
  if (!stamp || !Counts(path)) return now;
  const auto share = ReadBalanceShareOfFile(path);
  if (!share || !share->counted || share->customer.IsEmpty() || share->owed.IsZero()) return now;
  now.customer = share->customer.str();
  now.figure = platform::ToUtf16(share->owed.PlainText(2));
  return now;
}

CBalanceLedger::Result CBalanceLedger::Reconcile(const std::vector<std::u16string>& paths) {
  CSqlDatabase& database = m_store.Database();
  ReadFolder();
  {
    CHeldFailures held(database);
    const std::optional<bool> kept = database.HasLedger();
    if (!kept) return Result::Waiting;
    // A database without a ledger (one the desktop sent) takes the files as they are first.
    if (!*kept) return ReconcileAll();
  }
  CHeldFailures held(database);
  for (const auto& path : paths) {
    LedgerRow before;
    bool found = false;
    if (database.GetLedgerRow(KeyOf(path), before, found) != SQLITE_OK ||
        !ReconcileFile(path, StampOf(path), found ? &before : nullptr, false))
      return Result::Waiting;
  }
  return Result::Done;
}

CBalanceLedger::Result CBalanceLedger::ReconcileAll() {
  CSqlDatabase& database = m_store.Database();
  ReadFolder();
  // The folder read once: each file with its stamp.
  std::vector<std::pair<std::u16string, std::u16string>> files;
  WIN32_FIND_DATAW data;
  CFindHandle search(FindFirstFileW((m_folder + u"*" + std::u16string(kDocumentSuffix)).c_str(), &data));
  for (bool more = static_cast<bool>(search); more; more = FindNextFileW(search.get(), &data))
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) files.emplace_back(m_folder + data.cFileName, StampOf(data));
  CHeldFailures held(database);
  const std::optional<bool> kept = database.HasLedger();
  if (!kept || (!*kept && !Adopt(files))) return Result::Waiting;
  std::vector<LedgerRow> rows;
  if (database.ReadLedger(rows) != SQLITE_OK) return Result::Waiting;
  std::map<std::u16string, const LedgerRow*> byPath;
  for (const auto& row : rows) byPath[row.path] = &row;
  for (const auto& [path, stamp] : files) {
    const auto row = byPath.find(KeyOf(path));
    const LedgerRow* before = row == byPath.end() ? nullptr : row->second;
    if (row != byPath.end()) byPath.erase(row);
    if (!ReconcileFile(path, stamp, before, true)) return Result::Waiting;
  }
  // Rows of files that are gone, or lie elsewhere now, give back what they held.
  for (const auto& [path, row] : byPath)
    if (!ReconcileFile(path, StampOf(path), row, true)) return Result::Waiting;
  return Result::Done;
}

bool CBalanceLedger::Adopt(const std::vector<std::pair<std::u16string, std::u16string>>& files) {
  CSqlDatabase& database = m_store.Database();
  return InOneTransaction(database, [&] {
    if (database.CreateLedger() != SQLITE_OK) return false;
    for (const auto& [path, stamp] : files)
      if (Counts(path) && database.PutLedgerRow(Recorded(path, stamp)) != SQLITE_OK) return false;
    return true;
  });
}

bool CBalanceLedger::ReconcileFile(const std::u16string& path, const std::optional<std::u16string>& stamp,
                                   const LedgerRow* before, bool unchangedSkipped) {
  CSqlDatabase& database = m_store.Database();
  const bool present = stamp && Counts(path);
  // A file unchanged since its row was written, and still counted, holds what it held.
  if (unchangedSkipped && before && present && before->stamp == *stamp) return true;
  if (!before && !present) return true;  // nothing was held, nothing is
  const LedgerRow now = Recorded(path, stamp);
  const CDecimal given = before ? FigureOf(*before) : CDecimal();
  const CDecimal taken = FigureOf(now);
  const bool same = before && before->customer == now.customer && given == taken;
  if (same && before->stamp == now.stamp) return true;
  bool moved = false;
  const bool kept = InOneTransaction(database, [&] {
    // A customer who is no longer there holds nothing to give back or to take.
    if (!same && before && !given.IsZero()) moved |= ShiftCustomerBalance(database, before->customer, -given);
    if (!same && !taken.IsZero()) moved |= ShiftCustomerBalance(database, now.customer, taken);
    return present ? database.PutLedgerRow(now) == SQLITE_OK : database.DeleteLedgerRow(now.path) == SQLITE_OK;
  });
  m_moved |= kept && moved;
  return kept;
}
