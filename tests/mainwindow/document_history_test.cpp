// The open document, its page, its file, its history and the customers' balances agree, on
// the sample device as the first start leaves it, with balances shown:
//   DocumentHistory.RandomEditsOnEveryKind  seeded random runs of quantity and price edits,
//       line deletes, Void, the prices-include-tax switch, Select Customer (jobs and a
//       customer of another price level among them), Options' Use Sales Tax, Undo, Redo,
//       saves, renumbering, Save As, deleting from the register and putting back, and
//       reopening, on every kind of document. After every step the figures are those a
//       fresh recalculation gives, a voided document totals zero, Undo gives back the
//       document as it stood before the step and Redo as after it; a save writes the
//       figures the page showed, and every balance stays with what the saved documents owe.
//   DocumentHistory.WithoutSalesTax...      no line or opened file keeps a tax the setting
//       no longer charges.
//   DocumentHistory.UndoOfSelectCustomer    the tax codes, terms, due date, address and tax
//       the customer replaced come back whole.
//   DocumentHistory.ASaveRemoves...         zero-quantity lines and the discounts taken of
//       them go as a step of the history, and the saved figures are those shown.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/Preferences.h"
#include "core/ResourceText.h"
#include "customers/OptionsSheet.h"
#include "core/TextHelpers.h"
#include "datastore/CustomerRecord.h"
#include "datastore/DbRecord.h"
#include "datastore/ItemStore.h"
#include "document/EditCommand.h"
#include "document/SalesDocument.h"
#include "editor/DocumentView.h"
#include "editor/HeaderFieldCommands.h"
#include "editor/LineItemCommands.h"
#include "editor/SelectCustomerCommand.h"
#include "mainwindow/MainFrame.h"
#include "mainwindow/Program.h"
#include "mainwindow/RegisterList.h"
#include "platform/testing/MessageBoxScript.h"
#include "resources/resource_ids.h"
#include "tests/mainwindow/BalanceFixture.h"
#include "tests/mainwindow/MainWindowFixture.h"

namespace {

constexpr const char16_t* kSampleFiles[] = {u"Invoice100",     u"Invoice101",     u"Estimate2", u"Sales Receipt100",
                                            u"Sales Order100", u"Credit Memo100", u"Payment100"};
// Customers of the sample, two of them jobs, and one of another price level (added below).
constexpr const char16_t* kCustomers[] = {u"Birchwood Cafe:Patio", u"Hallett, Owen", u"O'Connell Bakery",
                                          u"Maple Court Apartments", u"Maple Court Apartments:Courtyard",
                                          u"Larch Supply"};

// The content as text, a part a line: a failed comparison shows the parts that differ.
std::string Text(const CDocumentContent& content) {
  std::string text;
  for (const auto* parts : {&content.attributes, &content.blocks})
    for (const auto& [name, value] : *parts) text += platform::ToUtf8(name + u"=" + value) + "\n";
  for (const std::u16string& line : content.lines) text += platform::ToUtf8(line) + "\n";
  return text;
}

class DocumentHistory : public mainwindow_test::MainWindowTest {
 protected:
  DocumentHistory() { m_stage = slateway::testing::DeviceStage::FirstStarted; }
  void SetUp() override {
    MainWindowTest::SetUp();
    ASSERT_EQ(m_program.Start(u""), ProgramStart::Started);
    m_frame = m_program.GetMainFrame();
    m_history = m_program.GetDocumentHistory();
    m_editor = m_frame->GetEditor();
    CPreferences().SetDisplayBalances(true);  // balances shown, as the desktop's update sets them
    mainwindow_test::AddCustomer(*m_frame->GetItemStore(), u"Larch Supply", u"0", u"", u"50.00", u"Wholesale");
    for (const char16_t* name : kCustomers) m_followed.push_back(name);
    for (const char16_t* name : {u"Birchwood Cafe", u"Birchwood Cafe:Front Beds"}) m_followed.push_back(name);
    m_startBalances = Balances();
  }
  void TearDown() override {
    m_program.End();
    MainWindowTest::TearDown();
  }

