#pragma once
// An explorer in the client's real main window and view manager on a test working folder:
// the options, the icon library, the document database, every box answered with OK and
// recorded, and helpers that fill folders, pump messages and read pixels.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "box_test_util.h"
#include "coptions.h"
#include "docs_fixture.h"
#include "explorer.h"
#include "iconman.h"
#include "kdini.h"
#include "mainwin.h"
#include "statbar.h"
#include "treewindow.h"
#include "vfields.h"
#include "viewman.h"
#include "wintext.h"

// The test host with the icon library's real icons.
class IconDocHost : public CTestDocHost {
 public:
  const void* Icon(uint16_t id) override { return IconMan ? IconMan->GetIcon(id) : nullptr; }
};

inline void PumpFor(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  MSG msg;
  do {
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    Sleep(5);
  } while (std::chrono::steady_clock::now() < end);
}

inline bool PumpUntil(const std::function<bool()>& done, int ms = 3000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    PumpFor(10);
  }
  return true;
}

class ExplorerTest : public DocsTest {
 protected:
  static void SetUpTestSuite() {
    if (!GetApplicationObject()) new TApplication("kdexplorer_test");
  }
  void SetUp() override {
    DocsTest::SetUp();
    DocHost = &icons;
    wchar_t here[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, here);
    const std::string root = win::Narrow(here) + "\\" + kWork + "\\";
    settings->RootPath = root.c_str();
    settings->ClientIniPath = (root + "KD.INI").c_str();
    settings->MailTempPath = temp.c_str();
    settings->DesignerMode = 0;  // as the client sets it: documents save through the explorer
    WriteIniString(settings->ClientIniPath.Val(), "Interface", "HomePage", "");
    Options = new COptions;
    Options->ShowTreeDocuments = 1;
    Options->ViewTable = 1;
    Options->TreeWidth = 30;
    Options->CheckModifyTimeOut = 0;
    IconMan = new CIconMan;
    boxtest::OnBox([this](HWND box) {
      std::string text;
      for (const wchar_t* cls : {L"Static", L"NotekitMarkupView"})
        for (HWND h = FindWindowExW(box, nullptr, cls, nullptr); h; h = FindWindowExW(box, h, cls, nullptr))
          if (win::GetText(h).size() > text.size()) text = win::GetText(h);
      shown.push_back(win::GetText(box));
      said.push_back(text);
      boxtest::Click(box, IDOK);
      return false;
    });
    DBMan = new CDBMan;
    ASSERT_EQ(DBMan->Login(), 1);
    SetViewManHooks(ViewManHooks());
    InstallExplorerHooks();
    PreparationDone = 1;
  }
  void TearDown() override {
    if (main) {
      main->Destroy();
      delete main;
    }
    boxtest::Stop();
    PumpFor(20);
    SetViewManHooks(ViewManHooks());
    PreparationDone = 0;
    delete Options;
    Options = nullptr;
    delete IconMan;
    IconMan = nullptr;
    DocHost = &host;
    DocsTest::TearDown();
  }

  // The main window with the status bar and its explorer, shown.
  void Open(int width = 900, int height = 640) {
    viewman = new CViewMan();
    main = new VMainWindow("KD", MAKEINTRESOURCEW(kMainMenu), *viewman);
    StatBar = new CStatBar(main);  // as the program sets it
    main->Insert(*StatBar, TDecoratedFrame::Bottom);
    main->Attr.X = 0, main->Attr.Y = 0, main->Attr.W = width, main->Attr.H = height;
    ASSERT_TRUE(main->Create());
    main->Show(SW_SHOWNORMAL);
    ::SetForegroundWindow(*main);
    viewman->OpenExplorer(nullptr);
    explorer = CExplorer::Last;
    ASSERT_NE(explorer, nullptr);
    tree = explorer->Tree();
    ASSERT_NE(tree, nullptr);
    PumpFor(60);
  }

  // A stored document whose form has one edit field "e", at the head of the folder.
  CDocument* AddFillable(CFolder* folder, const char* name, const char* text = "") {
    std::unique_ptr<VDocInfo> document(NewDocument());
    auto* field = new VEditElemInfo(VPoint(20, 20), VPoint(260, 46));
    field->Name = "e";
    field->Text = text;
    document->Form->AddElem(field);
    document->Form->Flags |= kFormPU;
    CDocument* place = DBMan->CreateDocument(name, folder, document.get());
    PlaceTree.MakeHiWay();
    return place;
  }
  void Repaint() {
    tree->Invalidate();
    tree->UpdateWindow();
  }

  IconDocHost icons;
  VMainWindow* main = nullptr;
  CViewMan* viewman = nullptr;
  CExplorer* explorer = nullptr;
  CTreeWindow* tree = nullptr;
  std::vector<std::string> shown;  // captions of the boxes answered
  std::vector<std::string> said;   // and their longest texts
};
