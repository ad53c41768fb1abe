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

#include <string>
#include <vector>

class CItemStore;

class CBalanceLedger {
 public:
  explicit CBalanceLedger(CItemStore& store) : m_store(store) {}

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

 private:
  Result ReconcileFiles(const std::vector<std::u16string>& paths, bool unchangedSkipped);
  bool ReconcileFile(const std::u16string& path, bool unchangedSkipped);
  bool Adopt(const std::vector<std::u16string>& files);

  CItemStore& m_store;
};
