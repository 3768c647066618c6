// The tree window's side of mail in a real explorer without a mail session: when the mail
// check runs and its hooks, the receiving commands' boxes in both builds, the end of a host
// connection, the incoming notice, and received documents and receipts placed through the
// dispatch's messages, crafted here so that they bypass the dispatch.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "a_file16.h"
#include "dispatch.h"
#include "explorer_fixture.h"
#include "hookman.h"
#include "kdbuild.h"
#include "movetexts.h"
#include "notekit.h"
#include "receipt.h"
#include "receivetexts.h"
#include "scriptkit.h"
#include "sndevent.h"
#include "vform.h"
#include "vlinkfile.h"
#include "vpage.h"
#include "vroute.h"

namespace {

// Messages 1296 sent to the window of the thread.
HWND watched = nullptr;
// Counts KD_ShowNotRead messages to `watched`. A test must set `watched` and reset this to zero
// before it installs the hook, since both are globals that outlive a test.
int notReadAsked = 0;
// A WH_CALLWNDPROC hook sees a message before the window procedure does, and sees only sent
// messages, so a posted KD_ShowNotRead would not be counted. It must pass each call on, or other
// hooks in the chain would miss it.
LRESULT CALLBACK WatchSent(int code, WPARAM wParam, LPARAM lParam) {
  auto* sent = reinterpret_cast<CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && sent->hwnd == watched && sent->message == KD_ShowNotRead) ++notReadAsked;
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Records the wave files that would have sounded.
class WatchedSounds : public SoundCalls {
 public:
  bool PlayWave(const std::string& path) override {
    played.push_back(path);
    return false;
  }
  std::vector<std::string> played;
};

}  // namespace

class TreeMailTest : public ExplorerTest {
 protected:
  void SetUp() override {
    ExplorerTest::SetUp();
    SetClientBuild(KDBuild::Network);
  }
  // Tests switch to the remote build part-way and do not switch back themselves, so the network
  // build is restored here for whatever runs next.
  void TearDown() override {
    SetClientBuild(KDBuild::Network);
    ExplorerTest::TearDown();
  }
  // The explorer; the view manager's box that no mail session started is forgotten.
  void OpenTree() {
    Open();
    // The tests read a non-empty `shown` as proof that a connection was tried, so a box left over
    // from opening would pass for one.
    shown.clear();
  }
  // Keeps only the event of each recorded hook, in calling order. A test that cares about the
  // argument reads `icons.hooks` itself.
  std::vector<int32_t> Hooks() const {
    std::vector<int32_t> events;
    for (auto& [event, arg] : icons.hooks) events.push_back(event);
    return events;
  }
  // What the dispatch hands over: a document from the sender in envelope "ENV001".
  LRESULT Deliver(VDocInfo& document, const char* sender, int letter = 0) {
    // The record can live on the stack because SendMessage returns only after the window has
    // handled it. The envelope is six characters without a terminator, so it has to be read by
    // length. The document stays owned by the caller.
    KDReceivedDocument record{&document, {'E', 'N', 'V', '0', '0', '1'}, AString(sender)};
    return tree->SendMessage(KD_DocumentReceived, letter, reinterpret_cast<LPARAM>(&record));
  }
  static std::unique_ptr<VDocInfo> Incoming(const char* name) {
    std::unique_ptr<VDocInfo> document(NewDocument("came by mail"));
    document->Name = name;
    return document;
  }
};

TEST_F(TreeMailTest, AutoGetMailOffLeavesTimerAndStartChecksAloneButNotTheCommand) {
  Options->AutoGetMail = 0;
  OpenTree();
  EXPECT_EQ(tree->GetMail(kMailTimer), 0);
  EXPECT_EQ(tree->GetMail(kMailStart), 0);
  EXPECT_TRUE(icons.hooks.empty());
  // Without a stale value here, the zero expected after the check would not show that the check
  // resets the counter.
  FormsReceived = 3;  // left by an earlier check
  EXPECT_EQ(tree->GetMail(kMailExplicit), 0) << "no session, nothing waits";
  EXPECT_EQ(FormsReceived, 0) << "each check counts its own forms";
  EXPECT_EQ(Hooks(), (std::vector<int32_t>{kHookBeforeReceive, kHookAfterReceive}));
  EXPECT_FALSE(CTreeWindow::MailBusy());
  EXPECT_TRUE(icons.boxes.empty());
}

