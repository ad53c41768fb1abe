#include "devices/DocumentMail.h"

#include <functional>
#include <string>
#include <vector>

#include "core/CompanyInfo.h"
#include "core/CustomSettings.h"
#include "core/EmailMessageForm.h"
#include "core/Folders.h"
#include "core/MessageBoxes.h"
#include "core/Preferences.h"
#include "core/ResourceText.h"
#include "core/Utilities.h"
#include "core/WaitCursor.h"
#include "datastore/CustomerRecord.h"
#include "devices/MailSession.h"
#include "document/DocumentNumbering.h"
#include "document/DocumentStylesheet.h"
#include "document/SalesDocument.h"
#include "platform/base/Base.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/OwnFolders.h"
#include "platform/registry/Registry.h"
#include "platform/user/MessageBox.h"
#include "resources/resource_ids.h"

namespace {

constexpr char16_t kReportNotSaved[] = u"Failed to save Report.";
// The custom-settings row that shows the logo on the printout.
constexpr int kRowShowLogoOnPaper = 5;
// The name of the mail folder in the program's application data folder, and the start of
// the fresh ones made beside it.
constexpr char16_t kMailFolder[] = u"Mail";

// What the user confirmed in the message form.
struct MailEntries {
  CBstr to, cc, bcc, subject, message;
};

CBstr CustomerAddress(CSalesDocument* document) {
  CCustomerRecord* customer = document ? document->GetCustomer() : nullptr;
  return customer ? CBstr(customer->GetEmail()) : CBstr();
}

CBstr CompanyAddress(CSalesDocument* document) {
  CCompanyInfo* company = document ? document->GetCompany() : nullptr;
  return company ? CBstr(company->GetEMail()) : CBstr();
}

// Shows the message form with the defaults, or with the texts of `again` as the user left
// them; true when confirmed, with `entries` filled, false when cancelled. The form itself
// keeps the user on an empty To or an address that is not valid.
bool RunMailForm(HWND owner, CSalesDocument* document, const CBstr& subject, const CBstr& body, const CBstr& attached,
                 MailEntries& entries, const MailEntries* again = nullptr) {
  CBstr customerTo = again ? again->to : CustomerAddress(document);
  CEmailMessageForm form(GetResourceInstance(), owner, customerTo, again ? again->cc : CBstr(),
                         again ? again->bcc : CBstr(), CompanyAddress(document), again ? again->subject : subject,
                         again ? again->message : body, attached);
  // The form starts on the address offered last, the user's own company: the message is
  // meant for the customer, so the To row starts with the customer's address (or empty).
  if (FormField* to = form.Form().Model().Field(CEmailMessageForm::kTo)) to->value = customerTo;
  INT_PTR code = form.DoModal();
  if (code != CFieldFormModel::kEndAccepted && code != CFieldFormModel::kEndUnchanged) return false;
  entries = {form.GetTo(), form.GetCc(), form.GetBcc(), form.GetSubject(), form.GetMessage()};
  return true;
}

// The remembered recipients; `always` stores an empty CC or BCC too.
void RememberRecipients(CPreferences& preferences, const MailEntries& entries, bool always) {
  preferences.Set(pref::kEmailTo, entries.to.view());
  if (always || !entries.cc.IsEmpty()) preferences.Set(pref::kEmailCc, entries.cc.view());
  if (always || !entries.bcc.IsEmpty()) preferences.Set(pref::kEmailBcc, entries.bcc.view());
}

// Sends under the wait cursor and tells the user when the message is in the Outbox; false
// when it could not be put there.
bool SendEntries(HWND owner, CMailSession& session, const MailEntries& entries, LPCWSTR attachment1,
                 LPCWSTR attachment2 = nullptr, LPCWSTR attachment3 = nullptr) {
  CWaitCursorScope wait;
  bool sent = session.Send(entries.to.c_str(), entries.cc.c_str(), entries.bcc.c_str(), entries.subject.c_str(),
                           entries.message.c_str(), attachment1, attachment2, attachment3);
  wait.End();
  if (sent) MessageBoxFromResource(owner, IDS_EMAIL_IN_OUTBOX, kStyleInformation);
  return sent;
}

// What one e-mail needs besides the form: the attachments and how the entries are
// remembered once confirmed.
struct MailJob {
  LPCWSTR attachment1;
  LPCWSTR attachment2 = nullptr;
  LPCWSTR attachment3 = nullptr;
  std::function<void(const MailEntries&)> remember = {};
};

// The form, then the send. A message that could not be put in the Outbox (no such message
// store, a full disk) is told, and the form opens again with the texts as the user left
// them, until it is sent or the user cancels. 1 when sent or cancelled before any failure,
// else 0.
int FormAndSend(HWND owner, CSalesDocument* document, const CBstr& subject, const CBstr& body, const CBstr& attached,
                CMailSession& session, const MailJob& job) {
  MailEntries entries;
  bool failed = false;
  for (;;) {
    if (!RunMailForm(owner, document, subject, body, attached, entries, failed ? &entries : nullptr))
      return failed ? 0 : 1;
    job.remember(entries);
    if (SendEntries(owner, session, entries, job.attachment1, job.attachment2, job.attachment3)) return 1;
    MessageBoxFromResource(owner, session.AddressRefused() ? IDS_EMAIL_ADDRESS_NOT_VALID : IDS_EMAIL_NOT_SENT,
                           kStyleWarning);
    failed = true;
  }
}

// Who sends, from the owner's data: the owner's own name (the company record's user name,
// else the device owner's), or when that was never given the company's name; empty when
// neither is known.
std::u16string SenderName(CSalesDocument* document) {
  std::u16string name, company, address, phone, email;
  if (document && document->GetCompany()) {
    name = document->GetCompany()->GetUserName();
    company = document->GetCompany()->GetName();
  } else {
    COwnerInfo(false).GetOwnerInfo(name, company, address, phone, email);
  }
  if (!name.empty()) return name;
  return company == CCompanyInfo::kUnnamedCompany ? std::u16string() : company;
}

// "<what> from <sender>", or `what` alone when nobody is known to send it.
std::u16string FromSender(std::u16string what, CSalesDocument* document) {
  const std::u16string sender = SenderName(document);
  return sender.empty() ? what : what + u" from " + sender;
}

int SettingsKindOf(const CSalesDocument& document) {
  int type = document.GetDocType();
  return type >= 0 && type < CCustomSettings::kKinds ? type : 0;
}

// "<the user's caption of the type> from <sender>".
CBstr DocumentSubject(CSalesDocument& document) {
  return CBstr(FromSender(document.GetCustomSettings().GetCaption(SettingsKindOf(document), 0), &document));
}

// `path` without its extension when it ends in `extension` (ignoring case), plus ".htm".
std::u16string HtmlNameOf(std::u16string_view path, std::u16string_view extension) {
  if (path.size() >= extension.size() &&
      platform::EqualsIgnoreCase(path.substr(path.size() - extension.size()), extension))
    path.remove_suffix(extension.size());
  return std::u16string(path) + u".htm";
}

// The program's own folder for what a message carries while it is built: a page and
// pictures made only to be sent never land among the user's documents. Each file made
// there is removed, and the folder with it, once the message holds its copy (or none is
// sent). The usual folder serves only when it is a real folder of the program's own,
// emptied of what a run cut short left there; where something else stands in its place (a
// link, a file, another user's folder) that is left as it is, and the message is built in
// a fresh folder beside it.
class CMailWorkFiles {
 public:
  CMailWorkFiles() {
    CBstr data;
    if (!GetAppDataFolder(data, true)) return;
    const std::u16string usual = data.str() + kMailFolder;
    if (platform::RemoveOwnFolder(usual) && CreateDirectoryW(usual.c_str(), nullptr) && platform::IsOwnFolder(usual))
      m_folder = usual + u"\\";
    else
      m_folder = platform::MakeFreshFolder(data.str(), std::u16string(kMailFolder) + u".");
    if (m_folder.empty()) m_refused = usual;
  }
  ~CMailWorkFiles() {
    for (const std::u16string& file : m_files) DeleteFileW(file.c_str());
    if (!m_folder.empty()) platform::RemoveOwnFolder(m_folder);
  }
  CMailWorkFiles(const CMailWorkFiles&) = delete;
  CMailWorkFiles& operator=(const CMailWorkFiles&) = delete;

