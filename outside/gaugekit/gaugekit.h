#pragma once
// Progress windows: a modeless window over a parent with a text, a gauge over a range
// of steps and a line for the current step. The caller goes on with its work while
// the window is open; every move of the gauge first lets the waiting messages of the
// thread through, so the program keeps running.
#include <windows.h>

#if defined(gaugekit_EXPORTS)
#  define GAUGEKIT_API __declspec(dllexport)
#else
#  define GAUGEKIT_API __declspec(dllimport)
#endif

class TWindow;

extern "C" {

// Opens a progress window over the parent's top-level window (over the active window
// when the parent is 0), with the total number of steps and the text (1251, line
// breaks allowed). Answers its handle, 0 when no window can be made.
GAUGEKIT_API HWND OpenProgressWindow(HWND parent, long total, const char* text);
// Moves the gauge to the position, kept within 0 to the total. A text, when given,
// becomes the step line; a total of 0 or more replaces the total (-1 keeps it).
// Answers 0 when the handle is no open progress window.
GAUGEKIT_API int SetProgressWindowPos(HWND window, long position, const char* text, long total);
// Closes the progress window and gives its owner the activation back; a handle that
// is no progress window is left alone.
GAUGEKIT_API void CloseProgressWindow(HWND window);

}  // extern "C"

// A progress window for the life of the object: it appears when the object is made
// and is gone when the object is deleted.
class GAUGEKIT_API CDialogProgress {
 public:
  CDialogProgress(TWindow* parent, const char* title, long range);
  virtual ~CDialogProgress();
  CDialogProgress(const CDialogProgress&) = delete;
  CDialogProgress& operator=(const CDialogProgress&) = delete;

  // One step on; a text, when given, becomes the step line.
  void Step(const char* text = nullptr);
  void SetPos(long position);
  long GetPos() const { return Pos; }
  HWND GetHandle() const { return Window; }

 private:
  HWND Window;
  long Pos = 0;
};
