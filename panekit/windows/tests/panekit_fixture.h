/*
 * Gives each test a newly built frame, while the application object is shared by the whole run.
 * Setup assembles the gadgets and bars first, then creates the window, lays the bars out and pumps
 * messages, so a test starts with a painted frame and the pointer parked away from it.
 */
#pragma once
// A decorated test frame with a status bar, a tool bar of button gadgets, and helpers
// for pointer input and pixels.
#include <gtest/gtest.h>

#include "hintbox_fixture.h"
#include "panehandles.h"
#include "vbars.h"
#include "vbuttongadget.h"

constexpr int kGlyph = 300;
constexpr int kPrintCmd = 301;
constexpr int kLongCmd = 302;

class TPanekitTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Created only if none exists yet, and not deleted here, so later suites find it again.
    if (!GetApplicationObject()) App = new TApplication("panekit_windows_test");
  }
  void SetUp() override {
    ::SetCursorPos(5, 5);
    Frame = new TDecoratedFrame(nullptr, "frame", new TWindow(nullptr, "client"));
    Frame->Attr.Style = WS_POPUP | WS_VISIBLE | WS_CAPTION;
    Frame->Attr.X = 100;
    Frame->Attr.Y = 100;
    Frame->Attr.W = 600;
    Frame->Attr.H = 300;
    Status = new TStatusBar;
    Status->Insert(*new TTextGadget(0, TGadget::Recessed, TTextGadget::Left, 30, "ready"));
    Bar = new VControlBar;
    Bar->SetHintMode(TGadgetWindow::EnterHints);
    Print = new VButtonGadget(kGlyph, kPrintCmd, TButtonGadget::Command, true);
    Bar->Insert(*Print);
    // Same glyph as the button before it but command id 0, for tests of that case.
    Zero = new VButtonGadget(kGlyph, 0, TButtonGadget::Command, true);
    Bar->Insert(*Zero);
    Frame->Insert(*Bar, TDecoratedFrame::Top);
    Frame->Insert(*Status, TDecoratedFrame::Bottom);
    ASSERT_TRUE(Frame->Create());
    Bar->LayoutSession();
    Status->LayoutSession();
    Frame->UpdateWindow();
    // The condition is never true, so only the limit of 100 ends this wait.
    PumpUntil([] { return false; }, 100);
    // Static state that outlives a test; cleared so one test's closing time does not carry into
    // the next.
    CHintbox::LastCloseTime = 0;
  }
  void TearDown() override {
    ::SetCursorPos(5, 5);
    // Handles messages still queued for the frame while it exists; the second call clears what its
    // deletion leaves.
    PumpPending();
    delete Frame;
    PumpPending();
  }
  // Centre of the gadget in screen coordinates: bounds starting at 10 with width 24 give 22 before
  // the conversion.
  POINT OnGadget(TGadget& g) {
    TPoint p = g.GetBounds().TopLeft().OffsetBy(g.GetBounds().Width() / 2, g.GetBounds().Height() / 2);
    g.GetGadgetWindow()->ClientToScreen(p);
    return p;
  }
  // The middle of the frame, (400, 250) with the position and size set above.
  POINT OutOfTheBar() {
    TRect r = Frame->GetWindowRect();
    return POINT{r.left + r.Width() / 2, r.top + r.Height() / 2};
  }
  std::string StatusText() { return Status->GetHintGadget()->GetText(); }

  static inline TApplication* App = nullptr;
  TDecoratedFrame* Frame = nullptr;
  TStatusBar* Status = nullptr;
  VControlBar* Bar = nullptr;
  VButtonGadget* Print = nullptr;
  VButtonGadget* Zero = nullptr;
};
