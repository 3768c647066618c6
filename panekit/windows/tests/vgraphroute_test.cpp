/*
 * Paints a route graph of two document steps and one next addressee, reads colours back from the
 * bitmap, and sends the window mouse clicks. SetUp fills Events before the graph is made, since
 * the graph works on that list by address, and puts the graph into a host popup that is smaller
 * than the drawing. AddressBox gives the box rectangles for both the pixel checks and the click
 * positions. A click either reaches AddressClicked or switches between actual size and the other
 * view, and the tests tell the two apart by Clicked and ActualSize.
 */
#include "vgraphroute.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "owl_test_util.h"
#include "postkit.h"

namespace {

// Records the clicked boxes.
class TClickGraph : public TGraphRouteWin {
 public:
  using TGraphRouteWin::TGraphRouteWin;
  // Records the index in place of the base class's handling; -1 means that no box was hit.
  void AddressClicked(int index) override { Clicked = index; }
  int Clicked = -1;
};

class TRouteGraphTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!GetApplicationObject()) new TApplication("panekit_charts_test");
  }
  void SetUp() override {
    AddStep("first", 0, {"copy one", "copy two"});
    AddStep("second", 1, {});
    // The next addressee hangs on the second step and becomes the third box, index 2.
    Events[1].NextAddressees.Add("next", "next");
    Host = new TWindow(nullptr, "host");
    Host->Attr.Style = WS_POPUP | WS_VISIBLE;
    Host->Attr.W = 420;
    Host->Attr.H = 420;
    Graph = new TClickGraph(&Events, Host);
    Graph->Attr.X = 0;
    Graph->Attr.Y = 0;
    Graph->Attr.W = 220;
    Graph->Attr.H = 160;
    ASSERT_TRUE(Host->Create());
    // The condition never holds, so this handles messages for the whole time limit and lets the
    // windows finish their first sizing and painting.
    PumpUntil([] { return false; }, 100);
  }
  void TearDown() override {
    // The host deletes its child windows, so the graph goes with it and must not be deleted
    // separately.
    delete Host;
    PumpPending();
  }
  void AddStep(const char* name, uint16_t kind, std::initializer_list<const char*> copies) {
    auto* e = new VDocStoryEvent;
    e->Actor.Add(name, name);
    e->Kind = kind;
    for (const char* c : copies) e->CopyAddressees.Add(c, c);
    Events.Add(e);
  }
  // The graph at actual size in a 32-bit memory context big enough for all of it.
  std::unique_ptr<TDib> Painted(TSize& total) {
    // Needed only for measuring: the total size depends on a device context and must be known
    // before the bitmap is made.
    TClientDC client(Graph->HWindow);
    total = Graph->TotalSize(client);
    auto dib = std::make_unique<TDib>(total.cx, total.cy, 32);
    // Gone when the function returns, so the caller can open its own context on the bitmap; GDI
    // lets a bitmap be selected into one memory context at a time.
    TDibDC dc(*dib);
    TRect all(0, 0, total.cx, total.cy);
    Graph->Paint(dc, true, all);
    return dib;
  }

  ATVector<VDocStoryEvent> Events{1};
  TWindow* Host = nullptr;
  TClickGraph* Graph = nullptr;
};

