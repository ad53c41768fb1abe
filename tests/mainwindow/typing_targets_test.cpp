// What is typed on the drawn keyboard lands in a field the user sees, on opening and after each tab change.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>

#include "../document/SalesDocumentFixture.h"
#include "core/CompanyInfo.h"
#include "core/EmailMessageForm.h"
#include "core/NameForm.h"
#include "customers/CustomerDlg.h"
#include "customers/CustomizeDlg.h"
#include "customers/ListEntryForm.h"
#include "document/JobRecord.h"
#include "document/ShipToAddress.h"
#include "editor/EditorDialogs.h"
#include "editor/HeaderPickers.h"
#include "editor/JobCompanyDlg.h"
#include "editor/LineItemDlg.h"
#include "platform/commctrl/CommCtrl.h"
#include "platform/shell/InputPanel.h"
#include "platform/shell/Shell.h"
#include "platform/testing/UiScript.h"
#include "resources/resource_ids.h"

namespace {

using platform::testing::DialogDriver;

class TypingTargets : public sales_test::SalesDocumentTest {
 protected:
  void SetUp() override {
    SalesDocumentTest::SetUp();
    store = &UseStoreLists().store;
    InstallServices();
    MakeFolders();
    doc = Make();
    doc->InitNew(4, kDocInvoice);
  }
  void TearDown() override { doc.reset(), SalesDocumentTest::TearDown(); }
  // While the keyboard is up, a visible edit of the dialog has the focus and a key typed lands in it.
  static void ExpectTypingTarget(DialogDriver& d, const std::string& where) {
    if (!platform::InputPanelWindow()) return;
    HWND focus = GetFocus();
    std::u16string kind(16, u'\0');
    kind.resize(static_cast<size_t>(focus ? GetClassNameW(focus, kind.data(), 16) : 0));
    ASSERT_TRUE(focus && IsChild(d.Window(), focus) && IsWindowVisible(focus) &&
                (platform::EqualsIgnoreCase(kind, u"Edit") || kind == u"CAPEDIT"))
        << where << ": no edit has the focus but " << platform::ToUtf8(kind);
    SendMessageW(focus, EM_SETSEL, 0, -1);
    d.Type(u"5");
    std::u16string typed(8, u'\0');
    typed.resize(static_cast<size_t>(GetWindowTextW(focus, typed.data(), 8)));
    EXPECT_EQ(typed, u"5") << where;
  }
  void Check(const std::string& name, int templateId, const std::function<void()>& run) {
    platform::testing::UiScript ui;
    ui.ExpectDialog(templateId, [&](DialogDriver& d) {
      EXPECT_TRUE(platform::InputPanelWindow()) << name << " raises the keyboard";
      ExpectTypingTarget(d, name + " on opening");
      HWND tabs = GetDlgItem(d.Window(), IDC_TAB_CONTROL);
      for (int tab = tabs ? static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0)) - 1 : -1; tab >= 0; --tab)
        d.Tabs(IDC_TAB_CONTROL).Tap(tab), ExpectTypingTarget(d, name + " after tab " + std::to_string(tab));
      d.Cancel();
    });
    run();
    EXPECT_EQ(ui.Pending(), 0u) << name;
  }
  CItemStore* store = nullptr;
  std::unique_ptr<CSalesDocument> doc;
};

TEST_F(TypingTargets, EveryFormThatRaisesTheKeyboardHasAFocusedEditAfterOpeningAndEachTabChange) {
  HINSTANCE res = GetResourceInstance();
  CCompanyInfo company(nullptr, CCompanyInfo::kFirstCompany), second(nullptr, CCompanyInfo::kCompanyB);
  CJobRecord job;
  job.SetField(0, CBstr(u"Roof"));
  auto item = Line(u"Service", u"1", u"", u"Tax");
  item->SetField(kLineFieldName, u"Repair");
  auto discount = Line(u"Discount", u"", u"-5.00");
  CShipToAddress shipTo(nullptr, &doc->GetXmlDocument());
  CDbRecord entry;
  CTableCustomer customer;
  for (int field : {kCustName, kCustFullName}) customer.SetField(field, u"Hallett");
  customer.SetField(kCustTotalBalance, u"82.49");
  CTableCustomer patio = customer;
  for (auto [field, value] : {std::pair{kCustSublevel, u"1"}, {kCustParentFullName, u"Hallett"}, {kCustName, u"Patio"}})
    patio.SetField(field, value);
  CCustomerDialogRunner customers(res, store);
  auto edit = [&](CTableCustomer& r) { SipShowIM(SIPF_ON), customers.Run(nullptr, r, CustomerDialogMode::kEditCustomer); };

  constexpr int kForm = IDD_FIELD_FORM, kTabbed = IDD_TABBED_FORM;
  const std::tuple<const char*, int, std::function<void()>> forms[] = {
      {"name entry", kForm,
       [&] { CNameForm(res, nullptr, CBstr(u"New Item"), CBstr(u"Name:"), 31, CBstr(), 0, CBstr(), false).DoModal(); }},
      {"my company", kForm, [&] { CMyCompanyForm(res, nullptr, company).DoModal(); }},
      {"e-mail", kForm, [&] { CEmailMessageForm(res, nullptr, {}, {}, {}, {}, CBstr(u"Invoice"), {}, {}).DoModal(); }},
      {"list entry", kForm, [&] { CListEntryForm(res, nullptr, store, entry, u"Terms", 0).Run(); }},
      {"Edit Line Item (item)", kForm, [&] { CLineItemDlg(res, nullptr, 0, *item, *doc, store).DoModal(); }},
      {"Edit Line Item (discount)", kForm, [&] { CLineItemDlg(res, nullptr, 0, *discount, *doc, store).DoModal(); }},
      {"sales tax", kForm, [&] { CSalesTaxPicker(res, nullptr, store, {}, {}, {}).DoModal(); }},
      {"notes", kForm, [&] { CNotesDlg(res, nullptr, {}, false).DoModal(); }},
      {"ship to", kForm, [&] { CShipToDlg(res, nullptr, &shipTo).DoModal(); }},
      {"label", kForm, [&] { CLabelDlg(res, nullptr, store, {}, false).DoModal(); }},
      {"text entry", kForm,
       [&] { CTextEntryDlg(res, nullptr, CBstr(u"P.O. No."), CBstr(u"P.O. No.:"), {}, 25, 0).DoModal(); }},
      {"memorize", IDD_MEMORIZE, [&] { CMemorizeDlg(res, nullptr, u"Hallett").DoModal(); }},
      {"job", 0, [&] { CJobDlg(res, nullptr, store, -1, &job).DoModal(); }},
      {"company", 0, [&] { CSelectCompanyDlg(res, nullptr, company, second, 0).DoModal(); }},
      {"customize", kTabbed, [&] { CCustomizeDlg(res, nullptr, 0, *m_settings, *doc, nullptr).DoModal(); }},
      // The customer form keeps the keyboard as the user left it: here raised by its button.
      {"edit customer", kTabbed, [&] { edit(customer); }},
      {"edit job", kTabbed, [&] { edit(patio); }},
  };
  for (const auto& [name, templateId, run] : forms) Check(name, templateId, run);

  // Edit Customer opens on Company, not on the Balance figure a stray key would replace.
  platform::testing::UiScript ui;
  ui.ExpectDialog(IDD_TABBED_FORM, [](DialogDriver& d) { d.Type(u"9").Ok(); });
  edit(customer);
  EXPECT_EQ(customer.FieldView(kCustTotalBalance), u"82.49");
  EXPECT_EQ(customer.FieldView(kCustCompanyName), u"9");
}

}  // namespace
