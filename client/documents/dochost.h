#pragma once
// What the places, the tree module and the document database ask of the client around
// them: boxes, progress, hooks, status texts, the trouble log, passwords and options.
// The Windows client installs the shell's implementation (MakeShellDocHost); native
// tests and fuzz targets install their own. Texts are code page 1251.
#include <cstdint>

class KeyInfo;
class PKAddress;
class VFormInfo;

class CDocHost {
 public:
  virtual ~CDocHost() = default;

  // The trouble log: a warning is logged and work goes on; an error shows its box, is
  // logged and ends the program with the exit code (a test host leaves by an exception).
  virtual void Warning(int line, const char* module) = 0;
  [[noreturn]] virtual void Error(int line, const char* module, int exitCode = 3) = 0;

  // A mark-up box of the outside message boxes, and a plain Windows box; the button.
  virtual int MarkupBox(const char* text, const char* caption, unsigned style) = 0;
  virtual int PlainBox(const char* text, const char* caption, unsigned style) = 0;
  // The box for a document missing from the database.
  virtual void DocumentDamaged() = 0;

  // The status bar; debug texts show only while "sys.Debug" is on.
  virtual void Status(const char* text) = 0;
  virtual void DebugStatus(const char* text) = 0;
  // The shared please-wait window: Begin shows (or re-labels) it, End takes one use away.
  virtual void BeginWait(const char* text) = 0;
  virtual void EndWait() = 0;
  // The recovery window of the restore; Close closes the last one opened.
  virtual void OpenRecovery() = 0;
  virtual void CloseRecovery() = 0;
  // A progress window with `total` steps; one at a time, a text (or null) naming it; closed.
  virtual void OpenProgress(long total, const char* text) = 0;
  virtual void StepProgress(const char* text) = 0;
  virtual void CloseProgress() = 0;
  virtual void WaitCursor(bool on) = 0;
  // Handles waiting messages; 1 when the program is asked to quit.
  virtual int Pump() = 0;

  // The sum of the plug-ins' answers to the hook event.
  virtual int32_t Hook(int32_t event, intptr_t arg1, intptr_t arg2) = 0;
  // The session lock's answer: 1 when the user asked for a test of the database.
  virtual int WasNotClosed() = 0;

  // The password prompts of pwdkit: non-zero when accepted (changed, with newKey set).
  virtual void CloseSplash() = 0;
  virtual int AskPassword(KeyInfo* key, const char* prompt) = 0;
  virtual int ChangePassword(KeyInfo* newKey, KeyInfo* currentKey) = 0;
  // The main menu's password item: 3277 when enciphered, else 3276.
  virtual void SetLockMenuItem(int enciphered) = 0;

  // The icon manager's record for the id, or null when the library has none.
  virtual const void* Icon(uint16_t id) = 0;
  // The creation of documents: the Shift key, the designer library's form chooser on the
  // form library at the path (a new form with its grants, or null), the outside input
  // box on the buffer (2 on cancel), and the name check (0 after its box for an empty name).
  virtual bool ShiftPressed() = 0;
  virtual VFormInfo* ChooseForm(const char* libraryPath) = 0;
  virtual int InputBox(const char* caption, const char* prompt, char* buffer, int size) = 0;
  virtual int CheckName(const char* name) = 0;
  // The address-book choice over the main window into the list, one or several
  // addressees: 1 when confirmed, 0 when cancelled.
  virtual int SelectAddress(PKAddress& list, int several) = 0;

  // Options: "Caption" and "ReceiveQ7Mail".
  virtual const char* Caption() = 0;
  virtual bool ReceiveMail() = 0;
};

// The host of the run; set before any place, tree or database is made.
extern CDocHost* DocHost;

#ifdef _WIN32
// The host over the client's shell services (options, trouble log, icon manager, status
// bar, please-wait and recovery windows, gaugekit, notekit, pwdkit, hooks). Owned by the caller.
CDocHost* MakeShellDocHost();
#endif
