// The open document, its page, its file, its history and the customers' balances agree.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <random>
#include <regex>

#include "core/Preferences.h"
#include "core/ResourceText.h"
#include "core/TextHelpers.h"
#include "datastore/CustomerRecord.h"
#include "datastore/DbRecord.h"
#include "document/SalesDocument.h"
#include "editor/DocumentView.h"
#include "editor/HeaderFieldCommands.h"
#include "editor/LineItemCommands.h"
#include "editor/SelectCustomerCommand.h"
#include "editor/SignatureCommand.h"
#include "mainwindow/RegisterList.h"
#include "platform/testing/MessageBoxScript.h"
#include "tests/mainwindow/BalanceFixture.h"

namespace {

using platform::testing::MessageBoxScript;

constexpr const char16_t* kSampleFiles[] = {u"Invoice100",     u"Invoice101",     u"Estimate2", u"Sales Receipt100",
                                            u"Sales Order100", u"Credit Memo100", u"Payment100"};
// Two jobs among them, and Larch Supply of another price level (added below).
constexpr const char16_t* kCustomers[] = {u"Birchwood Cafe:Patio", u"Hallett, Owen", u"O'Connell Bakery",
                                          u"Maple Court Apartments", u"Maple Court Apartments:Courtyard",
                                          u"Larch Supply"};

// A part a line, so that a failed comparison shows the parts that differ.
std::string Text(const CDocumentContent& content) {
  std::string text;
  for (const auto* parts : {&content.attributes, &content.blocks})
    for (const auto& [name, value] : *parts) text += platform::ToUtf8(name + u"=" + value) + "\n";
  for (const std::u16string& line : content.lines) text += platform::ToUtf8(line) + "\n";
  return text;
}

class DocumentHistory : public mainwindow_test::StartedProgramTest {
 protected:
  void SetUp() override {
    StartedProgramTest::SetUp();
    if (HasFatalFailure()) return;
    m_editor = m_frame->GetEditor();
    CPreferences().SetDisplayBalances(true);
    mainwindow_test::AddCustomer(*m_frame->GetItemStore(), u"Larch Supply", u"0", u"", u"50.00", u"Wholesale");
    m_followed.insert(m_followed.end(), std::begin(kCustomers), std::end(kCustomers));
    m_startBalances = Balances();
  }

