// The two password prompts. A typed text lives only in a buffer of this module that is
// wiped as soon as it was compared; the edits are masked and emptied after each try.
#include <cstring>
#include <string>

#include "DWH/a_key.h"
#include "pwdkit.h"
#include "textbound.h"
#include "wintext.h"

namespace {

// The dialogs and texts are resources of this library, not of the calling program, so its handle
// is found from the address of a function inside it. The reference count is left alone, so there
// is nothing to release.
HINSTANCE Module() {
  HMODULE module = nullptr;
  ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&Module), &module);
  return module;
}

// The volatile writes keep the compiler from dropping the clearing of memory that is not read
// again.
void Wipe(void* bytes, size_t size) {
  volatile unsigned char* p = static_cast<volatile unsigned char*>(bytes);
  while (size--) *p++ = 0;
}

// A typed text in code page 1251, wiped when it goes.
class Secret {
 public:
  // Reading a text also empties its edit, so one edit can be read once per try. The wide text and
  // the converted string are wiped here, the kept copy in the destructor.
  Secret(HWND dialog, int id) {
    wchar_t typed[64] = {};
    int n = ::GetDlgItemTextW(dialog, id, typed, 64);
    std::string text = cp::Cp1251FromUtf16(std::u16string_view(reinterpret_cast<char16_t*>(typed), n > 0 ? n : 0));
    // At most 63 bytes are copied into the zeroed 64, so the text always ends with a zero.
    length_ = text.size() < sizeof text_ - 1 ? text.size() : sizeof text_ - 1;
    std::memcpy(text_, text.data(), length_);
    Wipe(text.data(), text.size());
    Wipe(typed, sizeof typed);
    ::SetDlgItemTextW(dialog, id, L"");
  }
  ~Secret() { Wipe(text_, sizeof text_); }
  Secret(const Secret&) = delete;
  Secret& operator=(const Secret&) = delete;
  const char* Text() const { return text_; }
  size_t Length() const { return length_; }
  // Lengths are compared first, so a text that merely begins like the other is not equal.
  bool operator==(const Secret& o) const { return length_ == o.length_ && std::memcmp(text_, o.text_, length_) == 0; }

 private:
  char text_[64] = {};
  size_t length_ = 0;
};

void Say(HWND dialog, int textId) {
  win::ShowMessageBox(dialog, win::LoadText(Module(), textId), win::LoadText(Module(), kPwdStrCaption),
                      MB_OK | MB_ICONEXCLAMATION);
}

void Retry(HWND dialog, int id) { ::SetFocus(::GetDlgItem(dialog, id)); }

struct Ask {
  KeyInfo* Key;
  const char* Prompt;
  // Counts the misses: after 1 and 2 the box asks again, the third says so and closes with 0.
  int Tries = 0;
};

INT_PTR CALLBACK AskProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* ask = reinterpret_cast<Ask*>(::GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      // The pointer is kept in the dialog's user data, since later messages don't carry it.
      ask = reinterpret_cast<Ask*>(lParam);
      ::SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      win::SetItemText(dialog, kPwdPrompt, ask->Prompt ? ask->Prompt : "");
      ::SendDlgItemMessageW(dialog, kPwdEdit, EM_SETLIMITTEXT, 63, 0);
      return TRUE;
    case WM_COMMAND:
      // A control can send WM_COMMAND before WM_INITDIALOG has stored the pointer.
      if (!ask) return FALSE;
      if (LOWORD(wParam) == IDCANCEL) {
        ::EndDialog(dialog, 0);
      } else if (LOWORD(wParam) == IDOK) {
        Secret typed(dialog, kPwdEdit);
        if (CHECKKEY(ask->Key, typed.Text())) {
          ::EndDialog(dialog, 1);
        } else if (++ask->Tries < 3) {
          Say(dialog, kPwdStrWrong);
          Retry(dialog, kPwdEdit);
        } else {
          Say(dialog, kPwdStrLastWrong);
          ::EndDialog(dialog, 0);
        }
      }
      return TRUE;
  }
  return FALSE;
}

