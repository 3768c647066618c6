// The tip dialog: the choice of the tip and its text.
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "advice.h"

namespace {

TModule* adviceModule = nullptr;
constexpr int kTipSize = 1024;
constexpr uint kTipsPerCategoryId = 1000;
const char kNotLoaded[] = "\xD1\xF2\xF0\xEE\xF7\xEA\xE0 \xED\xE5 \xE7\xE0\xE3\xF0\xF3\xE6\xE5\xED\xE0";  // "Строчка не загружена"

}  // namespace

TModule* GetAdviceModule() { return adviceModule; }

DEFINE_RESPONSE_TABLE1(DayAdviceDlg, VDialog)
  EV_WM_PAINT,
  EV_WM_LBUTTONDOWN,
END_RESPONSE_TABLE;

DayAdviceDlg::DayAdviceDlg(TWindow* parent, int category)
    : VDialog(parent, 1, adviceModule), Category(category), Tip(new TEdit(this, 101)) {}

DayAdviceDlg::~DayAdviceDlg() = default;

void DayAdviceDlg::SetupWindow() {
  VDialog::SetupWindow();
  PostSetup();
  // The number of tips per category is itself a string of the library, id 1000. Text that is no
  // number makes atoi give 0, and then r is 1 and the id is 1 whatever the category.
  int32_t perCategory = std::atoi(adviceModule->LoadString(kTipsPerCategoryId).c_str());
  // With rand() in 0..32767, r falls in 1..perCategory: for 15 tips and a draw of 16384, 245760 /
  // 32768 is 7, so r is 8, and category 1 then gives id 23.
  int32_t r = perCategory * int32_t(std::rand()) / 32768 + 1;
  uint16_t id = uint16_t(perCategory * Category + r);
  std::vector<char> text(kTipSize + 1, 0);
  if (adviceModule->LoadString(id, text.data(), kTipSize) <= 0) lstrcpynA(text.data(), kNotLoaded, kTipSize);
  Tip->SetText(text.data());
}

void DayAdviceDlg::EvPaint() { VDialog::EvPaint(); }

void DayAdviceDlg::EvLButtonDown(uint, TPoint&) {
  DefaultProcessing();
  Invalidate(true);
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    std::srand(unsigned(std::time(nullptr)));
    // The dialog's constructor and its string loads use this module, so it has to exist before a
    // dialog is made.
    if (!adviceModule) adviceModule = new TModule("advice.dll", instance);
  }
  return TRUE;
}
