/*
 * Plays a user's search for help in a dialog: a click on the help pointer starts it, moving over
 * controls changes the pointer's icon, and a click on a control shows its help and ends the
 * search. The search runs its own message loop and holds the thread, so tests hand over their
 * actions as steps, which TScript runs from a timer that this loop dispatches. Steps queue input
 * and note what they see in local variables, which the test compares after the script has run.
 */
#include <functional>
#include <string>
#include <vector>

#include "hintbox_fixture.h"

namespace {

// The test dialog: buttons 201 (with a help string) and 202 (without), a static text
// with id 0, and the help pointer at the left.
class THelpDialog : public TDialog {
 public:
  // The buttons attach to controls of dialog template 400, while the static text and the pointer
  // are created at the places given. As OWL children they are deleted with the dialog.
  explicit THelpDialog(TModule* module) : TDialog(nullptr, 400, module) {
    new TButton(this, 201);
    new TButton(this, 202);
    Label = new TStatic(this, 0, "label", 180, 10, 80, 20);
    Pointer = new HintboxMan(this, 8, 8);
  }
  TStatic* Label;
  HintboxMan* Pointer;
  int Posted = 0;

 protected:
  LRESULT EvPosted(WPARAM, LPARAM) {
    ++Posted;
    return 0;
  }
  DECLARE_RESPONSE_TABLE(THelpDialog);
};

DEFINE_RESPONSE_TABLE1(THelpDialog, TDialog)
  EV_MESSAGE(WM_APP + 1, EvPosted),
END_RESPONSE_TABLE;

// The result is in screen coordinates, as SetCursorPos takes them.
POINT CenterOf(HWND h) {
  RECT r;
  ::GetWindowRect(h, &r);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// One pixel of the help pointer as it is on the screen.
uint32_t PointerPixel(HWND pointer) {
  HDC dc = ::GetDC(pointer);
  COLORREF c = ::GetPixel(dc, 16, 16);
  ::ReleaseDC(pointer, dc);
  return c;
}

uint32_t IconPixel(HICON icon) {
  TPixels px(32, 32, 0xC0C0C0);
  ::DrawIconEx(*px.Dc, 0, 0, icon, 32, 32, 0, nullptr, DI_NORMAL);
  uint32_t c = px.At(16, 16);
  // The bitmap holds 0xRRGGBB and GetPixel gives 0xBBGGRR, so 0x112233 has to become 0x332211
  // before the two can be compared.
  return RGB(c >> 16, (c >> 8) & 0xFF, c & 0xFF);  // as a COLORREF
}

// Steps run from a thread timer, one every 120 ms, while the search holds the thread.
struct TScript {
  std::vector<std::function<void()>> Steps;
  size_t Next = 0;
  // A timer procedure gets no user pointer, so the running script is found through this static.
  static TScript*& Current() {
    static TScript* current;
    return current;
  }
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    TScript* s = Current();
    // Next moves on before the step runs, so a tick that arrives during a step takes the following
    // one and never repeats it.
    if (s && s->Next < s->Steps.size()) s->Steps[s->Next++]();
  }
  bool Run() {
    Current() = this;
    UINT_PTR timer = ::SetTimer(nullptr, 0, 120, Tick);
    bool done = PumpUntil([this] { return Next == Steps.size(); }, 10000);
    ::KillTimer(nullptr, timer);
    // A timer message already queued can still arrive after KillTimer; with null here it does
    // nothing instead of reaching a script that has gone out of scope.
    Current() = nullptr;
    return done;
  }
};

class THintboxManTest : public THintboxTest {
 protected:
  void SetUp() override {
    THintboxTest::SetUp();
    Self = new TModule("test", ::GetModuleHandleW(nullptr));
    Dlg = new THelpDialog(Self);
    ASSERT_TRUE(Dlg->Create());
    Dlg->SetWindowPos(HWND_TOP, 100, 100, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    Dlg->UpdateWindow();
    PumpUntil([] { return false; }, 150);
    P = Dlg->Pointer;
  }
  void TearDown() override {
    // The dialog goes before the module it was created with, and both before the background
    // window.
    delete Dlg;
    delete Self;
    THintboxTest::TearDown();
  }
  POINT Control(int id) { return CenterOf(Dlg->GetDlgItem(id)); }

  // Starts the search with a click on the pointer and runs the steps during it.
  bool Search(std::vector<std::function<void()>> steps) {
    TScript script;
    script.Steps.push_back([this] { SendClick(CenterOf(P->HWindow)); });
    for (auto& s : steps) script.Steps.push_back(s);
    return script.Run();
  }

  TModule* Self = nullptr;
  THelpDialog* Dlg = nullptr;
  HintboxMan* P = nullptr;
};

TEST_F(THintboxManTest, TheIconFollowsThePointerAndTheClickShowsTheHelp) {
  uint32_t idle = IconPixel(P->GetIcon(HintboxMan::IconIdle));
  uint32_t help = IconPixel(P->GetIcon(HintboxMan::IconHelp));
  uint32_t searching = IconPixel(P->GetIcon(HintboxMan::IconSearch));
  // If two neighbouring states shared this pixel, the sequence compared below could not tell them
  // apart.
  ASSERT_NE(idle, help);
  ASSERT_NE(help, searching);
  EXPECT_EQ(PointerPixel(P->HWindow), idle);
  std::vector<uint32_t> seen;
  std::string shown;
  auto look = [&] { seen.push_back(PointerPixel(P->HWindow)); };
  // Moves and looks are separate steps, because a move is only queued and the search handles it
  // between two ticks.
  ASSERT_TRUE(Search({
      look,
      [&] { SendMove(Control(201)); },
      look,
      [&] { SendMove(CenterOf(Dlg->Label->HWindow)); },
      look,
      [&] { SendMove(Control(202)); },
      look,
      [&] { SendMove(Control(201)); },
      [&] { SendClick(Control(201)); },
      [&] {
        shown = CHintbox::prev_hintbox ? CHintbox::prev_hintbox->GetText() : "(none)";
        SendButton(true);  // ends the modal balloon
        SendButton(false);
      },
  }));
  PumpUntil([&] { return CHintbox::prev_hintbox == nullptr; });
  // In order: the pointer itself, button 201, the label with id 0, and button 202, which gets the
  // help icon although it has no help string.
  EXPECT_EQ(seen, (std::vector<uint32_t>{searching, help, searching, help}));
  EXPECT_EQ(shown, "\xCA\xED\xEE\xEF\xEA\xE0 \xEF\xE5\xF7\xE0\xF2\xE8 \xF4\xEE\xF0\xEC\xFB");
  EXPECT_EQ(CHintbox::prev_hintbox, nullptr);
  EXPECT_EQ(PointerPixel(P->HWindow), idle);
  EXPECT_EQ(P->GetCurrentIcon(), P->GetIcon(HintboxMan::IconIdle));
}

TEST_F(THintboxManTest, AControlWithoutHelpSaysSoAndIdZeroShowsNothing) {
  std::string shown;
  ASSERT_TRUE(Search({
      [&] { SendMove(Control(202)); },
      [&] { SendClick(Control(202)); },
      [&] {
        shown = CHintbox::prev_hintbox ? CHintbox::prev_hintbox->GetText() : "(none)";
        SendButton(true);
        SendButton(false);
      },
  }));
  // "По этому пункту нет справочной информации."
  EXPECT_EQ(shown, "\xCF\xEE \xFD\xF2\xEE\xEC\xF3 \xEF\xF3\xED\xEA\xF2\xF3 \xED\xE5\xF2 "
                   "\xF1\xEF\xF0\xE0\xE2\xEE\xF7\xED\xEE\xE9 \xE8\xED\xF4\xEE\xF0\xEC\xE0\xF6\xE8\xE8.");
  // Starts at -1, so a step that never ran cannot pass for a count of zero balloons.
  int32_t balloons = -1;
  ASSERT_TRUE(Search({
      [&] { SendMove(CenterOf(Dlg->Label->HWindow)); },
      [&] { SendClick(CenterOf(Dlg->Label->HWindow)); },
      [&] { balloons = CHintbox::Instances; },
  }));
  EXPECT_EQ(balloons, 0);
  EXPECT_EQ(P->GetCurrentIcon(), P->GetIcon(HintboxMan::IconIdle));
}

TEST_F(THintboxManTest, RestingOnOneControlRedrawsNothing) {
  uint32_t marked = 0;
  ASSERT_TRUE(Search({
      [&] { SendMove(Control(201)); },
      [&] {
        // Paints over the icon: only a redraw would bring the icon back.
        HDC dc = ::GetDC(P->HWindow);
        RECT all{0, 0, 32, 32};
        ::FillRect(dc, &all, HBRUSH(::GetStockObject(BLACK_BRUSH)));
        ::ReleaseDC(P->HWindow, dc);
        // A few pixels off the centre is still the same button: the mouse moves, but the control
        // under it does not change.
        POINT p = Control(201);
        SendMove(POINT{p.x + 3, p.y + 2});
      },
      [&] { SendMove(Control(201)); },
      [&] { marked = PointerPixel(P->HWindow); },
      [&] { SendClick(CenterOf(Dlg->Label->HWindow)); },
  }));
  // Zero is the black painted over the icon, so neither move within the button redrew it.
  EXPECT_EQ(marked, 0u);
}

TEST_F(THintboxManTest, TheSearchDispatchesWhatIsNotItsInputAndWaitsCheaply) {
  FILETIME created, exited, kernel0, user0, kernel1, user1;
  auto cpu = [](const FILETIME& k, const FILETIME& u) {
    // File times count units of 100 ns, so 156250 of them are 15 ms.
    return (ULARGE_INTEGER{{k.dwLowDateTime, k.dwHighDateTime}}.QuadPart +
            ULARGE_INTEGER{{u.dwLowDateTime, u.dwHighDateTime}}.QuadPart) / 10000;  // ms
  };
  DWORD start = 0, wall = 0;
  ASSERT_TRUE(Search({
      [&] {
        // Posted while the search holds the thread, so the search's loop has to dispatch it.
        Dlg->PostMessage(WM_APP + 1);
        ::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel0, &user0);
        start = ::GetTickCount();
      },
      [] {}, [] {}, [] {}, [] {},
      [&] {
        ::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel1, &user1);
        wall = ::GetTickCount() - start;
        SendClick(CenterOf(Dlg->Label->HWindow));
      },
  }));
  EXPECT_EQ(Dlg->Posted, 1);
  EXPECT_GT(wall, 300u);
  // Five ticks take about 600 ms, so the process may use about 200 ms; a loop that polls without
  // waiting would use nearly all of them.
  EXPECT_LT(cpu(kernel1, user1) - cpu(kernel0, user0), wall / 3);
}

TEST_F(THintboxManTest, AQuitEndsTheSearchAndIsPostedAgain) {
  TScript script;
  script.Steps = {[this] { SendClick(CenterOf(P->HWindow)); },
                  [this] { SendMove(Control(201)); },
                  [] { ::PostQuitMessage(7); }};
  TScript::Current() = &script;
  UINT_PTR timer = ::SetTimer(nullptr, 0, 120, TScript::Tick);
  MSG m{};
  int quit = -1;
  DWORD start = ::GetTickCount();
  // The test pumps for itself here, because it has to catch WM_QUIT and its exit code. The search
  // runs inside DispatchMessageW, takes the quit first and posts it again for this loop.
  while (::GetTickCount() - start < 5000) {
    if (!::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
      continue;
    }
    if (m.message == WM_QUIT) {
      quit = int(m.wParam);
      break;
    }
    ::TranslateMessage(&m);
    ::DispatchMessageW(&m);
  }
  ::KillTimer(nullptr, timer);
  TScript::Current() = nullptr;
  EXPECT_EQ(quit, 7);
  EXPECT_EQ(CHintbox::Instances, 0);
  EXPECT_EQ(P->GetCurrentIcon(), P->GetIcon(HintboxMan::IconIdle));
}

}  // namespace
