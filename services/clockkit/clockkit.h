#pragma once
// The logical timer manager: one Windows timer drives any number of timers
// registered by (window, id); each due timer is posted to its window as WM_TIMER
// with wParam = id and lParam = 0. All calls come from the one message loop.
#include <windows.h>

#include "basekit.h"

#if defined(_WIN32)
#  if defined(clockkit_EXPORTS)
#    define CLOCKKIT_API __declspec(dllexport)
#  else
#    define CLOCKKIT_API __declspec(dllimport)
#  endif
#else
#  define CLOCKKIT_API
#endif

class CLOCKKIT_API CClockkit {
public:
  // One registered timer. `last` is the tick count (ms) of its last delivery.
  struct member_type {
    HWND window;
    unsigned long interval;  // ms; 0 keeps the timer silent
    UINT id;
    DWORD last;
  };

  // The tick count source; null means GetTickCount. Tests replace it to drive
  // the timers without waiting.
  using TimeSource = DWORD (*)();

  explicit CClockkit(UINT resolution);
  virtual ~CClockkit();
  CClockkit(const CClockkit&) = delete;
  CClockkit& operator=(const CClockkit&) = delete;

  // Registers a timer, starting the Windows timer when there is none. A pair
  // registered twice gives two independent timers.
  void SetTimerTo(HWND window, unsigned long interval, UINT id);
  // Removes the first timer of the pair; a pair not registered is a wrong call.
  void KillTimerFrom(HWND window, UINT id);
  // Gives the old interval of the first timer of the pair and stores the new one;
  // a pair not registered is a wrong call and gives 0.
  unsigned long SetTimeOut(HWND window, unsigned long interval, UINT id);

  int Enable(int on);  // gives the old flag
  int IsEnable() const;
  int SetErrorLevel(int level);  // gives the old level

  // The wrong-call report: a beep and the text drawn at the bottom left of the
  // screen, only while the error level is non-zero.
  void ErrFound(const char* function, HWND window);

  static void CALLBACK TimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);
  static TimeSource SetTimeSource(TimeSource source);  // gives the old source

  // The first manager constructed while none lives.
  static CClockkit* Self;

private:
  void Tick(DWORD now);
  member_type* Find(HWND window, UINT id, short* index);

  AHVector<member_type*> members;  // registration order; the records are ours
  UINT resolution;
  short enabled;
  short errorLevel;
  UINT_PTR windowsTimer;  // 0 while there is none
};

// The library's manager, made at the first call with a resolution of 100 ms.
extern "C" CLOCKKIT_API CClockkit* GETCLOCKKIT();
