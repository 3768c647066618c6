/*
 * Builds a real main window in the test process and replaces what lies behind the view manager
 * with hooks that log into one shared vector. A test calls Open to make the window, then Pump to
 * let the first paint and other queued messages through, and reads the log or the menus. The log,
 * the refusal switch and the tree window are globals, because the hooks are plain functions
 * without a test object to refer to. SetUp resets them, and TearDown takes the window down before
 * the objects it works with.
 */
#pragma once
// The main window of one build with its bars, over a test explorer whose tree window
// records what it is handed, in this process; every box answered with OK.
#include "mainwin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "apptexts.h"
#include "coptions.h"
#include "dispatch.h"
#include "dmfile.h"
#include "envcopy.h"
#include "hookman.h"
#include "kdapp.h"
#include "kdbuild.h"
#include "kdini.h"
#include "link_test_win.h"
#include "mailtexts.h"
#include "ownermenu.h"
#include "platform_faults.h"
#include "plug_fixture.h"
#include "plugman.h"
#include "postkit.h"
#include "startup.h"
#include "statbar.h"
#include "trouble.h"
#include "vbars.h"
#include "vbuttongadget.h"
#include "vglobal.h"
#include "viewman.h"

inline std::vector<std::string> order;  // what the hooks saw, in order

// The test's explorer: an MDI child's client that can refuse to close.
class TestExplorer : public TWindow {
 public:
  explicit TestExplorer(TWindow* parent) : TWindow(parent, "") {}
  // Logs both answers, so a test can tell that the question reached the explorer and not just what
  // came of it.
  bool CanClose() override {
    order.push_back(refuse ? "exit refused" : "exit agreed");
    return !refuse;
  }
  // Static because the view manager's hook creates the explorer, and a test has no pointer to it.
  static inline bool refuse = false;
};

inline TWindow* MakeExplorer(CViewMan& viewman, void* place, const TRect&) {
  order.push_back(place ? "explorer for a place" : "explorer");
  return new TestExplorer(&viewman);
}

// A tree window that records what the dispatch hands it.
inline LRESULT CALLBACK TreeProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (msg == KD_DocumentReceived) {
    order.push_back(std::string("document ") + (w ? "letter" : "doc"));
    return 1;
  }
  if (msg == KD_ReceiptReceived) {
    delete reinterpret_cast<VDocReceipt*>(l);
    order.push_back("receipt");
    return 1;
  }
  return DefWindowProcW(h, msg, w, l);
}
// A global, so the hook below can read it without a capture and gets the handle that is current
// when it is called.
inline HWND tree = nullptr;

inline ViewManHooks TestHooks() {
  ViewManHooks hooks;
  hooks.make = &MakeExplorer;
  hooks.treeWindow = [](TWindow*) { return tree; };
  hooks.prepareForOpen = [](TWindow*) { order.push_back("prepare for open"); };
  hooks.checkUnsentDocuments = [](TWindow*) { order.push_back("check unsent"); };
  hooks.openDatabase = [] { order.push_back("database"); return true; };
  hooks.lockMenuItem = [] { order.push_back("lock menu item"); };
  hooks.closeDatabase = [] { order.push_back("database closed"); };
  return hooks;
}

inline std::string MenuText(HMENU menu, int position) {
  wchar_t text[256] = {};
  GetMenuStringW(menu, position, text, 256, MF_BYPOSITION);
  return win::Narrow(text);
}

// Items of a popup as "id text", separators as "-".
inline std::vector<std::string> Items(HMENU popup) {
  std::vector<std::string> items;
  for (int i = 0; i < GetMenuItemCount(popup); ++i) {
    UINT id = GetMenuItemID(popup, i);
    // Just the type is asked for, which is what tells a separator from an item without text.
    MENUITEMINFOW info{sizeof info, MIIM_FTYPE};
    GetMenuItemInfoW(popup, i, TRUE, &info);
    std::string text = MenuText(popup, i);
    // An item for which the menu gives no string takes its text from the menu item table, looked
    // up by command id; a negative index means the table has no such id.
    if (text.empty() && FindMenuItem(int(id)) >= 0) text = MenuItem(FindMenuItem(int(id)))->text;
    items.push_back(info.fType & MFT_SEPARATOR ? "-" : std::to_string(id) + " " + text);
  }
  return items;
}

