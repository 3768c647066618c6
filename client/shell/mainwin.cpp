/*
 * Drives the program's frame window: it fills and places the control bar, routes menu commands to
 * plug-ins, dialogs or the explorer, and adapts the menus to the build and the options.
 * SetupWindow creates the CMidInterface once the window handle exists, and four message handlers
 * pass their values to it, noting whether the sender was this thread. EvSize swaps an extra
 * system-menu entry in and out as the window is minimised and restored, sharing
 * SystemMenuItemAdded and settingsBitmap with the destructor. The bar functions do nothing until
 * SetControlBar has supplied a bar.
 */
#include "mainwin.h"

#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "apptexts.h"
#include "coptions.h"
#include "kdbuild.h"
#include "kdini.h"
#include "mailtexts.h"
#include "notekit.h"
#include "ownermenu.h"
#include "pidlg.h"
#include "plugman.h"
#include "shellwin.h"
#include "statbar.h"
#include "vbars.h"
#include "vbuttongadget.h"
#include "vglobal.h"
#include "viewman.h"
#include "wintext.h"

// While this is 1, EvSize takes the last two system-menu entries to be its own separator and
// command. It stays 1 when the login is refused on restoring.
int SystemMenuItemAdded = 0;

namespace {

constexpr int kSeparatorSize = 8;
constexpr int kHintChars = 79;
constexpr int kStatusChars = 127;
constexpr int kSettingsBitmap = 3343;
// Held here because the menu only refers to the bitmap: whoever removes the menu entry must delete
// it too.
HBITMAP settingsBitmap = nullptr;

// Command numbers in display order, with 0 as a gap. Each must have a row in MenuBitmaps, or
// RebuildControlBar leaves the button out.
const char kRemoteBar[] =
    "3202 3205 0 3203 3206 3208 0 3209 3270 3254 3218 0 3221 3267 0 3275 3235 3263 3232 0 3215 3269 0";
const char kNetworkBar[] =
    "3202 3205 0 3203 3206 3208 0 3209 3254 3218 0 3221 3267 0 3275 3235 3263 3232 0 3215 3269";

struct DebugItem {
  unsigned command;
  const char* text;
};
// A null text makes a separator, so the end of the table is given by its size and not by a null
// entry.
const DebugItem kDebugItems[] = {
    {3282, "Create N documents"}, {3310, kItemSystemInfo}, {3253, kItemCopy},
    {3252, kItemDuplicate},       {3289, "clockkit On/Off"}, {3283, "TreeInfo"},
    {3281, "Supervisor"},         {3285, "Bugs report"},   {0, nullptr},
    {3288, "Temp..."},            {0, nullptr}};

// The first matching row wins; 0 tells RebuildControlBar that the command gets no button.
int BitmapOf(int command) {
  for (const MenuBitmapRow& row : MenuBitmaps)
    if (row.command == command) return row.bitmap;
  return 0;
}

// The handle of the tree window's current place for a plug-in; 0 without one.
intptr_t CurrentPlaceHandle() {
  const auto& hooks = GetViewManHooks();
  return hooks.currentPlace ? intptr_t(hooks.currentPlace()) : 0;
}

}  // namespace

// "3202 0 abc 12x 99999999999" gives 3202, 0, 0, 12, -1. A null text gives an empty list.
std::vector<int> ControlBarItems(const char* text) {
  std::vector<int> items;
  std::istringstream pieces(text ? text : "");
  std::string piece;
  while (pieces >> piece) {
    // Digits up to the first other character; a number past the range has no picture.
    long long value = std::strtoll(piece.c_str(), nullptr, 10);
    items.push_back(value < INT32_MIN || value > INT32_MAX ? -1 : static_cast<int>(value));
  }
  return items;
}

const char* DefaultControlBar() { return ClientBuild() == KDBuild::Remote ? kRemoteBar : kNetworkBar; }