  CSalesDocument& Doc() { return m_editor->GetDocument(); }
  bool Open(std::u16string_view fileName) {
    CRegisterList* list = m_frame->GetRegister();
    for (int i = 0; i < list->GetRowCount(); ++i)
      if (list->GetRowRecord(i)->fileName == fileName) return m_frame->OpenSelectedDocument(i) == 1;
    return false;
  }
  LRESULT Send(std::unique_ptr<CEditCommand> command) {
    return SendEditCommand(m_frame->GetHwnd(), std::move(command));
  }
  bool History(WPARAM what) { return SendMessageW(m_frame->GetHwnd(), kMsgEditCommand, what, 0) == 1; }
  std::unique_ptr<CCustomerRecord> Customer(const char16_t* fullName) {
    auto customer = std::make_unique<CTableCustomer>();
    EXPECT_TRUE(m_frame->GetItemStore()->GetCustomerByFullName(fullName, customer->Fields()))
        << "no " << platform::ToUtf8(fullName);
    return customer;
  }
  void Void() {
    platform::testing::MessageBoxScript boxes;
    const int type = Doc().GetDocType();
    if (type == kDocInvoice || type == kDocSalesReceipt) boxes.Expect(LoadResText(IDS_CONFIRM_VOID)).Answer(IDYES);
    SendMessageW(m_editor->GetWindow(), WM_COMMAND, IDM_EDITOR_VOID, 0);
  }
  // The lines' keys.
  std::vector<CBstr> Lines() {
    std::vector<CBstr> keys;
    CLineItemTexts line;
    for (LONG i = 0; Doc().GetXmlDocument().ReadLineItemAt(i, &line, i > 0); ++i) keys.push_back(line.key);
    return keys;
  }
  // A change of one line's column through the line's edit command.
  LRESULT EditLine(const CBstr& key, WCHAR column, int field, std::u16string value) {
    return Send(std::make_unique<CEditLineItemCommand>(Doc(), nullptr, nullptr, key, column,
                                                       [field, value](CDbRecord& line, WCHAR) {
                                                         line.SetField(field, value);
                                                         return true;
                                                       }));
  }

  // The figures of the document worked out again from its text alone, as they stand.
  void ExpectFreshFigures(const std::string& where) {
    CSalesDocument& doc = Doc();
    CBstr text;
    doc.GetXmlDocument().GetDataDocument()->get_xml(&text);
    CSalesDocument fresh(nullptr, nullptr, doc.GetStyle(), false, nullptr);
    ASSERT_TRUE(fresh.GetXmlDocument().LoadXmlText(text.view()));
    fresh.SetDocType(doc.GetDocType());
    fresh.SetVersion(doc.GetVersion());
    CBstr name, rate, vendor;
    fresh.GetTax(name, rate, vendor);
    fresh.RecalcTotals();
    EXPECT_EQ(Text(doc.TakeContent()), Text(fresh.TakeContent()))
        << where << ": the lines and totals as a recalculation gives them";
    EXPECT_EQ(doc.GetTotalText().str(), fresh.GetTotalText().str()) << where << ": the total shown";
    if (doc.GetStatusFlags() & kStatusVoid) {
      EXPECT_EQ(ParseNumberText(doc.GetTotalText().view()), 0) << where << ": a voided document";
    }
  }

