#include "datastore/CustomerBalances.h"

#include <sqlite3.h>

#include <string>

#include "core/TextHelpers.h"
#include "datastore/SqlDatabase.h"

namespace {

long Level(const CCustomerFields& fields) { return static_cast<long>(ParseNumberText(fields[kCustSublevel].view())); }

void Shift(CBstr& text, const CDecimal& change) { text = FormatMoneyFigure(ReadMoneyFigure(text.view()) + change); }

}  // namespace

bool InOneTransaction(CSqlDatabase& database, const std::function<bool()>& work) {
  if (database.BeginTransaction() != SQLITE_OK) return false;
  if (work() && database.HeldFailure() == CSqlDatabase::Failure::None && database.CommitTransaction() == SQLITE_OK)
    return true;
  database.RollbackTransaction();
  return false;
}

bool ShiftParentTotals(CSqlDatabase& database, const CCustomerFields& fields, const CDecimal& change) {
  long level = Level(fields);
  std::u16string parentName(fields[kCustParentFullName].view());
  while (level > 0 && !parentName.empty()) {
    CCustomerFields parent;
    if (!database.GetCustomerByFullName(parentName, parent)) break;
    const long parentLevel = Level(parent);
    // A parent at the same level or deeper is a loop in the desktop's data: stop there.
    if (parentLevel >= level) break;
    Shift(parent[kCustTotalBalance], change);
    if (!database.ReplaceCustomer(parent)) return false;
    level = parentLevel;
    parentName = std::u16string(parent[kCustParentFullName].view());
  }
  return true;
}

bool ShiftCustomerBalance(CSqlDatabase& database, std::u16string_view fullName, const CDecimal& change) {
  CCustomerFields customer;
  if (fullName.empty() || !database.GetCustomerByFullName(fullName, customer)) return false;
  // The total is what the customer screens show: the customer's own sales count in it as
  // much as its jobs' do.
  Shift(customer[kCustBalance], change);
  Shift(customer[kCustTotalBalance], change);
  return database.ReplaceCustomer(customer) && ShiftParentTotals(database, customer, change);
}

bool StoreEditedCustomer(CSqlDatabase& database, CCustomerFields fields) {
  return InOneTransaction(database, [&] {
    CCustomerFields stored;
    if (!database.GetCustomerByListID(fields[kCustListID].view(), stored)) return database.ReplaceCustomer(fields);
    const CDecimal change =
        ReadMoneyFigure(fields[kCustTotalBalance].view()) - ReadMoneyFigure(stored[kCustTotalBalance].view());
    if (change.IsZero()) {
      fields[kCustTotalBalance] = stored[kCustTotalBalance];
      return database.ReplaceCustomer(fields);
    }
    fields[kCustBalance] = stored[kCustBalance];
    Shift(fields[kCustBalance], change);
    fields[kCustTotalBalance] = stored[kCustTotalBalance];
    Shift(fields[kCustTotalBalance], change);
    return database.ReplaceCustomer(fields) && ShiftParentTotals(database, fields, change);
  });
}

bool DeleteCustomerWithBalances(CSqlDatabase& database, std::u16string_view fullName) {
  return InOneTransaction(database, [&] {
    CCustomerFields customer;
    if (!database.GetCustomerByFullName(fullName, customer)) return database.DeleteCustomerByFullName(fullName);
    const CDecimal total = ReadMoneyFigure(customer[kCustTotalBalance].view());
    if (!ShiftParentTotals(database, customer, -total)) return false;
    if (database.HasLedger().value_or(false) && database.DeleteLedgerRowsOf(fullName) != SQLITE_OK) return false;
    return database.DeleteCustomerByFullName(fullName);
  });
}
