// The installed device, with nothing loaded: the program's start-up loads the language
// library itself. Documents are written into the documents folder ("\My Documents\") by
// name.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/RegistryKey.h"
#include "core/WindowMessages.h"
#include "customers/OptionsSheet.h"
#include "mainwindow/MainFrame.h"
#include "mainwindow/Program.h"
#include "platform/testing/UiScript.h"
#include "resources/resource_ids.h"
#include "tests/core/FieldFormTyping.h"
#include "tests/core/LanguageLibraryFixture.h"

namespace mainwindow_test {

inline constexpr char16_t kDocuments[] = u"\\My Documents\\";

class MainWindowTest : public slateway::testing::LanguageLibraryTest {
 protected:
  void SetUp() override {
    m_loadLibrary = false;  // the program loads it itself
    LanguageLibraryTest::SetUp();
  }

  // A document file: the root's attributes, then a customer block and one total.
  void WriteDocument(std::u16string_view name, const std::string& attributes, const std::string& customer = "",
                     const std::string& total = "") {
    WriteText(std::u16string(kDocuments) + std::u16string(name),
              "<?xml version=\"1.0\"?><SALESDOCUMENT " + attributes + "><CUSTOMER>" + customer +
                  "</CUSTOMER><JOB></JOB><TOTALS><TOTAL>" + total + "</TOTAL></TOTALS></SALESDOCUMENT>");
  }
  static void SetRootDword(const char16_t* name, DWORD value) {
    CRegistryKey root;
    root.SetDword(name, value);
  }
  // Runs the Options dialog the main window `frame` shows, with `act` on its pages, and
  // its OK; `boxes` are the messages expected afterwards.
  static void Options(HWND frame, const std::function<void(platform::testing::DialogDriver&)>& act,
                      std::vector<std::u16string> boxes = {}) {
    platform::testing::UiScript ui;
    ui.ExpectDialog(IDD_TABBED_FORM, [&](platform::testing::DialogDriver& d) {
      act(d);
      d.Ok();
    });
    for (std::u16string& box : boxes) ui.ExpectMessageBox(std::move(box), IDOK);
    SendMessageW(frame, kMsgOptions, 0, 0);
    EXPECT_EQ(ui.Pending(), 0u);
  }
  static void TypeOption(platform::testing::DialogDriver& d, int tab, int field, std::u16string_view text) {
    slateway::testing::TypeIntoField(d, slateway::testing::ShowTabPage(d, IDC_TAB_CONTROL, tab), field, text);
  }
  static void ChooseOption(platform::testing::DialogDriver& d, int tab, int field, std::u16string_view entry) {
    slateway::testing::ChooseInField(d, slateway::testing::ShowTabPage(d, IDC_TAB_CONTROL, tab), field, entry);
  }
  static DWORD RootDword(const char16_t* name) {
    CRegistryKey root;
    DWORD value = 0;
    root.GetDword(name, value);
    return value;
  }
};

// The program started on the device as the first start leaves it, and ended after the test.
class StartedProgramTest : public MainWindowTest {
 protected:
  StartedProgramTest() { m_stage = slateway::testing::DeviceStage::FirstStarted; }
  void SetUp() override {
    MainWindowTest::SetUp();
    ASSERT_EQ(m_program.Start(u""), ProgramStart::Started);
    m_frame = m_program.GetMainFrame();
  }
  void TearDown() override {
    m_program.End();
    MainWindowTest::TearDown();
  }

  CProgram m_program;
  CMainFrame* m_frame = nullptr;
};

}  // namespace mainwindow_test
