// The document view's route and history commands on a document whose route runs through
// three users, and run-next: the transfer file read back, the new own address, the new
// frame in the main window's MDI client, refusals, and nothing at all in the client's mode.
#include <gtest/gtest.h>

#include "docview_fixture.h"
#include "platform_faults.h"
#include "vdlghistory.h"
#include "vmdichild.h"

namespace fs = std::filesystem;

namespace {

// "Следующий получатель", "Удаление адреса прошло успешно !", "Адрес для удаления не найден"
const std::string kNextCaption = "\xD1\xEB\xE5\xE4\xF3\xFE\xF9\xE8\xE9 \xEF\xEE\xEB\xF3\xF7\xE0\xF2\xE5\xEB\xFC";
const std::string kKilled =
    "\xD3\xE4\xE0\xEB\xE5\xED\xE8\xE5 \xE0\xE4\xF0\xE5\xF1\xE0 \xEF\xF0\xEE\xF8\xEB\xEE \xF3\xF1\xEF\xE5\xF8\xED\xEE !";
const std::string kNotFound = "\xC0\xE4\xF0\xE5\xF1 \xE4\xEB\xFF \xF3\xE4\xE0\xEB\xE5\xED\xE8\xFF \xED\xE5 \xED\xE0\xE9\xE4\xE5\xED";
// "Полный путь документа", "Пройденный путь документа", "Внимание!", "История документа"
const std::string kFullRoute = "\xCF\xEE\xEB\xED\xFB\xE9 \xEF\xF3\xF2\xFC \xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2\xE0";
const std::string kPassedRoute =
    "\xCF\xF0\xEE\xE9\xE4\xE5\xED\xED\xFB\xE9 \xEF\xF3\xF2\xFC \xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2\xE0";
const std::string kAttention = "\xC2\xED\xE8\xEC\xE0\xED\xE8\xE5!";
const std::string kHistoryCaption = "\xC8\xF1\xF2\xEE\xF0\xE8\xFF \xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2\xE0";
// "{B}Маршрутный график не может быть показан:{N}\n{7}Отсутствует или еще не получена
// информация о передвижениях документа."
const std::string kNoHistory =
    "{B}\xCC\xE0\xF0\xF8\xF0\xF3\xF2\xED\xFB\xE9 \xE3\xF0\xE0\xF4\xE8\xEA \xED\xE5 \xEC\xEE\xE6\xE5\xF2 "
    "\xE1\xFB\xF2\xFC \xEF\xEE\xEA\xE0\xE7\xE0\xED:{N}\n{7}\xCE\xF2\xF1\xF3\xF2\xF1\xF2\xE2\xF3\xE5\xF2 "
    "\xE8\xEB\xE8 \xE5\xF9\xE5 \xED\xE5 \xEF\xEE\xEB\xF3\xF7\xE5\xED\xE0 \xE8\xED\xF4\xEE\xF0\xEC\xE0\xF6\xE8\xFF "
    "\xEE \xEF\xE5\xF0\xE5\xE4\xE2\xE8\xE6\xE5\xED\xE8\xFF\xF5 \xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2\xE0.";
// "Маршрут документа {B}уже пройден{N}!"
const std::string kRoutePassed =
    "\xCC\xE0\xF0\xF8\xF0\xF3\xF2 \xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2\xE0 {B}\xF3\xE6\xE5 \xEF\xF0\xEE\xE9\xE4\xE5\xED{N}!";
// "Следующий получатель: {7}" + name + "{N}\nОтправить документ?",
// "Переход на следующую точку маршрута"
std::string AskText(const std::string& name) {
  return "\xD1\xEB\xE5\xE4\xF3\xFE\xF9\xE8\xE9 \xEF\xEE\xEB\xF3\xF7\xE0\xF2\xE5\xEB\xFC: {7}" + name +
         "{N}\n\xCE\xF2\xEF\xF0\xE0\xE2\xE8\xF2\xFC \xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2?";
}
const std::string kAskCaption =
    "\xCF\xE5\xF0\xE5\xF5\xEE\xE4 \xED\xE0 \xF1\xEB\xE5\xE4\xF3\xFE\xF9\xF3\xFE \xF2\xEE\xF7\xEA\xF3 "
    "\xEC\xE0\xF0\xF8\xF0\xF3\xF2\xE0";

// Reads the global own address at the moment of the call, so the run-next tests can see whether a
// run changed it. With no own address set, the text is that of a freshly constructed info.
std::string OwnAddressText() {
  PKAddressInfo info;
  if (OwnAddress) OwnAddress->GetInfo(&info, 0);
  return info.Address.Val();
}

}  // namespace

