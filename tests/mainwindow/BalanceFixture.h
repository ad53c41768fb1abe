// Customer balances against the saved documents: what the files in the documents folder
// owe, worked out from their kind and figures alone, and each followed balance less that.
// A balance kept right stays what it was at the start plus what the documents owe beyond
// what they owed then, so a test compares these figures before and after.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/Decimal.h"
#include "datastore/CustomerFields.h"
#include "datastore/ItemStore.h"
#include "document/BalanceShare.h"
#include "document/DocumentHeader.h"
#include "document/LineFigures.h"
#include "document/XmlDocument.h"
#include "platform/base/Base.h"
#include "tests/mainwindow/MainWindowFixture.h"

namespace mainwindow_test {

// A customer row as the desktop's update writes it; `level` 0 is a customer, above 0 a
// job of `parent`.
inline void AddCustomer(CItemStore& store, const char16_t* fullName, const char16_t* level, const char16_t* parent,
                        const char16_t* total, const char16_t* priceLevel = u"") {
  CCustomerFields fields;
  fields[kCustName] = CBstr(fullName);
  fields[kCustFullName] = CBstr(fullName);
  fields[kCustListID] = CBstr(fullName);
  fields[kCustSublevel] = CBstr(level);
  fields[kCustParentFullName] = CBstr(parent);
  fields[kCustBalance] = CBstr(total);
  fields[kCustTotalBalance] = CBstr(total);
  fields[kCustPriceLevel] = CBstr(priceLevel);
  ASSERT_EQ(store.InsertCustomer(fields), 1);
}

// By customer: invoices owe their total, payments their PAYAMOUNT back and credit memos
// their total back; every other kind nothing, and so does a document that was saved while
// balances were not kept (it stays out of them for good). `folder` is the documents folder
// and `linuxFolder` its host path; subfolders (deleted documents, templates) owe nothing.
inline std::map<std::u16string, CDecimal> OwedBySavedDocuments(const std::filesystem::path& linuxFolder,
                                                               const std::u16string& folder = kDocuments) {
  std::map<std::u16string, CDecimal> owed;
  for (const auto& entry : std::filesystem::directory_iterator(linuxFolder)) {
    CXmlDocument xml(nullptr);
    CBstr error, amount, customer, share;
    if (!entry.is_regular_file() ||
        !xml.LoadFile(folder + platform::ToUtf16(entry.path().filename().string()), &error))
      continue;
    if (xml.GetRootAttribute(kBalanceShareAttribute, &share) && share.view() == u"NONE") continue;
    const int kind = ReadDocumentType(xml, false);
    kind == kPayment ? xml.GetRootAttribute(u"PAYAMOUNT", &amount) : xml.ReadTotal(&amount);
    xml.GetCustomerFullName(&customer);
    const CDecimal figure = ReadLineFigure(amount.view()).Cents();
    owed[customer.str()] += kind == kInvoice ? figure : kind == kPayment || kind == kCreditMemo ? -figure : CDecimal();
  }
  return owed;
}

// For each of `customers`: its balance less what its documents owe, then its total balance
// less what its own and its jobs' documents owe (every job below it, however deep, that
// is among `customers`).
inline std::vector<std::string> FollowedBalances(CItemStore& store, const std::filesystem::path& linuxFolder,
                                                 const std::vector<std::u16string>& customers) {
  auto owed = OwedBySavedDocuments(linuxFolder);
  std::map<std::u16string, CDecimal> totalOwed;
  for (const std::u16string& name : customers) {
    totalOwed[name] += owed[name];
    CCustomerFields fields;
    std::u16string parent = name;
    // The chain is short and loop-free in these tests' data; a bound keeps a bad row finite.
    for (int depth = 0; depth < 8 && store.GetCustomerByFullName(parent, fields); ++depth) {
      parent = fields[kCustParentFullName].str();
      if (parent.empty()) break;
      totalOwed[parent] += owed[name];
    }
  }
  std::vector<std::string> followed;
  for (const std::u16string& name : customers) {
    CCustomerFields fields;
    EXPECT_TRUE(store.GetCustomerByFullName(name, fields)) << platform::ToUtf8(name);
    followed.push_back(platform::ToUtf8(name) + " " +
                       (ReadLineFigure(fields[kCustBalance].view()) - owed[name]).PlainText(2) + " total " +
                       (ReadLineFigure(fields[kCustTotalBalance].view()) - totalOwed[name]).PlainText(2));
  }
  return followed;
}

}  // namespace mainwindow_test