  CSalesDocument& Doc() { return m_editor->GetDocument(); }
  std::u16string Name() { return Doc().GetFileName().str().substr(0, Doc().GetFileName().Length() - 4); }
  int Row(std::u16string_view name) {
    CRegisterList* list = m_frame->GetRegister();
    for (int i = 0; i < list->GetRowCount(); ++i)
      if (list->GetRowRecord(i)->fileName == name) return i;
    return -1;
  }
  bool Open(std::u16string_view name) { return Row(name) >= 0 && m_frame->OpenSelectedDocument(Row(name)) == 1; }
  void Done() { SendMessageW(m_editor->GetWindow(), WM_COMMAND, IDOK, 0); }
  LRESULT Send(std::unique_ptr<CEditCommand> edit) { return SendEditCommand(m_frame->GetHwnd(), std::move(edit)); }
  bool History(WPARAM what) { return SendMessageW(m_frame->GetHwnd(), kMsgEditCommand, what, 0) == 1; }
  std::vector<CBstr> Lines() {
    std::vector<CBstr> keys;
    CLineItemTexts line;
    for (LONG i = 0; Doc().GetXmlDocument().ReadLineItemAt(i, &line, i > 0); ++i) keys.push_back(line.key);
    return keys;
  }
  LRESULT EditLine(const CBstr& key, bool quantity, std::u16string value) {
    const int field = quantity ? kLineFieldQuantity : kLineFieldPrice;
    const auto set = [field, value](CDbRecord& line, WCHAR) { return line.SetField(field, value), true; };
    return Send(std::make_unique<CEditLineItemCommand>(Doc(), nullptr, nullptr, key, quantity ? u'Q' : u'P', set));
  }
  // A customer of another price level warns of a document with lines.
  LRESULT SelectCustomer(const char16_t* fullName) {
    auto customer = std::make_unique<CTableCustomer>();
    EXPECT_TRUE(m_frame->GetItemStore()->GetCustomerByFullName(fullName, customer->Fields()));
    MessageBoxScript boxes;
    if (Doc().GetXmlDocument().HasLineItems() &&
        Doc().GetCustomer()->FieldView(kCustPriceLevel) != customer->FieldView(kCustPriceLevel))
      boxes.Expect(LoadResText(IDS_PRICE_LEVEL_CHANGED));
    return Send(std::make_unique<CSelectCustomerCommand>(Doc(), std::move(customer)));
  }
  void Command(int id) { SendMessageW(m_editor->GetWindow(), WM_COMMAND, id, 0); }
  // The bytes of the document's file, but for its paid mark.
  std::string FileButPaid() {
    return std::regex_replace(ReadText(Doc().GetFilePath().view()), std::regex(" PAID=\"[A-Z]*\""), "");
  }
  // Options' Other page as a user reaches it; true when that changed the setting.
  bool OtherOption(const DwordPreference& setting, int field, bool on, const char16_t* yes, const char16_t* no) {
    const bool changed = (CPreferences().Get(setting) != 0) != on;
    Options(m_frame->GetHwnd(), [&](auto& d) { ChooseOption(d, COptionsSheet::kOther, field, on ? yes : no); });
    return changed;
  }
  bool UseSalesTax(bool use) { return OtherOption(pref::kUseSalesTax, 1, use, u"Yes", u"No"); }
  bool DefaultAddress(bool business) { return OtherOption(pref::kUseBusAddress, 3, business, u"Business", u"Home"); }
  // The figures worked out again from the document's text alone.
  void ExpectFreshFigures() {
    CBstr text, name, rate, vendor;
    Doc().GetXmlDocument().GetDataDocument()->get_xml(&text);
    CSalesDocument fresh(nullptr, nullptr, Doc().GetStyle(), false, nullptr);
    ASSERT_TRUE(fresh.GetXmlDocument().LoadXmlText(text.view()));
    fresh.SetDocType(Doc().GetDocType());
    fresh.SetVersion(Doc().GetVersion());
    fresh.GetTax(name, rate, vendor);
    CSalesDocument::KeptTaxScope charged(fresh);  // at the rate the document charges
    fresh.RecalcTotals();
    EXPECT_EQ(Text(Doc().TakeContent()), Text(fresh.TakeContent()));
    EXPECT_EQ(Doc().GetTotalText().str(), fresh.GetTotalText().str());
    if (Doc().GetStatusFlags() & kStatusVoid) { EXPECT_EQ(ParseNumberText(Doc().GetTotalText().view()), 0); }
  }
  std::pair<std::string, std::u16string> File() {  // the file's content and total
    CSalesDocument saved(nullptr, nullptr, 4, false, nullptr);
    EXPECT_TRUE(saved.Open(Doc().GetFilePath().view()));
    return {Text(saved.TakeContent()), saved.GetTotalText().str()};
  }
  void ExpectFileIsPage() { EXPECT_EQ(Text(Doc().TakeContent()), File().first); }
  std::vector<std::string> Balances() {
    return mainwindow_test::FollowedBalances(*m_frame->GetItemStore(), Linux(mainwindow_test::kDocuments), m_followed);
  }