// The interface messages have two entries each: the plain number for sent messages, the Posted one
// for those renamed by the retrieval hook in CMidInterface.
DEFINE_RESPONSE_TABLE1(VMainWindow, TDecoratedMDIFrame)
  EV_WM_SIZE,
  EV_WM_MENUSELECT,
  EV_WM_MEASUREITEM,
  EV_WM_DRAWITEM,
  EV_WM_SYSCOMMAND,
  EV_COMMAND(kCmControlBarPos, CmControlBarPos),
  EV_MESSAGE(KD_RebuildControlBar, EvRebuildControlBar),
  EV_MESSAGE(KD_Alive, EvAlive),
  EV_MESSAGE(KD_HostTransferDone, EvHostTransferDone),
  EV_MESSAGE(KD_RestoreMain, EvRestoreMain),
  EV_MESSAGE(KD_Query, EvQuery),
  EV_MESSAGE(KD_MIDInterface, EvMIDInterface),
  EV_MESSAGE(KD_PlugInCall, EvPlugInCall),
  EV_MESSAGE(KD_MIDInterfacePosted, EvMIDInterfacePosted),
  EV_MESSAGE(KD_PlugInCallPosted, EvPlugInCallPosted),
  EV_COMMAND(kCmPlugInInfo, CmPlugInInfo),
END_RESPONSE_TABLE;

VMainWindow::VMainWindow(const char* caption, TResId menu, CViewMan& clientWindow)
    : TDecoratedMDIFrame(caption, menu, clientWindow, false), client(&clientWindow) {
  if (VGlobal* settings = GETGLOBAL()) settings->MainWindow = this;
}

VMainWindow::~VMainWindow() {
  // Cleared only while it still points here, so that another window registered since then keeps
  // its entry.
  if (VGlobal* settings = GETGLOBAL())
    if (settings->MainWindow == this) settings->MainWindow = nullptr;
  if (settingsBitmap) ::DeleteObject(settingsBitmap);
  settingsBitmap = nullptr;
  SystemMenuItemAdded = 0;
}

void VMainWindow::SetupWindow() {
  TDecoratedMDIFrame::SetupWindow();
  // Needs the handle made by the base class, as the hook compares each retrieved message with it.
  midInterface = std::make_unique<CMidInterface>(HWindow);
  SetControlBarPos(0);
  HMENU bar = ::GetMenu(HWindow);
  if (!bar) return;
  // The debug popup must be the last one in the menu bar: it is either refilled or removed by that
  // position. Work that appends a popup belongs after this step.
  if (Options && Options->SysDebug)
    AddDebugMenu();
  else
    ::DeleteMenu(bar, ::GetMenuItemCount(bar) - 1, MF_BYPOSITION);
  if (ClientBuild() == KDBuild::Remote)
    ::ModifyMenuW(::GetSubMenu(bar, 0), kCmReceive, MF_BYCOMMAND | MF_STRING, kCmConnect,
                  win::Wide(kItemConnect).c_str());
  ::DrawMenuBar(HWindow);
}

void VMainWindow::AddDebugMenu() {
  HMENU bar = ::GetMenu(HWindow);
  HMENU debug = ::GetSubMenu(bar, ::GetMenuItemCount(bar) - 1);
  if (!debug) return;
  while (::GetMenuItemCount(debug) > 0) ::DeleteMenu(debug, 0, MF_BYPOSITION);
  // The popup was emptied first, so the entries from the menu resource don't mix with those of the
  // table.
  for (const DebugItem& item : kDebugItems) {
    if (item.text)
      ::AppendMenuW(debug, MF_STRING, item.command, win::Wide(item.text).c_str());
    else
      ::AppendMenuW(debug, MF_SEPARATOR, 0, nullptr);
  }
}