  // False, having told the user, when there is no folder to build the message in.
  bool IsReady(HWND owner) const {
    if (!m_folder.empty()) return true;
    ShowWarningResText(owner, IDS_EMAIL_NO_WORK_FOLDER, m_refused.c_str());
    return false;
  }
  // The path of `name` in the folder, removed at the end.
  std::u16string Add(std::u16string_view name) {
    m_files.push_back(m_folder + std::u16string(name));
    return m_files.back();
  }
  void Keep(const CBstr& path) {
    if (!path.IsEmpty()) m_files.push_back(path.str());
  }

 private:
  std::u16string m_folder;
  std::u16string m_refused;  // the usual folder's place, when no folder could be had
  std::vector<std::u16string> m_files;
};

}  // namespace

int EmailDocumentAsQvn(HWND owner, CSalesDocument& document) {
  // A document that could not be saved would go out stale, or not at all.
  if (!document.Save(false)) return 0;
  CMailSession session;
  CPreferences preferences;
  CBstr body(preferences.Get(pref::kEmailBodyQvn));
  MailJob job{document.GetFilePath().c_str()};
  job.remember = [&](const MailEntries& entries) {
    platform::CRegistryBatch batch;
    RememberRecipients(preferences, entries, false);
    preferences.Set(pref::kEmailBodyQvn, entries.message.view());
    preferences.Set(pref::kLastEmailType, u"QVN");
  };
  return FormAndSend(owner, &document, DocumentSubject(document), body, document.GetFileName(), session, job);
}

