// Customer balances less what the saved documents owe: a balance kept right leaves these
// figures as they were before.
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

// `level` 0 is a customer, above 0 a job of `parent`.
inline void AddCustomer(CItemStore& store, const char16_t* fullName, const char16_t* level, const char16_t* parent,
                        const char16_t* total, const char16_t* priceLevel = u"") {
  CCustomerFields fields;
  for (auto field : {kCustName, kCustFullName, kCustListID}) fields[field] = CBstr(fullName);
  for (auto field : {kCustBalance, kCustTotalBalance}) fields[field] = CBstr(total);
  fields[kCustSublevel] = CBstr(level);
  fields[kCustParentFullName] = CBstr(parent);
  fields[kCustPriceLevel] = CBstr(priceLevel);
  ASSERT_EQ(store.InsertCustomer(fields), 1);
}

// By customer: invoices owe their total, payments their PAYAMOUNT back, credit memos their
// total back; other kinds, documents kept out of balances and subfolders owe nothing.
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

// Each of `customers`' balance less what it owes, and total balance less what it and its
// jobs among `customers` owe.
inline std::vector<std::string> FollowedBalances(CItemStore& store, const std::filesystem::path& linuxFolder,
                                                 const std::vector<std::u16string>& customers) {
  auto owed = OwedBySavedDocuments(linuxFolder);
  std::map<std::u16string, CDecimal> totalOwed;
  for (const std::u16string& name : customers) {
    CCustomerFields fields;
    std::u16string parent = name;
    for (int depth = 0; depth < 9 && !parent.empty(); ++depth) {
      totalOwed[parent] += owed[name];
      parent = store.GetCustomerByFullName(parent, fields) ? fields[kCustParentFullName].str() : u"";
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