TEST_F(TreeMailTest, TimerTwoRunsTheMailCheckAtItsInterval) {
  Options->CheckMailTimeOut = 1;
  Options->CheckMailTimeOutMode = 0;  // seconds
  OpenTree();
  tree->ArmTimers();
  // At an interval of one second, four seconds leave room for several ticks on a slow machine.
  EXPECT_TRUE(PumpUntil([this] { return !icons.hooks.empty(); }, 4000));
  ASSERT_FALSE(icons.hooks.empty());
  EXPECT_EQ(icons.hooks[0].first, kHookBeforeReceive);
  // No messages are pumped between this and the change of the option, so no tick can record a hook
  // in between.
  icons.hooks.clear();
  Options->AutoGetMail = 0;
  // Longer than the one-second interval, so a tick falls due within the wait.
  PumpFor(1200);
  EXPECT_TRUE(icons.hooks.empty()) << "with \"AutoGetMail\" off the timer finds nothing to do";
}

TEST_F(TreeMailTest, AHookVetoCancelsTheCheckWithoutAWord) {
  OpenTree();
  tree->SelectPlace(Work(), 0);
  // A non-zero answer to the "before" hook is the veto. The "after" hook then must not run, and
  // the busy mark must be down on this early way out too.
  icons.hookAnswer = 1;
  EXPECT_EQ(tree->GetMail(kMailExplicit | kMailTimer), 0);
  ASSERT_EQ(Hooks(), (std::vector<int32_t>{kHookBeforeReceive}));
  EXPECT_FALSE(CTreeWindow::MailBusy());
  EXPECT_TRUE(icons.boxes.empty());
}

TEST_F(TreeMailTest, TheRemoteBuildHandsTimerAndStartChecksToTheMailProgram) {
  SetClientBuild(KDBuild::Remote);
  OpenTree();
  // No settings name the mail program: each start ends in its box, and the check is done.
  for (int flags : {int(kMailTimer), int(kMailStart), kMailStart | kMailExplicit}) {
    SCOPED_TRACE(flags);
    // Cleared in each pass, so that every combination of flags has to produce a box of its own.
    shown.clear();
    EXPECT_EQ(tree->GetMail(flags), 1);
    EXPECT_FALSE(shown.empty()) << "the connection was tried";
  }
  EXPECT_TRUE(icons.hooks.empty()) << "the mailbox is read when the connection ends";
}

TEST_F(TreeMailTest, TheReceivingCommandsBoxesInBothBuilds) {
  OpenTree();
  // Taken before the command so that the comparison below shows the setting unchanged once the box
  // has closed.
  const int placement = GetSmartDialogs();
  MailStarted = 0;
  explorer->SendMessage(WM_COMMAND, 3210);
  ASSERT_EQ(icons.boxes.size(), 1u);
  EXPECT_EQ(icons.boxes[0].text, kMailNotStartedToReceive);
  EXPECT_EQ(icons.boxes[0].caption, kMailErrorCaption);
  EXPECT_TRUE(icons.hooks.empty()) << "nothing else";
  EXPECT_EQ(GetSmartDialogs(), placement);
  // With mail marked as started, the same command gets past the first refusal, and the box now
  // reports the result of the check.
  MailStarted = 1;
  EXPECT_EQ(tree->Receive(), 0);
  EXPECT_EQ(icons.boxes.back().text, kNothingNew);
  EXPECT_EQ(icons.boxes.back().caption, kReceiveCaption);
  SetClientBuild(KDBuild::Remote);
  icons.markupAnswers = {IDNO};
  EXPECT_EQ(tree->Receive(), 0);
  EXPECT_EQ(icons.boxes.back().text, kLocalBoxEmpty);
  EXPECT_EQ(icons.boxes.back().style, unsigned(MB_YESNO | MB_ICONQUESTION));
  EXPECT_TRUE(shown.empty()) << "No connects to nothing";
  icons.markupAnswers = {IDYES};
  EXPECT_EQ(tree->Receive(), 0);
  EXPECT_FALSE(shown.empty()) << "Yes connects: here the settings name no mail program";
  // `MailStarted` is a global and would otherwise stay set for later tests.
  MailStarted = 0;
}

