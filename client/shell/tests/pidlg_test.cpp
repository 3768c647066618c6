// The plug-in information dialog over the main window: the list and each module's
// details, the run that the main window remembers for F9 and the Shift short-cut, the
// ask button, and the box that stands in for the dialog when no module is there.
#include "pidlg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "mainwin_fixture.h"
#include "shelltexts.h"

namespace {

std::string Item(HWND list, int i) {
  wchar_t text[256] = {};
  SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
  return win::Narrow(text);
}

void Choose(HWND dialog, int i) {
  HWND list = GetDlgItem(dialog, CDialogPIInfo::IdList);
  SendMessageW(list, LB_SETCURSEL, i, 0);
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(CDialogPIInfo::IdList, LBN_SELCHANGE), LPARAM(list));
}

void Press(HWND dialog, int id) {
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(dialog, id)));
}

std::string Field(HWND dialog, int id) { return win::GetText(GetDlgItem(dialog, id)); }

// A screenshot needs the dialog up for a while: KD_PIINFO_HOLD_MS keeps it so long.
void HoldForScreenshot() {
  const char* hold = std::getenv("KD_PIINFO_HOLD_MS");
  for (DWORD end = GetTickCount() + (hold ? atoi(hold) : 0); GetTickCount() < end;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    Sleep(10);
  }
}

}  // namespace

class PlugInInfoTest : public MainWindowTest {
 protected:
  std::string Folder() override { return "pidlg"; }
  // Opens the dialog by the main window's command and hands it to `look` once shown.
  void WithDialog(std::function<void(HWND)> look) {
    bool looked = false;
    boxtest::OnBox([&](HWND box) {
      if (win::GetText(box) != kCaption) return false;
      looked = true;
      look(box);
      if (IsWindow(box)) Press(box, IDCANCEL);
      return true;
    });
    main->SendMessage(WM_COMMAND, kCmPlugInInfo);
    EXPECT_TRUE(looked);
  }
  // Every box shown from now on answered with OK, recorded as "caption:text".
  void RecordBoxes() {
    boxes.clear();
    boxtest::OnBox([this](HWND box) {
      boxes.push_back(win::GetText(box) + ":" + win::GetText(boxtest::Child(box, L"NotekitMarkupView")));
      boxtest::Click(box, IDOK);
      return false;
    });
  }

  // Информация о модулях
  static constexpr char kCaption[] = "\xC8\xED\xF4\xEE\xF0\xEC\xE0\xF6\xE8\xFF \xEE \xEC\xEE\xE4\xF3\xEB\xFF\xF5";
};

TEST_F(PlugInInfoTest, ListsTheModulesAndShowsTheChosenOnesDetails) {
  // The modules of the main window's tests, so that their menu items keep their texts.
  for (const char* tag : {"ALPHA", "BETA", "GAMMA", "NONAME"}) Install(tag);
  Set("ZVP_ALPHA_VERSION", "7");
  Set("ZVP_BETA_VERSION", "12");
  Open(KDBuild::Network);
  Pump();
  Options->PlugInsHook = 0;
  WithDialog([&](HWND dialog) {
    HoldForScreenshot();
    // Загружено модулей: 4 ,   (перехват событий запрещен)
    EXPECT_EQ(Field(dialog, CDialogPIInfo::IdHeader),
              "\xC7\xE0\xE3\xF0\xF3\xE6\xE5\xED\xEE \xEC\xEE\xE4\xF3\xEB\xE5\xE9: 4 " + std::string(kTextHooksOff));
    HWND list = GetDlgItem(dialog, CDialogPIInfo::IdList);
    ASSERT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 4);
    for (int i = 0; i < 4; ++i) {
      const int index = int(SendMessageW(list, LB_GETITEMDATA, i, 0));
      const char* name = reinterpret_cast<const char*>(PlugManager->GetInfo(index, ZVP_INFO_NAME));
      EXPECT_EQ(Item(list, i), *name ? std::string(name) : std::string(kTextNoPlugInName)) << i;
    }
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(GetFocus(), list);
    int alpha = -1, beta = -1, gamma = -1, noname = -1;
    for (int i = 0; i < 4; ++i) {
      const std::string item = Item(list, i);
      (item == "Alpha" ? alpha : item == "Beta" ? beta : item == "Gamma" ? gamma : noname) = i;
    }
    ASSERT_GE(gamma, 0);
    Choose(dialog, beta);
    EXPECT_EQ(Field(dialog, CDialogPIInfo::IdName), "Beta");
    EXPECT_EQ(Field(dialog, CDialogPIInfo::IdDescription), "About BETA");
    EXPECT_EQ(Field(dialog, CDialogPIInfo::IdAuthor), "Author BETA");
    EXPECT_EQ(Field(dialog, CDialogPIInfo::IdVersion), "1.2");
    Choose(dialog, alpha);
    EXPECT_EQ(Field(dialog, CDialogPIInfo::IdVersion), "0.7");
    Choose(dialog, noname);
    EXPECT_EQ(Field(dialog, CDialogPIInfo::IdName), "") << "not the name shown before";
    EXPECT_EQ(Field(dialog, CDialogPIInfo::IdAuthor), "Author NONAME");
  });
}