  CDocumentView* m_editor = nullptr;
  std::vector<std::u16string> m_followed = {u"Birchwood Cafe", u"Birchwood Cafe:Front Beds"};
  std::vector<std::string> m_startBalances;
  int m_files = 0;  // new numbers and copies made so far
};

// Seeded runs of every action on every kind; runs of forty seeds and forty steps found nothing
// these miss.
TEST_F(DocumentHistory, RandomEditsOnEveryKind) {
  const std::vector<std::u16string> kQuantities = {u"0", u"1", u"2", u"3"}, kPrices = {u"4.95", u"24.95", u"40.00"};
  const auto copyName = [](int copy) { return u"Copy" + platform::ToUtf16(std::to_string(copy)); };
  CCommandProcessor* history = m_program.GetDocumentHistory();
  std::map<std::u16string, std::u16string> latest;  // each kind's document as earlier runs left it
  for (const char16_t* file : kSampleFiles) latest[file] = file;
  for (unsigned seed = 1; seed <= 3; ++seed) {
    const bool readOnlySigned = seed == 2;
    CPreferences().SetRoSigned(readOnlySigned);  // signed documents read-only or not: what the signing steps are about
    for (const char16_t* file : kSampleFiles) {
      std::mt19937 random(seed * 7919u + static_cast<unsigned>(file[0]) + static_cast<unsigned>(file[9]));
      const auto pick = [&](size_t count) { return static_cast<size_t>(random() % count); };
      ASSERT_TRUE(Open(latest[file]));
      if (seed % 2) Doc().SetBoolAttribute(u"REMOVEZEROQTY", true);
      std::deque<CDocumentContent> undo, redo;  // what Undo and Redo are to give back
      const auto record = [&](const CDocumentContent& content) {
        undo.push_back(content);
        if (undo.size() > kDocumentHistoryDepth) undo.pop_front();
        redo.clear();
      };
      std::string where = "seed " + std::to_string(seed) + " " + platform::ToUtf8(file) + " steps";
      for (int step = 0; step < 20; ++step) {
        const CDocumentContent before = Doc().TakeContent();
        const auto lines = Lines();
        const int action = static_cast<int>(pick(17));
        SCOPED_TRACE(where += " " + std::to_string(action));
        // Line commands and Select Customer are a step once they ran; the rest when they
        // changed the document, unless the history starts anew.
        bool expectStep = true, ranStep = false, anew = false;
        if (action <= 2 && !lines.empty()) {
          const CBstr& key = lines[pick(lines.size())];
          const auto& values = action == 0 ? kQuantities : kPrices;
          ranStep = (action == 2 ? Send(std::make_unique<CDeleteLineItemCommand>(Doc(), key))
                                 : EditLine(key, action == 0, values[pick(values.size())])) == 1;
        } else if (action == 3) {
          MessageBoxScript boxes;
          if (Doc().GetDocType() == kDocInvoice || Doc().GetDocType() == kDocSalesReceipt)
            boxes.Expect(LoadResText(IDS_CONFIRM_VOID)).Answer(IDYES);
          SendMessageW(m_editor->GetWindow(), WM_COMMAND, IDM_EDITOR_VOID, 0);
        } else if (action == 4) {
          m_editor->SwitchPricesIncludeTax(!Doc().GetBoolAttribute(u"AMTINCTAX", false));
        } else if (action == 5) {
          ranStep = SelectCustomer(kCustomers[pick(std::size(kCustomers))]) == 1;
        } else if (action == 6 || action == 7) {
          auto& from = action == 6 ? undo : redo;
          ASSERT_EQ(History(action == 6 ? kEditCommandUndo : kEditCommandRedo), !from.empty());
          if (!from.empty()) {
            EXPECT_EQ(Text(Doc().TakeContent()), Text(from.back()));
            from.pop_back();
            (action == 6 ? redo : undo).push_back(before);
          }
          expectStep = false;
        } else if (action == 8 || action == 12) {
          // A save keeps the figures shown; Save As goes on in the copy with its history, now
          // and then over an earlier copy that no kind's run goes on with.
          const std::u16string shown = Doc().GetTotalText().str();
          int copy = action == 12 && m_files > 0 && pick(3) == 0 ? 1 + static_cast<int>(pick(size_t(m_files))) : 0;
          for (const auto& [kind, name] : latest)
            if (name == copyName(copy)) copy = 0;
          if (action == 12 && copy == 0) copy = ++m_files;
          const std::u16string copyPath = mainwindow_test::kDocuments + copyName(copy) + u".QVN";
          ASSERT_TRUE(action == 8 ? Doc().Save() : Doc().SaveAs(copyPath, Doc().GetDocType()));
          EXPECT_EQ(Doc().GetTotalText().str(), shown);
          ExpectFileIsPage();
          if (action == 12) {  // zero-quantity lines it removed are a step; Undo and Redo keep the file
            const CDocumentContent now = Doc().TakeContent();
            if (now.lines != before.lines) record(before);
            expectStep = false;
            for (auto* contents : {&undo, &redo})
              for (CDocumentContent& content : *contents)
                for (const char16_t* name : {u"FILENAME", u"ID"}) content.attributes[name] = now.attributes.at(name);
          }
        } else if (action == 10) {
          anew = UseSalesTax(pick(3) != 0);  // only a changed setting reaches the document
        } else if (action == 14) {
          // The address kind is a step of the history that leaves every text of the document.
          const bool business = pick(2) == 0, was = Doc().GetUseBusinessAddress();
          ranStep = DefaultAddress(business) && was != business;
          EXPECT_EQ(Text(Doc().TakeContent()), Text(before));
        } else if (action == 15) {
          // Done (after Mark as Paid, for an invoice) and opened again: the file holds what the page showed.
          if (Doc().GetDocType() == kDocInvoice) Command(IDM_EDITOR_TOGGLE_PAID);
          const CDocumentContent shown = Doc().TakeContent();
          const bool sweeps = Doc().GetBoolAttribute(u"REMOVEZEROQTY", false);
          const std::u16string name = Name();
          Done();
          ASSERT_TRUE(Open(name));
          const CDocumentContent opened = Doc().TakeContent();
          const auto part = [](const auto& p, const char16_t* n) { return p.count(n) ? p.at(n) : u"(none)"; };
          for (const char16_t* block : {u"TOTALS", u"CUSTOMER"})
            EXPECT_EQ(part(opened.blocks, block), part(shown.blocks, block));
          EXPECT_EQ(part(opened.attributes, u"TAXRATE"), part(shown.attributes, u"TAXRATE"));
          if (!sweeps) { EXPECT_EQ(opened.lines, shown.lines); }
          anew = true;
        } else if (action == 16) {
          // Signed as a copy; while signed documents are read-only, only the paid mark changes that file.
          const std::u16string name = Name(), copy = u"Signed" + platform::ToUtf16(std::to_string(++m_files));
          ASSERT_TRUE(Doc().SaveAs(mainwindow_test::kDocuments + copy + u".QVN", Doc().GetDocType()));
          Send(std::make_unique<CSignatureCommand>(Doc(), u"0a0a8b0c"));
          const std::string signedFile = FileButPaid();
          if (readOnlySigned) { ExpectFileIsPage(); Command(IDM_EDITOR_TOGGLE_PAID); }
          Done();
          if (readOnlySigned) { EXPECT_EQ(FileButPaid(), signedFile); }
          ASSERT_TRUE(Open(name));
          anew = true;
        } else if (action == 11) {
          MessageBoxScript boxes;
          boxes.ExpectAny().Answer(IDNO);  // a free number of the user's, not made the start number
          const std::u16string number = platform::ToUtf16(std::to_string(5000 + ++m_files));
          Send(std::make_unique<CChangeNumberCommand>(Doc(), CBstr(number), Doc().GetFilePath(), Doc().GetDocType()));
          ASSERT_EQ(Doc().GetNumber().str(), number);
          ExpectFileIsPage();
          anew = true;
        } else {
          // Done and opened again from the register; at 13 first deleted from its row (after
          // Done, or open) and put back from the deleted folder.
          const std::u16string name = Name(), file = Doc().GetFileName().str();
          const int kind = Doc().GetDocType();
          if (action == 13) {
            if (pick(2) == 0) Done();
            {
              MessageBoxScript boxes;
              boxes.ExpectAny().Answer(IDYES);
              ASSERT_TRUE(Row(name) >= 0 && m_frame->DeleteRowDocument(Row(name)));
            }
            ASSERT_TRUE(Doc().Open(u"\\My Documents\\Deleted\\" + file));
            ASSERT_TRUE(Doc().SaveAs(mainwindow_test::kDocuments + file, kind));
          }
          Done();
          ASSERT_TRUE(Open(name));
          EXPECT_FALSE(history->CanUndo() || history->CanRedo());
          anew = true;
        }
        if (anew) undo = redo = {};
        else if (ranStep || (expectStep && !(Doc().TakeContent() == before))) record(before);
        EXPECT_EQ(history->GetUndoCount(), undo.size());
        EXPECT_EQ(history->GetRedoCount(), redo.size());
        ExpectFreshFigures();
        if (action >= 8) { EXPECT_EQ(Balances(), m_startBalances) << "less what the saved documents owe"; }
        if (HasFailure()) return;
      }
      Done();
      latest[file] = Name();
    }
  }
}

// The tax codes, terms, due date, address and tax the customer replaced come back whole.
TEST_F(DocumentHistory, UndoOfSelectCustomerGivesBackWhatItReplaced) {
  // stateTax: the tax picked on the page before the customer.
  struct Case { const char16_t *file, *customer; bool stateTax; const char16_t *terms, *taxRate, *total; };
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
    if (c.total) { EXPECT_EQ(total, c.total); }
    ASSERT_EQ(SelectCustomer(c.customer), 1);
    const CDocumentContent after = Doc().TakeContent();
    ASSERT_TRUE(History(kEditCommandUndo));
    EXPECT_EQ(Text(Doc().TakeContent()), Text(before));
    EXPECT_EQ(Doc().GetTerms().str(), c.terms);
    EXPECT_EQ(Doc().GetAttribute(u"TAXRATE").str(), c.taxRate);
    EXPECT_EQ(Doc().GetTotalText().str(), total);
    ASSERT_TRUE(History(kEditCommandRedo));
    EXPECT_EQ(Text(Doc().TakeContent()), Text(after));
    ASSERT_TRUE(History(kEditCommandUndo));
    Done();
    EXPECT_EQ(File().first, Text(before)) << "Done writes what the Undo gave back";
  }
}