TEST_F(TreeMailTest, ConnectingIsRefusedInTheNetworkBuild) {
  OpenTree();
  explorer->SendMessage(WM_COMMAND, 3270);
  ASSERT_EQ(icons.boxes.size(), 1u);
  EXPECT_EQ(icons.boxes[0].text, kRemoteOnly);
  EXPECT_EQ(icons.boxes[0].caption, kAttentionCaption);
  EXPECT_EQ(icons.boxes[0].style, unsigned(MB_ICONHAND));
  SetClientBuild(KDBuild::Remote);
  explorer->SendMessage(WM_COMMAND, 3270);
  // The count still being one means that the second command added no refusal; the sign of the
  // connection is in `shown`.
  EXPECT_EQ(icons.boxes.size(), 1u) << "the remote build connects instead";
  EXPECT_FALSE(shown.empty());
}

TEST_F(TreeMailTest, TheEndOfAHostConnectionTakesAnyWParam) {
  OpenTree();
  struct Case {
    KDBuild build;
    WPARAM wParam;
    LRESULT answer;
    const char* text;
    int16_t count;  // "TotalSendingCount" afterwards
  };
  // Only a wParam of exactly 0 is success. 0x10000 is there because its low 16 bits are zero: a
  // handler that cut it to a word would take it for success. The count drops from 5 to 0 only for
  // success in the remote build, and that row must stay last for the check of the written options
  // after the loop.
  const Case cases[] = {
      {KDBuild::Network, 0, 1, kTransferDone, 5},
      {KDBuild::Network, 1, 0, kTransferInterrupted, 5},
      {KDBuild::Remote, WPARAM(-1), 0, kTransferInterrupted, 5},
      {KDBuild::Remote, 0x10000, 0, kTransferInterrupted, 5},
      {KDBuild::Remote, 0, 1, kTransferDone, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wParam);
    SetClientBuild(c.build);
    Options->TotalSendingCount = 5;
    // Saving 5 before each row means that a stored 0 can come only from the handler.
    Options->Save();
    icons.hooks.clear();
    EXPECT_EQ(tree->SendMessage(KD_HostTransferDone, c.wParam, 0), c.answer);
    EXPECT_EQ(icons.boxes.back().text, c.text);
    EXPECT_EQ(icons.boxes.back().caption, icons.caption);
    EXPECT_EQ(Options->TotalSendingCount, c.count);
    // The pair is expected in the failing rows as well: an interrupted transfer still leads to a
    // reading of the mail.
    EXPECT_EQ(Hooks(), (std::vector<int32_t>{kHookBeforeReceive, kHookAfterReceive})) << "the mail is read";
  }
  // A fresh object shows what was stored, not what the shared `Options` holds in memory. The last
  // row saved 5 first, so 0 proves a later write.
  COptions written;
  EXPECT_EQ(written.TotalSendingCount, 0) << "the options were written after the success";
}

