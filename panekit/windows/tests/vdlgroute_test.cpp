/*
 * Tests the dialog that edits a form's route: moving points, changing their limits, marking
 * repeated addressees and planning a schedule. The fixture's route has five points, one naming a
 * field that the form lacks, so the tests can see that list lines and route points stay matched
 * around it. Steps edit the controls inside the modal loop; the dialog stores these edits in the
 * form's route, which is checked after Run. A fixed clock makes the planned times exact.
 */
#include "vdlgroute.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canvas_fixture.h"
#include "modal_steps.h"
#include "platform_faults.h"
#include "vdoc.h"

namespace {

constexpr char kAttention[] = "\xC2\xED\xE8\xEC\xE0\xED\xE8\xE5";
constexpr int64_t kNow = 1700000000;

// A plain copy of one planned event, so the schedule can be checked after the dialog has closed.
struct TScheduled {
  uint32_t arrival, deadline, departure;
  std::string actor, next;
};

std::string FirstAddress(const PKAddress& a) {
  PKAddressInfo info;
  a.GetInfo(&info, 0);
  // A missing address becomes an empty string, because a std::string must not be built from a null
  // pointer.
  return info.Address.Val() ? info.Address.Val() : "";
}

class TTestRoute : public VDlgRouteOrder {
 public:
  using VDlgRouteOrder::VDlgRouteOrder;
  void ShowHelp(const char*, int context) override { HelpContext = context; }
  // Copies the events instead of showing them. Shown counts the calls, which tells a refused
  // schedule from an empty one.
  void ShowSchedule(ATVector<VDocStoryEvent>& events) override {
    ++Shown;
    for (int i = 0; i < events.Count(); ++i) {
      VDocStoryEvent& e = events[short(i)];
      Schedule.push_back({e.ReceiveTime.Seconds(), e.Deadline.Seconds(), e.EventTime.Seconds(),
                          FirstAddress(e.Actor), FirstAddress(e.NextAddressees)});
    }
  }
  int HelpContext = 0;
  int Shown = 0;
  std::vector<TScheduled> Schedule;
};

class TRouteTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    Clock.calendarTime = kNow;
    VFormInfo* form = Form(1);
    // f1 and f2 are IVANOV's, f3 PETROV's; the route also names "gone", a field deleted since.
    for (auto [name, who] : {std::pair{"f1", "IVANOV"}, {"f2", "IVANOV"}, {"f3", "PETROV"}}) {
      // The fields stand below one another, at 10, 40 and 70, as the count grows.
      VEditElemInfo* e = Edit(name, 10, 10 + 30 * int(form->Page(0)->ElemCount()), 80, 20);
      e->Address.Add(who, who);
      // The prefixes differ by list, so a test can tell at once if the dialog fills a list box
      // from the wrong one.
      e->WriteAccess.Add((std::string("w-") + name).c_str(), "W");
      e->VisibleAccess.Add((std::string("v-") + name).c_str(), "V");
      e->CopyList.Add((std::string("c-") + name).c_str(), "C");
      form->Page(0)->Elements.Add(e);
    }
    AddPoint(form, "f1", 2, VRoutePoint::kDays);
    AddPoint(form, "f2", 5, VRoutePoint::kHours);
    AddPoint(form, "f3", 1, VRoutePoint::kDays | VRoutePoint::kAbsolute);
    AddPoint(form, "gone", 3, VRoutePoint::kDays);
    AddPoint(form, "f3", 4, 0);  // neither unit: counted in days
    View = MakeView(kViewDesigner, form);
    Canvas = View->Canvas;
  }
  static void AddPoint(VFormInfo* form, const char* name, int amount, uint8_t flags) {
    auto* p = new VRoutePoint(name);
    p->Amount = int16_t(amount);
    p->PointFlags = flags;
    form->Route.Add(p);
  }
  // The cast relies on the route holding route points only, as AddPoint puts there. The index must
  // be within the route.
  VRoutePoint& Point(VFormInfo* form, int i) { return *static_cast<VRoutePoint*>(form->Route[short(i)]); }
  std::vector<std::string> Lines(TTestRoute& d) {
    std::vector<std::string> lines;
    for (int i = 0; i < d.RouteList->GetCount(); ++i) lines.push_back(d.RouteList->GetString(i));
    return lines;
  }
  std::vector<std::string> Names(TListBox* list) {
    std::vector<std::string> names;
    for (int i = 0; i < list->GetCount(); ++i) names.push_back(list->GetString(i));
    return names;
  }
  void Select(TTestRoute& d, int line) {
    // A list box sends no notice when its line is set from code, so SelChange is called as a
    // user's choice would cause it.
    d.RouteList->SetSelIndex(line);
    d.SelChange();
  }
  // Runs the dialog with the steps; answers what Execute answered.
  int Run(TTestRoute& d, std::vector<TModalSteps::Step> steps) {
    TModalSteps driver(steps);
    const int answer = d.Execute();
    EXPECT_EQ(driver.Left(), 0u);
    return answer;
  }

  AFaultPlatform Clock;
  TestView* View = nullptr;
  VFormWindow* Canvas = nullptr;
};

