// What a saved document adds to its customer's balance, kept in the file itself so that
// whatever later replaces, moves or removes the file takes back exactly that.
//
// An invoice raises the balance by its total; a payment (its PAYAMOUNT) and a credit memo
// (its total) lower it. An estimate, a sales receipt (paid when it is made), a sales
// order (nothing owed until it is invoiced) and a memorized template move nothing.
//
// A document first saved while balances are not kept (hidden, or customers kept as
// contacts) stays out of the balances for good: it added nothing, so nothing is ever
// taken back for it, and a later save (a renumber, a void) moves nothing either. A
// document in the balances follows its figures at every save, whether they are shown or
// not. A recorded figure other than the document's own (edited by hand) is not believed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/Decimal.h"
#include "platform/base/Bstr.h"

class CXmlDocument;

// The root attribute that holds the signed figure the document added ("-75.50" lowered
// the balance by 75.50), written with "." as separator whatever the device's format, or
// "NONE" for a document that stays out of the balances.
inline constexpr char16_t kBalanceShareAttribute[] = u"ADDEDTOBALANCE";

// One file's part in one customer's balance.
struct CBalanceShare {
  std::u16string path;  // the file
  CBstr customer;       // the customer's full name as the file holds it
  CDecimal owed;        // signed: above 0 raised the balance, below 0 lowered it
  bool counted = true;  // false for a document that stays out of the balances (owed 0)
};

// What a document of `kind` for `amount` (PAYAMOUNT or total, to the cent) owes.
CDecimal OwedByDocument(int kind, const CDecimal& amount);

// Whether saves move balances now: they are shown, and customers live in the table.
bool BalancesKept();

// Records in `xml` what the document of that amount (PAYAMOUNT or total) adds now. `own`
// is the part its file held before (none for a document never saved, or a copy): a
// document out of the balances stays out, one in them takes its figure, and a new one is
// in them when they are kept.
void RecordBalanceShare(CXmlDocument& xml, const CDecimal& amount, const CBalanceShare* own);

// The part that the document in `xml`, lying at `path`, holds in its customer's balance:
// the recorded figure when it is the document's own, or, for a file saved before figures
// were recorded (or whose figure is not its own), what saves
// added then (the amount, raising the balance for every kind but payments and credit
// memos, which lower it, and estimates and templates, which move nothing).
CBalanceShare ReadBalanceShare(CXmlDocument& xml, std::u16string_view path);

// The same for the file at `path`; nothing for a file that cannot be read.
std::optional<CBalanceShare> ReadBalanceShareOfFile(std::u16string_view path);

// Records in the file at `path` that it stays out of the balances from now on: the
// document it held was saved into another file, which took its part along. True when the
// file says so now.
bool LeaveBalances(std::u16string_view path);