  std::vector<std::string> Balances() {
    return mainwindow_test::FollowedBalances(*m_frame->GetItemStore(), Linux(mainwindow_test::kDocuments),
                                             m_followed);
  }
  // What a save wrote is what the page shows.
  void ExpectFileIsPage(const std::string& where) {
    CSalesDocument saved(nullptr, nullptr, 4, false, nullptr);
    ASSERT_TRUE(saved.Open(Doc().GetFilePath().view())) << where;
    EXPECT_EQ(Text(Doc().TakeContent()), Text(saved.TakeContent())) << where << ": the file is the page";
  }
  // Use Sales Tax answered on Options' Other page, through the main window as a user
  // reaches it; true when that changed the setting.
  bool UseSalesTax(bool use) {
    const bool changed = (CPreferences().Get(pref::kUseSalesTax) != 0) != use;
    mainwindow_test::MainWindowTest::Options(m_frame->GetHwnd(), [use](platform::testing::DialogDriver& d) {
      ChooseOption(d, COptionsSheet::kOther, 1, use ? u"Yes" : u"No");
    });
    return changed;
  }
  // Select Customer; a customer of another price level warns of a document with lines.
  LRESULT SelectCustomer(const char16_t* fullName) {
    auto customer = Customer(fullName);
    const CCustomerRecord* own = Doc().GetCustomer();
    platform::testing::MessageBoxScript boxes;
    if (Doc().GetXmlDocument().HasLineItems() &&
        own->FieldView(kCustPriceLevel) != customer->FieldView(kCustPriceLevel))
      boxes.Expect(LoadResText(IDS_PRICE_LEVEL_CHANGED));
    return Send(std::make_unique<CSelectCustomerCommand>(Doc(), std::move(customer)));
  }
  // The user's own free number; it is not made the start number.
  bool Renumber(int number) {
    platform::testing::MessageBoxScript boxes;
    boxes.ExpectAny().Answer(IDNO);
    const std::u16string text = platform::ToUtf16(std::to_string(number));
    Send(std::make_unique<CChangeNumberCommand>(Doc(), CBstr(text), Doc().GetFilePath(), Doc().GetDocType()));
    return Doc().GetNumber().view() == text;
  }
  // Deleted from its register row (after Done, or with the editor still open on it), then
  // put back under its own name from the deleted folder and opened from the register.
  bool DeleteAndRestore(bool doneFirst) {
    const std::u16string file(Doc().GetFileName().view());
    const std::u16string name = file.substr(0, file.size() - 4);
    const int kind = Doc().GetDocType();
    if (doneFirst) SendMessageW(m_editor->GetWindow(), WM_COMMAND, IDOK, 0);
    CRegisterList* list = m_frame->GetRegister();
    int row = -1;
    for (int i = 0; i < list->GetRowCount(); ++i)
      if (list->GetRowRecord(i)->fileName == name) row = i;
    {
      platform::testing::MessageBoxScript boxes;
      boxes.ExpectAny().Answer(IDYES);
      if (row < 0 || !m_frame->DeleteRowDocument(row)) return false;
    }
    if (!Doc().Open(u"\\My Documents\\Deleted\\" + file) ||
        !Doc().SaveAs(std::u16string(mainwindow_test::kDocuments) + file, kind))
      return false;
    SendMessageW(m_editor->GetWindow(), WM_COMMAND, IDOK, 0);
    return Open(name);
  }

