#include "document/BalanceShare.h"

#include "core/Preferences.h"
#include "core/TextHelpers.h"
#include "document/DocumentHeader.h"
#include "document/LineFigures.h"
#include "document/XmlDocument.h"
#include "platform/base/Base.h"

namespace {

constexpr char16_t kNotCounted[] = u"NONE";

CDecimal AmountOf(CXmlDocument& xml, int kind) {
  CBstr text;
  if (kind == kPayment)
    xml.GetRootAttribute(u"PAYAMOUNT", &text);
  else
    xml.ReadTotal(&text);
  return ReadLineFigure(text.view()).Cents();
}

}  // namespace

CDecimal OwedByDocument(int kind, const CDecimal& amount) {
  switch (kind) {
    case kInvoice: return amount;
    case kPayment:
    case kCreditMemo: return -amount;
    default: return CDecimal();
  }
}

bool BalancesKept() { return CPreferences::DisplayBalances() && !CPreferences::UseOutlook(); }

void RecordBalanceShare(CXmlDocument& xml, const CDecimal& amount, const CBalanceShare* own) {
  std::u16string text = kNotCounted;
  // Shown or hidden, a document in the balances records what it owes now: the ledger
  // moves the balances by it either way.
  if (own ? own->counted : BalancesKept())
    text = platform::ToUtf16(OwedByDocument(ReadDocumentType(xml, false), amount).PlainText(2));
  xml.SetRootAttribute(kBalanceShareAttribute, CBstr(text));
}

CBalanceShare ReadBalanceShare(CXmlDocument& xml, std::u16string_view path) {
  CBalanceShare share;
  share.path = std::u16string(path);
  xml.GetCustomerFullName(&share.customer);
  CBstr recorded;
  xml.GetRootAttribute(kBalanceShareAttribute, &recorded);
  if (recorded.view() == kNotCounted) {
    share.counted = false;
    return share;
  }
  const int kind = ReadDocumentType(xml, false);
  const CDecimal amount = AmountOf(xml, kind);
  // Only the document's own figure is believed: a figure edited by hand is read as a
  // file that records none.
  const auto figure = CDecimal::FromPlainText(platform::ToUtf8(recorded.view()));
  if (figure && *figure == OwedByDocument(kind, amount)) {
    share.owed = *figure;
    return share;
  }
  if (kind == kEstimate || kind == kMemorized) return share;
  share.owed = kind == kPayment || kind == kCreditMemo ? -amount : amount;
  return share;
}

std::optional<CBalanceShare> ReadBalanceShareOfFile(std::u16string_view path) {
  CXmlDocument file(nullptr);
  CBstr error;
  if (!file.LoadFile(path, &error)) return std::nullopt;
  return ReadBalanceShare(file, path);
}

bool LeaveBalances(std::u16string_view path) {
  CXmlDocument file(nullptr);
  CBstr error, recorded;
  if (!file.LoadFile(path, &error)) return false;
  file.GetRootAttribute(kBalanceShareAttribute, &recorded);
  if (recorded.view() == kNotCounted) return true;
  return file.SetRootAttribute(kBalanceShareAttribute, CBstr(kNotCounted)) && file.SaveFile(path);
}
