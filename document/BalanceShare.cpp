#include "document/BalanceShare.h"

#include "core/Preferences.h"
#include "core/TextHelpers.h"
#include "document/DocumentHeader.h"
#include "document/LineFigures.h"
#include "document/XmlDocument.h"
#include "platform/base/Base.h"

namespace {

constexpr char16_t kNotCounted[] = u"NONE";

// A recorded figure: an optional "-", digits and an optional "." with more digits.
std::optional<CDecimal> ParseRecordedFigure(std::u16string_view text) {
  const bool negative = !text.empty() && text.front() == u'-';
  if (negative) text.remove_prefix(1);
  long long units = 0;
  int scale = 0, digits = 0;
  bool point = false;
  for (char16_t c : text) {
    if (c == u'.' && !point) {
      point = true;
      continue;
    }
    if (c < u'0' || c > u'9' || ++digits > 15) return std::nullopt;
    units = units * 10 + (c - u'0');
    if (point) ++scale;
  }
  if (digits == 0) return std::nullopt;
  return CDecimal(negative ? -units : units, scale);
}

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
  const bool kept = BalancesKept();
  std::u16string text = kNotCounted;
  if (own ? own->counted : kept) {
    const CDecimal owed = !kept ? own->owed : OwedByDocument(ReadDocumentType(xml, false), amount);
    text = platform::ToUtf16(owed.PlainText(2));
  }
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
  if (auto figure = ParseRecordedFigure(recorded.view())) {
    share.owed = *figure;
    return share;
  }
  const int kind = ReadDocumentType(xml, false);
  if (kind == kEstimate || kind == kMemorized) return share;
  const CDecimal amount = AmountOf(xml, kind);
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
