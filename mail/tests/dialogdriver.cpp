/*
 * Plays scripted steps against modal dialogs while the call that opened them is still blocked. Run
 * starts a thread timer whose messages are dispatched by the dialog's own message loop, and each
 * tick finds the active dialog, checks its kind and runs the next step. Steps act through the
 * helpers below, which post their notifications so that the dialog handles them after the step has
 * returned.
 */
#include "dialogdriver.h"

#include <gtest/gtest.h>

#include "textbound.h"
#include "wintext.h"

namespace q7test {
namespace {

// The timer callback gets no user pointer, so the driver reaches it through this variable. It is
// set only during Run, so one driver can run at a time.
DialogDriver* running = nullptr;

BOOL CALLBACK FindActive(HWND window, LPARAM found) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  // Dialog boxes have the window class #32770. A modal dialog disables its owner, so the enabled
  // one is the innermost.
  if (std::wstring(name) == L"#32770" && IsWindowVisible(window) && IsWindowEnabled(window))
    *reinterpret_cast<HWND*>(found) = window;
  return TRUE;
}

}  // namespace

int DialogDriver::Kind(HWND dialog) {
  const std::pair<int, int> marks[] = {{206, 7200}, {136, 7201}, {138, 7202}, {139, 7203},
                                       {130, 7204}, {101, 7205}, {12, 7500}};
  // The first control found decides, so the order matters for a dialog that holds more than one of
  // these ids.
  for (auto [control, kind] : marks)
    if (GetDlgItem(dialog, control)) return kind;
  return 0;
}

DialogDriver& DialogDriver::On(int dialog, Step step) {
  steps_.emplace_back(dialog, std::move(step));
  return *this;
}

void DialogDriver::Tick(HWND, UINT, UINT_PTR, DWORD) {
  DialogDriver* self = running;
  // A step may itself let messages through, and a tick arriving then must not start the next step
  // inside it.
  if (!self || self->busy_) return;
  HWND active = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindActive, reinterpret_cast<LPARAM>(&active));
  if (!active) return;
  if (self->next_ >= self->steps_.size()) {
    // More than 100 idle ticks of 30 ms, about three seconds, count as left open. The count is not
    // reset here, so dialogs underneath are closed on the following ticks.
    if (++self->idle_ > 100) {
      ADD_FAILURE() << "dialog " << Kind(active) << " left open";
      EndDialog(active, 0);
    }
    return;
  }
  auto& [kind, step] = self->steps_[self->next_++];
  self->idle_ = 0;
  if (Kind(active) != kind) {
    ADD_FAILURE() << "step " << self->next_ << " expected dialog " << kind << ", found "
                  << Kind(active);
    // Skipping the remaining steps keeps one mismatch from causing a chain of others; dialogs
    // still open are then closed by the idle branch above.
    self->next_ = self->steps_.size();
    EndDialog(active, 0);
    return;
  }
  self->busy_ = true;
  step(active);
  self->busy_ = false;
}

void DialogDriver::Run(const std::function<void()>& call) {
  running = this;
  // Windows delivers timer messages only when no posted message is waiting, so commands posted by
  // a step are handled before the next tick.
  UINT_PTR timer = SetTimer(nullptr, 0, 30, Tick);
  call();
  KillTimer(nullptr, timer);
  running = nullptr;
  EXPECT_EQ(next_, steps_.size()) << "steps left over";
}

void Click(HWND dialog, int id) {
  // Posted, not sent: if the command opens another modal dialog, a send would not return, busy_
  // would stay set and the steps for that dialog would never run.
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void Choose(HWND dialog, int list, int line) {
  HWND box = GetDlgItem(dialog, list);
  // LB_SETCURSEL does not notify the parent, so the selection message has to be posted separately.
  SendMessageW(box, LB_SETCURSEL, line, 0);
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(list, LBN_SELCHANGE), reinterpret_cast<LPARAM>(box));
}

void DoubleClick(HWND dialog, int list, int line) {
  HWND box = GetDlgItem(dialog, list);
  SendMessageW(box, LB_SETCURSEL, line, 0);
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(list, LBN_DBLCLK), reinterpret_cast<LPARAM>(box));
}

void Focus(HWND dialog, int id) { SetFocus(GetDlgItem(dialog, id)); }

std::vector<std::string> Lines(HWND dialog, int list) {
  std::vector<std::string> lines;
  HWND box = GetDlgItem(dialog, list);
  LRESULT count = SendMessageW(box, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    // The extra character is room for the terminator that LB_GETTEXT writes; the resize below
    // drops it again.
    std::wstring text(SendMessageW(box, LB_GETTEXTLEN, i, 0) + 1, L'\0');
    LRESULT got = SendMessageW(box, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
    text.resize(got > 0 ? got : 0);
    lines.push_back(win::Narrow(text));
  }
  return lines;
}

int Line(HWND dialog, int list) {
  return static_cast<int>(SendDlgItemMessageW(dialog, list, LB_GETCURSEL, 0, 0));
}

std::string TextOf(HWND dialog, int id) { return win::GetItemText(dialog, id); }

void Type(HWND dialog, int id, const std::string& text) { win::SetItemText(dialog, id, text); }

bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

std::string U(const char* utf8) { return cp::Cp1251FromUtf8(utf8); }

}  // namespace q7test
