/*
 * Tests the message loop, module loading and the start of a program with Russian arguments.
 * TLoopApp drives its own run: each idle call posts at most one message to the frame, until the
 * frame agrees to close. TThrower checks that an exception leaves the loop without losing the
 * messages behind it. The tests need string and accelerator resources in the test program, and
 * owlmain_probe.exe in the same directory.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "owl.h"
#include "owl_test_util.h"

namespace {

class TMainFrame : public TFrameWindow {
 public:
  TMainFrame() : TFrameWindow(nullptr, "main") {
    Attr.X = Attr.Y = 0;
    Attr.W = 300;
    Attr.H = 200;
    // This table has to turn F5 into command 201 for CmRefresh to be called.
    Attr.AccelTable = 400;
  }
  int Vetoes = 1;  // the first close is refused
  int Commands = 0;
  bool CanClose() override {
    if (Vetoes > 0) {
      --Vetoes;
      return false;
    }
    return TFrameWindow::CanClose();
  }

 protected:
  void CmRefresh() { ++Commands; }
  DECLARE_RESPONSE_TABLE(TMainFrame);
};

DEFINE_RESPONSE_TABLE1(TMainFrame, TFrameWindow)
  EV_COMMAND(201, CmRefresh),
END_RESPONSE_TABLE;

class TLoopApp : public TApplication {
 public:
  TLoopApp() : TApplication("loop") {}
  long IdleCalls = 0;
  int Step = 0;
  TMainFrame* Frame = nullptr;

 protected:
  void InitMainWindow() override { SetMainWindow(Frame = new TMainFrame); }
  // Drives the run from the idle time: a key for the accelerator, then two closes.
  bool IdleAction(long idleCount) override {
    TApplication::IdleAction(idleCount);
    ++IdleCalls;
    HWND h = Frame->HWindow;
    switch (Step++) {
      // Posted, not sent: a sent key would go straight to the window and miss the accelerator step
      // of the loop.
      case 0: ::PostMessageW(h, WM_KEYDOWN, VK_F5, 0x00000001); break;
      case 1: ::PostMessageW(h, WM_CLOSE, 0, 0); break;  // vetoed
      case 2: ::PostMessageW(h, WM_CLOSE, 0, 0); break;
    }
    return false;
  }
};

TEST(Application, RunsTheLoopWithIdleTimeAcceleratorsAndCloseVeto) {
  TLoopApp app;
  EXPECT_EQ(GetApplicationObject(), &app);
  EXPECT_EQ(app.Run(), 0);
  // The second close is posted in the third idle call, so the run can't end with fewer.
  EXPECT_GE(app.IdleCalls, 3);
  ASSERT_NE(app.GetMainWindow(), nullptr);  // the object lives until the application goes
  EXPECT_EQ(app.Frame->Commands, 1);        // F5 through the accelerator table
  EXPECT_EQ(app.Frame->Vetoes, 0);
  EXPECT_EQ(app.Frame->HWindow, nullptr);
}

class TThrower : public TWindow {
 public:
  TThrower() : TWindow(nullptr, "t") {}
  int After = 0;

 protected:
  LRESULT Fail(WPARAM, LPARAM) { throw TXOwl("Default case occured"); }
  // Returning the count lets SendMessage show that the handler ran.
  LRESULT Count(WPARAM, LPARAM) { return ++After; }
  DECLARE_RESPONSE_TABLE(TThrower);
};

DEFINE_RESPONSE_TABLE1(TThrower, TWindow)
  EV_MESSAGE(WM_USER + 1, Fail),
  EV_MESSAGE(WM_USER + 2, Count),
END_RESPONSE_TABLE;

TEST(Application, AHandlersExceptionComesOutOfTheLoop) {
  TApplication app("t");
  TThrower w;
  ASSERT_TRUE(w.Create());
  // Both messages are queued before pumping, so the second is still waiting when the first one
  // throws.
  w.PostMessage(WM_USER + 1);
  w.PostMessage(WM_USER + 2);
  try {
    app.PumpWaitingMessages();
    ADD_FAILURE() << "no exception";
  } catch (const TXOwl& e) {
    EXPECT_STREQ(e.what(), "Default case occured");
  }
  EXPECT_EQ(w.After, 0);  // the loop stopped at the failing message
  EXPECT_TRUE(app.PumpWaitingMessages());
  EXPECT_EQ(w.After, 1);
  EXPECT_EQ(w.SendMessage(WM_USER + 2), 2);  // the window goes on working
}

TEST(Modules, LoadByNameAndResources) {
  TModule owl("owl.dll");
  EXPECT_TRUE(owl.IsLoaded());
  EXPECT_EQ(owl.GetInstance(), GetOwlModule().GetInstance());
  TModule missing("no_such_library.dll");
  EXPECT_FALSE(missing.IsLoaded());
  TModule self("self", ::GetModuleHandleW(nullptr));
  EXPECT_EQ(self.LoadString(4001), "\xCF\xF0\xE8\xE2\xE5\xF2");
  EXPECT_EQ(self.LoadString(4002), "");
  char small[4];
  // Four bytes hold three characters and the terminator, so the six-letter string is cut to its
  // first three.
  EXPECT_EQ(self.LoadString(4001, small, sizeof small), 3);
  EXPECT_STREQ(small, "\xCF\xF0\xE8");
  EXPECT_EQ(self.LoadMenu(999), nullptr);
}

TEST(StartUp, OwlMainGetsTheArgumentsIn1251) {
  wchar_t self[MAX_PATH];
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring exe = self;
  // Keeps the directory with its last separator and swaps only the file name.
  exe = exe.substr(0, exe.find_last_of(L"\\/") + 1) + L"owlmain_probe.exe";
  std::wstring cmd = L"\"" + exe + L"\" \"Привет мир\" Ёж out.txt";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // CreateProcessW may write into the command line, hence the writable cmd.data().
  ASSERT_TRUE(::CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  ::WaitForSingleObject(pi.hProcess, 20000);
  DWORD code = 0;
  ::GetExitCodeProcess(pi.hProcess, &code);
  ::CloseHandle(pi.hProcess);
  ::CloseHandle(pi.hThread);
  EXPECT_EQ(code, 4u);
  FILE* in = std::fopen("out.txt", "rb");
  ASSERT_NE(in, nullptr);
  char buffer[64] = {};
  size_t n = std::fread(buffer, 1, sizeof buffer - 1, in);
  std::fclose(in);
  // The quoted argument keeps its space and stays one line. The file is read in binary mode, so
  // line ends are compared as written.
  EXPECT_EQ(std::string(buffer, n), "\xCF\xF0\xE8\xE2\xE5\xF2 \xEC\xE8\xF0\n\xA8\xE6\n");
}

}  // namespace
