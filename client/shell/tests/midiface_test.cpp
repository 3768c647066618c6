// The main window's message interface over a recording dispatcher: staged values kept
// between calls, where each call came from (this thread, posted, another thread, also
// inside a modal loop), plug-in runs by file name, the plug-ins' callback, and module
// texts and records read only within readable memory.
#include "midiface.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "mainwin_fixture.h"
#include "notekit.h"

namespace {

std::vector<MidCall> seen;

// Answers twice the MID; MID 99 shows a box, whose loop may dispatch what was posted.
LRESULT Record(const MidCall& call) {
  // Recorded before the box is shown, so a call dispatched from the box's loop lands after this
  // one.
  seen.push_back(call);
  if (call.mid == 99) MarkupMessageBox(nullptr, "nested", "Test", MB_OK);
  return LRESULT(call.mid) * 2;
}

}  // namespace

class MidInterfaceTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    seen.clear();
    SetMidDispatcher(&Record);
  }
  void TearDown() override {
    // The recording dispatcher is taken out before the base class destroys the window.
    SetMidDispatcher(nullptr);
    MainWindowTest::TearDown();
  }
  void OpenMain() {
    Open(KDBuild::Network);
    Pump();
    // Reads and so empties the log, leaving out what the plug-ins did during the start.
    Calls();
  }
  LRESULT Mid(WPARAM code, LPARAM value) { return main->SendMessage(KD_MIDInterface, code, value); }
  LRESULT Plug(WPARAM code, LPARAM value) { return main->SendMessage(KD_PlugInCall, code, value); }
  LRESULT PlugText(const char* file) { return Plug(KD_PlugInRun, reinterpret_cast<LPARAM>(file)); }
  // Sends from a thread of its own while this one pumps.
  LRESULT SendFromThread(UINT message, WPARAM code, LPARAM value) {
    // A message sent from another thread is handled when the window's own thread looks for
    // messages. This thread therefore has to go on pumping until the answer is there; joining at
    // once would leave both waiting for each other.
    std::atomic<bool> done{false};
    LRESULT result = 0;
    // Read before the thread starts, so that the sender uses a plain handle and does not touch the
    // window object.
    HWND window = *main;
    std::thread sender([&] {
      result = SendMessageW(window, message, code, value);
      done = true;
    });
    MSG msg;
    while (!done) {
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
      Sleep(1);
    }
    sender.join();
    return result;
  }
};

// The modules installed here keep the menu ids that the main window's tests give them:
// the owner-drawn menu keeps the first text a command had in the process.
TEST_F(MidInterfaceTest, StagedParametersStayForLaterCallsAndNumbersKeepTheirLow32Bits) {
  OpenMain();
  EXPECT_EQ(Mid(KD_MIDParam1, 7), 0);
  EXPECT_EQ(Mid(KD_MIDParam2, -3), 0);
  EXPECT_EQ(Mid(KD_MIDCall, 240), 480);
  // 0x1000000F1 loses its ninth digit and becomes 0xF1, which is 241, and the dispatcher answers
  // 482.
  EXPECT_EQ(Mid(KD_MIDCall, LPARAM(0x1000000F1LL)), 482) << "the MID's low 32 bits";
  // 0xFFFFFFFF is taken as the signed number -1, so the answer is -2.
  EXPECT_EQ(Mid(KD_MIDCall, LPARAM(0xFFFFFFFFLL)), -2) << "and signed";
  EXPECT_EQ(Mid(1649, 5), 0) << "another sub-code does nothing";
  EXPECT_EQ(main->SendMessage(KD_MIDInterface, KD_MIDParam1 - 1, 5), 0);
  // Three calls reached the dispatcher; the staging messages and the two foreign sub-codes did
  // not.
  ASSERT_EQ(seen.size(), 3u);
  for (const MidCall& call : seen) {
    EXPECT_EQ(call.p1, 7);
    EXPECT_EQ(call.p2, -3);
    EXPECT_TRUE(call.local && call.p1Local && call.p2Local);
  }
  EXPECT_EQ(seen[1].mid, 241);
  EXPECT_EQ(seen[2].mid, -1);
}

