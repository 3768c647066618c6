/*
 * Checks how commands, menus and client windows work through frame windows, plain and MDI.
 * Commands are sent straight to a frame's window, and the handlers that take them write to the
 * shared Log, so the test that reads it clears it first and then compares the whole sequence. Menu
 * state is not polled: sending WM_INITMENUPOPUP makes the enablers run, and the popup is then read
 * by position. One application object, made before the first test, serves the whole suite and is
 * the last stop of command routing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "owl.h"
#include "owl_test_util.h"

namespace {

// Entries stand in order of arrival, and the comparison is of the whole vector, so an extra or
// swapped command fails as well as a lost one.
std::vector<std::string> Log;

class TTestApp : public TApplication {
 public:
  TTestApp() : TApplication("owl_frame_test") {}

 protected:
  // 204 has no entry in TClient's table, so this line in the log shows that a command the windows
  // did not take went on to the application.
  void CmApp() { Log.push_back("app 204"); }
  DECLARE_RESPONSE_TABLE(TTestApp);
};

DEFINE_RESPONSE_TABLE1(TTestApp, TApplication)
  EV_COMMAND(204, CmApp),
END_RESPONSE_TABLE;

class TClient : public TWindow {
 public:
  TClient() : TWindow(nullptr, "client") {}
  // Read by CeSave each time it runs. Changing it does nothing to the menu until the next
  // WM_INITMENUPOPUP.
  bool CanSave = false;

 protected:
  void CmOpen() { Log.push_back("client open"); }
  // Sets enabled state, check mark and caption from the one flag, so a second run after CanSave
  // changes is visible in all three.
  void CeSave(TCommandEnabler& ce) {
    ce.Enable(CanSave);
    ce.SetCheck(CanSave ? TCommandEnabler::Checked : TCommandEnabler::Unchecked);
    ce.SetText(CanSave ? "\xD1\xEE\xF5\xF0\xE0\xED\xE8\xF2\xFC \xE2\xF1\xB8" : "\xD1\xEE\xF5\xF0\xE0\xED\xE8\xF2\xFC");
  }
  void CmSave() { Log.push_back("client save"); }
  DECLARE_RESPONSE_TABLE(TClient);
};

// 201 has a handler but no enabler, 202 has both, and 203 has neither here nor in the application.
// Each gives a different menu state below.
DEFINE_RESPONSE_TABLE1(TClient, TWindow)
  EV_COMMAND(201, CmOpen),
  EV_COMMAND(202, CmSave),
  EV_COMMAND_ENABLE(202, CeSave),
END_RESPONSE_TABLE;

class TFrameTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { App = new TTestApp; }
  static void TearDownTestSuite() { delete App; }
  static TTestApp* App;
};
TTestApp* TFrameTest::App = nullptr;

// Takes a position, not a command id. GetMenuState returns -1 for a position that does not exist,
// which has all flag bits set.
uint StateOf(HMENU popup, int pos) { return ::GetMenuState(popup, pos, MF_BYPOSITION); }

TEST_F(TFrameTest, CommandsRouteFromTheClientToTheApplication) {
  auto* client = new TClient;
  TFrameWindow frame(nullptr, "\xD0\xE0\xEC\xEA\xE0", client);
  frame.Attr.X = frame.Attr.Y = 0;
  frame.Attr.W = 400;
  frame.Attr.H = 300;
  ASSERT_TRUE(frame.AssignMenu(100));
  ASSERT_TRUE(frame.Create());
  frame.Show(SW_SHOW);
  EXPECT_EQ(frame.GetWindowText(), "\xD0\xE0\xEC\xEA\xE0");
  ASSERT_TRUE(client->IsWindow());
  // The client fills the frame.
  EXPECT_EQ(client->GetWindowRect().Size(), frame.GetClientRect().Size());

  Log.clear();
  frame.SendMessage(WM_COMMAND, 201);
  frame.SendMessage(WM_COMMAND, 204);
  frame.SendMessage(WM_COMMAND, 203);  // nobody: default processing, no crash
  EXPECT_EQ(Log, (std::vector<std::string>{"client open", "app 204"}));

  // The popup is enabled, checked and renamed by the enablers before it opens.
  HMENU popup = ::GetSubMenu(frame.GetMenu(), 0);
  // The item states are set while this message is handled, so they can be read as soon as
  // SendMessage returns.
  frame.SendMessage(WM_INITMENUPOPUP, WPARAM(popup), 0);
  EXPECT_FALSE(StateOf(popup, 0) & MF_GRAYED);   // a command handler, no enabler
  EXPECT_TRUE(StateOf(popup, 1) & MF_GRAYED);    // the enabler said no
  EXPECT_FALSE(StateOf(popup, 1) & MF_CHECKED);
  EXPECT_TRUE(StateOf(popup, 3) & MF_GRAYED);    // nobody handles 203
  EXPECT_FALSE(StateOf(popup, 4) & MF_GRAYED);   // the application handles 204

  // The flag alone leaves the item greyed; the repeated message runs CeSave again.
  client->CanSave = true;
  frame.SendMessage(WM_INITMENUPOPUP, WPARAM(popup), 0);
  EXPECT_FALSE(StateOf(popup, 1) & MF_GRAYED);
  EXPECT_TRUE(StateOf(popup, 1) & MF_CHECKED);
  TMenu menu(popup, false);
  EXPECT_EQ(menu.GetMenuString(1, MF_BYPOSITION), "\xD1\xEE\xF5\xF0\xE0\xED\xE8\xF2\xFC \xE2\xF1\xB8");
  EXPECT_EQ(menu.GetMenuItemID(1), 202u);

  EXPECT_FALSE(frame.AssignMenu(999));  // a missing menu resource
  frame.Destroy();

  TFrameWindow broken(nullptr, "broken");
  broken.Attr.Menu = 999;
  EXPECT_FALSE(broken.Create());  // a missing menu: no window, no crash
  EXPECT_EQ(broken.HWindow, nullptr);
}

// Exit that no window takes is the frame's own: enabled, and it closes the frame.
TEST_F(TFrameTest, ExitClosesTheFrameAsItsCloseBoxDoes) {
  auto* frame = new TFrameWindow(nullptr, "exit", new TClient);
  ASSERT_TRUE(frame->AssignMenu(100));
  ASSERT_TRUE(frame->Create());
  // This popup is not part of the frame's menu bar. The enablers work on whichever popup the
  // message names in its wParam.
  HMENU popup = ::CreatePopupMenu();
  ::AppendMenuW(popup, MF_STRING, CM_EXIT, L"Exit");
  frame->SendMessage(WM_INITMENUPOPUP, WPARAM(popup), 0);
  EXPECT_FALSE(StateOf(popup, 0) & MF_GRAYED);
  ::DestroyMenu(popup);
  // Kept apart from the object, so that the window can still be asked about after the close has
  // gone through.
  const HWND handle = frame->HWindow;
  frame->SendMessage(WM_COMMAND, CM_EXIT);
  EXPECT_TRUE(::IsWindow(handle)) << "the close is posted";
  // The loop stops when the window is gone or the queue is empty, so a close that was not posted
  // ends in a failed check and not in a hang.
  MSG message;
  while (::IsWindow(handle) && ::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
  EXPECT_FALSE(::IsWindow(handle));
}

TEST_F(TFrameTest, MdiChildClientFillsTheChild) {
  auto* client = new TMDIClient;
  TMDIFrame frame("MDI", 100, *client);
  frame.Attr.W = 600;
  frame.Attr.H = 400;
  ASSERT_TRUE(frame.Create());
  auto* view = new TWindow(nullptr, "view");  // made without a parent, as views are
  // Added before the child is created, since that creates the view too. The scroll bars must
  // survive while the view gains WS_CHILD and loses its caption.
  view->Attr.Style |= WS_HSCROLL | WS_VSCROLL;
  auto* child = new TMDIChild(*client, "", view);
  ASSERT_TRUE(child->Create());
  ASSERT_TRUE(view->IsWindow());
  EXPECT_EQ(view->GetParentO(), child);
  EXPECT_TRUE(view->GetStyle() & WS_CHILD);
  EXPECT_FALSE(view->GetStyle() & WS_CAPTION);
  EXPECT_TRUE(view->GetStyle() & WS_VSCROLL);
  child->MoveWindow(0, 0, 300, 200, true);
  TRect inner = child->GetClientRect();
  EXPECT_EQ(view->GetWindowRect().Size(), inner.Size());
  frame.Destroy();
}

TEST_F(TFrameTest, AClientDeletedFirstIsForgotten) {
  TFrameWindow frame(nullptr, "frame", new TWindow(nullptr, "client"));
  ASSERT_TRUE(frame.Create());
  // The frame still holds this client and must drop its pointer when the client is destroyed, or
  // the resize and focus change below would reach freed memory.
  delete frame.GetClientWindow();
  EXPECT_EQ(frame.GetClientWindow(), nullptr);
  frame.MoveWindow(10, 10, 300, 200, true);  // sizing reaches no freed client
  frame.SetFocus();
  frame.Destroy();
}

// A child whose answer to CanClose the test can switch, as a document with unsaved changes might
// refuse.
class TVetoChild : public TMDIChild {
 public:
  TVetoChild(TMDIClient& client, const char* title) : TMDIChild(client, title) {}
  bool Allow = true;
  bool CanClose() override { return Allow; }
};

TEST_F(TFrameTest, MdiChildrenCreateActivateTileAndClose) {
  auto* client = new TMDIClient;
  TMDIFrame frame("MDI", 100, *client);
  frame.Attr.X = frame.Attr.Y = 0;
  frame.Attr.W = 600;
  frame.Attr.H = 400;
  ASSERT_TRUE(frame.Create());
  frame.Show(SW_SHOW);
  ASSERT_TRUE(client->IsWindow());

  auto* a = new TVetoChild(*client, "A");
  auto* b = new TVetoChild(*client, "\xC1");
  auto* c = new TVetoChild(*client, "C");
  ASSERT_TRUE(a->Create());
  ASSERT_TRUE(b->Create());
  ASSERT_TRUE(c->Create());
  EXPECT_EQ(b->GetWindowText(), "\xC1");
  EXPECT_EQ(client->GetActiveMDIChild(), c);
  // The MDI client takes the child to activate in wParam. Until then the child created last is the
  // active one.
  client->SendMessage(WM_MDIACTIVATE, WPARAM(a->HWindow));
  EXPECT_EQ(client->GetActiveMDIChild(), a);

  // Tiling through the window menu's command puts the three side by side, without overlap.
  frame.SendMessage(WM_COMMAND, CM_TILECHILDREN);
  TRect ra = a->GetWindowRect(), rb = b->GetWindowRect(), rc = c->GetWindowRect();
  EXPECT_FALSE(ra.Touches(rb));
  EXPECT_FALSE(rb.Touches(rc));
  EXPECT_FALSE(ra.Touches(rc));
  // Rectangles without any width would pass the overlap checks too, so a real width is asked for.
  EXPECT_GT(ra.Width(), 50);

  // One veto keeps every child.
  b->Allow = false;
  // The first child was willing to close, yet must stay: every child has to agree before one is
  // closed.
  EXPECT_FALSE(client->CloseChildren());
  EXPECT_TRUE(a->IsWindow());
  EXPECT_EQ(client->NumChildren(), 3u);
  b->Allow = true;
  // The handle is saved because the child objects are not used again after CloseChildren succeeds.
  HWND ha = a->HWindow;
  EXPECT_TRUE(client->CloseChildren());
  EXPECT_FALSE(::IsWindow(ha));
  EXPECT_EQ(client->NumChildren(), 0u);
  frame.Destroy();
}

TEST_F(TFrameTest, ActiveMdiChildMergesItsMenu) {
  auto* client = new TMDIClient;
  TMDIFrame frame("MDI", TResId(), *client);
  // After the resource id come the numbers of popups in each of six groups. The frame fills the
  // first and fifth, the child below the second, so the merged bar has 1 + 1 + 1 = 3 popups with
  // the child's in the middle.
  frame.SetMenuDescr(TMenuDescr(100, 1, 0, 0, 0, 1, 0));
  ASSERT_TRUE(frame.Create());
  ASSERT_EQ(::GetMenuItemCount(frame.GetMenu()), 2);

  auto* doc = new TMDIChild(*client, "doc");
  doc->SetMenuDescr(TMenuDescr(101, 0, 1, 0, 0, 0, 0));
  ASSERT_TRUE(doc->Create());
  TMenu bar(frame.GetMenu(), false);
  ASSERT_EQ(bar.GetMenuItemCount(), 3u);  // file, the child's document popup, window
  EXPECT_EQ(bar.GetMenuString(1, MF_BYPOSITION), "&\xC4\xEE\xEA\xF3\xEC\xE5\xED\xF2");

  doc->ShutDownWindow();  // the last child goes: the frame's own bar comes back
  TMenu after(frame.GetMenu(), false);
  EXPECT_EQ(after.GetMenuItemCount(), 2u);
  frame.Destroy();
}

}  // namespace
