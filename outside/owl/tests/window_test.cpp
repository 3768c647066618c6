/*
 * Drives real windows with sent, posted and generated messages and checks which object handles
 * them. A recording window logs what its response table delivers, and tests compare that log with
 * the order of the messages; derived tables and controls that take their own notifications show
 * who comes first. Further tests follow the lifetime of objects and handles through closing,
 * deletion and aliases, and check painting, owner drawing and erasing by what reaches the handlers
 * or the pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "owl.h"
#include "owl_test_util.h"

namespace {

const uint kPing = WM_USER + 5;

// Records what reached its handlers.
class TRecorder : public TWindow {
 public:
  // The style lacks WS_VISIBLE, so the window stays hidden until a test shows it.
  TRecorder(TWindow* parent = nullptr) : TWindow(parent, "Recorder") {
    Attr.Style = WS_OVERLAPPEDWINDOW;
    Attr.X = Attr.Y = 10;
    Attr.W = 300;
    Attr.H = 200;
  }
  std::vector<std::string> Seen;
  TSize LastSize;
  int SetupCalls = 0, CleanupCalls = 0;
  bool AllowClose = true;

  // Its own veto is asked first; the base then asks the children, which is how a child can keep
  // its parent open.
  bool CanClose() override { return AllowClose && TWindow::CanClose(); }

 protected:
  // The base call creates the child controls, so it comes before the count.
  void SetupWindow() override {
    TWindow::SetupWindow();
    ++SetupCalls;
  }
  void CleanupWindow() override {
    ++CleanupCalls;
    TWindow::CleanupWindow();
  }
  void EvSize(uint sizeType, TSize& size) {
    TWindow::EvSize(sizeType, size);
    LastSize = size;
    Seen.push_back("size");
  }
  // A Windows timer repeats until it is killed; without KillTimer more entries would follow in
  // Seen.
  void EvTimer(uint id) { Seen.push_back("timer " + std::to_string(id)); KillTimer(id); }
  // SendMessage hands this 77 back to the sender, which proves that the handler's result gets
  // through.
  LRESULT EvPing(WPARAM w, LPARAM l) {
    Seen.push_back("ping " + std::to_string(w) + " " + std::to_string(l));
    return 77;
  }
  void CmOne() { Seen.push_back("cmd one"); }
  void CmRange(uint id) { Seen.push_back("cmd " + std::to_string(id)); }
  void EnChange() { Seen.push_back("edit changed"); }
  void BnClicked() { Seen.push_back("button 12"); }
  void ButtonCommand() { Seen.push_back("command 13"); }
  void AnyNotify(uint code) { Seen.push_back("notify " + std::to_string(code)); }

  DECLARE_RESPONSE_TABLE(TRecorder);
};

// EV_WM_SIZE and EV_WM_TIMER imply the handler names EvSize and EvTimer, while the other entries
// name theirs. Commands 502 and 503 share one handler, which tells them apart by the id it is
// given.
DEFINE_RESPONSE_TABLE1(TRecorder, TWindow)
  EV_WM_SIZE,
  EV_WM_TIMER,
  EV_MESSAGE(kPing, EvPing),
  EV_COMMAND(501, CmOne),
  EV_COMMAND_AND_ID(502, CmRange),
  EV_COMMAND_AND_ID(503, CmRange),
  EV_EN_CHANGE(11, EnChange),
  EV_BN_CLICKED(12, BnClicked),
  EV_COMMAND(13, ButtonCommand),
  EV_CHILD_NOTIFY_ALL_CODES(14, AnyNotify),
END_RESPONSE_TABLE;

// A derived table comes first; what it lacks falls through to the base's.
class TDerivedRecorder : public TRecorder {
 public:
  using TRecorder::TRecorder;

 protected:
  void CmOneAgain() { Seen.push_back("derived one"); }
  DECLARE_RESPONSE_TABLE(TDerivedRecorder);
};

DEFINE_RESPONSE_TABLE1(TDerivedRecorder, TRecorder)
  EV_COMMAND(501, CmOneAgain),
END_RESPONSE_TABLE;

TEST(ResponseTable, MessagesReachTheirHandlers) {
  TRecorder w;
  ASSERT_TRUE(w.Create());
  EXPECT_EQ(w.SetupCalls, 1);
  EXPECT_EQ(TWindow::GetWindowPtr(w.HWindow), &w);

  EXPECT_EQ(w.SendMessage(kPing, 3, 4), 77);
  w.MoveWindow(0, 0, 250, 150);
  TRect client = w.GetClientRect();
  // EvSize reports the client area, which is smaller than the 250 by 150 of the whole window
  // because of the frame and caption.
  EXPECT_EQ(w.LastSize, TSize(client.Width(), client.Height()));

  // Posted messages and timers arrive through the queue.
  w.Seen.clear();
  w.PostMessage(kPing, 5, 6);
  // Windows hands out timer messages after the posted ones, so the ping is logged first.
  w.SetTimer(9, 10);
  ASSERT_TRUE(PumpUntil([&] { return w.Seen.size() >= 2; }));
  EXPECT_EQ(w.Seen[0], "ping 5 6");
  EXPECT_EQ(w.Seen[1], "timer 9");

  // A message no table names gets the default processing: the text is really set.
  EXPECT_TRUE(w.SendMessage(WM_SETTEXT, 0, LPARAM(L"Окно")));
  // The text was set as Unicode and is read back in code page 1251, one byte for each Cyrillic
  // letter.
  EXPECT_EQ(w.GetWindowText(), "\xCE\xEA\xED\xEE");
  w.Destroy();
  EXPECT_EQ(w.HWindow, nullptr);
  EXPECT_EQ(w.CleanupCalls, 1);
}

TEST(ResponseTable, CommandsAndChildNotifications) {
  TRecorder w;
  auto* edit = new TEdit(&w, 11, "", 5, 5, 100, 20);
  auto* button = new TButton(&w, 12, "OK", 5, 30, 60, 20);
  auto* plain = new TButton(&w, 13, "B", 5, 55, 60, 20);
  auto* other = new TEdit(&w, 14, "", 5, 80, 100, 20);
  ASSERT_TRUE(w.Create());
  ASSERT_NE(edit->HWindow, nullptr);  // children made by the parent's SetupWindow
  ASSERT_NE(plain->HWindow, nullptr);

  w.SendMessage(WM_COMMAND, 501);
  w.SendMessage(WM_COMMAND, 502);
  w.SendMessage(WM_COMMAND, 503);
  w.SendMessage(WM_COMMAND, 504);  // no entry: nothing
  edit->SetText("x");
  button->SendMessage(BM_CLICK);
  // BN_CLICKED is 0, so the click carries the same code as a menu command with id 13, and a plain
  // EV_COMMAND entry catches it.
  plain->SendMessage(BM_CLICK);
  other->SetText("y");
  std::vector<std::string> expected = {"cmd one", "cmd 502", "cmd 503", "edit changed",
                                       "button 12", "command 13"};
  // Stops the test if entries are missing, since begin() + 6 would otherwise point past the end.
  ASSERT_GE(w.Seen.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(w.Seen.begin(), w.Seen.begin() + 6), expected);
  // EN_UPDATE and EN_CHANGE of the other edit, each through the all-codes entry.
  std::vector<std::string> rest(w.Seen.begin() + 6, w.Seen.end());
  EXPECT_NE(std::find(rest.begin(), rest.end(), "notify " + std::to_string(EN_CHANGE)), rest.end());

  TDerivedRecorder d;
  ASSERT_TRUE(d.Create());
  d.SendMessage(WM_COMMAND, 501);
  d.SendMessage(WM_COMMAND, 502);
  EXPECT_EQ(d.Seen.back(), "cmd 502");
  EXPECT_EQ(d.Seen[d.Seen.size() - 2], "derived one");
}

TEST(WindowLife, ChildrenCloseAndDeletion) {
  // Allocated with new because WM_CLOSE deletes the object; one on the stack would be destroyed
  // twice.
  auto* parent = new TRecorder;
  auto* child = new TRecorder(parent);
  child->Attr.Style = WS_CHILD | WS_VISIBLE;
  ASSERT_TRUE(parent->Create());
  ASSERT_TRUE(child->IsWindow());
  EXPECT_EQ(parent->NumChildren(), 1u);
  EXPECT_EQ(child->GetParentO(), parent);

  child->AllowClose = false;
  EXPECT_FALSE(parent->CanClose());  // a child vetoes
  child->AllowClose = true;
  EXPECT_TRUE(parent->CanClose());

  // Closing by WM_CLOSE destroys the window and deletes the object.
  HWND h = parent->HWindow;
  // Handles are saved beforehand, as the parent object is gone once WM_CLOSE has been handled.
  HWND ch = child->HWindow;
  ::SendMessageW(h, WM_CLOSE, 0, 0);
  EXPECT_FALSE(::IsWindow(h));
  EXPECT_FALSE(::IsWindow(ch));
  EXPECT_EQ(TWindow::GetWindowPtr(h), nullptr);

  // Deleting an object with a window destroys the window; the parent forgets the child.
  TRecorder keep;
  auto* gone = new TRecorder(&keep);
  gone->Attr.Style = WS_CHILD;
  ASSERT_TRUE(keep.Create());
  HWND goneH = gone->HWindow;
  delete gone;
  EXPECT_FALSE(::IsWindow(goneH));
  EXPECT_EQ(keep.NumChildren(), 0u);
}

TEST(WindowLife, ChildNeedsParentWindowAndAliasKeepsForeignWindow) {
  TRecorder parent;
  TWindow child(&parent, "c");
  EXPECT_FALSE(child.Create());  // no parent window yet

  HWND foreign = ::CreateWindowExW(0, L"STATIC", L"x", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr,
                                   nullptr, nullptr);
  {
    TWindow alias(foreign);
    EXPECT_EQ(TWindow::GetWindowPtr(foreign), &alias);
    alias.SetCaption("\xDF");
    EXPECT_EQ(alias.GetWindowText(), "\xDF");
  }
  EXPECT_TRUE(::IsWindow(foreign));  // an alias never destroys the window
  EXPECT_EQ(TWindow::GetWindowPtr(foreign), nullptr);
  ::DestroyWindow(foreign);
}

// Paint runs with a device context into the window's client area.
class TPainter : public TWindow {
 public:
  TPainter() : TWindow(nullptr, "p") {
    Attr.Style = WS_POPUP | WS_VISIBLE;
    Attr.X = Attr.Y = 0;
    Attr.W = Attr.H = 100;
  }
  int Paints = 0;
  TRect Painted;

 protected:
  void Paint(TDC& dc, bool, TRect& rect) override {
    ++Paints;
    Painted = rect;
    dc.FillRect(TRect(0, 0, 10, 10), TBrush(TColor::LtRed));
  }
};

TEST(WindowPaint, PaintGetsTheUpdateRectangle) {
  TPainter p;
  ASSERT_TRUE(p.Create());
  p.UpdateWindow();
  // The visible window may already have painted on creation, so the count starts after the first
  // UpdateWindow.
  int before = p.Paints;
  p.InvalidateRect(TRect(5, 5, 20, 20), false);
  p.UpdateWindow();
  EXPECT_EQ(p.Paints, before + 1);
  EXPECT_TRUE(p.Painted.Contains(TRect(5, 5, 20, 20)));
}

// An owner-drawn list: the parent hands the drawing messages to the control object.
class TDrawnList : public TListBox {
 public:
  TDrawnList(TWindow* parent) : TListBox(parent, 21, 0, 0, 120, 100) {
    // LBS_HASSTRINGS makes the list keep the texts itself despite owner drawing; ODADrawEntire
    // needs that to read them with GetString.
    Attr.Style = WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY;
  }
  int Measured = 0, Drawn = 0, Selected = 0;
  std::string LastText;

 protected:
  void MeasureItem(MEASUREITEMSTRUCT& m) override {
    ++Measured;
    m.itemHeight = 17;
  }
  void ODADrawEntire(DRAWITEMSTRUCT& d) override {
    ++Drawn;
    LastText = GetString(int(d.itemID));
  }
  void ODASelect(DRAWITEMSTRUCT&) override { ++Selected; }
};

TEST(Controls, OwnerDrawnListGetsMeasureAndDraw) {
  TRecorder w;
  auto* list = new TDrawnList(&w);
  ASSERT_TRUE(w.Create());
  EXPECT_GE(list->Measured, 1);  // during the control's creation, before it was bound
  EXPECT_EQ(list->GetItemHeight(0), 17);
  list->AddString("\xC0");
  list->AddString("\xC1");
  // A hidden window gets no painting, so the parent must be shown before the items can be drawn.
  w.Show(SW_SHOW);
  list->Invalidate();
  list->UpdateWindow();
  EXPECT_GE(list->Drawn, 2);
  EXPECT_FALSE(list->LastText.empty());
  list->SetSelIndex(1);
  EXPECT_GE(list->Selected, 1);
}

// A button that takes its own click: the parent's table never sees it.
class TSelfClicking : public TButton {
 public:
  // Id 13 is also in TRecorder's table, so a click that got through to the parent would log
  // "command 13".
  TSelfClicking(TWindow* parent) : TButton(parent, 13, "self", 0, 0, 50, 20) {}
  int Clicks = 0;

 protected:
  void Clicked() { ++Clicks; }
  DECLARE_RESPONSE_TABLE(TSelfClicking);
};

DEFINE_RESPONSE_TABLE1(TSelfClicking, TButton)
  EV_NOTIFY_AT_CHILD(BN_CLICKED, Clicked),
END_RESPONSE_TABLE;

TEST(ResponseTable, NotificationHandledAtTheChild) {
  TRecorder w;
  auto* b = new TSelfClicking(&w);
  ASSERT_TRUE(w.Create());
  b->SendMessage(BM_CLICK);
  EXPECT_EQ(b->Clicks, 1);
  EXPECT_EQ(std::count(w.Seen.begin(), w.Seen.end(), "command 13"), 0);
}

TEST(WindowPaint, BackgroundColourErasesTheClientArea) {
  TRecorder w;
  // A popup without a border is client area throughout, so (39, 29) is the last pixel inside 40 by
  // 30.
  w.Attr.Style = WS_POPUP;
  w.Attr.W = 40;
  w.Attr.H = 30;
  w.SetBkgndColor(TColor::SysBtnFace);
  ASSERT_TRUE(w.Create());
  TScreenDC screen;
  TBitmap bitmap(screen, 60, 60);
  TMemoryDC dc(screen);
  dc.SelectObject(bitmap);
  // Black first, so that a pixel the erasing does not touch can be told from one it does.
  dc.FillRect(TRect(0, 0, 60, 60), TBrush(TColor::Black));
  // The message carries the context in its WPARAM, so the window erases into the bitmap; a nonzero
  // answer means it did the erasing itself.
  EXPECT_NE(w.SendMessage(WM_ERASEBKGND, WPARAM(HDC(dc))), 0);
  EXPECT_EQ(dc.GetPixel(0, 0), TColor(::GetSysColor(COLOR_BTNFACE)));
  EXPECT_EQ(dc.GetPixel(39, 29), TColor(::GetSysColor(COLOR_BTNFACE)));
  EXPECT_EQ(dc.GetPixel(45, 45), TColor::Black);  // only the client area
  dc.RestoreBitmap();
}

}  // namespace
