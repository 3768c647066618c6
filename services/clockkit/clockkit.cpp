/*
 * Runs many logical timers on one Windows timer per manager. SetTimerTo stores a record and starts
 * the Windows timer if needed; the message loop then calls TimerProc, which finds the manager by
 * timer id and has Tick post WM_TIMER for each record that is due. The time source and the busy
 * flag are shared by all managers.
 */
#include "clockkit.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "wintext.h"

CClockkit* CClockkit::Self = nullptr;

namespace {

CClockkit* libraryManager = nullptr;
CClockkit::TimeSource timeSource = nullptr;
// Set while the callback runs, so that it never runs inside itself.
bool busy = false;
// Every live manager, so that the callback finds the one whose Windows timer fired.
std::vector<CClockkit*> managers;

DWORD Now() { return timeSource ? timeSource() : GetTickCount(); }

}  // namespace

CClockkit::CClockkit(UINT resolution_)
    : resolution(resolution_), enabled(1), errorLevel(1), windowsTimer(0) {
  if (!Self) Self = this;
  managers.push_back(this);
}

CClockkit::~CClockkit() {
  // The Windows timer stops before the records go, so no later callback finds this manager half
  // destroyed.
  if (windowsTimer) KillTimer(nullptr, windowsTimer);
  for (short i = 0; i < members.Count(); ++i) delete members[i];
  managers.erase(std::remove(managers.begin(), managers.end(), this), managers.end());
  if (Self == this) Self = nullptr;
  // A later GETCLOCKKIT then makes a new manager instead of returning a dead one.
  if (libraryManager == this) libraryManager = nullptr;
}

CClockkit::member_type* CClockkit::Find(HWND window, UINT id, short* index) {
  for (short i = 0; i < members.Count(); ++i) {
    member_type* m = members[i];
    if (m->window == window && m->id == id) {
      if (index) *index = i;
      return m;
    }
  }
  return nullptr;
}

void CClockkit::SetTimerTo(HWND window, unsigned long interval, UINT id) {
  // With no window given, Windows chooses the id, and TimerProc matches on it. A failed start
  // leaves 0, so the next registration tries again.
  if (!windowsTimer) windowsTimer = SetTimer(nullptr, 0, resolution, &CClockkit::TimerProc);
  // Counted from now, the first delivery comes one interval after registration.
  member_type* m = new member_type{window, interval, id, Now()};
  if (members.Add(m) != 0) delete m;
}

void CClockkit::KillTimerFrom(HWND window, UINT id) {
  short index = -1;
  member_type* m = Find(window, id, &index);
  if (!m) {
    ErrFound("KillTimerFrom", window);
    return;
  }
  // The Windows timer keeps running even when the last record is gone.
  members.Remove(m);
  delete m;
}

unsigned long CClockkit::SetTimeOut(HWND window, unsigned long interval, UINT id) {
  member_type* m = Find(window, id, nullptr);
  if (!m) {
    ErrFound("SetTimeOut", window);
    return 0;
  }
  unsigned long old = m->interval;
  // The last delivery time stays as it was: after a delivery at 1000, a new interval of 2000 set
  // at 1400 falls due past 3000, not 3400.
  m->interval = interval;
  return old;
}

int CClockkit::Enable(int on) {
  int old = enabled;
  enabled = static_cast<short>(on);
  return old;
}

// Only the lowest bit counts, so Enable(2) switches the timers off.
int CClockkit::IsEnable() const { return enabled & 1; }

int CClockkit::SetErrorLevel(int level) {
  int old = errorLevel;
  errorLevel = static_cast<short>(level);
  return old;
}

void CClockkit::ErrFound(const char* function, HWND window) {
  if (!errorLevel) return;
  char text[1024];
  std::snprintf(text, sizeof text, "clockkit:\nCalled HWND (0x%X) incorrect.\nfunction: %s",
                static_cast<unsigned>(reinterpret_cast<UINT_PTR>(window)), function ? function : "");
  MessageBeep(MB_ICONEXCLAMATION);

  HDC dc = GetDC(nullptr);
  if (!dc) return;
  HPEN pen = static_cast<HPEN>(SelectObject(dc, GetStockObject(WHITE_PEN)));
  HBRUSH brush = static_cast<HBRUSH>(SelectObject(dc, GetStockObject(WHITE_BRUSH)));
  COLORREF color = SetTextColor(dc, RGB(255, 0, 0));
  COLORREF back = SetBkColor(dc, RGB(255, 255, 255));
  std::wstring wide = win::Wide(text);
  RECT r = {0, 0, 0, 0};
  DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &r, DT_CALCRECT);
  // DT_CALCRECT has only measured the text; the box is now moved down so that its lower edge meets
  // the bottom of the screen.
  OffsetRect(&r, 0, GetSystemMetrics(SM_CYFULLSCREEN) - r.bottom);
  Rectangle(dc, r.left, r.top, r.right, r.bottom);
  DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &r, DT_NOCLIP);
  SetBkColor(dc, back);
  SetTextColor(dc, color);
  SelectObject(dc, brush);
  SelectObject(dc, pen);
  ReleaseDC(nullptr, dc);
}

void CClockkit::Tick(DWORD now) {
  // Delivery times stand still meanwhile, so overdue timers are posted at the first tick after
  // enabling.
  if (!(enabled & 1)) return;
  for (short i = 0; i < members.Count(); ++i) {
    member_type* m = members[i];
    if (m->interval == 0) continue;
    // Elapsed time in unsigned arithmetic stays right across the tick count's wrap.
    if (static_cast<DWORD>(now - m->last) > m->interval) {
      // Set to now rather than advanced by the interval, so a long pause brings one message and
      // not a burst.
      m->last = now;
      PostMessageW(m->window, WM_TIMER, m->id, 0);
    }
  }
}

void CALLBACK CClockkit::TimerProc(HWND, UINT, UINT_PTR id, DWORD time) {
  if (busy) return;
  CClockkit* manager = Self;
  for (CClockkit* m : managers)
    if (m->windowsTimer == id) manager = m;
  if (!manager) return;
  busy = true;
  // The time Windows passes comes from the same clock as GetTickCount, so it can be compared with
  // the times stored at registration.
  manager->Tick(timeSource ? timeSource() : time);
  busy = false;
}

CClockkit::TimeSource CClockkit::SetTimeSource(TimeSource source) {
  TimeSource old = timeSource;
  timeSource = source;
  return old;
}

extern "C" CClockkit* GETCLOCKKIT() {
  if (!libraryManager) libraryManager = new CClockkit(100);
  return libraryManager;
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  // Unloading stops the Windows timer with the manager, so no callback reaches
  // code that is gone.
  if (reason == DLL_PROCESS_DETACH) delete libraryManager;
  return TRUE;
}