// Safe to repeat: the old gadgets are detached and deleted before new ones are made from the ini
// text, or from the build's default when that is empty.
void VMainWindow::RebuildControlBar() {
  if (!controlBar) return;
  while (TGadget* gadget = controlBar->FirstGadget()) delete controlBar->Remove(*gadget);
  std::string text = ReadIniString(ClientIniFile(), "options", "CONTROLBAR", "", 1024);
  if (text.empty()) text = DefaultControlBar();
  for (int item : ControlBarItems(text.c_str())) {
    if (item == 0) {
      controlBar->Insert(*new TSeparatorGadget(kSeparatorSize));
      continue;
    }
    int bitmap = BitmapOf(item);
    if (!bitmap) continue;
    // The bar owns the button once inserted; the loop at the top of this method frees it on the
    // next rebuild.
    auto* button = new VButtonGadget(MAKEINTRESOURCEW(bitmap), item);
    // The hint is the string resource with the command's own number, cut to 79 characters.
    button->HintText = GetModule()->LoadString(item).substr(0, kHintChars).c_str();
    controlBar->Insert(*button);
  }
  // The bar can be filled before its window exists; then only the gadgets are set up and there is
  // nothing to lay out or repaint.
  if (controlBar->HWindow) {
    ::SetWindowLongW(controlBar->HWindow, GWL_STYLE,
                     ::GetWindowLongW(controlBar->HWindow, GWL_STYLE) | WS_CLIPSIBLINGS);
    controlBar->LayoutSession();
    ::InvalidateRect(controlBar->HWindow, nullptr, TRUE);
    ::UpdateWindow(controlBar->HWindow);
  }
}

void VMainWindow::SetControlBarPos(int step) {
  if (!controlBar || !Options) return;
  // Any step other than -1 keeps the stored place. A stored 2 steps to 3 % 3 = 0, top again.
  const int place = step == -1 ? (Options->ControlBarPos + 1) % 3 : Options->ControlBarPos % 3;
  // The remainder of a negative number is negative in C++, so a stored -1 becomes 2. The corrected
  // value is written back, which keeps the index into kPlaces within 0 to 2.
  Options->ControlBarPos = static_cast<int16_t>(place < 0 ? place + 3 : place);
  static const TLocation kPlaces[3] = {Top, Left, Right};
  controlBar->SetDirection(Options->ControlBarPos == 0 ? TGadgetWindow::Horizontal
                                                       : TGadgetWindow::Vertical);
  Insert(*controlBar, kPlaces[Options->ControlBarPos]);
  if (HWindow) Layout();
}

