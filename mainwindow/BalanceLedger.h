// The one keeper of what the saved documents moved in the customers' balances.
//
// A customer's or job's Balance is the desktop's figure plus what the documents in the
// documents folder record (their ADDEDTOBALANCE), and each parent's TotalBalance its own
// Balance plus its jobs' totals. The database keeps, beside the balances, one row per
// document file with the figure the balances hold for it; bringing a file in step gives
// back that row's figure and applies what the file records now, in one transaction with
// the row. So whatever happens between a file and the database (a kill, a database held
// by another program or full), comparing the files with their rows mends it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "datastore/SqlDatabase.h"

class CItemStore;

class CBalanceLedger {
 public:
  explicit CBalanceLedger(CItemStore& store);

  enum class Result {
    Done,     // the balances follow the files
    Waiting,  // the database could not be written now (held or full): nothing changed
  };

  // Brings the balances in step with the files at `paths`: each saved, replaced, moved or
  // removed (a file that is gone, or lies outside the documents folder, moves nothing).
  Result Reconcile(const std::vector<std::u16string>& paths);
  // Brings them in step with every file of the documents folder and every file the ledger
  // holds a row for. A database that has no ledger yet takes the files as they are as
  // already counted, so an upgrade moves no balance.
  Result ReconcileAll();
  // Whether the last Reconcile or ReconcileAll moved any balance.
  bool Moved() const { return m_moved; }

 private:
  void ReadFolder();
  // Whether a file at `path` counts: a document lying in the documents folder itself.
  bool Counts(std::u16string_view path) const;
  // What the file at `path` (of `stamp`; none when it is gone) records now: its customer
  // and signed figure; no customer and 0 for a file that lies elsewhere, stays out of the
  // balances or owes nothing.
  CSqlDatabase::LedgerRow Recorded(const std::u16string& path, const std::optional<std::u16string>& stamp) const;
  // Gives back what `before` (the file's row; none without one) held and applies what the
  // file records now, with its row, in one transaction. False when the database failed.
  bool ReconcileFile(const std::u16string& path, const std::optional<std::u16string>& stamp,
                     const CSqlDatabase::LedgerRow* before, bool unchangedSkipped);
  // Makes the ledger, with a row for each of `files` (path and stamp), moving nothing.
  bool Adopt(const std::vector<std::pair<std::u16string, std::u16string>>& files);

  CItemStore& m_store;
  std::u16string m_folder;  // the documents folder, with its closing separator
  bool m_moved = false;
};
