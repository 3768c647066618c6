#pragma once
// The dialogs over the tree under test: the documents' fixture with a database, the
// options record and the icon manager, a tree host that records what the dialogs ask of
// the tree window, and a player that answers the dialogs and boxes as a user would.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "coptions.h"
#include "docs_fixture.h"
#include "iconman.h"
#include "owl.h"
#include "shell_fixture.h"
#include "treehost.h"
#include "wintext.h"

class CRecordingTree : public CTreeHost {
 public:
  struct Selection {
    CPlace* place;
    int flags;
  };
  CPlace* Current() override { return current; }
  CPlace* Shown() override { return shown; }
  void SelectPlace(CPlace* place, int flags) override {
    selections.push_back({place, flags});
    current = place;
  }
  CPlace* FindPlaceAbove(CPlace* place) override {
    ++aboveAsked;
    return place == current ? above : nullptr;
  }
  void Refresh(CPlace* place, int mode) override { refreshes.push_back({place, mode}); }
  void PaintPlace(CPlace* place) override { painted.push_back(place); }
  void SetTreeFont() override { ++fontsSet; }
  void RepaintTree() override { ++repaints; }
  const std::vector<CDocument*>& InControl() override { return inControl; }
  const std::vector<CPlace*>& Places() override {
    if (onPlaces) onPlaces(++placesAsked);
    return CTreeHost::Places();
  }
  TWindow* Explorer() override { return explorer; }
  void ShowTableView() override { ++tableViews; }
  void CloseDocumentView() override { ++closedViews; }
  int HasTableView(CFolder*) override { return tableView; }
  void OpenViewDesigner() override { ++designers; }
  void ShowRoute() override { ++routes; }

  CPlace* current = nullptr;
  CPlace* shown = nullptr;
  CPlace* above = nullptr;
  TWindow* explorer = nullptr;
  std::vector<CDocument*> inControl;
  std::vector<Selection> selections, refreshes;
  std::vector<CPlace*> painted;
  std::function<void(int)> onPlaces;  // called with the count of the place list's reads
  int placesAsked = 0;
  int aboveAsked = 0, fontsSet = 0, repaints = 0, tableViews = 0, closedViews = 0, designers = 0,
      routes = 0, tableView = 0;
};

// The enabled visible dialog of this thread: the top one of a stack of modal boxes.
inline HWND ActiveDialog() {
  HWND found = nullptr;
  ::EnumThreadWindows(
      ::GetCurrentThreadId(),
      [](HWND h, LPARAM p) -> BOOL {
        wchar_t cls[16] = {};
        ::GetClassNameW(h, cls, 16);
        if (std::wstring(cls) == L"#32770" && ::IsWindowVisible(h) && ::IsWindowEnabled(h)) {
          *reinterpret_cast<HWND*>(p) = h;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// Plays one action a tick on the active dialog, from inside the modal loops.
class DialogPlayer {
 public:
  using Action = std::function<void(HWND)>;
  void Play(std::vector<Action> actions) {
    Script() = std::move(actions);
    Next() = 0;
    ::SetTimer(nullptr, 0, 40, [](HWND, UINT, UINT_PTR id, DWORD) {
      HWND box = ActiveDialog();
      if (!box) return;
      if (Next() >= Script().size()) {
        ::KillTimer(nullptr, id);
        return;
      }
      Script()[Next()++](box);
    });
  }
  bool Done() const { return Next() >= Script().size(); }

 private:
  static std::vector<Action>& Script() {
    static std::vector<Action> script;
    return script;
  }
  static size_t& Next() {
    static size_t next = 0;
    return next;
  }
};

inline void PressButton(HWND box, int id) {
  ::SendMessageW(::GetDlgItem(box, id), BM_CLICK, 0, 0);
}
inline bool IsChecked(HWND box, int id) {
  return ::SendDlgItemMessageW(box, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
}
inline std::string ItemText(HWND box, int id) { return win::GetText(::GetDlgItem(box, id)); }
// The longest static text of a box (its message) and its caption.
inline std::string BoxMessage(HWND box) {
  std::string longest;
  for (HWND child = ::GetWindow(box, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    std::string text = win::GetText(child);
    if (text.size() > longest.size()) longest = text;
  }
  return longest;
}
inline std::vector<std::string> ListItems(HWND list) {
  std::vector<std::string> items;
  const int n = int(::SendMessageW(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    const int len = int(::SendMessageW(list, LB_GETTEXTLEN, i, 0));
    std::wstring text(size_t(len), L'\0');
    ::SendMessageW(list, LB_GETTEXT, i, LPARAM(text.data()));
    items.push_back(win::Narrow(text));
  }
  return items;
}
// Saves the window's picture, as the screen shows it, to a 24-bit BMP file (for looking
// at what a dialog draws; never asserted on).
inline void SaveWindowPicture(HWND window, const std::string& path) {
  ::SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  RECT r;
  ::GetWindowRect(window, &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  HDC screen = ::GetDC(nullptr);
  HDC memory = ::CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, h, 1, 24, BI_RGB};
  void* bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  ::BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
  ::SelectObject(memory, old);
  ::SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  const DWORD stride = DWORD((w * 3 + 3) & ~3), size = stride * DWORD(h);
  BITMAPFILEHEADER file{0x4D42, DWORD(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + size), 0, 0,
                        DWORD(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER))};
  std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
  bytes.append(reinterpret_cast<const char*>(&info.bmiHeader), sizeof info.bmiHeader);
  bytes.append(static_cast<const char*>(bits), size);
  WriteBytes(path, bytes);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
  ::ReleaseDC(nullptr, screen);
}
// The pictures go to this folder of the test's working folder when it is set in
// KD_DIALOG_PICTURES; otherwise none is saved.
inline void MaybeSavePicture(HWND window, const char* name) {
  wchar_t folder[MAX_PATH] = {};
  if (!::GetEnvironmentVariableW(L"KD_DIALOG_PICTURES", folder, MAX_PATH)) return;
  SaveWindowPicture(window, win::Narrow(folder) + "\\" + name + ".bmp");
}

class DialogsTest : public DocsTest {
 protected:
  static void SetUpTestSuite() {
    if (!GetApplicationObject()) new TApplication("kddialogs_win_test");
  }
  void SetUp() override {
    DocsTest::SetUp();
    settings->ClientIniPath = "docwork\\KD.INI";
    Options = new COptions();
    IconMan = new CIconMan();
    OpenBase();
  }
  void TearDown() override {
    CloseBase();
    delete IconMan;
    IconMan = nullptr;
    delete Options;
    Options = nullptr;
    DocsTest::TearDown();
  }

  CRecordingTree tree;
  DialogPlayer player;
};