// Zero-quantity lines and the discounts taken of them go as a step of the history, and the
// saved figures are those shown.
TEST_F(DocumentHistory, ASaveRemovesZeroQuantityLinesAsAStepThatKeepsTheFigures) {
  ASSERT_TRUE(Open(u"Sales Order100"));
  Doc().SetBoolAttribute(u"REMOVEZEROQTY", true);
  auto discount = std::make_unique<CDbRecord>();
  for (const auto& [field, value] : {std::pair{kLineFieldType, u"Discount"}, std::pair{kLineFieldName, u"Ten off"},
                                     std::pair{kLineFieldPrice, u"10%"}, std::pair{kLineFieldTaxable, u"Non"}})
    discount->SetField(field, value);
  ASSERT_EQ(Send(std::make_unique<CAddLineItemCommand>(Doc(), nullptr, nullptr, std::move(discount),
                                                       CAddLineItemCommand::Placing{.atEnd = true, .recalc = 1})),
            1);  // right below the rake
  const CDocumentContent withRake = Doc().TakeContent();
  ASSERT_EQ(EditLine(CBstr(u"3"), true, u"0"), 1);
  const CDocumentContent shown = Doc().TakeContent();
  EXPECT_EQ(Doc().GetTotalText().str(), u"$104.95") << "the discount of a rake of none is none";
  ASSERT_TRUE(Doc().Save());
  EXPECT_EQ(Doc().GetTotalText().str(), u"$104.95");
  EXPECT_EQ(Lines().size(), 2u) << "the rake and its discount are gone";
  EXPECT_EQ(File().second, u"$104.95");
  ASSERT_TRUE(History(kEditCommandUndo));
  EXPECT_EQ(Text(Doc().TakeContent()), Text(shown)) << "the removal undone";
  ASSERT_TRUE(History(kEditCommandUndo));
  EXPECT_EQ(Text(Doc().TakeContent()), Text(withRake)) << "then the rake's quantity";
}

