/*
 * Opens designer and document child frames inside a real MDI main window and checks menu merging,
 * passed-on activation, instance counts and how a document frame scrolls its view. MdiFrameTest
 * builds the main frame on top of the canvas fixture, and DocFrameTest adds a document frame of
 * fixed outer size around a paper of chosen size. Activation, sizing and closing finish through
 * the message queue, so the tests pump it before they look at menus, rectangles or counters.
 */
#include "vmdichild.h"

#include <gtest/gtest.h>

#include <string>

#include "canvas_fixture.h"
#include "vrulerswin.h"

namespace {

std::wstring ClassOf(HWND window) {
  // Filled with zeros, so a failed call gives an empty name.
  wchar_t name[64] = {};
  ::GetClassNameW(window, name, 64);
  return name;
}

// A rulers window that counts the activation messages its frame passes on.
class TCountingRulers : public VRulersWindow {
 public:
  using VRulersWindow::VRulersWindow;
  int Activations = 0;

 protected:
  // Only counts and does not call on to VRulersWindow.
  void EvMDIActivate(HWND, HWND) { ++Activations; }
  DECLARE_RESPONSE_TABLE(TCountingRulers);
};
// Naming VRulersWindow as the base keeps its handlers in reach for the messages that this table
// does not list.
DEFINE_RESPONSE_TABLE1(TCountingRulers, VRulersWindow)
  EV_WM_MDIACTIVATE,
END_RESPONSE_TABLE;

// An MDI main frame with a file and a window popup, over an MDI client.
class MdiFrameTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    Client = new TMDIClient;
    Main = new TMDIFrame("main", TResId(), *Client);
    // One popup in the file group and one in the window group; the empty edit group between them
    // is where a child's menu can be merged in.
    Main->SetMenuDescr(Descr({L"&File", L"&Window"}, 1, 0, 1));
    Main->Attr.X = 0, Main->Attr.Y = 0, Main->Attr.W = 700, Main->Attr.H = 520;
    ASSERT_TRUE(Main->Create());
  }
  void TearDown() override {
    Main->Destroy();
    delete Main;
    PumpPending();
    CanvasTest::TearDown();
  }
  // A descriptor of one-item popups with those titles, in the file, edit and window groups.
  static TMenuDescr Descr(std::initializer_list<const wchar_t*> titles, int file, int edit, int window) {
    HMENU bar = ::CreateMenu();
    for (const wchar_t* t : titles) {
      HMENU popup = ::CreatePopupMenu();
      ::AppendMenuW(popup, MF_STRING, 9000, L"item");
      ::AppendMenuW(bar, MF_POPUP, UINT_PTR(popup), t);
    }
    // The groups are file, edit, container, object, window and help; container, object and help
    // stay empty here.
    TMenuDescr descr(bar, file, edit, 0, 0, window, 0);  // copies the popups
    ::DestroyMenu(bar);
    return descr;
  }
  int MainItems() const { return ::GetMenuItemCount(::GetMenu(Main->GetHandle())); }

  TMDIClient* Client = nullptr;
  TMDIFrame* Main = nullptr;
};

TEST_F(MdiFrameTest, DesignerFrameMergesItsMenuWhileActiveAndCounts) {
  // Other instances may be alive already, so the counts are compared with these starting values.
  const int frames = VMyMDIChild::Instances, rulers = VRulersWindow::Instances;
  auto* view = new TestView(nullptr, kViewDesigner, Form(1), 1);
  auto* ruler = new TCountingRulers(nullptr, view);
  // The windows nest: the view is the client of the rulers window, which is the client of the
  // frame.
  auto* frame = new VMyMDIChild(*Client, ruler);
  frame->SetMenuDescr(Descr({L"&Design"}, 0, 1, 0));
  EXPECT_EQ(VMyMDIChild::Instances, frames + 1);
  EXPECT_EQ(VRulersWindow::Instances, rulers + 1);
  // Setting the descriptor changes nothing yet; the merge comes when the created frame becomes
  // active, and 2 popups become 3.
  ASSERT_EQ(MainItems(), 2);
  ASSERT_TRUE(frame->Create());
  PumpPending();
  EXPECT_EQ(MainItems(), 3);  // file, design, window
  EXPECT_GT(ruler->Activations, 0);
  EXPECT_EQ(ClassOf(frame->GetHandle()), L"VMyMDIChild");
  EXPECT_EQ(ClassOf(ruler->GetHandle()), L"VRulersWindow");
  EXPECT_EQ(::GetParent(view->GetHandle()), ruler->GetHandle());
  EXPECT_EQ(view->FrameScrolls, 0);

  // Another child without a menu takes over, then the last one goes.
  auto* other = new TMDIChild(*Client, "other");
  ASSERT_TRUE(other->Create());
  other->ShutDownWindow();
  PumpPending();
  // Closing the other child makes the designer frame active again, so its popup must be merged
  // once more and not twice.
  EXPECT_EQ(MainItems(), 3);
  // Read now because the rulers window goes away with its frame.
  const int seen = ruler->Activations;
  frame->ShutDownWindow();
  PumpPending();
  EXPECT_EQ(MainItems(), 2);
  EXPECT_GE(seen, 2);
  EXPECT_EQ(VMyMDIChild::Instances, frames);
  EXPECT_EQ(VRulersWindow::Instances, rulers);
}