// Minimising closes the explorer's frames and adds the settings entry; coming back first asks for
// the login and removes the entry only when that succeeds.
void VMainWindow::EvSize(uint sizeType, TSize& size) {
  TDecoratedFrame::EvSize(sizeType, size);
  if (sizeType == SIZE_MINIMIZED && client && client->explorer) {
    if (const auto& hooks = GetViewManHooks(); hooks.closeFrames) hooks.closeFrames(client->explorer);
  }
  HMENU system = ::GetSystemMenu(HWindow, FALSE);
  if ((sizeType == SIZE_RESTORED || sizeType == SIZE_MAXIMIZED) && SystemMenuItemAdded) {
    // On refusal the window is minimised again with the flag still 1, so the nested size message
    // adds no second entry and the next restore asks again.
    if (!RestoreLogin()) {
      ::ShowWindow(HWindow, SW_MINIMIZE);
      return;
    }
    SystemMenuItemAdded = 0;
    // Counted once, before deleting: with 9 entries, position 8 goes first and 7 is then the last
    // one.
    const int count = ::GetMenuItemCount(system);
    ::DeleteMenu(system, count - 1, MF_BYPOSITION);
    ::DeleteMenu(system, count - 2, MF_BYPOSITION);
    if (settingsBitmap) ::DeleteObject(settingsBitmap);
    settingsBitmap = nullptr;
  } else if (sizeType == SIZE_MINIMIZED && !SystemMenuItemAdded) {
    SystemMenuItemAdded = 1;
    ::AppendMenuW(system, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuW(system, MF_STRING, kCmSettingsDoc, win::Wide(kItemSettings).c_str());
    settingsBitmap = GetModule()->LoadBitmap(MAKEINTRESOURCEW(kSettingsBitmap));
    ::SetMenuItemBitmaps(system, kCmSettingsDoc, MF_BYCOMMAND, settingsBitmap, nullptr);
  }
}

// Without a hook, without options or with the confirmation switched off, the restore is accepted
// unasked. The explorer is hidden during the question and shown again whatever the answer.
bool VMainWindow::RestoreLogin() {
  const auto& hooks = GetViewManHooks();
  if (!hooks.restoreLogin || !Options || !Options->ConfirmSWRestore) return true;
  HWND explorer = client && client->explorer ? client->explorer->GetHandle() : nullptr;
  if (explorer) ::ShowWindow(explorer, SW_HIDE);
  const bool accepted = hooks.restoreLogin() != 0;
  if (explorer) ::ShowWindow(explorer, SW_SHOW);
  return accepted;
}

void VMainWindow::EvMenuSelect(uint item, uint flags, HMENU menu) {
  // Popup titles and the closing of a menu (flags 0xFFFF with no menu) leave the status text as it
  // was.
  if (!StatBar || (flags & MF_POPUP) || (flags == 0xFFFF && !menu)) return;
  // Plug-in commands have no string resource, so their text comes from the plug-in itself: 10003
  // asks for the description of plug-in 3. A missing description clears the status text.
  if (item >= kCmPlugInFirst && item <= kCmPlugInLast) {
    const char* text = PlugManager ? reinterpret_cast<const char*>(
                                         PlugManager->GetInfo(int(item - kCmPlugInFirst), ZVP_INFO_DESCRIPTION))
                                   : nullptr;
    StatBar->SetText(std::string(text ? text : "").substr(0, kStatusChars).c_str());
    return;
  }
  StatBar->SetTextId(item);
}

// The entry EvSize adds sits in the system menu, so it arrives here and not through EvCommand.
// Without an explorer window it falls through to the default handling.
void VMainWindow::EvSysCommand(uint command, TPoint&) {
  // The options of the explorer's tree window; its command also restarts mail.
  if ((command == kCmSettingsDoc || command == kCmSettingsCommon) && client && client->explorer &&
      client->explorer->HWindow) {
    client->explorer->SendMessage(WM_COMMAND, command);
    return;
  }
  DefaultProcessing();
}

void VMainWindow::EvMeasureItem(uint control, MEASUREITEMSTRUCT& item) {
  // Windows sends menu items with control number 0; other owner-drawn items are left alone here.
  if (control == 0 && item.CtlType == ODT_MENU) MeasureMenuItem(item);
}

void VMainWindow::EvDrawItem(uint control, DRAWITEMSTRUCT& item) {
  if (control == 0 && item.CtlType == ODT_MENU) DrawMenuItem(item);
}

// Looks through the popups for the item in its other form. If it already has the wanted form, none
// is found and nothing changes, so repeated calls do no harm.
void VMainWindow::SwapAboutItem(bool thanks) {
  HMENU bar = ::GetMenu(HWindow);
  const unsigned from = thanks ? kCmAbout : kCmThanks, to = thanks ? kCmThanks : kCmAbout;
  for (int i = 0; bar && i < ::GetMenuItemCount(bar); ++i) {
    HMENU popup = ::GetSubMenu(bar, i);
    if (popup && ::GetMenuState(popup, from, MF_BYCOMMAND) != UINT(-1)) {
      ::ModifyMenuW(popup, from, MF_BYCOMMAND | MF_STRING, to,
                    win::Wide(thanks ? kItemThanks : kItemAbout).c_str());
      return;
    }
  }
}

void VMainWindow::EvCommandEnable(TCommandEnabler& enabler) {
  const uint id = enabler.GetId();
  if ((id >= kCmPlugInFirst && id <= kCmPlugInLast) || id == 3232) {
    enabler.Enable(true);
    return;
  }
  if (id == kCmRunPrevious) {
    enabler.Enable(lastPlugIn != -1);
    return;
  }
  // Runs as a side effect of enabling an ordinary command: Shift and Ctrl held together turn the
  // one item into the other, and the next call without them turns it back.
  SwapAboutItem((::GetKeyState(VK_SHIFT) & 0x8000) && (::GetKeyState(VK_CONTROL) & 0x8000));
  if (id >= 3319 && id <= 3321) {
    enabler.Enable(false);  // a document view's page commands; no explorer shows one yet
    return;
  }
  TDecoratedMDIFrame::EvCommandEnable(enabler);
}

// A null control handle marks a menu or accelerator command; a control that happens to carry the
// same number goes on to the base class.
LRESULT VMainWindow::EvCommand(uint id, HWND hWndCtl, uint notifyCode) {
  if (hWndCtl == nullptr && (id == kCmAbout || id == kCmSystemInfo)) {
    if (const auto& hooks = GetViewManHooks(); hooks.showDialog) hooks.showDialog(id, this);
    return 0;
  }
  if (hWndCtl == nullptr && id >= kCmPlugInFirst && id <= kCmPlugInLast) {
    RunPlugIn(int(id - kCmPlugInFirst));
    return 0;
  }
  if (hWndCtl == nullptr && id == kCmRunPrevious) {
    if (lastPlugIn != -1)
      RunPlugIn(lastPlugIn);
    else
      MarkupMessageBox(HWindow, kTextNoPrevious, kCaptionAttention, MB_ICONHAND, 0, 0, 0, 0);
    return 0;
  }
  return TDecoratedMDIFrame::EvCommand(id, hWndCtl, notifyCode);
}

void VMainWindow::RunPlugIn(int index) {
  if (!PlugManager || !PlugManager->Enabled()) return;
  PlugIn* plugin = PlugManager->GetPlugIn(index);
  if (!plugin) return;
  plugin->Call(ZVP_EV_RUN, CurrentPlaceHandle(), 0);
  // Remembered only after the plug-in was found and called, so a bad index leaves the previous
  // choice in place.
  lastPlugIn = index;
}

// Finds the plug-in by file name and tells the user when there is none. Unlike RunPlugIn it leaves
// lastPlugIn alone, so the "run previous" command isn't affected.
void VMainWindow::RunPlugInFile(const char* file) {
  if (!PlugManager || !PlugManager->Enabled()) return;
  PlugIn* plugin = PlugManager->FindByFile(file);
  if (!plugin) {
    char text[400];
    std::snprintf(text, sizeof text, kTextNoModule, file ? file : "");
    MarkupMessageBox(HWindow, text, Options ? Options->Caption : "", MB_ICONHAND, 0, 0, 0, 0);
    return;
  }
  plugin->Call(ZVP_EV_RUN, CurrentPlaceHandle(), 0);
}

void VMainWindow::CmPlugInInfo() {
  if (IsShiftPressed() && lastPlugIn != -1) {
    RunPlugIn(lastPlugIn);
    return;
  }
  // The dialog gets the address of lastPlugIn, the same value that Shift and the "run previous"
  // command use.
  CDialogPIInfo(this, &lastPlugIn).Execute();
}

LRESULT VMainWindow::EvRebuildControlBar(WPARAM, LPARAM) {
  RebuildControlBar();
  return 0;
}

LRESULT VMainWindow::EvHostTransferDone(WPARAM first, LPARAM) {
  // Posted, so the sender doesn't wait for the client's work; only the first value is passed on.
  if (client) client->PostMessage(KD_HostTransferDone, first, 0);
  return 0;
}

LRESULT VMainWindow::EvRestoreMain(WPARAM, LPARAM) {
  // Restoring goes through EvSize, so a refused login can minimise the window again even though
  // the answer is 1.
  if (::IsIconic(HWindow)) ::ShowWindow(HWindow, SW_RESTORE);
  ::BringWindowToTop(HWindow);
  return 1;
}

LRESULT VMainWindow::EvQuery(WPARAM query, LPARAM) {
  if (query == 0 || query == 1535) return reinterpret_cast<LRESULT>(kTextProgramTitle);
  if (query == 1536) return 65542;
  return 0;
}

LRESULT VMainWindow::EvMIDInterface(WPARAM code, LPARAM value) {
  // Before SetupWindow there is no interface object, and the answer is 0. The sender's thread must
  // be asked for here, while the message is still being handled.
  return midInterface ? midInterface->MIDInterface(code, value, SentFromThisThread()) : 0;
}

LRESULT VMainWindow::EvPlugInCall(WPARAM code, LPARAM value) {
  return midInterface ? midInterface->PlugInCall(code, value, SentFromThisThread()) : 0;
}

LRESULT VMainWindow::EvMIDInterfacePosted(WPARAM code, LPARAM value) {
  // A posted message has no known sender, so it counts as coming from outside.
  return midInterface ? midInterface->MIDInterface(code, value, false) : 0;
}

LRESULT VMainWindow::EvPlugInCallPosted(WPARAM code, LPARAM value) {
  return midInterface ? midInterface->PlugInCall(code, value, false) : 0;
}
