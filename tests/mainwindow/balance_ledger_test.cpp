// Customers' balances against the documents, whatever happens between a document's file and the database.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <memory>
#include <regex>

#include "core/Folders.h"
#include "core/Preferences.h"
#include "core/ResourceText.h"
#include "core/WindowMessages.h"
#include "datastore/CustomerRecord.h"
#include "datastore/SqlDatabase.h"
#include "document/EditCommand.h"
#include "document/SalesDocument.h"
#include "editor/DocumentView.h"
#include "editor/HeaderFieldCommands.h"
#include "mainwindow/SampleDevice.h"
#include "platform/testing/MessageBoxScript.h"
#include "tests/mainwindow/BalanceFixture.h"

namespace {

using mainwindow_test::CustomerFigures;
using mainwindow_test::kDocuments;
using mainwindow_test::ReadCustomerFigures;
using platform::testing::MessageBoxScript;

class BalanceLedger : public mainwindow_test::MainWindowTest {
 protected:
  BalanceLedger() { m_stage = slateway::testing::DeviceStage::FirstStarted; }
  void SetUp() override {
    MainWindowTest::SetUp();
    CPreferences().SetDisplayBalances(true);  // shown balances are what these tests are about; only the desktop's update sets them
    if (m_stage == slateway::testing::DeviceStage::Installed) { ASSERT_TRUE(PrepareNewDevice()); }
    Start();
    m_desktop = ReadCustomerFigures(Store());
  }
  void TearDown() override {
    m_program->End();
    MainWindowTest::TearDown();
  }
  void Start() {
    m_program = std::make_unique<CProgram>();
    ASSERT_EQ(m_program->Start(u""), ProgramStart::Started);
    m_frame = m_program->GetMainFrame();
  }
  void Restart() { m_program->End(); Start(); }
  CItemStore& Store() { return *m_frame->GetItemStore(); }
  CSalesDocument& Doc() { return m_frame->GetEditor()->GetDocument(); }
  std::vector<std::string> Broken() { return mainwindow_test::BrokenBalances(Store(), m_desktop, Linux(kDocuments)); }
  // A new document of `kind` for `customer` with one item, saved.
  CSalesDocument& SaveNew(int kind, const char16_t* customer) {
    m_frame->NewDocument(m_frame->GetHwnd(), kind);
    CTableCustomer record;
    for (int field : {kCustName, kCustFullName}) record.SetField(field, customer);
    Doc().SetCustomer(record);
    if (kind == kDocPayment) Doc().SetAttribute(u"PAYAMOUNT", CBstr(u"75.50"));
    else EXPECT_TRUE(m_frame->GetEditor()->AddScannedItem(u"Hose 50 ft"));
    EXPECT_TRUE(Doc().Save());
    return Doc();
  }
  void Delete() {
    MessageBoxScript boxes;
    boxes.ExpectAny().Answer(IDYES);
    SendMessageW(m_frame->GetHwnd(), kMsgDeleteDocument, 0, reinterpret_cast<LPARAM>(&Doc()));
  }
  CustomerFigures Now(const std::u16string& name) { return ReadCustomerFigures(Store())[name]; }

