// The documents' host over the client's shell services.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "coptions.h"
#include "dochost.h"
#include "doctexts.h"
#include "gaugekit.h"
#include "hookman.h"
#include "iconman.h"
#include "notekit.h"
#include "owl.h"
#include "postkit.h"
#include "pwdkit.h"
#include "shellwin.h"
#include "splashkit.h"
#include "statbar.h"
#include "trouble.h"
#include "vdlgformlist.h"
#include "vglobal.h"
#include "waitdlg.h"
#include "wintext.h"

namespace {

constexpr UINT kMenuUnlocked = 3276, kMenuLocked = 3277;
constexpr uint16_t kWaitCursor = 32514, kArrowCursor = 32512;  // IDC_WAIT, IDC_ARROW

// Null while there is no main window object. The boxes and dialogs below then receive a null
// owner, and SetLockMenuItem leaves the menu alone.
HWND MainHandle() {
  TWindow* main = GETGLOBALMAINWINDOW();
  return main ? main->GetHandle() : nullptr;
}

class CShellDocHost : public CDocHost {
 public:
  void Warning(int line, const char* module) override {
    InternalLogicWarning(kWarningMessage, line, module);
  }
  [[noreturn]] void Error(int line, const char* module, int exitCode) override {
    // The abnormal exit code goes to InternalLogicError first. For other codes the text is built
    // here, shown, logged and followed by ExitProcess, which ends the process without unwinding
    // the stack, so callers cannot count on their destructors for cleanup.
    if (exitCode == int(kAbnormalExit)) InternalLogicError(kErrorMessage, line, module);
    std::string text = FaultText(kErrorMessage, line, module);
    win::ShowMessageBox(nullptr, text, "Error", MB_OK | MB_ICONERROR);
    WriteTroubleLog(kTroubleLogName, text.c_str());
    ::ExitProcess(UINT(exitCode));
  }
  int MarkupBox(const char* text, const char* caption, unsigned style) override {
    return MarkupMessageBox(MainHandle(), text, caption, style);
  }
  int PlainBox(const char* text, const char* caption, unsigned style) override {
    return win::ShowMessageBox(MainHandle(), text, caption, style);
  }
  void DocumentDamaged() override { ShowDocumentDamaged(); }

  void Status(const char* text) override {
    if (StatBar) StatBar->SetText(text);
  }
  void DebugStatus(const char* text) override {
    if (StatBar) StatBar->SetDebugText(text);
  }
  void BeginWait(const char* text) override {
    // Waits nest as a stack: after two BeginWait calls, one EndWait removes the later message and
    // leaves the earlier one in place. A surplus EndWait is ignored.
    waits_.push_back(std::make_unique<PleaseWaitMessage>(text));
  }
  void EndWait() override {
    if (!waits_.empty()) waits_.pop_back();
  }
  void OpenRecovery() override {
    recoveries_.push_back(std::make_unique<CDialogRestore>(GETGLOBALMAINWINDOW()));
  }
  void CloseRecovery() override {
    if (recoveries_.empty()) return;
    // The window is destroyed while its object still exists; pop_back then deletes the object.
    // Recoveries close in the reverse order of their opening.
    recoveries_.back()->Destroy();
    recoveries_.pop_back();
  }
  // Unlike the waits, progress has a single handle and a single counter, so CloseProgress must
  // come before the next OpenProgress.
  void OpenProgress(long total, const char* text) override {
    progress_ = OpenProgressWindow(MainHandle(), total, text);
    position_ = 0;
  }
  void StepProgress(const char* text) override {
    // The counter starts at 0 and is raised before it is passed on: the first step reports 1, and
    // after as many steps as the total it equals the total. Without an open window the counter
    // stays put.
    if (progress_) SetProgressWindowPos(progress_, ++position_, text, -1);
  }
  void CloseProgress() override {
    if (progress_) CloseProgressWindow(progress_);
    progress_ = nullptr;
  }
  void WaitCursor(bool on) override {
    if (IconMan) IconMan->SetCursor(on ? kWaitCursor : kArrowCursor);
  }
  int Pump() override { return PumpMessages(); }

  int32_t Hook(int32_t event, intptr_t arg1, intptr_t arg2) override {
    // With no hook manager the answer is 0, the same value that Search in the explorer reads as
    // "not handled".
    return HookManager ? HookManager->FireEvent(event, arg1, arg2) : 0;
  }
  int WasNotClosed() override { return TroubleLock ? TroubleLock->WasNotClosed() : 0; }

  void CloseSplash() override { ::CloseSplash(MainHandle()); }
  int AskPassword(KeyInfo* key, const char* prompt) override {
    return ::AskPassword(MainHandle(), key, prompt);
  }
  int ChangePassword(KeyInfo* newKey, KeyInfo* currentKey) override {
    return ::ChangePassword(MainHandle(), newKey, currentKey);
  }
  void SetLockMenuItem(int enciphered) override {
    HWND main = MainHandle();
    HMENU bar = main ? GetMenu(main) : nullptr;
    HMENU popup = bar ? GetSubMenu(bar, 0) : nullptr;
    int count = popup ? GetMenuItemCount(popup) : 0;
    // One test covers a missing window, menu bar or popup, which leave the count at 0, and a
    // failed GetMenuItemCount, which gives -1.
    if (count < 2) return;
    // The lock item is found by place, second from the end of the first popup: with 10 items it is
    // position 8. Reordering that menu means changing this line too.
    UINT position = UINT(count - 2);
    // Deleting first and inserting at the same position keeps the item count, so the next call
    // finds the item in the same place.
    DeleteMenu(popup, position, MF_BYPOSITION);
    InsertMenuW(popup, position, MF_BYPOSITION | MF_OWNERDRAW,
                enciphered ? kMenuLocked : kMenuUnlocked, nullptr);
  }

  bool ShiftPressed() override { return IsShiftPressed(); }
  VFormInfo* ChooseForm(const char* libraryPath) override {
    return GETMEFORMPLEASE(GETGLOBALMAINWINDOW(), libraryPath);
  }
  int InputBox(const char* caption, const char* prompt, char* buffer, int size) override {
    return ::InputBox(MainHandle(), caption, prompt, buffer, size);
  }
  int CheckName(const char* name) override { return CheckNameLength(name); }
  int SelectAddress(PKAddress& list, int several) override {
    return list.Select(MainHandle(), several, nullptr);
  }

  const void* Icon(uint16_t id) override { return IconMan ? IconMan->GetIcon(id) : nullptr; }
  const char* Caption() override { return Options ? Options->Caption : kDefaultCaption; }
  bool ReceiveMail() override { return Options && Options->ReceiveQ7Mail; }

 private:
  std::vector<std::unique_ptr<PleaseWaitMessage>> waits_;
  std::vector<std::unique_ptr<CDialogRestore>> recoveries_;
  HWND progress_ = nullptr;
  long position_ = 0;
};

}  // namespace

// The caller owns the returned host.
CDocHost* MakeShellDocHost() { return new CShellDocHost; }