TEST_F(TRouteGraphTest, BoxesArrowsCopiesAndIconsAtTheirPlaces) {
  // The distances below are those of the actual size.
  ASSERT_EQ(Graph->ActualSize, 1);
  TSize total;
  auto dib = Painted(total);
  TDibDC dc(*dib);
  TRect first = Graph->AddressBox(dc, 0), second = Graph->AddressBox(dc, 1), next = Graph->AddressBox(dc, 2);
  EXPECT_EQ(dc.GetPixel(first.left + 2, first.bottom - 3), TColor(255, 255, 0));
  EXPECT_EQ(dc.GetPixel(second.left + 2, second.bottom - 3), TColor(255, 255, 0));
  EXPECT_EQ(dc.GetPixel(next.left + 2, next.bottom - 3), TColor(255, 0, 0));
  EXPECT_EQ(first.top, 28);
  // Boxes are 89 apart, and each copy of a step adds 15 below it. The two copies of the first step
  // give 28 + 30 + 89 = 147, and the third box, with no copies before it, follows at 236.
  EXPECT_EQ(second.top, 28 + 15 * 2 + 89);
  EXPECT_EQ(next.top, second.top + 89);
  // The arrow down from the first box, on the boxes' middle line.
  int middle = (first.left + first.right) / 2;
  EXPECT_NEAR(middle, 60 + (second.right - second.left - 10) / 2, 40);
  // The boxes share one centre line that depends on the widest of them. A widest box of 110 gives
  // widest = 100, axisX = 60 + 50 + 5 = 115 and copyLeft = 60 + 100 + 50 = 210.
  int widest = std::max(first.Width(), std::max(second.Width(), next.Width())) - 10;
  int axisX = 60 + widest / 2 + 5;
  EXPECT_EQ(dc.GetPixel(axisX, first.bottom + 20), TColor(255, 0, 255));
  // The copy box of the first step.
  int copyLeft = 60 + widest + 50, copyTop = 28 + 56;
  EXPECT_EQ(dc.GetPixel(copyLeft + 2, copyTop + 45 - 3), TColor(200, 200, 200));
  // Icon 4200 beside the current step.
  EXPECT_EQ(dc.GetPixel(next.left - 32 + 10, next.top + 16), TColor(220, 0, 0));
  EXPECT_EQ(dc.GetPixel(first.left - 32 + 10, first.top + 16) == TColor(220, 0, 0), false);
}

TEST_F(TRouteGraphTest, TheCurrentUsersBoxGetsItsIcon) {
  PKAddress me("second");
  // The global points to a local here, so it is put back right after painting, before a check can
  // end the test.
  PKAddress* previous = OwnAddress;
  OwnAddress = &me;
  TSize total;
  auto dib = Painted(total);
  OwnAddress = previous;
  TDibDC dc(*dib);
  TRect first = Graph->AddressBox(dc, 0), second = Graph->AddressBox(dc, 1);
  EXPECT_EQ(dc.GetPixel(second.left - 32 + 16, second.top + 9), TColor(0, 64, 200));
  EXPECT_NE(dc.GetPixel(first.left - 32 + 16, first.top + 9), TColor(0, 64, 200));
}

TEST_F(TRouteGraphTest, AClickOnABoxReachesAddressClickedAndShowsTheBox) {
  // Measured in a scope of its own so that the device context is released before the click is
  // sent.
  TRect box;
  {
    TClientDC dc(Graph->HWindow);
    box = Graph->AddressBox(dc, 1);
  }
  std::atomic<bool> answered{false};
  // The click opens a modal box, and SendMessage does not return until that box is closed, so
  // another thread has to find and answer it. It looks up to 300 times with 10 ms between, about
  // three seconds, and then gives up with answered still false.
  std::thread answer([&] {
    for (int i = 0; i < 300 && !answered; ++i) {
      HWND w = ::FindWindowW(nullptr, L"Clicked!");
      if (w) {
        ::PostMessageW(w, WM_COMMAND, IDOK, 0);
        answered = true;
      }
      ::Sleep(10);
    }
  });
  int16_t view = Graph->ActualSize;
  Graph->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(box.left + 3, box.top + 3));
  // The thread uses locals of this test by reference, so it must end before they do.
  answer.join();
  EXPECT_TRUE(answered);
  EXPECT_EQ(Graph->Clicked, 1);
  // A hit on a box must not switch the view as well.
  EXPECT_EQ(Graph->ActualSize, view);
}

TEST_F(TRouteGraphTest, AClickElsewhereSwitchesTheView) {
  ASSERT_EQ(Graph->ActualSize, 1);
  long range = Graph->Scroller->YRange;
  EXPECT_GT(range, 0);
  // x = 5 lies in the left margin beside the boxes, so the click hits none of them and switches
  // the view instead.
  Graph->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 150));
  EXPECT_EQ(Graph->ActualSize, 0);
  EXPECT_EQ(Graph->Clicked, -1);
  // The scroll range is worked out again for each view, so it changes along with ActualSize.
  EXPECT_NE(Graph->Scroller->YRange, range);
  Graph->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 150));
  EXPECT_EQ(Graph->ActualSize, 1);
  EXPECT_GT(Graph->Scroller->YRange, 0);  // within the scroll bars' width of the first range
  EXPECT_NEAR(Graph->Scroller->YRange, range, 2);
}

}  // namespace