TEST_F(PlugInInfoTest, RunsTheChosenModuleWhichTheMainWindowThenRunsAgain) {
  Install("BETA");
  Install("GAMMA");
  Open(KDBuild::Network);
  Pump();
  Calls();
  int gamma = -1;
  WithDialog([&](HWND dialog) {
    HWND list = GetDlgItem(dialog, CDialogPIInfo::IdList);
    gamma = Item(list, 0) == "Gamma" ? 0 : 1;
    Choose(dialog, gamma);
    Press(dialog, IDOK);
    EXPECT_TRUE(IsWindowVisible(dialog)) << "the dialog stays open";
    EXPECT_EQ(Calls().back(), "GAMMA entry 201 0 0");
    Press(dialog, CDialogPIInfo::IdAsk);
    EXPECT_EQ(Calls().back(), "GAMMA entry 200 0 0");
    Choose(dialog, 1 - gamma);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(CDialogPIInfo::IdList, LBN_DBLCLK), LPARAM(list));
    EXPECT_EQ(Calls().back(), "BETA entry 201 0 0");
    Choose(dialog, gamma);
    Press(dialog, IDOK);
    Calls();
  });
  EXPECT_EQ(main->LastPlugIn(), gamma);
  main->SendMessage(WM_COMMAND, kCmRunPrevious);
  EXPECT_EQ(Calls().back(), "GAMMA entry 201 0 0") << "F9";

  // With Shift held the command runs the module at once, without the dialog.
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  keys[VK_SHIFT] = 0x80;
  SetKeyboardState(keys);
  RecordBoxes();
  main->SendMessage(WM_COMMAND, kCmPlugInInfo);
  keys[VK_SHIFT] = 0;
  SetKeyboardState(keys);
  std::vector<std::string> calls;
  for (const std::string& line : Calls())
    if (line.find(" query ") == std::string::npos) calls.push_back(line);
  EXPECT_EQ(calls, (std::vector<std::string>{"GAMMA init 0 " + std::to_string(PlugManager->GetPlugIn(gamma)->id) +
                                                 " callback instance",
                                             "GAMMA entry 201 0 0"}));
  EXPECT_TRUE(boxes.empty()) << testing::PrintToString(boxes);
}

TEST_F(PlugInInfoTest, WithoutModulesOnlyTheBoxShowsWithItsSecondLineWhilePlugInsAreOff) {
  Open(KDBuild::Network);
  Pump();
  RecordBoxes();
  main->SendMessage(WM_COMMAND, kCmPlugInInfo);
  ASSERT_EQ(boxes.size(), 1u) << testing::PrintToString(boxes);
  EXPECT_EQ(boxes[0], std::string(kCaption) + ":" + kTextNoPlugIns);

  Install("GAMMA");
  PlugManager->Scan();
  Calls();  // the scan's queries
  Options->PlugIns = 0;
  PlugManager->SetEnabled(0);
  main->SendMessage(WM_COMMAND, kCmPlugInInfo);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1], std::string(kCaption) + ":" + kTextNoPlugIns + kTextPlugInsOff);
  EXPECT_TRUE(Calls().empty());
}
