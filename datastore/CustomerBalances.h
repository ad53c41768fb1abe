// Moving customers' balances: a customer's or job's own Balance and TotalBalance, and the
// TotalBalance of every parent above it, all by the same exact figure.
#pragma once

#include <functional>
#include <string_view>

#include "core/Decimal.h"
#include "datastore/CustomerFields.h"

class CSqlDatabase;

// Runs `work` in one transaction: kept only when `work` succeeds and no statement of it
// failed (a batch that holds failures goes on after one), else rolled back whole.
bool InOneTransaction(CSqlDatabase& database, const std::function<bool()>& work);

// Moves the Balance and TotalBalance of the customer `fullName` by `change`, and the
// TotalBalance of each parent above it. The walk climbs only to strictly lower levels, so
// parent data that loops back cannot hold it. False when the customer is missing or a
// write failed.
bool ShiftCustomerBalance(CSqlDatabase& database, std::u16string_view fullName, const CDecimal& change);

// Moves the TotalBalance of each parent above the customer `fields` by `change`.
bool ShiftParentTotals(CSqlDatabase& database, const CCustomerFields& fields, const CDecimal& change);

// Stores the customer's edited record: a TotalBalance typed there moves the Balance by the
// same difference and each parent's TotalBalance with it, all in one transaction.
bool StoreEditedCustomer(CSqlDatabase& database, CCustomerFields fields);

// Deletes the customer `fullName`: its TotalBalance leaves every parent's TotalBalance and
// its documents' part in the ledger goes with it, all in one transaction.
bool DeleteCustomerWithBalances(CSqlDatabase& database, std::u16string_view fullName);
