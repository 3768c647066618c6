/*
 * Tests gadget windows, bars of buttons, texts and separators in a decorated frame, by driving the
 * pointer and by painting into a bitmap whose pixels can be read. For each test the fixture builds
 * a new frame with a client, a control bar and a status bar; most tests insert their gadgets
 * first, then call Show, then click and pump messages. Button commands end in the global Commands
 * through the client's table, and Enable202 decides what its enabler answers. SetUp resets both,
 * because they outlive the windows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "owl.h"
#include "owl_test_util.h"

namespace {

// Ids in order of arrival. The waiting helpers pump messages and poll its size.
std::vector<uint> Commands;
bool Enable202 = true;

class TClient : public TWindow {
 public:
  TClient() : TWindow(nullptr, "client") {}

 protected:
  void Cm(uint id) { Commands.push_back(id); }
  // The button for 202 follows this answer when the enablers run, which the tests force with
  // IdleAction.
  void Ce202(TCommandEnabler& ce) { ce.Enable(Enable202); }
  DECLARE_RESPONSE_TABLE(TClient);
};

// 299 is left out on purpose of a test below: a button whose command has no handler must be
// disabled.
DEFINE_RESPONSE_TABLE1(TClient, TWindow)
  EV_COMMAND_AND_ID(201, Cm),
  EV_COMMAND_AND_ID(202, Cm),
  EV_COMMAND_AND_ID(203, Cm),
  EV_COMMAND_AND_ID(204, Cm),
  EV_COMMAND_AND_ID(205, Cm),
  EV_COMMAND_ENABLE(202, Ce202),
END_RESPONSE_TABLE;

// Paints a gadget window into a 32-bit memory context whose pixels the test reads.
class TCanvas {
 public:
  TCanvas(int w, int h, uint32_t fill) : W(w) {
    BITMAPINFO bi{};
    // The negative height makes the bitmap top-down, so row y starts at Bits + y * W. At 32 bits a
    // pixel the rows need no padding, which keeps that formula exact.
    bi.bmiHeader = {sizeof bi.bmiHeader, w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    Bitmap = new TBitmap(::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0), true);
    Bits = static_cast<uint32_t*>(bits);
    Dc = new TMemoryDC(*Bitmap);
    std::fill(Bits, Bits + size_t(w) * size_t(h), fill);
  }
  // The context goes first, since GDI does not delete a bitmap that is still selected into a
  // context.
  ~TCanvas() {
    delete Dc;
    delete Bitmap;
  }
  void Paint(TGadgetWindow& window) {
    // Larger than any bar here, so no gadget is skipped for lying outside the area to paint.
    TRect all(0, 0, 10000, 10000);
    window.PaintGadgets(*Dc, false, all);
    ::GdiFlush();
  }
  // Gives 0xRRGGBB; the mask drops the fourth byte, which carries no colour. The position is not
  // checked and must lie within the canvas.
  uint32_t At(int x, int y) const { return Bits[y * W + x] & 0xFFFFFF; }

  TBitmap* Bitmap;
  TMemoryDC* Dc;

 private:
  int W;
  // Points into the memory of the bitmap section, so it is valid only as long as Bitmap is. GDI
  // may batch its drawing, hence the GdiFlush before pixels are read.
  uint32_t* Bits;
};

// The pixels of one cel, rows from the top.
std::vector<uint32_t> CelPixels(const TCelArray& cels, int cel) {
  TSize s = cels.CelSize();
  TCanvas c(s.cx, s.cy, 0);
  cels.BitBlt(cel, *c.Dc, 0, 0);
  ::GdiFlush();
  // Row by row from the top, the same order in which the disabled-button test collects its painted
  // pixels, so the two vectors compare directly.
  std::vector<uint32_t> px;
  for (int y = 0; y < s.cy; ++y)
    for (int x = 0; x < s.cx; ++x) px.push_back(c.At(x, y));
  return px;
}

class TGadgetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { App = new TApplication("owl_gadget_test"); }
  static void TearDownTestSuite() { delete App; }
  // Makes the objects but no windows yet. That lets a test add gadgets and set the hint mode
  // before Show creates everything.
  void SetUp() override {
    Commands.clear();
    Enable202 = true;
    Client = new TClient;
    Frame = new TDecoratedFrame(nullptr, "gadgets", Client);
    Frame->Attr.X = Frame->Attr.Y = 40;
    Frame->Attr.W = 420;
    Frame->Attr.H = 300;
    Bar = new TControlBar(Frame);
    Status = new TStatusBar(Frame);
    // The status bar's first gadget, the one StatusText reads. "Ok" is what must come back
    // whenever no hint is showing.
    Status->Insert(*new TTextGadget(0, TGadget::Recessed, TTextGadget::Left, 30, "Ok"));
    Frame->Insert(*Bar, TDecoratedFrame::Top);
    Frame->Insert(*Status, TDecoratedFrame::Bottom);
  }
  // Only the frame is deleted here; the client and both bars were attached to it in SetUp.
  void TearDown() override { delete Frame; }
  void Show() {
    ASSERT_TRUE(Frame->Create());
    Frame->Show(SW_SHOW);
    ::SetForegroundWindow(Frame->HWindow);
    // Handles the messages from creation and showing now, so that they do not mix with what the
    // test does next.
    PumpPending();
  }
  // Works for gadgets of Bar only, because bounds are in that window's client coordinates. A
  // button at (2, 2, 26, 24) gives (14, 13), which is then turned into a screen point for the
  // pointer helpers.
  TPoint Center(TGadget& g) {
    TRect b = g.GetBounds();
    TPoint p((b.left + b.right) / 2, (b.top + b.bottom) / 2);
    Bar->ClientToScreen(p);
    return p;
  }
  TPoint OverClient() {
    TPoint p(200, 150);
    Client->ClientToScreen(p);
    return p;
  }
  // Counts from SetUp, not from the last call: after one click and three more, n is 4. Waiting
  // stops at n or more, and the exact comparison then fails on a surplus command.
  bool CommandsArrive(size_t n) {
    PumpUntil([&] { return Commands.size() >= n; }, 1000);
    return Commands.size() == n;
  }
  TButtonGadget* AddButton(int id, TButtonGadget::TType type = TButtonGadget::Command, TResId glyph = 500) {
    auto* b = new TButtonGadget(glyph, id, type, true);
    Bar->Insert(*b);
    return b;
  }
  const char* StatusText() { return dynamic_cast<TTextGadget*>(Status->FirstGadget())->GetText(); }
  // The pointer's leaving is reported a moment later.
  bool StatusShows(const char* text) {
    return PumpUntil([&] { return std::string(StatusText()) == text; }, 1000);
  }

  static TApplication* App;
  TClient* Client;
  TDecoratedFrame* Frame;
  TControlBar* Bar;
  TStatusBar* Status;
};
TApplication* TGadgetTest::App = nullptr;

// A fixed-width text gadget, a bordered gadget with margins, a separator and a stretching
// text, tiled both ways.
TEST_F(TGadgetTest, GadgetsTileBySizeBordersAndMarginsInBothDirections) {
  auto* button = AddButton(201);
  Bar->Insert(*new TSeparatorGadget(10));
  auto* fixed = new TTextGadget(1, TGadget::Recessed, TTextGadget::Left, 5, "abc");
  // The width is fixed and the height follows the font, so of the bounds set next only the width
  // of 80 counts; the height of 0 is replaced.
  fixed->SetShrinkWrap(false, true);
  fixed->SetBounds(TRect(0, 0, 80, 0));
  Bar->Insert(*fixed);
  auto* boxed = new TGadget(2, TGadget::Embossed);
  // With a border of 2 on each side the empty gadget measures 3 + 4 + 4 = 11 across and 1 + 2 + 4
  // = 7 down.
  boxed->SetMargins(TMargins(TMargins::Pixels, 3, 4, 1, 2));
  boxed->SetShrinkWrap(true, true);
  Bar->Insert(*boxed);
  auto* wide = new TTextGadget(3, TGadget::Plain, TTextGadget::Right, 2, "w");
  wide->WideAsPossible = true;
  Bar->Insert(*wide);
  Show();
  int fh = Bar->GetFontHeight();
  int aw = Bar->GetFontAveWidth();
  int barW = Bar->GetClientRect().Width();
  // With a font height of 16, for example, the row is max(22, 18) = 22. The button then starts at
  // 2, and the text of height 18 at 2 + (22 - 18) / 2 = 4.
  int row = std::max(22, fh + 2);  // the tallest gadget
  // Along the bar every gadget follows the one before; across it each is centred.
  auto centred = [&](int h) { return 2 + (row - h) / 2; };
  // The lefts add up from the margin of 2: the button ends at 26, the separator of 10 at 36, the
  // text of 80 at 116 and the boxed gadget of 11 at 127.
  EXPECT_EQ(button->GetBounds(), TRect(2, centred(22), 26, centred(22) + 22));
  EXPECT_EQ(fixed->GetBounds(), TRect(36, centred(fh + 2), 116, centred(fh + 2) + fh + 2));
  EXPECT_EQ(boxed->GetBounds(), TRect(116, centred(7), 116 + 11, centred(7) + 7));  // borders 2, margins
  EXPECT_EQ(wide->GetBounds().left, 127);
  EXPECT_EQ(wide->GetBounds().right, barW - 2);  // stretched to the margin
  // 2 * aw + 2 is the width it has unstretched, as the vertical layout below shows.
  EXPECT_GT(wide->GetBounds().Width(), 2 * aw + 2);

  // Inserting the same bar at another edge moves it and turns its tiling. Stretching now applies
  // to the height, and the widths are centred instead.
  Frame->Insert(*Bar, TDecoratedFrame::Left);
  // This makes 80, so the bar is 84 wide with its margins, and the button's left is 2 + (80 - 24)
  // / 2 = 30.
  int col = std::max(24, 80);  // the widest gadget: the fixed text
  int barH = Bar->GetClientRect().Height();
  auto middle = [&](int w) { return 2 + (col - w) / 2; };
  EXPECT_EQ(Bar->GetClientRect().Width(), col + 4);
  EXPECT_EQ(button->GetBounds(), TRect(middle(24), 2, middle(24) + 24, 24));
  EXPECT_EQ(fixed->GetBounds(), TRect(middle(80), 34, middle(80) + 80, 34 + fh + 2));
  EXPECT_EQ(boxed->GetBounds(), TRect(middle(11), 34 + fh + 2, middle(11) + 11, 34 + fh + 2 + 7));
  EXPECT_EQ(wide->GetBounds().top, 34 + fh + 2 + 7);
  EXPECT_EQ(wide->GetBounds().bottom, barH - 2);
  EXPECT_EQ(wide->GetBounds().Width(), 2 * aw + 2);
}

TEST_F(TGadgetTest, ARealClickSendsTheCommandOnceAndLeavingBeforeReleaseNothing) {
  auto* b = AddButton(201);
  Show();
  ClickAt(Center(*b));
  EXPECT_TRUE(CommandsArrive(1));
  EXPECT_EQ(Commands, std::vector<uint>{201});
  EXPECT_FALSE(b->GetPressed());

  MouseTo(Center(*b));
  MouseButton(true);
  EXPECT_TRUE(b->GetPressed());
  MouseTo(OverClient());
  EXPECT_FALSE(b->GetPressed());  // popped up as the pointer left
  MouseButton(false);
  // Still the one command from the first click: a release away from the button adds nothing, and
  // the mouse capture must be given up as well.
  EXPECT_TRUE(CommandsArrive(1));
  EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(TGadgetTest, AnEnablerThatDisablesGreysTheButtonAndBlocksClicks) {
  auto* b = AddButton(202);
  auto* unhandled = AddButton(299);
  Show();
  ASSERT_TRUE(b->GetCelArray()->IsOK());
  Enable202 = false;
  // Runs the enablers directly, without waiting for the message loop to become idle.
  Frame->IdleAction(0);
  EXPECT_FALSE(b->GetEnabled());
  EXPECT_FALSE(unhandled->GetEnabled());  // nobody takes the command
  TRect bb = b->GetBounds();
  // The fill colour marks pixels that nothing has painted.
  TCanvas canvas(bb.right + 2, bb.bottom + 2, 0xFF00FF);
  canvas.Paint(*Bar);
  // The glyph is centred: (24 - 16) / 2, (22 - 15) / 2.
  std::vector<uint32_t> disabled = CelPixels(*b->GetCelArray(), TButtonGadget::CelDisabled);
  // If both cels looked alike, the comparison below could not tell a greyed button from a normal
  // one.
  ASSERT_NE(disabled, CelPixels(*b->GetCelArray(), TButtonGadget::CelNormal));
  std::vector<uint32_t> painted;
  // The 16 x 15 glyph in a 24 x 22 button starts at (4, 3); the 3.5 of the vertical offset is cut
  // to 3.
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 16; ++x) painted.push_back(canvas.At(bb.left + 4 + x, bb.top + 3 + y));
  EXPECT_EQ(painted, disabled);
  ClickAt(Center(*b));
  EXPECT_TRUE(CommandsArrive(0));
  EXPECT_FALSE(b->GetPressed());

  Enable202 = true;
  Frame->IdleAction(0);
  EXPECT_TRUE(b->GetEnabled());
  ClickAt(Center(*b));
  EXPECT_TRUE(CommandsArrive(1));
}

TEST_F(TGadgetTest, ARepeatButtonRepeatsItsCommandWhileHeld) {
  // The last two arguments are the starting state and the repeat flag.
  auto* b = new TButtonGadget(500, 201, TButtonGadget::Command, true, TButtonGadget::Up, true);
  Bar->Insert(*b);
  Show();
  MouseTo(Center(*b));
  MouseButton(true);
  PumpUntil([] { return Commands.size() >= 3; }, 3000);
  MouseButton(false);
  size_t held = Commands.size();
  EXPECT_GE(held, 3u);  // at the press, then at each tick
  // The condition cannot become true, so this pumps for the whole 300 ms and gives a leftover
  // timer tick the chance to show itself.
  PumpUntil([] { return false; }, 300);
  EXPECT_EQ(Commands.size(), held);  // none after the release
}

TEST_F(TGadgetTest, ExclusiveButtonsOfOneGroupPopEachOtherUp) {
  auto* a = AddButton(201, TButtonGadget::Exclusive);
  auto* b = AddButton(202, TButtonGadget::Exclusive);
  auto* c = AddButton(203, TButtonGadget::Exclusive);
  // The separator ends the group: the exclusive button after it must not be affected by the three
  // before it.
  Bar->Insert(*new TSeparatorGadget);
  auto* other = AddButton(204, TButtonGadget::Exclusive);
  auto* toggle = AddButton(205, TButtonGadget::NonExclusive);
  Show();
  other->SetButtonState(TButtonGadget::Down);
  a->SetButtonState(TButtonGadget::Down);
  ClickAt(Center(*c));
  EXPECT_TRUE(CommandsArrive(1));
  EXPECT_EQ(c->GetButtonState(), TButtonGadget::Down);
  EXPECT_EQ(a->GetButtonState(), TButtonGadget::Up);
  EXPECT_EQ(b->GetButtonState(), TButtonGadget::Up);
  EXPECT_EQ(other->GetButtonState(), TButtonGadget::Down);  // another group
  ClickAt(Center(*toggle));
  ClickAt(Center(*toggle));
  // Three clicks take the toggle down, up and down again. Each sends its command, which makes 1 +
  // 3 = 4 in all.
  ClickAt(Center(*toggle));
  EXPECT_TRUE(CommandsArrive(4));
  EXPECT_EQ(toggle->GetButtonState(), TButtonGadget::Down);

  // SetButtonState repaints the button, and only when the state changes.
  PumpPending();
  // Empties the update region, so that what is found there afterwards comes from SetButtonState
  // alone.
  Bar->Validate();
  b->SetButtonState(TButtonGadget::Up);
  TRect update;
  EXPECT_FALSE(Bar->GetUpdateRect(update, false));
  // Setting the state from code pops up the rest of the group as a click does, so the button
  // clicked earlier is up at the end.
  b->SetButtonState(TButtonGadget::Down);
  ASSERT_TRUE(Bar->GetUpdateRect(update, false));
  EXPECT_TRUE(update.Contains(b->GetBounds()));
  EXPECT_EQ(c->GetButtonState(), TButtonGadget::Up);
}

// Counts the calls and passes them on to the base class, so that the button's usual behaviour
// stays in place.
class TCountingButton : public TButtonGadget {
 public:
  TCountingButton(int id) : TButtonGadget(500, id, Command, true) {}
  void MouseEnter(uint modKeys, TPoint& p) override {
    ++Enters;
    TButtonGadget::MouseEnter(modKeys, p);
  }
  void MouseLeave(uint modKeys, TPoint& p) override {
    ++Leaves;
    TButtonGadget::MouseLeave(modKeys, p);
  }
  int Enters = 0, Leaves = 0;
};

TEST_F(TGadgetTest, EnterHintsShowTheCommandStringWhileThePointerIsOverTheButton) {
  auto* counting = new TCountingButton(201);
  Bar->Insert(*counting);
  auto* next = AddButton(202);
  Bar->SetHintMode(TGadgetWindow::EnterHints);
  Show();
  MouseTo(OverClient());
  // The second pass shows that leaving resets the state: the pointer can enter again and bring the
  // hint back.
  for (int pass = 1; pass <= 2; ++pass) {
    TPoint c = Center(*counting);
    // The button is 24 pixels wide, so all three points lie inside it and must count as a single
    // entry.
    for (int dx : {-3, 0, 3}) MouseTo(TPoint(c.x + dx, c.y));
    EXPECT_STREQ(StatusText(), "\xCE\xF2\xEA\xF0\xFB\xF2\xFC \xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2");  // "Открыть документ"
    MouseTo(OverClient());
    EXPECT_TRUE(StatusShows("Ok"));
    EXPECT_EQ(counting->Enters, pass);
    EXPECT_EQ(counting->Leaves, pass);
  }
  // From one button straight to the next: the hint follows.
  MouseTo(Center(*counting));
  MouseTo(Center(*next));
  EXPECT_STREQ(StatusText(), "\xD1\xEE\xF5\xF0\xE0\xED\xE8\xF2\xFC \xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2");  // "Сохранить документ"
  // Two from the passes above and one from crossing straight to the neighbour, without the client
  // in between.
  EXPECT_EQ(counting->Leaves, 3);
  MouseTo(OverClient());
  EXPECT_TRUE(StatusShows("Ok"));
}

TEST_F(TGadgetTest, PressHintsShowWhileTheButtonIsHeldAndNothingWithoutAStatusBar) {
  auto* b = AddButton(201);
  Show();
  MouseTo(Center(*b));
  EXPECT_STREQ(StatusText(), "Ok");  // the control bar's default: hints on press
  MouseButton(true);
  EXPECT_STRNE(StatusText(), "Ok");
  MouseButton(false);
  EXPECT_STREQ(StatusText(), "Ok");
  // A bar in a frame without a status bar: no hint, no harm.
  TGadgetWindow lone(Client);
  lone.Create();
  lone.SetHintCommand(201);
  // -1 takes the hint away again.
  lone.SetHintCommand(-1);
  EXPECT_STREQ(StatusText(), "Ok");
}

class TRedGadget : public TButtonGadget {
 public:
  TRedGadget(int id) : TButtonGadget(500, id, Command, true) {}
  void Paint(TDC& dc) override {
    ++Paints;
    TBrush red(TColor(255, 0, 0));
    // The context's origin is the gadget's own corner while it paints, so the rectangle starts at
    // (0, 0) and not at Bounds.TopLeft().
    dc.FillRect(TRect(0, 0, Bounds.Width(), Bounds.Height()), red);
  }
  int Paints = 0;
};

TEST_F(TGadgetTest, ARebuiltBarShowsItsNewGadgetsAtOnce) {
  for (int id : {201, 202, 203}) AddButton(id);
  Show();
  while (TGadget* g = Bar->FirstGadget()) delete Bar->Remove(*g);
  // Remove detaches a gadget and hands it back, and deleting it is then up to the caller.
  EXPECT_EQ(Bar->NumGadgets(), 0u);
  auto* red = new TRedGadget(204);
  Bar->Insert(*new TSeparatorGadget(8));
  Bar->Insert(*red);
  Bar->LayoutSession();
  EXPECT_EQ(Bar->NumGadgets(), 2u);
  // The margin of 2 and the separator of 8 put the button at 10, so the layout ran over the new
  // gadgets.
  EXPECT_EQ(red->GetBounds().left, 2 + 8);
  EXPECT_GE(red->Paints, 1);  // painted within LayoutSession, before any message runs
  TRect update;
  // Nothing is left to repaint, which shows the painting did not merely get queued.
  EXPECT_FALSE(Bar->GetUpdateRect(update, false));
  // The derived painting replaces the button's.
  TCanvas canvas(100, 40, 0);
  canvas.Paint(*Bar);
  TRect b = red->GetBounds();
  // A corner, a point where the glyph would be and the last pixel inside. Right and bottom are
  // exclusive, hence the - 1.
  for (TPoint p : {b.TopLeft(), TPoint(b.left + 4 + 5, b.top + 3 + 5), TPoint(b.right - 1, b.bottom - 1)})
    EXPECT_EQ(canvas.At(p.x, p.y), 0xFF0000u) << p.x << "," << p.y;
  ClickAt(Center(*red));
  EXPECT_TRUE(CommandsArrive(1));
  EXPECT_EQ(Commands, std::vector<uint>{204});
}

TEST_F(TGadgetTest, BadInputGivesNoCrashAndChangesNothing) {
  auto* missing = AddButton(201, TButtonGadget::Command, 9999);  // no such bitmap
  auto* text = new TTextGadget(7, TGadget::Recessed, TTextGadget::Left, 4, nullptr);
  Bar->Insert(*text);
  Show();
  EXPECT_FALSE(missing->GetCelArray()->IsOK());
  EXPECT_EQ(Bar->GadgetWithId(12345), nullptr);
  EXPECT_EQ(Bar->GadgetWithId(7), text);
  TTextGadget stray(8);
  // A gadget that was not inserted gives null, and the bar's count and order stay as they were.
  EXPECT_EQ(Bar->Remove(stray), nullptr);
  EXPECT_EQ(Bar->NumGadgets(), 2u);
  EXPECT_EQ(Bar->FirstGadget(), missing);
  EXPECT_EQ(Bar->NextGadget(*missing), text);

  // A text far longer than its gadget stays inside the gadget's bounds.
  PumpPending();
  Bar->Validate();
  text->SetText(std::string(500, 'W').c_str());
  TRect t = text->GetBounds();
  TRect update;
  ASSERT_TRUE(Bar->GetUpdateRect(update, false));  // the new text is painted
  // Exactly the gadget's rectangle: the long text neither widens the gadget nor repaints its
  // neighbours.
  EXPECT_EQ(update, t);
  // Leaves 60 pixels to the right of the gadget in the marker colour, where text running over the
  // edge would show.
  TCanvas canvas(t.right + 60, t.bottom + 10, 0xFF00FF);
  canvas.Paint(*Bar);
  bool inked = false;
  for (int y = t.top; y < t.bottom; ++y) {
    for (int x = t.right; x < t.right + 60; ++x) ASSERT_EQ(canvas.At(x, y), 0xFF00FFu) << x << "," << y;
    // Skips 2 pixels at each side to keep clear of the border, then looks for black. Without this,
    // a gadget that drew no text at all would pass the overflow check.
    for (int x = t.left + 2; x < t.right - 2; ++x) inked = inked || canvas.At(x, y) == 0;
  }
  EXPECT_TRUE(inked);
  // The button without a glyph paints its face and sends its command.
  EXPECT_NE(canvas.At(missing->GetBounds().left + 5, missing->GetBounds().top + 5), 0xFF00FFu);
  ClickAt(Center(*missing));
  EXPECT_TRUE(CommandsArrive(1));
}

}  // namespace