  CProgram m_program;
  CMainFrame* m_frame = nullptr;
  CCommandProcessor* m_history = nullptr;
  CDocumentView* m_editor = nullptr;
  std::vector<std::u16string> m_followed;  // every customer whose balances are checked
  std::vector<std::string> m_startBalances;
  int m_files = 0;  // new numbers and copies made so far
};

TEST_F(DocumentHistory, RandomEditsOnEveryKind) {
  // A few seconds in all; runs of forty seeds and forty steps found nothing these miss.
  constexpr unsigned kFirstSeed = 1, kSeeds = 3;
  constexpr int kSteps = 20;
  constexpr const char16_t* kQuantities[] = {u"0", u"1", u"2", u"3"};
  constexpr const char16_t* kPrices[] = {u"4.95", u"24.95", u"40.00"};
  // Each kind's document as the runs before left it: renumbered, copied or restored.
  std::map<std::u16string, std::u16string> latest;
  for (const char16_t* file : kSampleFiles) latest[file] = file;
  for (unsigned seed = kFirstSeed; seed < kFirstSeed + kSeeds; ++seed) {
    for (const char16_t* file : kSampleFiles) {
      std::mt19937 random(seed * 7919u + static_cast<unsigned>(file[0]) + static_cast<unsigned>(file[9]));
      const auto pick = [&](size_t count) { return static_cast<size_t>(random() % count); };
      ASSERT_TRUE(Open(latest[file]));
      // Remove zero-quantity items, ticked on the Attributes screen, for every other run.
      if (seed % 2) Doc().SetBoolAttribute(u"REMOVEZEROQTY", true);
      std::deque<CDocumentContent> undo, redo;  // what Undo and Redo are to give back
      std::ostringstream steps;
      for (int step = 0; step < kSteps; ++step) {
        const CDocumentContent before = Doc().TakeContent();
        const auto lines = Lines();
        const int action = static_cast<int>(pick(14));
        steps << action << ' ';
        const std::string where =
            "seed " + std::to_string(seed) + " " + platform::ToUtf8(file) + " steps " + steps.str();
        // A line command and Select Customer enter the history once they ran, changed or
        // not; every other action when it changed the document.
        bool expectStep = true, ranStep = false;
        if (action <= 2 && !lines.empty()) {
          const CBstr& key = lines[pick(lines.size())];
          if (action == 2) {
            ranStep = Send(std::make_unique<CDeleteLineItemCommand>(Doc(), key)) == 1;
          } else {
            const bool quantity = action == 0;
            const auto& values = quantity ? std::vector<std::u16string>(std::begin(kQuantities), std::end(kQuantities))
                                          : std::vector<std::u16string>(std::begin(kPrices), std::end(kPrices));
            ranStep = EditLine(key, quantity ? u'Q' : u'P', quantity ? kLineFieldQuantity : kLineFieldPrice,
                               values[pick(values.size())]) == 1;
          }
        } else if (action == 3) {
          Void();
        } else if (action == 4) {
          m_editor->SwitchPricesIncludeTax(!Doc().GetBoolAttribute(u"AMTINCTAX", false));
        } else if (action == 5) {
          ranStep = SelectCustomer(kCustomers[pick(std::size(kCustomers))]) == 1;
        } else if (action == 6 || action == 7) {
          const bool isUndo = action == 6;
          auto& from = isUndo ? undo : redo;
          auto& to = isUndo ? redo : undo;
          ASSERT_EQ(History(isUndo ? kEditCommandUndo : kEditCommandRedo), !from.empty()) << where;
          if (!from.empty()) {
            EXPECT_EQ(Text(Doc().TakeContent()), Text(from.back())) << where << ": " << (isUndo ? "Undo" : "Redo");
            from.pop_back();
            to.push_back(before);
          }
          expectStep = false;
        } else if (action == 8) {
          // A save writes what the page shows: the figures do not move.
          const std::u16string shown = Doc().GetTotalText().str();
          ASSERT_TRUE(Doc().Save()) << where;
          EXPECT_EQ(Doc().GetTotalText().str(), shown) << where << ": saved figure";
          ExpectFileIsPage(where);
        } else if (action == 10) {
          // Options' OK: only a changed Use Sales Tax reaches the document, as a step that
          // empties the history.
          if (UseSalesTax(pick(3) != 0)) {
            undo.clear();
            redo.clear();
            expectStep = false;
          }
        } else if (action == 11) {
          // A free number of the user's: the document moves to its file, saved, and the
          // history starts anew.
          ASSERT_TRUE(Renumber(5000 + ++m_files)) << where;
          ExpectFileIsPage(where);
          undo.clear();
          redo.clear();
          expectStep = false;
        } else if (action == 12) {
          // Save As: the document goes on in the copy; its history goes on with it (a
          // removal of zero-quantity lines the save made is a step of it).
          const std::u16string shown = Doc().GetTotalText().str();
          // Now and then over a copy made before, which gives back what it held (not the
          // one another kind's runs go on with).
          int copy = m_files > 0 && pick(3) == 0 ? 1 + static_cast<int>(pick(static_cast<size_t>(m_files))) : 0;
          for (const auto& [kind, name] : latest)
            if (name == u"Copy" + platform::ToUtf16(std::to_string(copy))) copy = 0;
          if (copy == 0) copy = ++m_files;
          ASSERT_TRUE(Doc().SaveAs(u"\\My Documents\\Copy" + platform::ToUtf16(std::to_string(copy)) + u".QVN",
                                   Doc().GetDocType()))
              << where;
          EXPECT_EQ(Doc().GetTotalText().str(), shown) << where << ": saved figure";
          ExpectFileIsPage(where);
          const CDocumentContent now = Doc().TakeContent();
          expectStep = now.lines != before.lines;
          if (expectStep) {
            undo.push_back(before);
            if (undo.size() > kDocumentHistoryDepth) undo.pop_front();
            redo.clear();
            expectStep = false;
          }
          // Undo and Redo leave the file the document stands in as it is.
          for (auto* contents : {&undo, &redo})
            for (CDocumentContent& content : *contents)
              for (const char16_t* name : {u"FILENAME", u"ID"}) content.attributes[name] = now.attributes.at(name);
        } else if (action == 13) {
          ASSERT_TRUE(DeleteAndRestore(pick(2) == 0)) << where;
          undo.clear();
          redo.clear();
          expectStep = false;
        } else {
          // Done, then the document opened again from the register: a new history.
          SendMessageW(m_editor->GetWindow(), WM_COMMAND, IDOK, 0);
          ASSERT_TRUE(Open(Doc().GetFileName().view().substr(0, Doc().GetFileName().Length() - 4))) << where;
          EXPECT_FALSE(m_history->CanUndo() || m_history->CanRedo());
          undo.clear();
          redo.clear();
          expectStep = false;
        }
        // Every change of the document is one step of its history.
        if (ranStep || (expectStep && !(Doc().TakeContent() == before))) {
          undo.push_back(before);
          if (undo.size() > kDocumentHistoryDepth) undo.pop_front();
          redo.clear();
        }
        EXPECT_EQ(m_history->GetUndoCount(), undo.size()) << where;
        EXPECT_EQ(m_history->GetRedoCount(), redo.size()) << where;
        ExpectFreshFigures(where);
        if (action >= 8) {
          EXPECT_EQ(Balances(), m_startBalances) << where << ": every balance less what the saved documents owe";
        }
        if (HasFailure()) return;
      }
      SendMessageW(m_editor->GetWindow(), WM_COMMAND, IDOK, 0);
      const std::u16string name(Doc().GetFileName().view());
      latest[file] = name.substr(0, name.size() - 4);
    }
  }
}

TEST_F(DocumentHistory, UndoOfSelectCustomerGivesBackWhatItReplaced) {
  struct Case {
    const char16_t* file;
    const char16_t* customer;
    bool stateTax;  // the tax picked on the page before the customer
    const char16_t* terms;
    const char16_t* taxRate;
    const char16_t* total;
  };
  const Case cases[] = {
      {u"Invoice100", u"Birchwood Cafe:Patio", false, u"Net 30", u"2.5%", u"$280.88"},
      {u"Estimate2", u"O'Connell Bakery", true, u"Due on receipt", u"5%", nullptr},
      {u"Sales Order100", u"Hallett, Owen", false, u"", u"", u"$123.45"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.file));
    ASSERT_TRUE(Open(c.file));
    if (c.stateTax) Doc().SetTax(CBstr(u"State"), CBstr(u"5%"), CBstr(u""), true);
    const CDocumentContent before = Doc().TakeContent();
    const std::u16string total = Doc().GetTotalText().str();
    if (c.total) {
      EXPECT_EQ(total, c.total);
    }
    ASSERT_EQ(Send(std::make_unique<CSelectCustomerCommand>(Doc(), Customer(c.customer))), 1);
    const CDocumentContent after = Doc().TakeContent();
    ASSERT_TRUE(History(kEditCommandUndo));
    EXPECT_EQ(Text(Doc().TakeContent()), Text(before)) << "every line's tax code, the terms, due date, address and tax";
    EXPECT_EQ(Doc().GetTerms().str(), c.terms);
    EXPECT_EQ(Doc().GetAttribute(u"TAXRATE").str(), c.taxRate);
    EXPECT_EQ(Doc().GetTotalText().str(), total);
    ASSERT_TRUE(History(kEditCommandRedo));
    EXPECT_EQ(Text(Doc().TakeContent()), Text(after));
    ASSERT_TRUE(History(kEditCommandUndo));
    // Done writes what the Undo gave back.
    SendMessageW(m_editor->GetWindow(), WM_COMMAND, IDOK, 0);
    CSalesDocument saved(nullptr, nullptr, 4, false, nullptr);
    ASSERT_TRUE(saved.Open(Doc().GetFilePath().view()));
    EXPECT_EQ(Text(saved.TakeContent()), Text(before));
  }
}