TEST_F(TreeMailTest, TheIncomingNoticeCountsAndAsksForTheListOfUnread) {
  Options->IncomingMessage = 1;
  Options->InComingList = 1;
  OpenTree();
  // The incoming event's sound, in a private HKEY_CURRENT_USER.
  HKEY user = nullptr;
  // Created before the override, so it lies in the user's real hive; the override then needs its
  // open handle.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\KdTreeMailTest", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &user, nullptr), ERROR_SUCCESS);
  // From here to the reset at the end, everything in this process that opens HKEY_CURRENT_USER
  // lands under the test key.
  ASSERT_EQ(RegOverridePredefKey(HKEY_CURRENT_USER, user), ERROR_SUCCESS);
  HKEY event = nullptr;
  const std::string key = std::string(kSoundAppsKey) + "\\" + kSoundAppKey + "\\" + kSoundIncomingEvent;
  RegCreateKeyExW(HKEY_CURRENT_USER, win::Wide(key).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &event, nullptr);
  const std::wstring wave = L"C:\\media\\INCOMING.WAV";
  // The size is in bytes and includes the terminating null, as REG_SZ requires: 21 characters give
  // 22 * 2 = 44 bytes.
  RegSetValueExW(event, L".current", 0, REG_SZ, reinterpret_cast<const BYTE*>(wave.c_str()),
                 DWORD((wave.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(event);
  WatchedSounds sounds;
  SetSoundCalls(&sounds);
  watched = tree->GetHandle();
  notReadAsked = 0;
  // The hook covers this thread only, which is why no module handle is needed.
  HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, WatchSent, nullptr, GetCurrentThreadId());
  tree->NotifyIncoming(3);
  ASSERT_EQ(icons.boxes.size(), 1u);
  EXPECT_EQ(icons.boxes[0].text, std::string(kIncomingHead) + "3" + kIncomingTail);
  EXPECT_EQ(icons.boxes[0].caption, kAttentionCaption);
  EXPECT_EQ(notReadAsked, 1);
  ::ShowWindow(*main, SW_MINIMIZE);
  PumpFor(50);
  // For a minimised window the notice is a question whose text ends in `kControlReturn`. The
  // answer set here decides whether the window comes back.
  icons.plainAnswer = IDNO;
  Options->InComingList = 0;
  tree->NotifyIncoming(12);
  EXPECT_EQ(icons.boxes.back().text, std::string(kIncomingHead) + "12" + kIncomingTail + kControlReturn);
  EXPECT_EQ(icons.boxes.back().caption, kControlCaption);
  EXPECT_TRUE(::IsIconic(*main)) << "No keeps it minimised";
  icons.plainAnswer = IDYES;
  tree->NotifyIncoming(1);
  PumpFor(50);
  EXPECT_FALSE(::IsIconic(*main));
  // Still the one request from the first notice: `InComingList` was off for the other two.
  EXPECT_EQ(notReadAsked, 1);
  EXPECT_EQ(sounds.played, (std::vector<std::string>(3, "C:\\media\\INCOMING.WAV"))) << "each notice sounds";
  UnhookWindowsHookEx(hook);
  // `sounds` is a local, so it must be detached before the test returns.
  SetSoundCalls(nullptr);
  // The override has to end before the tree is deleted, or the path below would be looked up
  // inside the test key itself.
  RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
  RegCloseKey(user);
  RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\KdTreeMailTest");
}

TEST_F(TreeMailTest, AReceivedDocumentIsFiledStoredUntrustedControlledAndHooked) {
  OpenTree();
  auto* boss = new CFolder("boss", Work());
  Work()->SubFolders.Add(boss);
  // The second string is the address; a delivery whose sender equals it is filed in this folder.
  boss->Owners.Add("Boss", "MSK\\BOSS");
  auto* binned = new CFolder("binned", PlaceTree.Trash);
  PlaceTree.Trash->SubFolders.Add(binned);
  binned->Owners.Add("Old", "MSK\\OLD");
  // Set by hand, because adding the folder straight to the trash's list bypasses the tree's own
  // way of deleting.
  binned->Flags |= kPlaceInTrash;
  PlaceTree.MakeHiWay();
  // A route that gives this user a deadline, a time-out script that writes a file, every
  // grant in its form and a linked file outside the link folder.
  std::unique_ptr<VDocInfo> document = Incoming("order");
  document->ReceiveTime.SetTime(TBorlandTime());
  AddField(*document, "me", own);
  AddPoint(*document, "me", true, 2, VRoutePoint::kHours);
  document->Form->Scripts.Add(new VEventScript(9, "Function TimeLimitExpired()\r\nh = fileopen(\"mail_timeout.txt\", "
                                                  "\"w\")\r\nfileclose(h)\r\nTimeLimitExpired = 1\r\nEnd Function\r\n"));
  // The grants arrive with the document, and the stored copy must have none of them, whatever the
  // sender set.
  document->Form->SetScriptGrants(kGrantAll);
  auto* link = new VLinkedFileInfo;
  link->Path = "C:\\windows\\win.ini";
  document->Form->Page(0)->Elements.Add(link);
  ASSERT_EQ(Deliver(*document, "MSK\\BOSS"), 1);
  ASSERT_EQ(boss->Documents.Count(), 1);
  CDocument* place = boss->Document(0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(place->EnvelopeId), 6), "ENV001");
  EXPECT_TRUE(place->Flags & kPlaceUnderControl);
  EXPECT_FALSE(AFile16::FileExists("mail_timeout.txt")) << "it ran without grants";
  // Loaded back from the database, so the checks see what was stored and not the object that was
  // delivered.
  std::unique_ptr<VDocInfo> stored(DBMan->LoadDocument(place, 1));
  EXPECT_EQ(stored->Form->GetScriptGrants(), 0u);
  // The link was added after the form's existing element, so it is at index 1; the cast depends on
  // that order.
  EXPECT_EQ(std::string(static_cast<VLinkedFileInfo*>(stored->Form->Page(0)->Elem(1))->Path.Val()), "");
  ASSERT_EQ(tree->ReceivedHistory()->Count(), 1);
  EXPECT_TRUE(*tree->ReceivedHistory()->At(0) == place->Ident);
  ASSERT_FALSE(icons.hooks.empty());
  EXPECT_EQ(icons.hooks.back(), (std::pair<int32_t, intptr_t>{kHookDocReceived, intptr_t(place->Handle)}));
  EXPECT_NE(PlaceTree.FindPlace(place), nullptr) << "in the place list";

  // From a folder in the trash, or nobody known: the incoming folder, the mail folder.
  std::unique_ptr<VDocInfo> fromOld = Incoming("from old");
  EXPECT_EQ(Deliver(*fromOld, "MSK\\OLD"), 1);
  EXPECT_EQ(binned->Documents.Count(), 0);
  EXPECT_EQ(PlaceTree.InBox->Documents.Count(), 1);
  PlaceTree.Mail->Flags |= kPlaceHidden;
  // An oversized name, and below it a sender of 4000 backslashes that matches no owner: the
  // delivery must still succeed and file one document.
  std::unique_ptr<VDocInfo> letter = Incoming(std::string(3000, '\xC0').c_str());
  EXPECT_EQ(Deliver(*letter, std::string(4000, '\\').c_str(), 1), 1);
  EXPECT_EQ(PlaceTree.Mail->Documents.Count(), 1) << "even when hidden";

  // A sent copy is refused.
  std::unique_ptr<VDocInfo> copy = Incoming("copy");
  copy->State |= kStateHistory;
  const size_t warned = icons.warnings.size();
  EXPECT_EQ(Deliver(*copy, "MSK\\BOSS"), 0);
  EXPECT_EQ(boss->Documents.Count(), 1);
  EXPECT_EQ(icons.warnings.size(), warned + 1);
  // Removes the file in case the expectation above failed and the script did write it.
  AFile16::DeleteFile("mail_timeout.txt");
}

TEST_F(TreeMailTest, AReceiptGrowsTheSentCopysHistoryAndIsTakenEvenWhenItMatchesNothing) {
  OpenTree();
  std::unique_ptr<VDocInfo> sent(NewDocument());
  sent->State |= kStateHistory;
  CDocument* place = DBMan->CreateDocument("sent", Work(), sent.get());
  PlaceTree.MakeHiWay();
  // A raw pointer on purpose: the window takes the receipt over and deletes it, so the test must
  // not.
  auto* receipt = new VDocReceipt;
  // The identifier is what ties the receipt to the sent copy.
  receipt->Ident = sent->Id;
  receipt->Event.Kind = kEventReached;
  receipt->Event.Text = "at B";
  // Taken while the first receipt exists, so its event is included. Deleting that receipt gives
  // `before - 1`; the stray one adds one and takes it away again, which leaves `before - 1` at the
  // end.
  const int32_t before = VDocStoryEvent::Instances;
  EXPECT_EQ(tree->SendMessage(KD_ReceiptReceived, 0, reinterpret_cast<LPARAM>(receipt)), 1);
  std::unique_ptr<VDocInfo> stored(DBMan->LoadDocument(place, 1));
  ASSERT_EQ(stored->History.Count(), 1);
  EXPECT_EQ(std::string(stored->History[0].Text.Val()), "at B");
  // The loaded copy holds a story event of its own, which would upset the count of instances
  // below.
  stored.reset();
  auto* stray = new VDocReceipt;
  EXPECT_EQ(tree->SendMessage(KD_ReceiptReceived, 0, reinterpret_cast<LPARAM>(stray)), 1);
  EXPECT_EQ(tree->SendMessage(KD_ReceiptReceived, 0, 0), 0);
  EXPECT_EQ(VDocStoryEvent::Instances, before - 1) << "both receipts were deleted";
}