TEST_F(TRouteTest, EveryPointHasItsLineAndTheSameAddresseeDisablesTheLimit) {
  TTestRoute d(Frame, Canvas);
  Run(d, {[&](HWND) {
    EXPECT_EQ(Lines(d), (std::vector<std::string>{"IVANOV ( f1 ) ", "IVANOV ( f2 ) ", "PETROV ( f3 ) ",
                                                   "? ( gone ) ", "PETROV ( f3 ) "}));
    EXPECT_EQ(d.RouteList->GetSelIndex(), 0);
    EXPECT_EQ(d.Current, 0);
    EXPECT_EQ(d.Limit->GetText(), "2");
    EXPECT_EQ(d.Days->GetCheck(), uint(BST_CHECKED));
    EXPECT_EQ(d.Relative->GetCheck(), uint(BST_CHECKED));
    EXPECT_EQ(Names(d.EditRights), std::vector<std::string>{"w-f1"});
    EXPECT_EQ(Names(d.ViewRights), std::vector<std::string>{"v-f1"});
    EXPECT_EQ(Names(d.Copies), std::vector<std::string>{"c-f1"});
    // f2 has the same addressee as the line above it, so its own limit cannot be edited, though
    // its hours are still shown.
    Select(d, 1);
    for (TWindow* w : std::initializer_list<TWindow*>{d.Limit, d.Hours, d.Days, d.Absolute, d.Relative,
                                                      d.ViewRights, d.EditRights, d.Copies, d.Archive})
      EXPECT_FALSE(w->IsWindowEnabled());
    EXPECT_EQ(d.Hours->GetCheck(), uint(BST_CHECKED));
    Select(d, 2);
    EXPECT_TRUE(d.Limit->IsWindowEnabled());
    EXPECT_EQ(d.Absolute->GetCheck(), uint(BST_CHECKED));
    Select(d, 3);  // the missing field never matches and shows no lists
    EXPECT_TRUE(d.Limit->IsWindowEnabled());
    EXPECT_EQ(d.EditRights->GetCount(), 0);
    EXPECT_EQ(d.Limit->GetText(), "3");
    Select(d, 4);
    EXPECT_TRUE(d.Limit->IsWindowEnabled());  // after the missing field
    d.CmHelp();
    EXPECT_EQ(d.HelpContext, 71);
    d.CmOk();
  }});
}