class MainWindowTest : public PlugTest {
 protected:
  static void SetUpTestSuite() {
    // One application object serves the whole process. Suites derived from this one come here as
    // well and must not make a second.
    if (!GetApplicationObject()) new TApplication("mainwin_test");
  }
  void SetUp() override {
    PlugTest::SetUp();
    order.clear();
    TestExplorer::refuse = false;
    settings->PluginPath = plugins.c_str();
    settings->RootPath = root.c_str();
    settings->MailTempPath = (root + "temp").c_str();
    WNDCLASSW cls{0, TreeProc, 0, 0, GetModuleHandleW(nullptr), nullptr, nullptr, nullptr, nullptr, L"KdTestTree"};
    // The class stays registered for the process, so from the second test on this call fails
    // harmlessly and the first registration serves.
    RegisterClassW(&cls);
    // A message-only window: it receives what is sent to it but has no place on the screen.
    tree = CreateWindowW(L"KdTestTree", L"", 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr, nullptr, nullptr);
    SetViewManHooks(TestHooks());
  }
  // The window goes first, while the options and the hook manager still exist. A test that has
  // deleted the window itself sets main to null. The plug-in manager is not deleted here, because
  // it goes with the view manager.
  void TearDown() override {
    if (main) {
      main->Destroy();
      delete main;
    }
    delete Options;
    Options = nullptr;
    delete HookManager;
    HookManager = nullptr;
    DestroyWindow(tree);
    SetViewManHooks(ViewManHooks());
    // Left at 1, it would tell the next test that the preparation had already run.
    PreparationDone = 0;
    PlugTest::TearDown();
  }
  std::string Folder() override { return "mainwin"; }

  // The frame of the build with its bars, made and shown.
  void Open(KDBuild build, const char* controlBar = nullptr, int debug = 0) {
    SetClientBuild(build);
    // A "KD.INI" that exists: not the first run, which would open the help file.
    WriteIniString(settings->ClientIniPath.Val(), "options", "CONTROLBAR", controlBar ? controlBar : "");
    // The options are in place before the bars and the window are made; debug decides whether the
    // debug popup stays in the menu.
    Options = new COptions;
    Options->SysDebug = static_cast<int16_t>(debug);
    // Comes before the hook manager, which is constructed over it.
    PlugManager = new PlugMan(plugins.c_str(), &MIDCallback);
    HookManager = new HookMan(*PlugManager);
    viewman = new CViewMan();
    main = new VMainWindow("KD", MAKEINTRESOURCEW(kMainMenu), *viewman);
    main->Insert(*new CStatBar(main), TDecoratedFrame::Bottom);
    bar = new VControlBar(main);
    main->SetControlBar(bar);
    main->Insert(*bar, TDecoratedFrame::Top);
    main->RebuildControlBar();
    ASSERT_TRUE(main->Create());
    main->Show(SW_SHOWNORMAL);
  }
  void Pump() {
    MSG msg;
    // The limit of 300 keeps a window that goes on asking for paint from holding the test forever.
    for (int i = 0; i < 300 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) DispatchMessageW(&msg);
  }
  // Buttons and separators of the control bar.
  std::pair<int, int> Gadgets() {
    int buttons = 0, separators = 0;
    // Whatever is not a separator counts as a button.
    for (TGadget* g = bar->FirstGadget(); g; g = bar->NextGadget(*g))
      (dynamic_cast<TSeparatorGadget*>(g) ? separators : buttons)++;
    return {buttons, separators};
  }
  HMENU Bar() const { return GetMenu(*main); }

  VMainWindow* main = nullptr;
  CViewMan* viewman = nullptr;
  VControlBar* bar = nullptr;
};