class DocFrameTest : public MdiFrameTest {
 protected:
  // A document frame around a view with frame scrolling on, on a paper of w x h.
  VDocMDIChild* Open(int w, int h) {
    VFormInfo* form = Form(1);
    form->Page(0)->Size = VPoint(w, h);
    View = new TestView(nullptr, kViewDocument, form, 1);
    View->FrameScrolls = 1;
    auto* frame = new VDocMDIChild(*Client, View);
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
    // return the frame.
    EXPECT_TRUE(frame->Create());
    frame->MoveWindow(0, 0, 420, 320, true);
    PumpPending();
    return frame;
  }
  // The view's rectangle in the frame's client coordinates.
  TRect ViewRect(VDocMDIChild* frame) const {
    // A screen rectangle, converted below as two points, its top left and bottom right corners.
    TRect r = View->GetWindowRect();
    ::MapWindowPoints(nullptr, frame->GetHandle(), reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  TestView* View = nullptr;
};

TEST_F(DocFrameTest, ScrollRangesReachThePapersEdgesAndTheViewFollows) {
  const int frames = VDocMDIChild::Instances;
  VDocMDIChild* frame = Open(900, 700);
  EXPECT_EQ(VDocMDIChild::Instances, frames + 1);
  EXPECT_EQ(ClassOf(frame->GetHandle()), L"VDocMDIChild");
  EXPECT_TRUE(frame->GetStyle() & WS_HSCROLL);
  const TRect client = frame->GetClientRect();
  // One scroll unit is 10 pixels, and the range covers what the client area cannot show plus the
  // width of a scroll bar. With FormPos.x = 0, a client width of 400 and a bar of 17, that is (900
  // - 400 + 17) / 10 = 51, the remainder dropped.
  const long xRange = (900 + View->FormPos.x - client.Width() + ::GetSystemMetrics(SM_CXVSCROLL)) / 10;
  const long yRange = (700 + View->FormPos.y - client.Height() + ::GetSystemMetrics(SM_CYHSCROLL)) / 10;
  EXPECT_EQ(frame->Scroller->XRange, xRange);
  EXPECT_EQ(frame->Scroller->YRange, yRange);
  EXPECT_EQ(ViewRect(frame), TRect(0, 0, client.Width(), client.Height()));

  // SB_LINEDOWN has the same value as SB_LINERIGHT, so this is one step to the right.
  frame->SendMessage(WM_HSCROLL, SB_LINEDOWN);
  frame->SendMessage(WM_HSCROLL, SB_LINEDOWN);
  frame->SendMessage(WM_VSCROLL, SB_LINEDOWN);
  PumpPending();
  EXPECT_EQ(frame->Scroller->XPos, 2);
  // Two steps across and one down move the top left corner to -20 and -10. The right and bottom
  // edges stay at the client area's edges, so the view grows by the distance scrolled.
  EXPECT_EQ(ViewRect(frame), TRect(-20, -10, client.Width(), client.Height()));

  frame->MoveWindow(0, 0, 400, 300, true);  // sizing keeps the scrolled placement
  PumpPending();
  const TRect smaller = frame->GetClientRect();
  EXPECT_EQ(ViewRect(frame), TRect(-20, -10, smaller.Width(), smaller.Height()));
}

TEST_F(DocFrameTest, APaperThatFitsScrollsNothingAndSpecialClosesTheView) {
  const int frames = VDocMDIChild::Instances;
  VDocMDIChild* frame = Open(100, 80);
  EXPECT_EQ(frame->Scroller->XRange, 0);
  EXPECT_EQ(frame->Scroller->YRange, 0);
  frame->SendMessage(WM_COMMAND, CM_SPECIAL);
  // The frame may still be alive when SendMessage returns, so messages are handled until the count
  // is back.
  ASSERT_TRUE(PumpUntil([&] { return VDocMDIChild::Instances == frames; }));
}

}  // namespace
