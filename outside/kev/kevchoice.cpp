/*
 * Shows a modal list box from this module's resources and turns the user's pick into an index.
 * ChooseLine hands pointers to its arguments through the dialog's init parameter, ChoiceProc fills
 * the list from them, and the dialog result is the index plus one, which leaves 0 for no choice.
 */
#include <windows.h>

#include "kev_ids.h"
#include "kevchoice.h"
#include "wintext.h"

namespace {

// Finds the module by the address of this function, so the dialog template is also found when the
// code sits in a DLL.
HINSTANCE Module() {
  HMODULE module = nullptr;
  ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&Module), &module);
  return module;
}

struct Choice {
  const std::string* Caption;
  const std::vector<std::string>* Lines;
};

INT_PTR CALLBACK ChoiceProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* c = reinterpret_cast<Choice*>(lParam);
      win::SetText(box, *c->Caption);
      HWND list = ::GetDlgItem(box, kKevChoiceList);
      for (const std::string& line : *c->Lines)
        ::SendMessageW(list, LB_ADDSTRING, 0, LPARAM(win::Wide(line).c_str()));
      ::SendMessageW(list, LB_SETCURSEL, 0, 0);
      return TRUE;
    }
    case WM_COMMAND: {
      int id = LOWORD(wParam);
      bool picked = id == IDOK || (id == kKevChoiceList && HIWORD(wParam) == LBN_DBLCLK);
      if (picked) {
        LRESULT at = ::SendDlgItemMessageW(box, kKevChoiceList, LB_GETCURSEL, 0, 0);
        ::EndDialog(box, at == LB_ERR ? 0 : at + 1);
      } else if (id == IDCANCEL) {
        ::EndDialog(box, 0);
      }
      return TRUE;
    }
  }
  return FALSE;
}

}  // namespace

int ChooseLine(const std::string& caption, const std::vector<std::string>& lines) {
  Choice c{&caption, &lines};
  INT_PTR r = ::DialogBoxParamW(Module(), MAKEINTRESOURCEW(kKevChoiceDialog), ::GetActiveWindow(),
                                ChoiceProc, LPARAM(&c));
  // DialogBoxParamW gives -1 on failure, so both 0 and -1 answer -1.
  return r > 0 ? static_cast<int>(r - 1) : -1;
}