TEST_F(TRouteTest, EditsAndMovesStayWithTheirPointsAcrossAMissingField) {
  TTestRoute d(Frame, Canvas);
  VFormInfo* form = Canvas->Form;
  EXPECT_EQ(Run(d, {[&](HWND) {
              d.CmUp();  // the first line up: nothing
              Select(d, 4);
              d.CmDown();  // the last line down: nothing
              EXPECT_EQ(d.RouteList->GetString(4), "PETROV ( f3 ) ");
              Select(d, 3);  // "gone"
              d.Limit->SetText("9");
              // Checking one radio button from code does not clear its neighbour, so both are set.
              d.Hours->SetCheck(BST_CHECKED);
              d.Days->SetCheck(BST_UNCHECKED);
              // The edits must travel with "gone": f1, f2, f3, gone, f3 becomes f1, f2, gone, f3,
              // f3.
              d.CmUp();
              EXPECT_EQ(d.Current, 2);
              EXPECT_EQ(d.RouteList->GetSelIndex(), 2);
              EXPECT_EQ(d.RouteList->GetString(2), "? ( gone ) ");
              Select(d, 0);
              Select(d, 1);
              // Only the leading number is read, giving 12. The controls of this line are disabled
              // as f2 repeats f1's addressee, yet what is set in them from code is still stored.
              d.Limit->SetText("12 hours");
              d.Archive->SetCheck(BST_CHECKED);
              // f2 now trades places with "gone", which gives f1, gone, f2, f3, f3.
              d.CmDown();
              Select(d, 4);  // neither unit shows as days; viewing it changes nothing
              EXPECT_EQ(d.Days->GetCheck(), uint(BST_CHECKED));
              Select(d, 0);
              // No other line is chosen after this, so CmOk itself has to store the edits of the
              // current line.
              d.Absolute->SetCheck(BST_CHECKED);
              d.Relative->SetCheck(BST_UNCHECKED);
              d.CmOk();
            }}),
            IDOK);
  ASSERT_EQ(form->Route.Count(), 5);
  const char* order[] = {"f1", "gone", "f2", "f3", "f3"};
  for (int i = 0; i < 5; ++i) EXPECT_STREQ(Point(form, i).Ref.Name.Val(), order[i]) << i;
  EXPECT_EQ(Point(form, 1).Amount, 9);
  EXPECT_EQ(Point(form, 1).PointFlags, VRoutePoint::kHours);
  EXPECT_EQ(Point(form, 2).Amount, 12);
  EXPECT_EQ(Point(form, 2).PointFlags, VRoutePoint::kHours | VRoutePoint::kCopyToArchive);
  // The first f3 point was moved past but not edited, and keeps its flags.
  EXPECT_EQ(Point(form, 3).PointFlags, VRoutePoint::kDays | VRoutePoint::kAbsolute);
  // Without a unit flag the amount still counts as days: 4 * 86400 = 345600 seconds.
  EXPECT_EQ(Point(form, 4).Seconds(), 4 * 86400);
  EXPECT_EQ(Point(form, 0).PointFlags, VRoutePoint::kDays | VRoutePoint::kAbsolute);
}

TEST_F(TRouteTest, CtrlArrowsInTheListsMoveTheRoute) {
  TTestRoute d(Frame, Canvas);
  // Goes through the system's input queue, so the state of Ctrl is real and the key reaches the
  // window with the focus. The dialog must therefore be in front and the list focused first.
  auto key = [](WORD vk, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    ::SendInput(1, &in, sizeof in);
  };
  auto ctrl = [&](WORD vk) {
    key(VK_CONTROL, false);
    key(vk, false);
    key(vk, true);
    key(VK_CONTROL, true);
    // Pumps for the whole time, so the queued keys are handled before the test goes on.
    PumpUntil([] { return false; }, 120);
  };
  Run(d, {[&](HWND dialog) {
    ::SetForegroundWindow(dialog);
    Select(d, 0);
    d.RouteList->SetFocus();
    // f1 moves below f2, and the selection and the current line follow it.
    ctrl(VK_DOWN);
    EXPECT_EQ(d.RouteList->GetString(1), "IVANOV ( f1 ) ");
    EXPECT_EQ(d.RouteList->GetSelIndex(), 1);
    EXPECT_EQ(d.Current, 1);
    d.Copies->SetFocus();  // any of the four lists
    // The route list's selected line moves, although the focus is in another list.
    ctrl(VK_UP);
    EXPECT_EQ(d.RouteList->GetString(0), "IVANOV ( f1 ) ");
    d.CmOk();
  }});
  EXPECT_STREQ(Point(Canvas->Form, 0).Ref.Name.Val(), "f1");
}

TEST_F(TRouteTest, ShowFieldSelectsItOnTheCanvas) {
  TTestRoute d(Frame, Canvas);
  Run(d, {[&](HWND) {
    Select(d, 2);
    d.CmViewField();
    EXPECT_EQ(Canvas->SelectKind, 2);
    EXPECT_EQ(Canvas->Selected, Canvas->FindElem("f3"));
    EXPECT_TRUE(d.IsWindow());
    d.CmOk();
  }});
}