struct Change {
  KeyInfo* NewKey;
  KeyInfo* CurrentKey;
  // A key whose first character is zero counts as no password, the same as no key at all.
  bool HasCurrent() const { return CurrentKey && CurrentKey->Key[0]; }
};

// Which check a change fails, as the text to say and the edit to go back to; 0 when sound.
int CheckChange(HWND dialog, const Change& c, int& back) {
  // All three edits are read before the first check, so whichever check fails, all of them are
  // empty for the next try.
  Secret current(dialog, kPwdCurrent), fresh(dialog, kPwdNew), again(dialog, kPwdConfirm);
  back = kPwdCurrent;
  // The current password is checked first; a wrong one is reported even when the new texts differ
  // too.
  if (c.HasCurrent() && !CHECKKEY(c.CurrentKey, current.Text())) return kPwdStrWrongCurrent;
  back = kPwdNew;
  if (!(fresh == again)) return kPwdStrMismatch;
  // SetKey would cut a longer text, which then never opens the file again.
  if (fresh.Length() > 8) return kPwdStrTooLong;
  // The one place where the new key is written, reached after all checks, so refusals followed by
  // Cancel leave it as it was.
  c.NewKey->SetKey(fresh.Text());
  return 0;
}

INT_PTR CALLBACK ChangeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* change = reinterpret_cast<Change*>(::GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      change = reinterpret_cast<Change*>(lParam);
      ::SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      for (int id : {kPwdCurrent, kPwdNew, kPwdConfirm}) ::SendDlgItemMessageW(dialog, id, EM_SETLIMITTEXT, 63, 0);
      if (!change->HasCurrent()) {
        for (int id : {kPwdCurrentLabel, kPwdCurrent}) ::EnableWindow(::GetDlgItem(dialog, id), FALSE);
        ::SetFocus(::GetDlgItem(dialog, kPwdNew));
        // FALSE keeps the focus just set; TRUE would let Windows choose the first control itself.
        return FALSE;
      }
      return TRUE;
    case WM_COMMAND:
      if (!change) return FALSE;
      if (LOWORD(wParam) == IDCANCEL) {
        ::EndDialog(dialog, 0);
      } else if (LOWORD(wParam) == IDOK) {
        int back = 0;
        int refusal = CheckChange(dialog, *change, back);
        if (!refusal) {
          ::EndDialog(dialog, 1);
        } else {
          Say(dialog, refusal);
          // A refusal empties all edits, so typing restarts at the first enabled one: the current
          // password if there is one, else the new one, which is what back holds then.
          Retry(dialog, change->HasCurrent() ? kPwdCurrent : back);
        }
      }
      return TRUE;
  }
  return FALSE;
}

}  // namespace

extern "C" int AskPassword(HWND parent, KeyInfo* key, const char* prompt) {
  if (!key) return 0;
  // Lives on the stack, which is enough because the modal call returns after the dialog is gone.
  Ask ask{key, prompt};
  INT_PTR r = ::DialogBoxParamW(Module(), MAKEINTRESOURCEW(kPwdAskDialog), parent, AskProc, LPARAM(&ask));
  // DialogBoxParamW gives -1 when the box can't be created; that too becomes 0, so a failure never
  // passes for a right password.
  return r == 1 ? 1 : 0;
}

// A null currentKey is allowed and means that no current password is asked; a null newKey is
// refused before any box opens.
extern "C" int ChangePassword(HWND parent, KeyInfo* newKey, KeyInfo* currentKey) {
  if (!newKey) return 0;
  Change change{newKey, currentKey};
  INT_PTR r = ::DialogBoxParamW(Module(), MAKEINTRESOURCEW(kPwdChangeDialog), parent, ChangeProc, LPARAM(&change));
  return r == 1 ? 1 : 0;
}
