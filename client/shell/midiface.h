#pragma once
// The main window's side of the message interface (kdmid.h): the staged values of
// KD_MIDInterface and KD_PlugInCall, where each call came from, and the plug-ins'
// callback. The MID table itself is installed by the program (SetMidDispatcher).
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "kdmid.h"
#include "zvp.h"

// One MID call. A parameter may be read as a pointer, and a pointer answered, only when
// its flag says it came from inside this process.
struct MidCall {
  int32_t mid = 0;
  LPARAM p1 = 0, p2 = 0;
  bool p1Local = true, p2Local = true;
  bool local = true;  // the call itself: a pointer result may be answered
};

// The dispatcher of every MID; null (the start) answers 0 to every call.
using MidDispatcher = LRESULT (*)(const MidCall& call);
void SetMidDispatcher(MidDispatcher dispatcher);
LRESULT CallMidDispatcher(const MidCall& call);

// The callback handed to every plug-in: a call from inside the process.
intptr_t ZVP_CALL MIDCallback(intptr_t mid, intptr_t p1, intptr_t p2);

// A number of the interface: the low 32 bits, signed.
inline int32_t MidNumber(LPARAM value) { return static_cast<int32_t>(value); }

// A text behind a module's pointer, read up to its terminator or limit - 1 bytes, never
// past readable memory. False for a null pointer or one that leads to no readable byte.
bool ReadModuleText(LPARAM pointer, size_t limit, std::string& text);
// A record of `size` bytes behind a module's pointer; false unless all of it is readable.
bool ReadModuleRecord(LPARAM pointer, void* record, size_t size);

// Posted messages of the interface reach the main window under these numbers (the
// thread's retrieval hook renames them), so their handlers know to read no pointer.
enum : unsigned {
  KD_MIDInterfacePosted = WM_APP + KD_MIDInterface,
  KD_PlugInCallPosted = WM_APP + KD_PlugInCall,
};

class CMidInterface {
 public:
  // Hooks the calling thread's message retrieval for posted messages to `window`.
  explicit CMidInterface(HWND window);
  ~CMidInterface();
  CMidInterface(const CMidInterface&) = delete;
  CMidInterface& operator=(const CMidInterface&) = delete;

  // `local`: sent from this thread (see SentFromThisThread).
  LRESULT MIDInterface(WPARAM code, LPARAM value, bool local);
  LRESULT PlugInCall(WPARAM code, LPARAM value, bool local);

 private:
  struct Staged {
    LPARAM value = 0;
    bool local = true;
  };
  Staged param1, param2;
  LPARAM plugInArgs[3] = {};
};

// True while handling a message that was sent from the current thread; false for one
// sent from another thread or program (a posted one never gets here under its number).
bool SentFromThisThread();