TEST_F(MidInterfaceTest, PostedAndOtherThreadsValuesAreNeverTakenForPointers) {
  OpenMain();
  Mid(KD_MIDParam2, 22);
  // A posted message may come from anywhere, so its value is kept as a number but marked as not
  // local.
  PostMessageW(*main, KD_MIDInterface, KD_MIDParam1, 0x1234);
  Pump();
  Mid(KD_MIDCall, 11);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].p1, 0x1234);
  EXPECT_FALSE(seen[0].p1Local) << "staged by a posted message";
  EXPECT_TRUE(seen[0].p2Local && seen[0].local);

  PostMessageW(*main, KD_MIDInterface, KD_MIDCall, 12);
  Pump();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].mid, 12);
  // The second parameter was staged by this thread and counted as local one call earlier; a posted
  // call takes that away from both parameters.
  EXPECT_FALSE(seen[1].local || seen[1].p1Local || seen[1].p2Local) << "a posted call";

  EXPECT_EQ(SendFromThread(KD_MIDInterface, KD_MIDCall, 13), 26) << "its numbers still work";
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_FALSE(seen[2].local || seen[2].p2Local) << "sent from another thread";
  // Replaces the local 22, and the mark changes along with the value.
  SendFromThread(KD_MIDInterface, KD_MIDParam2, 33);
  Mid(KD_MIDParam1, 5);
  Mid(KD_MIDCall, 14);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_TRUE(seen[3].local && seen[3].p1Local);
  EXPECT_EQ(seen[3].p2, 33);
  EXPECT_FALSE(seen[3].p2Local) << "staged from another thread";

  // Inside the modal loop of a box the posted call is still known as posted.
  PostMessageW(*main, KD_MIDInterface, KD_MIDCall, 15);
  // The send overtakes the message waiting in the queue, so 99 is recorded first. Whether the
  // box's loop or the Pump below then delivers 15, the order is the same.
  Mid(KD_MIDCall, 99);
  Pump();
  ASSERT_EQ(seen.size(), 6u);
  EXPECT_EQ(seen[4].mid, 99);
  EXPECT_EQ(seen[5].mid, 15);
  EXPECT_FALSE(seen[5].local);
  EXPECT_TRUE(seen[4].local);
}

TEST_F(MidInterfaceTest, PlugInCallRunsAModuleByItsBareFileNameWithTheStagedArguments) {
  Install("GAMMA");
  // The entry's answer is wider than 32 bits; its low half is 5.
  Set("ZVP_GAMMA_77", "0x100000005");
  OpenMain();
  EXPECT_EQ(Plug(KD_PlugInArg1, 77), 0);
  EXPECT_EQ(Plug(KD_PlugInArg2, 8), 0);
  EXPECT_EQ(Plug(KD_PlugInArg3, -9), 0);
  // With plug-ins on, an unknown sub-code answers 0; further down, with them off, the same
  // sub-code answers -1.
  EXPECT_EQ(Plug(1629, 1), 0);
  EXPECT_EQ(PlugText("gamma.zvp"), 5) << "the entry's answer in 32 bits";
  std::vector<std::string> calls = Calls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "GAMMA entry 77 8 -9"), calls.end());
  EXPECT_EQ(PlugText("GAMMA.ZVP"), 5) << "the arguments stay";
  Calls();

  // A module that isn't there, a path to one that is, an empty name and a name with a drive.
  for (const char* file : {"nosuch.zvp", "..\\plugins\\GAMMA.ZVP", "", "c:GAMMA.ZVP"})
    EXPECT_EQ(PlugText(file), -1) << file;
  EXPECT_EQ(Plug(KD_PlugInRun, 0), -1);
  EXPECT_EQ(Plug(KD_PlugInRun, 0x10), -1) << "a pointer to nothing readable";
  // The literal lives as long as the program, so the pointer is still good when the message is
  // handled; the refusal is for the way it came.
  PostMessageW(*main, KD_PlugInCall, KD_PlugInRun, reinterpret_cast<LPARAM>("gamma.zvp"));
  Pump();
  EXPECT_EQ(SendFromThread(KD_PlugInCall, KD_PlugInRun, reinterpret_cast<LPARAM>("gamma.zvp")), -1);
  EXPECT_TRUE(Calls().empty()) << "no module runs by a name from outside";

  // While plug-ins are off the 78 must not be stored, so the run after switching them on again
  // still gets 77.
  PlugManager->SetEnabled(0);
  EXPECT_EQ(Plug(KD_PlugInArg1, 78), -1) << "plug-ins off: every sub-code";
  EXPECT_EQ(Plug(1629, 0), -1);
  EXPECT_EQ(PlugText("gamma.zvp"), -1);
  PlugManager->SetEnabled(1);
  PlugText("gamma.zvp");
  calls = Calls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "GAMMA entry 77 8 -9"), calls.end())
      << "the argument sent while off was not stored";
}

