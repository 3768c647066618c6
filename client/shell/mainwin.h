#pragma once
// The client's main window: an MDI frame with the control bar and the status bar, whose
// MDI client is the view manager. Its window class is the one outside programs look for.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "midiface.h"
#include "owl.h"

class CViewMan;
class VControlBar;

inline constexpr char kMainWindowClass[] = "Q7Papyrix";
inline constexpr int kMainMenu = 3500;

// Messages and commands of the main window.
enum : unsigned {
  KD_RebuildControlBar = 1318, KD_Alive = 1324, KD_RestoreMain = 1525, KD_Query = 1534,
  kCmControlBarPos = 3262, kCmRunPrevious = 3278, kCmAbout = 3261, kCmThanks = 3330, kCmSystemInfo = 3310,
  kCmSettingsDoc = 3280, kCmSettingsCommon = 3279, kCmReceive = 3210, kCmConnect = 3270,
  kCmPlugInFirst = 10000, kCmPlugInLast = 10999, kCmPlugInInfo = 11000,
};

// The control bar's items from a "CONTROLBAR" text: the numbers between blanks, a piece
// that is no number counting as 0 (a separator).
std::vector<int> ControlBarItems(const char* text);
// The build's layout when "CONTROLBAR" is empty.
const char* DefaultControlBar();

class VMainWindow : public TDecoratedMDIFrame {
 public:
  // Stores itself as the settings record's main window.
  VMainWindow(const char* caption, TResId menu, CViewMan& client);
  ~VMainWindow() override;

  void RebuildControlBar();
  // -1: the next place (top, left, right); 0: the stored place again.
  void SetControlBarPos(int step);
  void RunPlugIn(int index);
  void RunPlugInFile(const char* file);
  void SetControlBar(VControlBar* bar) { controlBar = bar; }
  VControlBar* GetControlBar() const { return controlBar; }
  int LastPlugIn() const { return lastPlugIn; }

  LRESULT EvCommand(uint id, HWND hWndCtl, uint notifyCode) override;
  void EvCommandEnable(TCommandEnabler& enabler) override;

 protected:
  const char* GetClassName() override { return kMainWindowClass; }
  void SetupWindow() override;
  void EvSize(uint sizeType, TSize& size);
  void EvMenuSelect(uint item, uint flags, HMENU menu);
  void EvSysCommand(uint command, TPoint& point);
  void EvMeasureItem(uint control, MEASUREITEMSTRUCT& item);
  void EvDrawItem(uint control, DRAWITEMSTRUCT& item);
  void CmControlBarPos() { SetControlBarPos(-1); }
  LRESULT EvRebuildControlBar(WPARAM, LPARAM);
  LRESULT EvAlive(WPARAM, LPARAM) { return 1; }
  LRESULT EvHostTransferDone(WPARAM first, LPARAM);
  LRESULT EvRestoreMain(WPARAM, LPARAM);
  LRESULT EvQuery(WPARAM query, LPARAM);
  // The message interface: sent from this thread, or from elsewhere or posted.
  LRESULT EvMIDInterface(WPARAM code, LPARAM value);
  LRESULT EvPlugInCall(WPARAM code, LPARAM value);
  LRESULT EvMIDInterfacePosted(WPARAM code, LPARAM value);
  LRESULT EvPlugInCallPosted(WPARAM code, LPARAM value);
  void CmPlugInInfo();

 private:
  void AddDebugMenu();
  // The password of a protected database before a minimised window comes back; false when refused.
  bool RestoreLogin();
  void SwapAboutItem(bool thanks);

  CViewMan* client;
  VControlBar* controlBar = nullptr;
  int lastPlugIn = -1;
  std::unique_ptr<CMidInterface> midInterface;

  DECLARE_RESPONSE_TABLE(VMainWindow);
};

// The system-menu item "Настройки" exists while the main window is minimised.
extern int SystemMenuItemAdded;