TEST_F(DocumentHistory, ASaveRemovesZeroQuantityLinesAsAStepThatKeepsTheFigures) {
  ASSERT_TRUE(Open(u"Sales Order100"));
  Doc().SetBoolAttribute(u"REMOVEZEROQTY", true);  // Remove zero-quantity items, ticked on the Attributes screen
  auto discount = std::make_unique<CDbRecord>();
  discount->SetField(kLineFieldType, u"Discount");
  discount->SetField(kLineFieldName, u"Ten off");
  discount->SetField(kLineFieldPrice, u"10%");
  discount->SetField(kLineFieldTaxable, u"Non");
  ASSERT_EQ(Send(std::make_unique<CAddLineItemCommand>(Doc(), nullptr, nullptr, std::move(discount),
                                                       CAddLineItemCommand::Placing{.atEnd = true, .recalc = 1})),
            1);  // right below the rake
  const CDocumentContent withRake = Doc().TakeContent();
  ASSERT_EQ(EditLine(CBstr(u"3"), u'Q', kLineFieldQuantity, u"0"), 1);
  const CDocumentContent shown = Doc().TakeContent();
  EXPECT_EQ(Doc().GetTotalText().str(), u"$104.95") << "the discount of a rake of none is none";

  ASSERT_TRUE(Doc().Save());
  EXPECT_EQ(Doc().GetTotalText().str(), u"$104.95") << "the file keeps the figure the page showed";
  EXPECT_EQ(Lines().size(), 2u) << "the rake and its discount are gone";
  CSalesDocument saved(nullptr, nullptr, 4, false, nullptr);
  ASSERT_TRUE(saved.Open(Doc().GetFilePath().view()));
  EXPECT_EQ(saved.GetTotalText().str(), u"$104.95");

  ASSERT_TRUE(History(kEditCommandUndo));
  EXPECT_EQ(Text(Doc().TakeContent()), Text(shown)) << "the removal undone";
  ASSERT_TRUE(History(kEditCommandUndo));
  EXPECT_EQ(Text(Doc().TakeContent()), Text(withRake)) << "then the rake's quantity";
}