  std::unique_ptr<CProgram> m_program;
  CMainFrame* m_frame = nullptr;
  std::map<std::u16string, CustomerFigures> m_desktop;
};

// Fills every page the database may have, for this connection only: a write that needs
// room fails as a full disk would.
void FillDatabase(CSqlDatabase& database) {
  ASSERT_EQ(database.Execute(u"PRAGMA max_page_count = 1"), SQLITE_OK);
  int i = 0;
  for (size_t size : {2000u, 400u, 60u, 8u, 1u})
    while (database.PutLedgerRow({std::u16string(size, u'f') + platform::ToUtf16(std::to_string(++i)), u"", u"0.00",
                                  u""}) == SQLITE_OK) {}
}

TEST_F(BalanceLedger, AFaultBetweenTheFileAndTheDatabaseIsMendedByTheNextStartAtTheLatest) {
  sqlite3* holder = nullptr;
  CBstr database;
  GetDatabaseFilePath(database, true);
  struct Fault {
    const char* name;
    bool told;  // the user hears that the balances wait, and the timer mends what it can
    std::function<void()> begin, end;
    bool mendedByTimer;
  } faults[] = {
      {"killed after the file", false, [] {}, [] {}, false},
      {"held by another program", true,
       [&] {
         Store().Database().SetBusyWait(50);
         ASSERT_EQ(sqlite3_open(Linux(database.view()).c_str(), &holder), SQLITE_OK);
         // The program's own threads may be reading still: the lock is taken once they end.
         sqlite3_busy_timeout(holder, 60000);
         ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
       },
       [&] { sqlite3_close(holder); }, true},
      {"full", true, [&] { FillDatabase(Store().Database()); }, [] {}, false},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.name);
    const std::u16string path = SaveNew(kDocInvoice, u"Birchwood Cafe:Patio").GetFilePath().str();
    fault.begin();
    {
      MessageBoxScript boxes;
      if (fault.told) boxes.Expect(LoadResText(IDS_BALANCES_WAITING));
      boxes.ExpectAny().Answer(IDYES);  // void it
      if (fault.told) SaveNew(kDocPayment, u"Hallett, Owen");
      // Killed: the invoice written on its own, as a save killed before its database write.
      CSalesDocument alone(nullptr, nullptr, 4, false, nullptr);
      CSalesDocument& invoice = fault.told ? Doc() : alone;
      ASSERT_TRUE(invoice.Open(path));
      ASSERT_TRUE(invoice.Void() && invoice.Save()) << "told once, the work kept";
      SendMessageW(m_frame->GetHwnd(), WM_TIMER, kBalancesTimer, 0);
    }
    EXPECT_NE(ReadText(path).find("VOID=\"YES\""), std::string::npos);
    EXPECT_EQ(m_frame->BalancesWaiting(), fault.told);
    fault.end();
    SendMessageW(m_frame->GetHwnd(), WM_TIMER, kBalancesTimer, 0);
    EXPECT_EQ(Broken().empty(), fault.mendedByTimer);
    Restart();
    EXPECT_EQ(Broken(), std::vector<std::string>{});
    EXPECT_FALSE(m_frame->BalancesWaiting());
  }
}

// The device before its first start, its balances on already (a settings import, or a
// reinstall that kept them): the samples it makes moved nothing, and say so.
class FirstStartWithBalances : public BalanceLedger {
 protected:
  FirstStartWithBalances() { m_stage = slateway::testing::DeviceStage::Installed; }
};

TEST_F(FirstStartWithBalances, SamplesMoveNothing) {
  for (const char16_t* sample : {u"Credit Memo100", u"Invoice100", u"Payment101"}) {
    SCOPED_TRACE(platform::ToUtf8(sample));
    ASSERT_TRUE(Doc().Open(std::u16string(kDocuments) + sample + u".QVN"));
    Delete();
    EXPECT_EQ(Broken(), std::vector<std::string>{});
  }
}

TEST_F(BalanceLedger, WhatAFileAddedIsTakenBackWhenItGoesWhileBalancesAreHidden) {
  std::u16string other;
  const std::pair<const char*, std::function<void()>> routes[] = {
      {"deleted", [&] { Delete(); }},
      {"renumbered", [&] {
        MessageBoxScript boxes;
        boxes.ExpectAny().Answer(IDNO);  // the start number stays
        auto renumber = std::make_unique<CChangeNumberCommand>(Doc(), CBstr(u"870"), Doc().GetFilePath(), kDocInvoice);
        SendEditCommand(m_frame->GetHwnd(), std::move(renumber));
        EXPECT_EQ(Doc().GetNumber().str(), u"870");
      }},
      {"saved over another document", [&] { ASSERT_TRUE(Doc().SaveAs(other, kDocInvoice)); }},
  };
  for (const auto& [route, act] : routes) {
    SCOPED_TRACE(route);
    other = SaveNew(kDocPayment, u"Birchwood Cafe").GetFilePath().str();
    SaveNew(kDocInvoice, u"Hallett, Owen");
    CPreferences().SetDisplayBalances(false);  // hidden balances are what this test is about
    act();
    CPreferences().SetDisplayBalances(true);  // shown again, as the desktop's next update shows them
    EXPECT_EQ(Broken(), std::vector<std::string>{});
  }
}