int EmailDocumentAsHtml(HWND owner, CSalesDocument& document) {
  if (!document.Save(false)) return 0;
  CMailSession session;
  CBstr numberedPath;
  MakeDocumentFileName(document.GetNumber().view(), numberedPath, document.GetDocType());
  CMailWorkFiles work;
  if (!work.IsReady(owner)) return 0;
  const std::u16string numberedPage = HtmlNameOf(numberedPath.view(), u".QVN");
  std::u16string exportPath = work.Add(numberedPage.substr(numberedPage.find_last_of(u'\\') + 1));
  CBstr logo, signature;
  // The page is the printout's; a page that was not written must not be sent.
  const bool exported = ExportHtml(document, owner, exportPath, &logo, &signature, false);
  work.Keep(logo);
  work.Keep(signature);
  if (!exported) return 0;

  CPreferences preferences;
  CBstr body(preferences.Get(pref::kEmailBodyHtml));
  bool logoShown = document.GetCustomSettings().IsShown(SettingsKindOf(document), kRowShowLogo, kRowShowLogoOnPaper, false);
  LPCWSTR signatureFile = signature.IsEmpty() ? nullptr : signature.c_str();
  LPCWSTR logoFile = logoShown && !logo.IsEmpty() ? logo.c_str() : nullptr;
  MailJob job{exportPath.c_str(), signatureFile, logoFile};
  job.remember = [&](const MailEntries& entries) {
    platform::CRegistryBatch batch;
    RememberRecipients(preferences, entries, true);
    preferences.Set(pref::kEmailBodyHtml, entries.message.view());
    preferences.Set(pref::kLastEmailType, u"HTML");
  };
  return FormAndSend(owner, &document, DocumentSubject(document), body,
                     CBstr(HtmlNameOf(document.GetFileName().view(), u".QVN")), session, job);
}

int EmailReport(HWND owner, CSalesDocument* document, std::u16string_view reportName, std::u16string_view reportHtml) {
  CMailSession session;
  CMailWorkFiles work;
  if (!work.IsReady(owner)) return 0;
  const std::u16string name = std::u16string(reportName) + u".htm";
  const std::u16string path = work.Add(name);
  if (!WriteAnsiTextFile(reportHtml, path)) {
    MessageBoxW(owner, kReportNotSaved, kProductName, MB_OK);
    return 0;
  }

  CPreferences preferences;
  std::u16string subjectText = FromSender(u"Report", document);
  preferences.Read(pref::kEmailReportSubject, subjectText);
  CBstr subject(subjectText);
  CBstr body(preferences.Get(pref::kEmailReportBodyHtml));
  MailJob job{path.c_str()};
  job.remember = [&](const MailEntries& entries) {
    platform::CRegistryBatch batch;
    RememberRecipients(preferences, entries, true);
    preferences.Set(pref::kEmailReportSubject, entries.subject.view());
    preferences.Set(pref::kEmailReportBodyHtml, entries.message.view());
  };
  return FormAndSend(owner, document, subject, body, CBstr(name), session, job);
}

void ClearMailWorkFolders() {
  CBstr data;
  if (!GetAppDataFolder(data, true)) return;
  platform::RemoveOwnFolder(data.str() + kMailFolder);
  const std::u16string fresh = data.str() + kMailFolder + u".*";
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(fresh.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) platform::RemoveOwnFolder(data.str() + found.cFileName);
  } while (FindNextFileW(search, &found));
  FindClose(search);
}