class DocRouteTest : public DocViewTest {
 protected:
  void SetUp() override {
    DocViewTest::SetUp();
    // The frame's window must exist before the settings name it as the main window; the history
    // test later compares a dialog's owner with its handle.
    ASSERT_TRUE(Frame.Create());
    Settings->MainWindow = &Frame;
  }
  void TearDown() override {
    // Frame is a member and dies with the fixture, so the settings must let go of it first.
    Settings->MainWindow = nullptr;
    DocViewTest::TearDown();
  }
  TestDocFrame Frame;
};

// The rows share one document and depend on their order. The first point is already passed, so the
// next addressee is Second Person; one kill makes it Third Person, a second kill empties the rest,
// and the third finds nothing to remove.
TEST_F(DocRouteTest, RouteBoxesNameTheNextAddresseeAndTheRoute) {
  VDocView* view = ClientView(Frame, DocumentOfEveryKind());
  AString map;
  view->Document->RoadMap(map, 0);
  // rfind with position 0 can match only at the start, so this checks a prefix: the mark and the
  // test user come first in the map.
  ASSERT_EQ(std::string(map.Val()).rfind("[X]Test User (", 0), 0u);
  // Both road map rows expect the map read above, so they must stay ahead of the kill commands,
  // which change the route.
  struct Case {
    int command;
    std::string text, caption;
  } cases[] = {
      {CM_FIRSTROUTEORDER, "Second Person", kNextCaption},
      {CM_FULLROADMAP, map.Val(), kFullRoute},
      {CM_TRACEROADMAP, map.Val(), kPassedRoute},
      {CM_GETRECEIPTOR, "In features", "Receiptor"},
      {CM_ALLFIELDLIST, "Function CmAllFieldList not correct!", "Warning"},
      {CM_KILLNEXTROUTEORDER, kKilled, GetApplicationObject()->GetName()},
      {CM_FIRSTROUTEORDER, "Third Person", kNextCaption},
      {CM_KILLNEXTROUTEORDER, kKilled, GetApplicationObject()->GetName()},
      {CM_KILLNEXTROUTEORDER, kNotFound, GetApplicationObject()->GetName()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const SeenBox box = CommandBox(view, c.command);
    EXPECT_EQ(box.text, c.text);
    EXPECT_EQ(box.caption, c.caption);
  }
  EXPECT_EQ(view->Document->GetRPCount(2), 0) << "every point passed";

  const SeenBox open = CommandBox(view, CM_OPENELEMLIST);
  EXPECT_EQ(open.caption, "Open Elem List");
  // The line end is part of the text searched for, so a longer name that merely begins with one of
  // these does not count.
  for (const char* name : {"who1\r\n", "name\r\n", "remark\r\n", "grid\r\n"})
    EXPECT_NE(open.text.find(name), std::string::npos) << name;
  EXPECT_EQ(open.text.find("who2"), std::string::npos) << "another user's point";
  delete view;
}

TEST_F(DocRouteTest, HistoryShowsTheDialogOnItsEventsOrTheBox) {
  VDocView* view = ClientView(Frame, DocumentOfEveryKind());
  view->SendMessage(WM_COMMAND, CM_VIEWSTORY, 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, kNoHistory);
  EXPECT_EQ(Boxes()[0].caption, kAttention);
  EXPECT_EQ(Boxes()[0].style, unsigned(MB_OK));

  // The same view and document go on to the second half: one event is enough to turn the box into
  // the dialog.
  view->Document->AddEvent(new VDocStoryEvent);
  std::string caption;
  ATVector<VDocStoryEvent>* shown = nullptr;
  HWND owner = nullptr;
  {
    // The driver has to be in place before the command is sent, because the modal dialog holds
    // SendMessage until a step closes it. A step that returns false has not found its dialog yet;
    // the results go to locals outside this block, since the dialog is gone when they are checked.
    dlgtest::TDialogDriver driver({[&](HWND d) {
      auto* dialog = dynamic_cast<VDlgHistory*>(TWindow::GetWindowPtr(d));
      if (!dialog || !::IsWindowVisible(d)) return false;
      caption = win::GetText(d);
      shown = dialog->Events;
      owner = ::GetWindow(d, GW_OWNER);
      ::PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
      return true;
    }});
    view->SendMessage(WM_COMMAND, CM_VIEWSTORY, 0);
    EXPECT_TRUE(driver.AllStepsRan());
  }
  EXPECT_EQ(caption, kHistoryCaption);
  // Compares addresses: the dialog works on the document's own event list, not on a copy.
  EXPECT_EQ(shown, &view->Document->History);
  EXPECT_EQ(owner, Frame.HWindow) << "over the main window";
  // Still the one box from the first half, so the dialog came without a box.
  EXPECT_EQ(Boxes().size(), 1u);
  delete view;
}

// Run-next over an MDI main window, its debugging document in an MDI child as run-next
// leaves one.
class RunNextTest : public DocViewTest {
 protected:
  void SetUp() override {
    DocViewTest::SetUp();
    Settings->DesignerMode = 1;
    Open();
  }
  void TearDown() override {
    Close();
    DocViewTest::TearDown();
  }
  // Kept apart from SetUp so that a test can rebuild the whole window tree between cases. Client,
  // Main, View and First are valid from here until Close, which deletes through Main alone and
  // resets only that pointer.
  void Open() {
    Client = new TMDIClient;
    Main = new TMDIFrame("main", TResId(), *Client);
    Main->Attr.X = 0, Main->Attr.Y = 0, Main->Attr.W = 760, Main->Attr.H = 600;
    ASSERT_TRUE(Main->Create());
    Main->ShowWindow(SW_SHOW);
    Settings->MainWindow = Main;
    // No parent is given because the MDI child below takes the view as its client window. The last
    // argument, 1, makes a view without scroll bars of its own, leaving scrolling to the frame.
    View = new VDocView(nullptr, DocumentOfEveryKind(), 1);
    View->Attr.Style |= WS_VISIBLE;
    First = new TMDIChild(*Client, "first", View);
    ASSERT_TRUE(First->Create());
    FirstHandle = First->HWindow;
    PumpPending();
  }
  // The frames go, the test user is itself again and the transfer file is removed.
  void Close() {
    // Cleared before the delete, so that nothing run during the destruction reaches the dying
    // frame through the settings.
    Settings->MainWindow = nullptr;
    delete Main;
    Main = nullptr;
    PumpPending();
    *Me = PKAddress("TEST USER");
    // Removing a file that does not exist is no error, so this also serves the cases that wrote
    // none.
    fs::remove(Transfer());
  }
  // The document view of the active MDI child, when it is not the first one.
  VDocView* NewView() {
    // Null has three causes: no active child, the first child still active, or an active child
    // whose client is not a document view. A new frame that opened without being activated would
    // therefore count as missing.
    TMDIChild* active = Client->GetActiveMDIChild();
    if (!active || active->HWindow == FirstHandle) return nullptr;
    return dynamic_cast<VDocView*>(active->GetClientWindow());
  }
  void RunNext() {
    View->SendMessage(WM_COMMAND, CM_RUNNEXT, 0);
    // The condition never holds, so this pumps messages for the whole limit. Work that the command
    // posts gets its time, and the checks that nothing happened mean something.
    PumpUntil([] { return false; }, 100);
  }
  fs::path Transfer() const { return Work / "debug01.fdc"; }

  TMDIClient* Client = nullptr;
  TMDIFrame* Main = nullptr;
  VDocView* View = nullptr;
  TMDIChild* First = nullptr;
  // The handle is kept beside First because the old frame may close during a run; IsWindow can
  // still be asked about the handle when the object is gone.
  HWND FirstHandle = nullptr;
};

// Two cases cover a normal window whose old frame closes and a maximized one whose old frame
// stays. Each run changes the own address and the route, so every case ends by rebuilding the
// world.
TEST_F(RunNextTest, PassesTheDocumentToTheNextPointInANewFrame) {
  struct Case {
    bool maximized;
    int16_t closePrevious;
  } cases[] = {{false, 1}, {true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maximized);
    Boxes().clear();
    if (c.maximized) Client->SendMessage(WM_MDIMAXIMIZE, WPARAM(FirstHandle));
    Settings->CloseAfterRun = c.closePrevious;
    RunNext();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, AskText("Second Person"));
    EXPECT_EQ(Boxes()[0].caption, kAskCaption);
    EXPECT_EQ(Boxes()[0].style, unsigned(MB_OKCANCEL));

    // Read from the disk into a separate document, this shows the state at the time of writing:
    // one point passed here, against two in the new view's document below.
    VDocInfo sent;
    ASSERT_TRUE(pk::ReadRecordInto(Transfer().string().c_str(), sent)) << "one whole record";
    EXPECT_EQ(sent.GetRPCount(1), 1) << "written before the next point takes it";
    EXPECT_EQ(sent.History.Count(), 1) << "prepared for sending";
    EXPECT_EQ(OwnAddressText(), "SECOND");

    VDocView* next = NewView();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->FrameScrolls, 1);
    EXPECT_TRUE(::IsWindowVisible(next->HWindow));
    EXPECT_EQ(next->Document->GetRPCount(1), 2) << "the second point passed";
    EXPECT_TRUE(next->Document->Form->IsElemOpened("who2"));
    EXPECT_FALSE(next->Document->Form->IsElemOpened("who1"));
    EXPECT_NE(dynamic_cast<VDocMDIChild*>(Client->GetActiveMDIChild()), nullptr) << "a frame that scrolls it";
    // IsZoomed promises only a nonzero value, so it is turned into a bool before the comparison.
    // The new child is expected to take over the old one's maximized state.
    EXPECT_EQ(::IsZoomed(Client->GetActiveMDIChild()->HWindow) != FALSE, c.maximized);
    EXPECT_TRUE(Within(::GetFocus(), Client->GetActiveMDIChild()->HWindow));
    // Ends early once the old frame is gone. When it should stay, the wait runs to its limit,
    // which gives a wrong close time to show.
    PumpUntil([&] { return !::IsWindow(FirstHandle); }, 500);
    EXPECT_EQ(::IsWindow(FirstHandle) == FALSE, c.closePrevious == 1) << "the old frame closes";
    Close();
    Open();
  }
}