// Neither saved nor numbered, whether Done or the program's close leaves it; one with no customer
// and no line but something else asks first.
TEST_F(DocumentHistory, ANewDocumentWithNothingOfTheUsersIsNotSaved) {
  m_frame->NewDocument(m_frame->GetHwnd(), kDocInvoice);
  const std::u16string number = Doc().GetNumber().str();
  const std::pair<const char*, std::function<void()>> routes[] = {
      {"untouched", [] {}},
      {"customer undone", [&] { SelectCustomer(u"Hallett, Owen"), History(kEditCommandUndo); }},
      {"line deleted",
       [&] { m_editor->AddScannedItem(u"Rake"), Send(std::make_unique<CDeleteLineItemCommand>(Doc(), Lines().at(0))); }},
      {"asked", [&] { Send(std::make_unique<CChangePONumberCommand>(Doc(), CBstr(u"PO 12"))); }}};
  for (const auto& [route, act] : routes) {
    SCOPED_TRACE(route);
    m_frame->NewDocument(m_frame->GetHwnd(), kDocInvoice);
    ASSERT_EQ(Doc().GetNumber().str(), number);
    act();
    MessageBoxScript boxes;
    if (route == std::string("asked"))
      boxes.Expect(u"This Invoice has no customer and no items. Save it anyway?").Answer(IDNO);
    Done();
    EXPECT_FALSE(std::filesystem::exists(Linux(Doc().GetFilePath().str())));
  }
  m_frame->NewDocument(m_frame->GetHwnd(), kDocInvoice);
  const std::u16string path = Doc().GetFilePath().str();
  SendMessageW(m_frame->GetHwnd(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(std::filesystem::exists(Linux(path))) << "closed with the program";
}

// With sales tax off no line of a document open at the switch keeps a tax; a file saved with
// tax opens with what it charged, and tax turned on again keeps its own rate.
TEST_F(DocumentHistory, WithoutSalesTaxNoFigureKeepsATaxOfBefore) {
  ASSERT_TRUE(Open(u"Invoice100"));
  ASSERT_TRUE(UseSalesTax(false));
  CLineItemTexts line;
  for (LONG i = 0; Doc().GetXmlDocument().ReadLineItemAt(i, &line, i > 0); ++i)
    EXPECT_EQ(line.taxAmount.str(), u"0.00") << "line " << i;
  ExpectFreshFigures();
  Done();

  // A file from before figures were recorded, deleted while tax is off, takes back what it added.
  WriteDocument(u"Invoice900.QVN", "VERSION=\"4\" DOCTYPE=\"INVOICE\" ID=\"900\" TAXRATE=\"2.5%\"",
                "<FULLNAME>Larch Supply</FULLNAME>", "$102.50");
  m_frame->KeepBalances({u"\\My Documents\\Invoice900.QVN"});
  CCustomerFields larch;
  ASSERT_TRUE(m_frame->GetItemStore()->GetCustomerByFullName(u"Larch Supply", larch));
  EXPECT_EQ(ReadLineFigure(larch[kCustBalance].view()).PlainText(2), "152.50");
  ASSERT_TRUE(Doc().Open(u"\\My Documents\\Invoice900.QVN"));
  EXPECT_EQ(Doc().GetTotalText().str(), u"$102.50");
  {
    MessageBoxScript boxes;
    boxes.ExpectAny().Answer(IDYES);
    SendMessageW(m_frame->GetHwnd(), kMsgDeleteDocument, 0, reinterpret_cast<LPARAM>(&Doc()));
  }
  ASSERT_TRUE(m_frame->GetItemStore()->GetCustomerByFullName(u"Larch Supply", larch));
  EXPECT_EQ(ReadLineFigure(larch[kCustBalance].view()).PlainText(2), "50.00") << "102.50 added and taken back";

  ASSERT_TRUE(Open(u"Estimate2"));  // saved at 2.5%: $100.40 and $2.51 tax, kept
  EXPECT_EQ(Doc().GetTotalText().str(), u"$102.91");
  ExpectFreshFigures();
  ASSERT_TRUE(UseSalesTax(true));
  EXPECT_EQ(Doc().GetAttribute(u"TAXRATE").str(), u"2.5%");
  EXPECT_EQ(Doc().GetTotalText().str(), u"$102.91");
}

// With sales tax off it keeps it through a mark, a signature and the address kind; an edit of its
// figures works it out without tax, shown before the save, and its Undo gives the tax back.
TEST_F(DocumentHistory, ATaxedFileKeepsWhatItChargedUntilItsFiguresAreEdited) {
  ASSERT_TRUE(UseSalesTax(false));
  const struct { const char* change; std::function<void()> act; bool figures; } cases[] = {
      {"Mark as Paid", [&] { Command(IDM_EDITOR_TOGGLE_PAID); }, false},
      {"signed", [&] { Send(std::make_unique<CSignatureCommand>(Doc(), u"0a0a8b0c")); }, false},
      {"Default Address", [&] { ASSERT_TRUE(DefaultAddress(!Doc().GetUseBusinessAddress())); }, false},
      {"a price", [&] { ASSERT_EQ(EditLine(Lines().at(0), false, u"30.00"), 1); }, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    ASSERT_TRUE(Open(u"Invoice100"));
    c.act();
    const std::u16string total = Doc().GetTotalText().str();
    EXPECT_EQ(total, c.figures ? Doc().GetSubtotalText().str() : u"$280.88") << "on the page before the save";
    if (c.figures) {
      const std::string edited = Text(Doc().TakeContent());
      ASSERT_TRUE(History(kEditCommandUndo));
      EXPECT_EQ(Doc().GetTotalText().str(), u"$280.88");
      ASSERT_TRUE(History(kEditCommandRedo));
      EXPECT_EQ(Text(Doc().TakeContent()), edited);
    }
    Done();
    EXPECT_EQ(File().second, total);
    EXPECT_EQ(Doc().GetAttribute(u"TAXRATE").str(), c.figures ? u"0.00%" : u"2.5%");
    if (!c.figures) { EXPECT_EQ(Balances(), m_startBalances); }
  }
  ASSERT_TRUE(UseSalesTax(true));
  ASSERT_TRUE(Open(u"Invoice100"));  // saved without tax: its own rate back with tax
  EXPECT_EQ(Doc().GetAttribute(u"TAXRATE").str(), u"2.5%");
  EXPECT_NE(Doc().GetTaxText().str(), u"$0.00");
  ExpectFreshFigures();
}

}  // namespace
