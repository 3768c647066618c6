#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "askbox.h"
#include "notekit.h"

namespace {

// A dialog of the system's kind: its own set-up and table over the base's.
class TFieldsDialog : public VDialog {
 public:
  TFieldsDialog(TResId id = 300, TModule* module = nullptr) : VDialog(nullptr, id, module) {
    Fields = new VListBox(this, 101);
  }
  VListBox* Fields;
  std::vector<std::string> Calls;
  bool CloseAtOnce = false;
  bool CallPostSetup = true;
  POINT MoveTo{-1, -1};  // where the set-up puts the dialog before PostSetup
  int Ups = 0;

 protected:
  void SetupWindow() override {
    VDialog::SetupWindow();
    Calls.push_back(Fields->HWindow ? "setup, list bound" : "setup");
    if (MoveTo.x >= 0) SetWindowPos(nullptr, MoveTo.x, MoveTo.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    if (CallPostSetup) {
      PostSetup();
      Calls.push_back("post");
    }
    Fields->AddString("one");
    if (CloseAtOnce) PostMessage(WM_COMMAND, IDOK);
  }
  void CmUp() { ++Ups; }
  DECLARE_RESPONSE_TABLE(TFieldsDialog);
};

DEFINE_RESPONSE_TABLE1(TFieldsDialog, VDialog)
  EV_COMMAND(103, CmUp),
END_RESPONSE_TABLE;

TEST(VDialog, RunsModallyFromTheTemplateWithTheDerivedSetupFirst) {
  TFieldsDialog dlg;
  dlg.CloseAtOnce = true;
  EXPECT_EQ(dlg.Execute(), IDOK);
  EXPECT_EQ(dlg.Calls, (std::vector<std::string>{"setup, list bound", "post"}));
  EXPECT_EQ(dlg.HWindow, nullptr);
}

TEST(VDialog, TakesItsTemplateFromTheGivenModule) {
  // The library itself holds no dialog 300.
  TModule library("askbox.dll", ::GetModuleHandleW(L"askbox.dll"));
  TFieldsDialog elsewhere(300, &library);
  EXPECT_EQ(elsewhere.Execute(), -1);
  TModule self("test", ::GetModuleHandleW(nullptr));
  TFieldsDialog here(300, &self);
  here.CloseAtOnce = true;
  EXPECT_EQ(here.Execute(), IDOK);
}

TEST(VDialog, RunsModelesslyAndItsTableFallsThroughToTheBase) {
  auto* dlg = new TFieldsDialog;
  ASSERT_TRUE(dlg->Create());
  HWND h = dlg->HWindow;
  EXPECT_TRUE(::IsWindowVisible(h));
  // The derived table's own command.
  ::SendMessageW(h, WM_COMMAND, 103, 0);
  EXPECT_EQ(dlg->Ups, 1);
  // Colours come from the base's table: the button face behind static texts.
  HDC dc = ::GetDC(h);
  LRESULT brush = ::SendMessageW(h, WM_CTLCOLORSTATIC, WPARAM(dc), LPARAM(::GetDlgItem(h, 100)));
  EXPECT_EQ(HBRUSH(brush), ::GetSysColorBrush(COLOR_BTNFACE));
  EXPECT_EQ(::GetBkColor(dc), ::GetSysColor(COLOR_BTNFACE));
  ::ReleaseDC(h, dc);
  // Cancel goes on to the window library's dialog, which closes and deletes it.
  ::SendMessageW(h, WM_COMMAND, IDCANCEL, 0);
  EXPECT_FALSE(::IsWindow(h));
}

RECT WorkArea() {
  RECT wa{};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &wa, 0);
  return wa;
}

RECT Placed(bool post, POINT moveTo = {-1, -1}) {
  auto* dlg = new TFieldsDialog;
  dlg->CallPostSetup = post;
  dlg->MoveTo = moveTo;
  EXPECT_TRUE(dlg->Create());
  RECT r = dlg->GetWindowRect();
  dlg->Destroy();
  delete dlg;
  return r;
}

TEST(VDialog, PostSetupPlacesTheDialogByThePlacementModeAndOnScreen) {
  RECT wa = WorkArea();
  ASSERT_EQ(SetSmartDialogs(0), 0);
  RECT asTemplate = Placed(false);
  RECT kept = Placed(true);
  EXPECT_EQ(kept.left, asTemplate.left);
  EXPECT_EQ(kept.top, asTemplate.top);
  // A dialog that its set-up moved beyond the screen comes back inside.
  const POINT beyond{wa.right - 20, wa.bottom - 10};
  RECT distant = Placed(true, beyond);
  EXPECT_EQ(distant.right, wa.right);
  EXPECT_EQ(distant.bottom, wa.bottom);
  EXPECT_EQ(Placed(false, beyond).left, beyond.x);  // without PostSetup it stays there

  SetSmartDialogs(1);
  ::SetCursorPos(500, 400);
  RECT smart = Placed(true);
  EXPECT_NEAR((smart.left + smart.right) / 2, 500, 2);
  EXPECT_NEAR((smart.top + smart.bottom) / 2, 400, 2);
  ::SetCursorPos(wa.right - 1, wa.top);
  RECT corner = Placed(true);
  EXPECT_EQ(corner.right, wa.right);
  EXPECT_EQ(corner.top, wa.top);
  SetSmartDialogs(0);
}

}  // namespace
