#include "core/MessageBoxes.h"

#include "core/ResourceText.h"
#include "core/WaitCursor.h"
#include "platform/base/Base.h"
#include "platform/base/Format.h"
#include "platform/user/MessageBox.h"
#include "platform/user/Window.h"
#include "resources/resource_ids.h"

namespace {

constexpr size_t kLastErrorTextMaxChars = 255;

int Show(HWND owner, const std::u16string& text, UINT style) {
  return MessageBoxW(owner, text.c_str(), kProductName, style);
}

int ShowSuspended(HWND owner, const std::u16string& text, UINT style) {
  CWaitCursorSuspension suspension;
  return Show(owner, text, style);
}

std::u16string Fill(std::u16string_view format, DWORD value) {
  return platform::FormatWide(format, {value}, kMessageTextMaxChars);
}

// A text too long for the box loses the middle of the value filled in (a deep path keeps
// its start and its file name), never the words of the message around it: the advice at
// its end is what the user needs.
std::u16string Fill(std::u16string_view format, LPCWSTR text) {
  std::u16string value = text ? text : u"";
  const size_t whole = platform::FormatWide(format, {value.c_str()}).size();
  constexpr std::u16string_view kGap = u"...";
  if (whole > kMessageTextMaxChars && whole - kMessageTextMaxChars + kGap.size() < value.size()) {
    const size_t keep = value.size() - (whole - kMessageTextMaxChars) - kGap.size();
    size_t head = keep / 2;
    if (head > 0 && value[head - 1] >= 0xD800 && value[head - 1] < 0xDC00) --head;
    size_t tail = keep - head;
    if (tail > 0 && value[value.size() - tail] >= 0xDC00 && value[value.size() - tail] < 0xE000) --tail;
    value = value.substr(0, head) + std::u16string(kGap) + value.substr(value.size() - tail);
  }
  return platform::FormatWide(format, {value.c_str()}, kMessageTextMaxChars);
}

std::u16string_view Text(LPCWSTR text) { return text ? std::u16string_view(text) : std::u16string_view(); }

}  // namespace

HWND FrontWindowFor(HWND owner) {
  if (!owner) return nullptr;
  HWND active = GetActiveWindow();
  if (!active || active == owner || !IsWindowVisible(active) || !IsWindowEnabled(active)) return owner;
  if (GetWindowThreadProcessId(active, nullptr) != GetWindowThreadProcessId(owner, nullptr)) return owner;
  return active;
}

int MessageBoxFromResource(HWND owner, UINT id, UINT style) { return Show(owner, LoadResText(id), style); }

void ShowWarningMessage(HWND owner, UINT id) { ShowSuspended(owner, LoadResText(id), kStyleWarning); }

void ShowSettingsNotSaved(HWND owner, LONG result) {
  ShowWarningMessage(owner, result == ERROR_SHARING_VIOLATION ? IDS_SETTINGS_IN_USE : IDS_CUSTOMIZE_NOT_SAVED);
}

bool AskSettingsNotSavedRetry(HWND owner, LONG result) {
  const UINT id = result == ERROR_SHARING_VIOLATION ? IDS_SETTINGS_IN_USE : IDS_CUSTOMIZE_NOT_SAVED;
  return ShowSuspended(owner, LoadResText(id), MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK;
}

void ShowMemoryErrorMessage(HWND owner) { Show(owner, LoadResText(IDS_OUT_OF_MEMORY), kStyleWarning); }

bool AskYesNoRes(HWND owner, UINT id) { return Show(owner, LoadResText(id), kStyleYesNoWarning) == IDYES; }

bool ShowWarningResText(HWND owner, UINT id, LPCWSTR text) {
  return ShowSuspended(owner, Fill(LoadResText(id), text), kStyleWarning) == IDYES;
}

bool AskYesNoResValue(HWND owner, UINT id, DWORD value) {
  return ShowSuspended(owner, Fill(LoadResText(id), value), kStyleYesNoWarning) == IDYES;
}

bool AskYesNoResValue(HWND owner, UINT id, LPCWSTR text) {
  return ShowSuspended(owner, Fill(LoadResText(id), text), kStyleYesNoWarning) == IDYES;
}

void ShowErrorResValue(HWND owner, UINT id, DWORD value) {
  ShowSuspended(owner, Fill(LoadResText(id), value), kStyleStop);
}

bool ShowFormattedInfoMessage(HWND owner, UINT id, LPCWSTR text) {
  return ShowSuspended(owner, Fill(LoadResText(id), text), kStyleInformation) == IDYES;
}

void ShowUpdateError(HWND owner, LPCWSTR name) {
  ShowSuspended(owner, Fill(u"Error updating %s.", name), kStyleWarning);
}

void ShowWarningFmtValue(HWND owner, LPCWSTR format, DWORD value) {
  ShowSuspended(owner, Fill(Text(format), value), kStyleWarning);
}

bool AskYesNoFmtText(HWND owner, LPCWSTR format, LPCWSTR text) {
  return ShowSuspended(owner, Fill(Text(format), text), kStyleYesNoWarning) == IDYES;
}

void ShowInfoFmtValue(HWND owner, LPCWSTR format, DWORD value) {
  ShowSuspended(owner, Fill(Text(format), value), kStyleInformation);
}

DWORD ShowLastErrorBox(std::u16string format) {
  DWORD code = GetLastError();
  std::u16string detail = platform::FormatWide(format, {code}, kLastErrorTextMaxChars);
  std::u16string text = platform::FormatWide(u"Error %ld occurred.  %s", {code, detail}, kMessageTextMaxChars);
  Show(nullptr, text, kStyleWarning);
  return code;
}