TEST_F(TRouteTest, ThePlannedScheduleMergesTheSameAddresseeAndTheCloseBoxKeepsItsRoute) {
  TTestRoute d(Frame, Canvas);
  VFormInfo* form = Canvas->Form;
  EXPECT_EQ(Run(d, {[&](HWND dialog) {
              Select(d, 2);
              d.Limit->SetText("6");
              // The new limit is still only in the edit box here, so the schedule has to store it
              // before planning.
              d.CmGraphic();
              ::PostMessageW(dialog, WM_CLOSE, 0, 0);
            }}),
            IDCANCEL);
  ASSERT_EQ(d.Shown, 1);
  const uint32_t now = TBorlandTime().Seconds();  // the fixed clock
  ASSERT_EQ(d.Schedule.size(), 2u);
  // f1 and f2 are one event with f1's two days; f3 follows; "gone" is passed over and the
  // last f3 point belongs to the same addressee.
  EXPECT_EQ(d.Schedule[0].arrival, now);
  // f1's two days alone, 172800 seconds; f2's five hours are not added to the merged event.
  EXPECT_EQ(d.Schedule[0].deadline, now + 2 * 86400);
  EXPECT_EQ(d.Schedule[0].departure, now + 2 * 86400);
  EXPECT_EQ(d.Schedule[0].actor, "IVANOV");
  EXPECT_EQ(d.Schedule[0].next, "PETROV");
  // The next addressee receives the document one second after the previous one passes it on.
  EXPECT_EQ(d.Schedule[1].arrival, now + 2 * 86400 + 1);
  // Six days from the edit, not the stored one day, and without the four of the later f3 point:
  // 172801 + 518400 = 691201 seconds after the start.
  EXPECT_EQ(d.Schedule[1].deadline, now + 2 * 86400 + 1 + 6 * 86400);
  EXPECT_EQ(d.Schedule[1].actor, "PETROV");
  EXPECT_EQ(Point(form, 2).Amount, 6);  // written by the schedule, kept by the close box
}

TEST_F(TRouteTest, NoLimitAtAllRefusesTheSchedule) {
  VFormInfo* form = Canvas->Form;
  // The point of the missing field is cleared too, so no limit is left anywhere in the route.
  for (int i = 0; i < form->Route.Count(); ++i) Point(form, i).Amount = 0;
  TTestRoute d(Frame, Canvas);
  std::string caption;
  // The refusal is a modal box inside CmGraphic, so the next step answers it and the third works
  // in the dialog again.
  Run(d, {[&](HWND) { d.CmGraphic(); },
          [&](HWND box) {
            caption = TModalSteps::Caption(box);
            Press(box, IDOK);
          },
          [&](HWND) { d.CmOk(); }});
  EXPECT_EQ(caption, kAttention);
  EXPECT_EQ(d.Shown, 0);
}

TEST_F(TRouteTest, LinesOfTheSameAddresseeArePaintedIndentedInGreen) {
  TTestRoute d(Frame, Canvas);
  // Draws one line into a bitmap of its own, so nothing on the screen can cover or change what is
  // counted.
  auto paint = [&](int line, bool selected) {
    auto dib = std::make_unique<TDib>(160, 16);
    TDibDC dc(*dib);
    // The ground is filled first and the text drawn transparently, leaving the text's own colours
    // to be counted.
    dc.FillRect(TRect(0, 0, 160, 16), ::GetSysColorBrush(COLOR_WINDOW));
    dc.SetBkMode(TRANSPARENT);
    d.RouteList->PrintText(dc, 0, 0, line, selected);
    return dib;
  };
  // Counts exact matches of one colour from the given column to the right edge.
  auto count = [](const TDib& dib, TColor color, int fromX) {
    int n = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = fromX; x < 160; ++x) n += dib.GetPixel(x, y) == color;
    return n;
  };
  const TColor green(0, 127, 0), black(0, 0, 0);
  Run(d, {[&](HWND) {
    auto first = paint(0, false), second = paint(1, false), third = paint(2, false);
    EXPECT_GT(count(*first, black, 0), 0);
    EXPECT_EQ(count(*first, green, 0), 0);
    EXPECT_GT(count(*second, green, 0), 0);
    EXPECT_EQ(count(*second, green, 0) > 0 && count(*second, black, 0) == 0, true);
    EXPECT_EQ(count(*third, green, 0), 0);
    // The "+" stands left of the indented text.
    int plusColumn = -1;
    // Stops at the first column from the left that holds green, within the first ten; -1 stays if
    // there is none, and the check below then fails.
    for (int x = 0; x < 10 && plusColumn < 0; ++x)
      for (int y = 0; y < 16; ++y)
        if (second->GetPixel(x, y) == green) plusColumn = x;
    EXPECT_GE(plusColumn, 2);
    EXPECT_EQ(count(*first, black, 0) > 0 && first->GetPixel(0, 0) != green, true);
    auto selected = paint(1, true);
    // On the selected line the green must give way.
    EXPECT_EQ(count(*selected, green, 0), 0);
    d.CmOk();
  }});
}

}  // namespace