TEST_F(MidInterfaceTest, ThePlugInsCallbackReachesTheDispatcherFromInside) {
  Install("GAMMA");
  // Two pairs of a MID and its value, which the module passes to the callback when it is run with
  // 201.
  Set("ZVP_GAMMA_201_MIDS", "240:5;233:-1");
  OpenMain();
  main->RunPlugIn(0);
  std::vector<std::string> calls = Calls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "GAMMA mid 240 5 -> 480"), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "GAMMA mid 233 -1 -> 466"), calls.end());
  ASSERT_EQ(seen.size(), 2u);
  // The callback fills in the second parameter itself, with the id of the plug-in that is calling.
  EXPECT_EQ(seen[0].p2, PlugManager->GetPlugIn(0)->id);
  EXPECT_TRUE(seen[0].local && seen[0].p1Local && seen[0].p2Local);
}

TEST(ModuleMemory, TextsAndRecordsAreReadOnlyWithinTheirLimitAndReadableMemory) {
  std::string text;
  // The limit of 4 includes the terminator, so three characters of the six remain.
  EXPECT_TRUE(ReadModuleText(reinterpret_cast<LPARAM>("abcdef"), 4, text));
  EXPECT_EQ(text, "abc");
  EXPECT_TRUE(ReadModuleText(reinterpret_cast<LPARAM>(""), 4, text));
  EXPECT_EQ(text, "");
  EXPECT_FALSE(ReadModuleText(0, 4, text));
  EXPECT_FALSE(ReadModuleText(0x10, 4, text));
  EXPECT_FALSE(ReadModuleText(LPARAM(-1), 4, text));

  // One committed page of letters without a terminator, then a reserved one.
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  const size_t page = info.dwPageSize;
  // Three pages in a row: the first is readable, the second is reserved but not committed, the
  // third is committed without access. The last two are unreadable in different ways, and both
  // must be refused.
  char* block = static_cast<char*>(VirtualAlloc(nullptr, 3 * page, MEM_RESERVE, PAGE_NOACCESS));
  ASSERT_TRUE(block);
  ASSERT_TRUE(VirtualAlloc(block, page, MEM_COMMIT, PAGE_READWRITE));
  ASSERT_TRUE(VirtualAlloc(block + 2 * page, page, MEM_COMMIT, PAGE_NOACCESS));
  memset(block, 'x', page);
  EXPECT_TRUE(ReadModuleText(reinterpret_cast<LPARAM>(block + page - 3), 100, text));
  EXPECT_EQ(text, "xxx") << "up to the end of readable memory";
  // The limit of two pages would reach into the second one; the text stops at the page's end and
  // has exactly one page of letters.
  EXPECT_TRUE(ReadModuleText(reinterpret_cast<LPARAM>(block), 2 * page, text));
  EXPECT_EQ(text.size(), page);
  EXPECT_FALSE(ReadModuleText(reinterpret_cast<LPARAM>(block + page), 100, text));
  EXPECT_FALSE(ReadModuleText(reinterpret_cast<LPARAM>(block + 2 * page), 100, text));

  KDFieldRecord record{};
  // The record ends on the last readable byte, so it is just within bounds.
  EXPECT_TRUE(ReadModuleRecord(reinterpret_cast<LPARAM>(block + page - sizeof record), &record,
                               sizeof record));
  // The letter x is 0x78, and the pointer field is made of eight of them.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(record.field), 0x7878787878787878u);
  // Just 4 bytes are left on the page. A text may be cut short there, but a record is read whole
  // or not at all.
  EXPECT_FALSE(ReadModuleRecord(reinterpret_cast<LPARAM>(block + page - 4), &record, sizeof record))
      << "a record that runs past readable memory";
  EXPECT_FALSE(ReadModuleRecord(0, &record, sizeof record));
  // Releasing takes a size of 0 and gives back the whole reservation, whatever was committed in
  // it.
  VirtualFree(block, 0, MEM_RELEASE);
}