TEST_F(BalanceLedger, ADeletedJobTakesItsTotalFromItsParentsAndItsDocumentsMoveNothingMore) {
  SaveNew(kDocInvoice, u"Birchwood Cafe:Patio");
  const auto before = ReadCustomerFigures(Store());
  ASSERT_TRUE(Store().OpenCustomerList());
  int row = 0;
  for (CCustomerFields fields; Store().GetCustomerRow(row, fields); ++row)
    if (fields[kCustFullName].view() == u"Birchwood Cafe:Patio") break;
  ASSERT_TRUE(Store().DeleteCustomerAtRow(row));
  const CDecimal parentTotal = before.at(u"Birchwood Cafe").total - before.at(u"Birchwood Cafe:Patio").total;
  EXPECT_EQ(Now(u"Birchwood Cafe").total, parentTotal);
  Delete();
  Restart();
  EXPECT_EQ(Now(u"Birchwood Cafe").total, parentTotal);
}

TEST_F(BalanceLedger, OnlyADocumentsOwnFigureIsBelievedAndBalancesStayExactAtAnySize) {
  const std::u16string path = SaveNew(kDocInvoice, u"Birchwood Cafe").GetFilePath().str();
  const CDecimal owed = Now(u"Birchwood Cafe").balance - m_desktop[u"Birchwood Cafe"].balance;
  ASSERT_GT(owed.Sign(), 0);
  // A figure edited by hand is not the document's own: what it owes stands.
  WriteText(path, std::regex_replace(ReadText(path), std::regex("ADDEDTOBALANCE=\"[^\"]*\""),
                                     "ADDEDTOBALANCE=\"999999999999999\""));
  Restart();
  EXPECT_EQ(Now(u"Birchwood Cafe").balance, m_desktop[u"Birchwood Cafe"].balance + owed);

  CCustomerFields cafe;
  ASSERT_TRUE(Store().GetCustomerByFullName(u"Birchwood Cafe", cafe));
  for (int field : {kCustBalance, kCustTotalBalance}) cafe[field] = CBstr(u"12,345,678,901,234.56");
  ASSERT_EQ(Store().ReplaceCustomer(cafe), 1);
  ASSERT_TRUE(Doc().Open(path));
  Delete();
  EXPECT_EQ(Now(u"Birchwood Cafe").balance, *CDecimal::FromPlainText("12345678901234.56") - owed);
}

TEST_F(BalanceLedger, ATypedBalanceMovesBalanceTotalAndEveryParentAlike) {
  CCustomerFields job;
  ASSERT_TRUE(Store().GetCustomerByFullName(u"Birchwood Cafe:Patio", job));
  job[kCustTotalBalance] = CBstr(u"(20.25)");
  ASSERT_EQ(Store().ReplaceEditedCustomer(job), 1);
  const CDecimal change = CDecimal(-2025, 2) - m_desktop[u"Birchwood Cafe:Patio"].total;
  for (const char16_t* name : {u"Birchwood Cafe:Patio", u"Birchwood Cafe"})
    EXPECT_EQ(Now(name).total, m_desktop[name].total + change) << platform::ToUtf8(name);
  EXPECT_EQ(Now(u"Birchwood Cafe:Patio").balance, m_desktop[u"Birchwood Cafe:Patio"].balance + change);
}

}  // namespace