// Sales tax turned off on Options: no line keeps the tax it held beside totals that charge
// none, and a document saved with tax opens with the figures every later change gives it;
// tax turned on again brings its own rate back.
TEST_F(DocumentHistory, WithoutSalesTaxNoFigureKeepsATaxOfBefore) {
  ASSERT_TRUE(Open(u"Invoice100"));
  ASSERT_TRUE(UseSalesTax(false));
  CLineItemTexts line;
  for (LONG i = 0; Doc().GetXmlDocument().ReadLineItemAt(i, &line, i > 0); ++i)
    EXPECT_EQ(line.taxAmount.str(), u"0.00") << "line " << i;
  ExpectFreshFigures("Invoice100 without tax");
  SendMessageW(m_editor->GetWindow(), WM_COMMAND, IDOK, 0);

  // A file from before figures were recorded, saved with tax: deleted while tax is off, it
  // takes back what it added, not the untaxed figure the page shows.
  WriteDocument(u"Invoice900.QVN", "VERSION=\"4\" DOCTYPE=\"INVOICE\" ID=\"900\" TAXRATE=\"2.5%\"",
                "<FULLNAME>Larch Supply</FULLNAME>", "$102.50");
  ASSERT_TRUE(Doc().Open(u"\\My Documents\\Invoice900.QVN"));
  EXPECT_EQ(Doc().GetTotalText().str(), u"$0.00");
  {
    platform::testing::MessageBoxScript boxes;
    boxes.ExpectAny().Answer(IDYES);
    SendMessageW(m_frame->GetHwnd(), kMsgDeleteDocument, 0, reinterpret_cast<LPARAM>(&Doc()));
  }
  CCustomerFields larch;
  ASSERT_TRUE(m_frame->GetItemStore()->GetCustomerByFullName(u"Larch Supply", larch));
  EXPECT_EQ(ReadLineFigure(larch[kCustBalance].view()).PlainText(2), "-52.50") << "50.00 less 102.50";

  ASSERT_TRUE(Open(u"Estimate2"));  // saved at 2.5%: $100.40 and $2.51 tax
  EXPECT_EQ(Doc().GetTotalText().str(), u"$100.40");
  ExpectFreshFigures("Estimate2 opened without tax");
  ASSERT_TRUE(UseSalesTax(true));
  EXPECT_EQ(Doc().GetAttribute(u"TAXRATE").str(), u"2.5%");
  EXPECT_EQ(Doc().GetTotalText().str(), u"$102.91");
}

}  // namespace
