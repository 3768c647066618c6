// Dialog 7500: the library's message box, which closes by itself after a time.
#include <windows.h>

#include <string>

#include "q7msgbox.h"
#include "q7window.h"
#include "wintext.h"

namespace q7 {
namespace {

// One row describes a whole button set; texts, results and kControls run in parallel, so index i
// means the same button in all three.
struct ButtonLayout {
  const char* texts[3];  // controls 1, 14, 2; null hides the control
  int results[3];
  bool wide;             // controls 1 and 2 take the places of 13 and 15
  bool okCentred;        // control 1 takes the place of 14
};

// "Ok" / "Отмена" / "Прервать" / "Повторить" / "Пропустить" / "Да" / "Нет" in 1251.
const char kOk[] = "Ok";
const char kCancel[] = "\xCE\xF2\xEC\xE5\xED\xE0";
const char kAbort[] = "\xCF\xF0\xE5\xF0\xE2\xE0\xF2\xFC";
const char kRetry[] = "\xCF\xEE\xE2\xF2\xEE\xF0\xE8\xF2\xFC";
const char kIgnore[] = "\xCF\xF0\xEE\xEF\xF3\xF1\xF2\xE8\xF2\xFC";
const char kYes[] = "\xC4\xE0";
const char kNo[] = "\xCD\xE5\xF2";

// Indexed by the low four bits of the flags. Type 4 puts Yes on control 1 and No on control 2, so
// Escape, which a dialog reports as IDCANCEL, answers No there.
const ButtonLayout kLayouts[] = {
    {{kOk, nullptr, nullptr}, {kIdOk, 0, 0}, false, true},
    {{kOk, nullptr, kCancel}, {kIdOk, 0, kIdCancel}, false, false},
    {{kAbort, kRetry, kIgnore}, {kIdAbort, kIdRetry, kIdIgnore}, true, false},
    {{kYes, kNo, kCancel}, {kIdYes, kIdNo, kIdCancel}, true, false},
    {{kYes, nullptr, kNo}, {kIdYes, 0, kIdNo}, false, false},
    {{kRetry, nullptr, kCancel}, {kIdRetry, 0, kIdCancel}, false, false},
};
const int kControls[3] = {IDOK, kBoxNo, IDCANCEL};

// Lives on the stack of RunMessageBox. The dialog may keep a pointer to it because the modal call
// does not return before the dialog has ended.
struct BoxState {
  const MessageBoxRequest* request;
  const ButtonLayout* layout;
  HICON icon;
};

const ButtonLayout& LayoutOf(unsigned flags) {
  // Types 0 to 5 have a row, and a higher one falls back to the single Ok button: flags 0x24 give
  // type 4, while 0x07 gives row 0.
  unsigned type = flags & 0x0F;
  return kLayouts[type < 6 ? type : 0];
}

RECT ChildRect(HWND dialog, int id) {
  RECT rect{};
  HWND child = GetDlgItem(dialog, id);
  GetWindowRect(child, &rect);
  // A RECT is two POINTs in memory, so a count of 2 converts both corners from screen to dialog
  // coordinates, which SetWindowPos and DrawIcon expect here.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// Takes only the position of the other control and keeps the moved one's own size. The controls
// used as places are never moved themselves, so the order of the moves does not matter.
void MoveTo(HWND dialog, int id, int placeId) {
  RECT place = ChildRect(dialog, placeId);
  SetWindowPos(GetDlgItem(dialog, id), nullptr, place.left, place.top, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER);
}

// The system icons are shared, so nobody destroys them. Flags without a known icon give null, and
// painting then draws nothing.
HICON IconOf(unsigned flags) {
  LPCWSTR id = nullptr;
  switch (flags & 0xF0) {
    case kBoxIconStop: id = reinterpret_cast<LPCWSTR>(IDI_HAND); break;
    case kBoxIconQuestion: id = reinterpret_cast<LPCWSTR>(IDI_QUESTION); break;
    case kBoxIconExclamation: id = reinterpret_cast<LPCWSTR>(IDI_EXCLAMATION); break;
    case kBoxIconInformation: id = reinterpret_cast<LPCWSTR>(IDI_ASTERISK); break;
  }
  return id ? LoadIconW(nullptr, id) : nullptr;
}

}  // namespace

int RunMessageBox(const MessageBoxRequest& request) {
  BoxState state{&request, &LayoutOf(request.flags), IconOf(request.flags)};
  INT_PTR result = DialogBoxParamW(LibraryModule(), MAKEINTRESOURCEW(kMessageBoxDialog),
                                   static_cast<HWND>(request.owner), DLGMESSAGEBOXPROC,
                                   reinterpret_cast<LPARAM>(&state));
  // DialogBoxParamW gives -1 or 0 when the dialog could not be shown; the caller then gets the
  // same answer as after a timeout.
  return result <= 0 ? request.timeoutResult : static_cast<int>(result);
}

}  // namespace q7

using namespace q7;

extern "C" INT_PTR CALLBACK DLGMESSAGEBOXPROC(HWND dialog, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
  // Null until WM_INITDIALOG has stored it. A dialog receives some messages before that one, so
  // the other cases test the pointer first.
  auto* state = reinterpret_cast<BoxState*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      state = reinterpret_cast<BoxState*>(lParam);
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      CentreOnScreen(dialog);
      win::SetItemText(dialog, kBoxText, state->request->text);
      win::SetText(dialog, state->request->caption);
      // The timer counts milliseconds, so 30 seconds become 30000. Zero or a negative time sets no
      // timer, and the box waits for a button.
      if (state->request->timeoutSeconds > 0)
        SetTimer(dialog, 1, static_cast<UINT>(state->request->timeoutSeconds) * 1000, nullptr);
      const ButtonLayout& layout = *state->layout;
      for (int i = 0; i < 3; ++i) {
        HWND button = GetDlgItem(dialog, kControls[i]);
        if (layout.texts[i]) {
          win::SetText(button, layout.texts[i]);
          ShowWindow(button, SW_SHOW);
        } else {
          ShowWindow(button, SW_HIDE);
        }
      }
      if (layout.wide) {
        MoveTo(dialog, IDOK, kBoxYesPlace);
        MoveTo(dialog, IDCANCEL, kBoxCancelPlace);
      }
      if (layout.okCentred) MoveTo(dialog, IDOK, kBoxNo);
      // TRUE lets the dialog manager give the focus to its default control.
      return TRUE;
    }
    case WM_PAINT: {
      PAINTSTRUCT paint;
      // BeginPaint and EndPaint run even without an icon, since they mark the area as painted;
      // otherwise WM_PAINT would keep coming.
      HDC dc = BeginPaint(dialog, &paint);
      if (state && state->icon) {
        RECT place = ChildRect(dialog, kBoxIcon);
        DrawIcon(dc, place.left, place.top, state->icon);
      }
      EndPaint(dialog, &paint);
      return TRUE;
    }
    case WM_COMMAND: {
      if (!state) break;
      int id = LOWORD(wParam);
      for (int i = 0; i < 3; ++i) {
        // A hidden button can still be named by a command: Escape sends IDCANCEL to a box with
        // only Ok. Such a command is ignored and the box stays open.
        if (id != kControls[i] || !state->layout->texts[i]) continue;
        KillTimer(dialog, 1);
        EndDialog(dialog, state->layout->results[i]);
        return TRUE;
      }
      break;
    }
    case WM_TIMER:
      // The answer is the same one that RunMessageBox gives for a failed dialog.
      if (wParam == 1 && state) {
        KillTimer(dialog, 1);
        EndDialog(dialog, state->request->timeoutResult);
        return TRUE;
      }
      break;
  }
  return FALSE;
}