// The cases share one window tree and document, which works because a refused run leaves both in
// use. The passed route must come last, since its kills cannot be undone for a later case.
TEST_F(RunNextTest, RefusalsAndTheClientsModeChangeNothing) {
  struct Case {
    const char* name;
    int16_t designer;
    int answer;
    int killFirst;  // route points removed before the run
    // Tells the two designer cases apart: true expects the question, false the box about the
    // passed route. The client's mode is tested before it and expects no box.
    bool asks;
  } cases[] = {
      {"client's mode", 0, IDOK, 0, false},
      {"cancelled", 1, IDCANCEL, 0, true},
      {"route passed", 1, IDOK, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Settings->DesignerMode = c.designer;
    Answer() = c.answer;
    Boxes().clear();
    // Each round removes the first point still to come. Of three users one is already passed, so
    // two rounds leave no next addressee.
    for (int i = 0; i < c.killFirst; ++i) {
      PKAddress next;
      View->Document->GetFirstRouteOrder(next);
      View->Document->KillRouteOrder(next);
    }
    // Taken after the kills, so that only what the run itself adds could make a difference.
    const int history = View->Document->History.Count();
    RunNext();
    EXPECT_FALSE(fs::exists(Transfer()));
    EXPECT_EQ(OwnAddressText(), "TEST USER");
    EXPECT_EQ(NewView(), nullptr);
    EXPECT_TRUE(::IsWindow(FirstHandle));
    if (c.designer == 0) {
      EXPECT_TRUE(Boxes().empty());
      EXPECT_EQ(View->Document->History.Count(), history) << "not even prepared";
    } else if (c.asks) {
      ASSERT_EQ(Boxes().size(), 1u);
      EXPECT_EQ(Boxes()[0].caption, kAskCaption);
    } else {
      ASSERT_EQ(Boxes().size(), 1u);
      EXPECT_EQ(Boxes()[0].text, kRoutePassed);
      EXPECT_EQ(Boxes()[0].caption, kAttention);
    }
  }
}

TEST_F(RunNextTest, StopsWhenTheTransferFileDoesNotReadBackWhole) {
  {
    // The fault covers the run alone and ends with this block, before the checks look at the
    // files. It hits reading, not writing, so the transfer file is still there afterwards.
    AFaultPlatform faults;
    faults.failRead = 1;
    RunNext();
  }
  EXPECT_TRUE(fs::exists(Transfer()));
  EXPECT_EQ(NewView(), nullptr);
  // A second wait, so that a late close of the old frame would be caught by the check below.
  PumpUntil([] { return false; }, 100);
  EXPECT_TRUE(::IsWindow(FirstHandle)) << "the old frame stays";
}
