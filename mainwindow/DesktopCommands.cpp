// The desktop companion's commands, which the relay hands the main window as WM_COPYDATA:
// the job and list updates, the owner information, the templates and the database files.
#include "core/CompanyInfo.h"
#include "core/MessageBoxes.h"
#include "core/ProgressWnd.h"
#include "core/ResourceText.h"
#include "core/Utilities.h"
#include "core/WaitCursor.h"
#include "core/WindowMessages.h"
#include "datastore/ItemStore.h"
#include "datastore/StoreLists.h"
#include "document/SalesDocument.h"
#include "editor/DocumentView.h"
#include "document/EditCommand.h"
#include "listupdate/ListUpdater.h"
#include "mainwindow/CustomerListHook.h"
#include "mainwindow/DesktopFiles.h"
#include "mainwindow/MainFrame.h"
#include "mainwindow/RegisterList.h"
#include "platform/base/Format.h"
#include "resources/resource_ids.h"

namespace {

// The new documents' style, as the program starts them.
constexpr int kTemplateStyle = 4;

// The texts that say a file for the desktop was not written: on a full storage, and for
// any other reason. Each takes the file's path.
struct NotWrittenTexts {
  UINT other;
  UINT full;
};
constexpr NotWrittenTexts kOwnerInfoNotWritten{IDS_DESKTOP_OWNER_INFO_NOT_WRITTEN, IDS_DESKTOP_DISK_FULL_OWNER_INFO};
constexpr NotWrittenTexts kTemplateNotWritten{IDS_DESKTOP_TEMPLATE_NOT_WRITTEN, IDS_DESKTOP_DISK_FULL_TEMPLATE};
constexpr NotWrittenTexts kDatabaseNotCopied{IDS_DESKTOP_DATABASE_NOT_COPIED, IDS_DESKTOP_DISK_FULL_NOT_COPIED};

// Tells, by the last error, why `file` was not written for the desktop, and answers the
// command as not carried out: the desktop must not take an old file for a new one.
LRESULT TellNotWritten(HWND owner, const NotWrittenTexts& texts, const std::u16string& file) {
  const bool full = GetLastError() == ERROR_DISK_FULL;
  const std::u16string text = platform::FormatWide(LoadResText(full ? texts.full : texts.other), {file});
  MessageBoxW(FrontWindowFor(owner), text.c_str(), kProductName, MB_OK | MB_ICONEXCLAMATION);
  return 0;
}

// Marks a desktop command as running for its scope.
class CRunningCommand {
 public:
  explicit CRunningCommand(bool& flag) : m_flag(flag) { m_flag = true; }
  ~CRunningCommand() { m_flag = false; }
  CRunningCommand(const CRunningCommand&) = delete;
  CRunningCommand& operator=(const CRunningCommand&) = delete;

 private:
  bool& m_flag;
};

}  // namespace

LRESULT CMainFrame::OnCopyData(const COPYDATASTRUCT* copy) {
  // The program comes to the front for the desktop; a window the user has open over the
  // main window (the editor, a box) stays in front of it, so that what the command says
  // shows over that window and is answered there.
  HWND front = GetActiveWindow();
  SetForegroundWindow(m_hwnd);
  if (front && front != m_hwnd && IsWindowVisible(front) && IsWindowEnabled(front)) SetActiveWindow(front);
  if (!copy) return 1;
  // The progress window lets messages through while a command runs: a second command
  // arriving then would pull the database or the lists from under the first.
  if (m_desktopCommandRunning) return 0;
  CRunningCommand running(m_desktopCommandRunning);
  m_storeOpened = m_storeOpened || (m_itemStore && m_itemStore->IsOpen());
  switch (static_cast<DesktopCommand>(copy->dwData)) {
    case DesktopCommand::UpdateJobsSilent: return UpdateJobs(false);
    case DesktopCommand::UpdateJobs: return UpdateJobs(true);
    case DesktopCommand::UpdateLists: return UpdateLists(*copy);
    case DesktopCommand::OwnerInfo: return WriteOwnerInfoForDesktop();
    case DesktopCommand::Templates: return WriteTemplates();
    case DesktopCommand::LoadDatabaseUpdate: return LoadDatabaseUpdate();
    case DesktopCommand::CopyDatabase: return CopyDatabaseForDesktop();
    case DesktopCommand::OpenDatabase: return OpenDatabaseAgain();
    case DesktopCommand::CloseDatabase: {
      CWaitCursorScope wait;
      WaitForCustomerLoader();
      if (m_storeOpened) m_itemStore->Close();
      return 1;
    }
    case DesktopCommand::ConvertOneToTwo:
    default: return 1;  // accepted, nothing to do; so is an unknown code
  }
}

CProgressWnd& CMainFrame::DesktopProgress() {
  // A window of its own that the main window owns: it stays above the register, takes the
  // taps that land on it and comes to the front over the editor at each step, so a run
  // that finished while the user was elsewhere is seen and ended there. The main window
  // also hears when the user closes it.
  if (!m_progress) m_progress = std::make_unique<CProgressWnd>(GetResourceInstance(), m_hwnd, m_hwnd);
  return *m_progress;
}

LRESULT CMainFrame::UpdateJobs(bool waitForOk) {
  CProgressWnd& progress = DesktopProgress();
  progress.Show(CBstr(waitForOk ? u"DedadErude Update" : u"Slateway"), true);
  if (!progress.SetStatus(CBstr(waitForOk ? u"Updating Jobs..." : u"Updating List..."))) return 0;
  if (m_register) {
    m_register->Reload(waitForOk, false, ProgressStatus(progress), m_customSettings.get());
    m_register->SetSelectionMark(-1);
  }
  if (waitForOk) progress.SetStatusId(IDS_DESKTOP_JOBS_UPDATED, true);
  else PostMessageW(m_hwnd, kMsgProgressClosed, 0, 0);
  return 1;
}

