#include <gtest/gtest.h>

#include <vector>

#include "owl.h"
#include "owl_test_util.h"

namespace {

std::vector<uint> Commands;

class TMain : public TFrameWindow {
 public:
  TMain() : TFrameWindow(nullptr, "main") {
    Attr.X = Attr.Y = 60;
    Attr.W = 500;
    Attr.H = 400;
  }

 protected:
  void Cm(uint id) { Commands.push_back(id); }
  DECLARE_RESPONSE_TABLE(TMain);
};

DEFINE_RESPONSE_TABLE1(TMain, TFrameWindow)
  EV_COMMAND_AND_ID(201, Cm),
END_RESPONSE_TABLE;

class TFloatTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { App = new TApplication("owl_floatframe_test"); }
  static void TearDownTestSuite() { delete App; }
  static TApplication* App;
};
TApplication* TFloatTest::App = nullptr;

bool Above(HWND upper, HWND lower) {
  for (HWND h = ::GetWindow(upper, GW_HWNDNEXT); h; h = ::GetWindow(h, GW_HWNDNEXT))
    if (h == lower) return true;
  return false;
}

TEST_F(TFloatTest, APaletteShrinksToItsClientStaysAboveItsParentAndClosesByItsBox) {
  Commands.clear();
  TMain main;
  ASSERT_TRUE(main.Create());
  main.Show(SW_SHOW);
  auto* bar = new TGadgetWindow(nullptr);
  bar->Insert(*new TButtonGadget(500, 201, TButtonGadget::Command, true));
  bar->Insert(*new TButtonGadget(500, 202, TButtonGadget::Command, true));
  auto* palette = new TFloatingFrame(&main, "\xCF\xE0\xEB\xE8\xF2\xF0\xE0", bar, true,  // "Палитра"
                                     TFloatingFrame::DefaultCaptionHeight, true);
  palette->Attr.X = 300;
  palette->Attr.Y = 90;
  ASSERT_TRUE(palette->Create());
  PumpPending();

  // Two buttons of 24 x 22 in 2 pixels of margin, under a caption of 76 percent.
  EXPECT_EQ(bar->GetWindowRect().Size(), TSize(2 * 24 + 4, 22 + 4));
  EXPECT_EQ(palette->GetClientRect().Size(), TSize(2 * 24 + 4, 22 + 4));
  int caption = ::GetSystemMetrics(SM_CYCAPTION) * 76 / 100;
  EXPECT_EQ(palette->GetCaptionHeight(), caption);
  EXPECT_EQ(palette->GetWindowRect(), TRect(300, 90, 300 + 52 + 2, 90 + 26 + caption + 2));
  EXPECT_EQ(::GetWindow(palette->HWindow, GW_OWNER), main.HWindow);
  EXPECT_TRUE(palette->GetExStyle() & WS_EX_TOOLWINDOW);
  EXPECT_FALSE(palette->GetStyle() & WS_CHILD);
  // The parent raised to the top takes its palette along. It is raised, not activated:
  // the test display's system stacks an activated owner over its tool windows some time
  // after the call, whatever the window order says.
  ::SetWindowPos(main.HWindow, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_TRUE(PumpUntil([&] { return Above(palette->HWindow, main.HWindow); }, 1000));
  EXPECT_EQ(::GetWindow(palette->HWindow, GW_HWNDNEXT), main.HWindow);
  PumpUntil([] { return false; }, 100);  // the display's answers, if any, have come
  EXPECT_TRUE(Above(palette->HWindow, main.HWindow));

  // Its buttons' commands reach the parent's table. Under the test display the system
  // gives real pointer input to the top-level window below, so the clicks are messages.
  bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(12, 11));
  bar->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(12, 11));
  PumpUntil([] { return !Commands.empty(); }, 1000);
  EXPECT_EQ(Commands, std::vector<uint>{201});

  // The close box destroys the window; the object makes it again, client and all.
  TRect box = palette->GetCloseBoxRect();
  TRect w = palette->GetWindowRect();
  LPARAM closeBox = MAKELPARAM(w.left + (box.left + box.right) / 2, w.top + (box.top + box.bottom) / 2);
  LPARAM onCaption = MAKELPARAM(w.left + 5, w.top + 3);
  EXPECT_EQ(palette->SendMessage(WM_NCHITTEST, 0, onCaption), HTCAPTION);
  ASSERT_EQ(palette->SendMessage(WM_NCHITTEST, 0, closeBox), HTCLOSE);
  palette->SendMessage(WM_NCLBUTTONDOWN, HTCLOSE, closeBox);
  PumpUntil([&] { return !palette->HWindow; }, 1000);
  EXPECT_FALSE(palette->HWindow);
  EXPECT_FALSE(bar->HWindow);
  ASSERT_TRUE(palette->Create());
  EXPECT_TRUE(bar->IsWindow());
  EXPECT_EQ(palette->GetClientRect().Size(), TSize(52, 26));
  EXPECT_EQ(bar->GadgetWithId(202)->GetBounds(), TRect(26, 2, 50, 24));

  // Hidden with its parent.
  main.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE);
  PumpUntil([&] { return !palette->IsWindowVisible(); }, 1000);
  EXPECT_FALSE(palette->IsWindowVisible());
}

}  // namespace
