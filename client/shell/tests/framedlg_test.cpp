/*
 * Checks a frame window that sizes and titles itself from its client and reports to its owner when
 * it closes. Tool plays the client and answers the title message, Owner records the closing
 * message. The tests create the owner first, drive the frame by messages and drain the queue
 * before they look at the outcome.
 */
#include "framedlg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "shell_fixture.h"
#include "wintext.h"

namespace {

void Pump() {
  // Handles what is already queued and returns once the queue is empty, without waiting for more.
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

// The explorer's side: keeps the frames that tell it they close.
class Owner : public TWindow {
 public:
  Owner() : TWindow(nullptr, "owner") { Attr.Style = WS_POPUP; }
  LRESULT EvFrameClosed(WPARAM w, LPARAM l) {
    // The second value is the frame's pointer; it is kept for comparison only and not followed, as
    // the frame has closed by then.
    closed.push_back({w, l});
    return 0;
  }
  std::vector<std::pair<WPARAM, LPARAM>> closed;
  DECLARE_RESPONSE_TABLE(Owner);
};
DEFINE_RESPONSE_TABLE1(Owner, TWindow)
  EV_MESSAGE(KD_FrameClosed, EvFrameClosed),
END_RESPONSE_TABLE;

// A tool window that answers its title.
class Tool : public TWindow {
 public:
  explicit Tool(const char* title) : TWindow(nullptr, title) {
    // The frame's client area must come out at exactly this size, so the window around it is
    // larger by its borders and caption.
    Attr.W = 480;
    Attr.H = 338;
  }
  LRESULT EvTitle(WPARAM, LPARAM l) {
    // The LPARAM points to a buffer of kFrameTitleBuffer bytes; one is held back for the
    // terminator, which the copy below includes.
    std::string t = win::GetText(*this).substr(0, kFrameTitleBuffer - 1);
    std::memcpy(reinterpret_cast<char*>(l), t.c_str(), t.size() + 1);
    return 1;
  }
  DECLARE_RESPONSE_TABLE(Tool);
};
DEFINE_RESPONSE_TABLE1(Tool, TWindow)
  EV_MESSAGE(KD_GetFrameTitle, EvTitle),
END_RESPONSE_TABLE;

class FrameDlgTest : public ShellTest {
 protected:
  static void SetUpTestSuite() {
    if (!GetApplicationObject()) new TApplication("framedlg_test");
  }
  std::string Folder() override { return "framedlg"; }
};

TEST_F(FrameDlgTest, TheFrameTakesItsClientsTitleCentresAndTellsItsOwnerWhenItCloses) {
  Owner owner;
  ASSERT_TRUE(owner.Create());
  for (std::string title : {std::string("Search results"), std::string(150, 'T')}) {
    SCOPED_TRACE(title.size());
    auto* frame = new FrameDlg(&owner, new Tool(title.c_str()), 0);
    ASSERT_TRUE(frame->Create());
    // With the flag 0 the owner is still told of the closing but is not the window's parent.
    EXPECT_EQ(GetParent(*frame), nullptr);
    // The caption has its own limit: of 150 letters it keeps 110, while the client's answer below
    // keeps 111.
    EXPECT_EQ(win::GetText(*frame), title.substr(0, 110));
    TRect r = frame->GetWindowRect();
    // Centred by the client size of a full-screen window, which is smaller than the screen itself.
    EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXFULLSCREEN) - r.Width()) / 2);
    EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYFULLSCREEN) - r.Height()) / 2);
    TRect client = frame->GetClientRect();
    EXPECT_EQ(client.Width(), 480);
    EXPECT_EQ(client.Height(), 338);
    char buffer[kFrameTitleBuffer] = {};
    EXPECT_EQ(frame->GetClientTitle(buffer), 1);
    EXPECT_EQ(std::string(buffer), title.substr(0, 111));

    frame->ShowWindow(SW_MINIMIZE);
    Pump();
    // Minimizing hides the frame and is no closing, so the owner hears nothing.
    EXPECT_FALSE(IsWindowVisible(*frame));
    EXPECT_TRUE(owner.closed.empty());

    owner.closed.clear();
    frame->SendMessage(WM_CLOSE);
    Pump();
    ASSERT_EQ(owner.closed.size(), 1u);
    EXPECT_EQ(owner.closed[0].first, 0u);
    EXPECT_EQ(owner.closed[0].second, LPARAM(frame));
    owner.closed.clear();
  }
}

TEST_F(FrameDlgTest, WithTheFlagTheOwnerIsTheParent) {
  Owner owner;
  ASSERT_TRUE(owner.Create());
  auto* frame = new FrameDlg(&owner, new Tool("t"), 1);
  ASSERT_TRUE(frame->Create());
  EXPECT_EQ(GetWindow(*frame, GW_OWNER), HWND(owner));
  // Closed while the owner, a local of this test, still exists to receive the message.
  frame->SendMessage(WM_CLOSE);
  Pump();
}

}  // namespace