LRESULT CMainFrame::UpdateLists(const COPYDATASTRUCT& copy) {
  WaitForCustomerLoader();
  CProgressWnd& progress = DesktopProgress();
  progress.Show(CBstr(u"Lists Update"), true);
  CProgressWndStatus status(progress);
  CCompanyInfo company(nullptr, CCompanyInfo::kFirstCompany);
  // Without a usable name in the message the update reads its default files.
  const std::u16string file = UpdateFileFromCopyData(copy).value_or(std::u16string());
  int result = 0;
  {
    FinishListChanges();
    // The customer list holds back while the customers change and reads them again after.
    CCustomerListHook customerList(GetCustomerList());
    CListUpdater updater(m_itemStore.get(), m_customerSource.get(),
                         &company, GetItemsTreeHook(), &status, GetCustomerList() ? &customerList : nullptr, file);
    updater.SetHistories(&m_documentHistory, &m_listHistory);
    if (m_lists) m_lists->Unload();
    result = updater.Run(m_hwnd);
  }
  progress.SetStatusId(IDS_DESKTOP_RELOADING_LISTS, false);
  if (m_lists) m_lists->Reload();
  if (!result) {
    // A failed update closes its progress window without waiting for "Ok".
    PostMessageW(m_hwnd, kMsgProgressClosed, 0, 0);
    return 0;
  }
  progress.SetStatusId(IDS_DESKTOP_LISTS_UPDATED, true);
  return result;
}

LRESULT CMainFrame::WriteOwnerInfoForDesktop() {
  std::u16string path;
  if (WriteOwnerInfoFile(m_hwnd, path)) return 1;
  return TellNotWritten(m_hwnd, kOwnerInfoNotWritten, path);
}

namespace {

// The templates not written: by what stood in their way when something did, else by the
// template that failed.
LRESULT TellTemplatesNotWritten(HWND owner, const std::u16string& failed, const std::u16string& inTheWay) {
  if (inTheWay.empty()) return TellNotWritten(owner, kTemplateNotWritten, failed);
  const std::u16string text = platform::FormatWide(LoadResText(IDS_DESKTOP_TEMPLATE_IN_THE_WAY), {inTheWay});
  MessageBoxW(FrontWindowFor(owner), text.c_str(), kProductName, MB_OK | MB_ICONEXCLAMATION);
  return 0;
}

}  // namespace

LRESULT CMainFrame::WriteTemplates() {
  std::u16string failed, inTheWay;
  if (m_editor) {
    // The document being worked on goes to its file first, so the desktop finds it as
    // the user sees it; the templates follow its settings even when the register is in
    // front and nothing is saved. A save that fails has said so, and names the document.
    CSalesDocument& current = m_editor->GetDocument();
    if (IsEditorInFront() && !current.GetFilePath().IsEmpty() && !current.Save()) return 0;
    if (WriteDocumentTemplates(current, failed, inTheWay)) return 1;
    return TellTemplatesNotWritten(m_hwnd, failed, inTheWay);
  }
  CSalesDocument document(nullptr, m_hwnd, kTemplateStyle, false, m_customSettings.get());
  if (document.GetXmlDocument().LoadXmlText(CSalesDocument::BuildSkeleton(0)) &&
      WriteDocumentTemplates(document, failed, inTheWay))
    return 1;
  return TellTemplatesNotWritten(m_hwnd, failed, inTheWay);
}

LRESULT CMainFrame::LoadDatabaseUpdate() {
  CProgressWnd& progress = DesktopProgress();
  progress.Show(CBstr(u"Slateway"), true);
  if (!progress.SetStatus(CBstr(u"Updating Database..."))) return 0;
  CWaitCursorScope wait;
  WaitForCustomerLoader();
  const CDatabaseFiles files = GetDatabaseFiles();
  // Nothing replaced is told as such, and answered as a command not carried out.
  UINT closing = IDS_DESKTOP_NO_DATABASE_UPDATE;
  if (m_storeOpened && !files.name.empty() && FileExists(files.Update())) {
    ReleaseLists();
    closing = ExchangeDatabase(*m_itemStore, files) == DatabaseExchange::Kept ? IDS_DESKTOP_DATABASE_KEPT
                                                                              : IDS_DESKTOP_DATABASE_UPDATED;
    ReadListsAgain();
  }
  progress.SetStatusId(closing, true);
  return closing == IDS_DESKTOP_DATABASE_UPDATED ? 1 : 0;
}

LRESULT CMainFrame::CopyDatabaseForDesktop() {
  const CDatabaseFiles files = GetDatabaseFiles();
  {
    CWaitCursorScope wait;
    WaitForCustomerLoader();
    if (!m_storeOpened || CopyDatabaseToUpdateFile(files)) return 1;
  }
  // The copy is written whole or not at all.
  return TellNotWritten(m_hwnd, kDatabaseNotCopied, files.Update());
}

LRESULT CMainFrame::OpenDatabaseAgain() {
  CWaitCursorScope wait;
  WaitForCustomerLoader();
  if (!m_storeOpened) return 1;
  FinishListChanges();
  // The store's open lets an open connection go first; one that fails has named the file
  // and said what is wrong with it, and the desktop hears the command was not carried out.
  const bool opened = m_itemStore->Open(GetDatabaseFiles().Database()) != 0;
  ReadListsAgain();
  return opened ? 1 : 0;
}
