// Customer balances less what the saved documents owe: a balance kept right leaves these
// figures as they were before.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/Decimal.h"
#include "core/TextHelpers.h"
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

// The desktop's figures of every customer: its Balance and TotalBalance texts and its parent.
struct CustomerFigures {
  CDecimal balance, total;
  std::u16string parent;
};
inline std::map<std::u16string, CustomerFigures> ReadCustomerFigures(CItemStore& store) {
  std::map<std::u16string, CustomerFigures> figures;
  EXPECT_TRUE(store.OpenCustomerList());
  for (int i = 0, count = store.GetCustomerCount(); i < count; ++i) {
    CCustomerFields row, fields;
    if (!store.GetCustomerRow(i, row) || !store.GetCustomerByFullName(row[kCustFullName].view(), fields)) continue;
    figures[fields[kCustFullName].str()] = {ReadMoneyFigure(fields[kCustBalance].view()),
                                            ReadMoneyFigure(fields[kCustTotalBalance].view()),
                                            fields[kCustParentFullName].str()};
  }
  store.FreeCustomerList();
  return figures;
}

// The rule the balances keep: each customer's Balance is the desktop's plus what the
// documents of `linuxFolder` record (ADDEDTOBALANCE), and its TotalBalance the desktop's
// plus what they record for it and every job below it. The customers that break it.
inline std::vector<std::string> BrokenBalances(CItemStore& store, const std::map<std::u16string, CustomerFigures>& desktop,
                                               const std::filesystem::path& linuxFolder) {
  std::map<std::u16string, CDecimal> owed, totalOwed;
  for (const auto& entry : std::filesystem::directory_iterator(linuxFolder)) {
    CXmlDocument xml(nullptr);
    CBstr error, customer, recorded;
    if (entry.path().extension() != ".QVN" ||
        !xml.LoadFile(std::u16string(kDocuments) + platform::ToUtf16(entry.path().filename().string()), &error))
      continue;
    xml.GetCustomerFullName(&customer);
    xml.GetRootAttribute(kBalanceShareAttribute, &recorded);
    const CDecimal figure = recorded.view() == u"NONE" ? CDecimal() : ReadMoneyFigure(recorded.view());
    owed[customer.str()] += figure;
    std::u16string name = customer.str();
    for (int depth = 0; depth < 9 && desktop.count(name); ++depth, name = desktop.at(name).parent)
      totalOwed[name] += figure;
  }
  std::vector<std::string> broken;
  auto now = ReadCustomerFigures(store);
  for (const auto& [name, figures] : desktop) {
    const CustomerFigures held = now[name];
    const CDecimal balance = figures.balance + owed[name], total = figures.total + totalOwed[name];
    if (held.balance != balance || held.total != total)
      broken.push_back(platform::ToUtf8(name) + ": " + held.balance.PlainText(2) + "/" + held.total.PlainText(2) +
                       " for " + balance.PlainText(2) + "/" + total.PlainText(2));
  }
  return broken;
}

}  // namespace mainwindow_test
