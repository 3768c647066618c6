// Sending the selection in the client's real main window: the batch of marked places with
// its box, skipped places, the hooks and their vetoes, the timer manager and the explorer
// during a batch, the sent place afterwards, and the differences of the two builds.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "clockkit.h"
#include "explorer_fixture.h"
#include "hookman.h"
#include "hostlink.h"
#include "kdbuild.h"
#include "movetexts.h"
#include "placemove.h"
#include "placetree.h"
#include "post_recorder.h"
#include "worktexts.h"

namespace {

// The function put into ConnectHost captures nothing, so the modes it receives are gathered here
// and not in the fixture. Tests of one process share the list, and SetUp therefore empties it.
std::vector<uint16_t> connects;

// The test host whose hook answers 1 only for the event it is told to veto.
class VetoHost : public IconDocHost {
 public:
  // The base class is called before the answer is chosen, so a refused event is still recorded in
  // hooks. That is how a test can expect exactly the vetoed event in the list. The base's own
  // answer is dropped.
  int32_t Hook(int32_t event, intptr_t arg1, intptr_t arg2) override {
    CTestDocHost::Hook(event, arg1, arg2);
    return event == veto ? 1 : 0;
  }
  int32_t veto = 0;
};

}  // namespace

class TreeSendTest : public ExplorerTest {
 protected:
  // DocHost is pointed at hosts after the base set-up, so boxes, waits and hooks are read from
  // hosts here. The client build is saved before it is switched to the network one, because it is
  // global and TearDown has to put the former value back.
  void SetUp() override {
    ExplorerTest::SetUp();
    DocHost = &hosts;
    build = ClientBuild();
    SetClientBuild(KDBuild::Network);
    connects.clear();
    CTreeWindow::ConnectHost = [](uint16_t mode) {
      connects.push_back(mode);
      return 1;
    };
    hosts.selected = PKAddress("CHOSEN.PO");
    Options->DeleteReceiptors = 0;
    Options->TotalSendingCount = 0;
  }
  // MailStarted, ConnectHost and the client build outlive the fixture object. Left as they are,
  // they would change how the next test in the process sends, so they are reset before the base
  // class tears down.
  void TearDown() override {
    MailStarted = 0;
    CTreeWindow::ConnectHost = ConnectToHost;
    SetClientBuild(build);
    ExplorerTest::TearDown();
  }
  // The explorer with the work folder's table in its right pane, with mail as if started.
  void OpenOnWork() {
    // Mail counts as started before a place is selected, and a test of the refusal without mail
    // has to clear MailStarted again afterwards. A failed assertion at the end leaves only this
    // helper: the calling test goes on running.
    Open();
    MailStarted = 1;
    tree->SelectPlace(Work(), 0);
    ASSERT_NE(explorer->RightPane(), nullptr);
  }
  // The places for a test are made: what they fired is forgotten.
  void Made() { hosts.hooks.clear(); }
  // Only the event numbers are kept, in the order they fired. A test that needs an argument, such
  // as the handle of the place, reads hosts.hooks itself.
  std::vector<int32_t> Hooks() const {
    std::vector<int32_t> events;
    for (const auto& hook : hosts.hooks) events.push_back(hook.first);
    return events;
  }
  // A search backwards from position 0 can match only at the very start, so a box that merely
  // contains the words further on does not count.
  bool Shown(const std::string& start) const {
    return std::any_of(hosts.boxes.begin(), hosts.boxes.end(),
                       [&](const CTestDocHost::Box& box) { return box.text.rfind(start, 0) == 0; });
  }

  VetoHost hosts;
  CPostRecorder post;
  KDBuild build = KDBuild::Network;
};

TEST_F(TreeSendTest, MarkedDocumentsGoInOneBatchWithTheTimersOffAndAFolderSkipped) {
  OpenOnWork();
  CDocument* a = AddFillable(Work(), "A");
  CDocument* b = AddFillable(Work(), "B");
  CFolder* folder = tree->CreateFolder("Sub", Work(), 1);
  // The folder is marked like the two documents. The question therefore speaks of 3 places, while
  // only two envelopes are posted and the folder gets a box saying it is skipped.
  for (CPlace* place : std::vector<CPlace*>{a, b, folder}) tree->SetMark(place, 1);
  Made();
  std::vector<std::string> during;
  // The three digits are the timer manager's state, whether the explorer window is enabled, and
  // the masked sending bit. The mask is printed as a number, so "001" also depends on
  // kExplorerSending having the value 1.
  post.duringSend = [&] {
    during.push_back(std::to_string(GETCLOCKKIT()->IsEnable()) +
                     std::to_string(::IsWindowEnabled(explorer->HWindow) ? 1 : 0) +
                     std::to_string(explorer->State & kExplorerSending));
  };
  // Without this starting value, the 0 seen during the batch and the 1 expected after it would not
  // show that the batch switched the manager off and on again.
  ASSERT_EQ(GETCLOCKKIT()->IsEnable(), 1);

  EXPECT_EQ(tree->SendSelection(kSendChosen), 1);
  char ask[128];
  std::snprintf(ask, sizeof ask, kSendMarked, 3);
  EXPECT_EQ(hosts.boxes.front().text, ask);
  EXPECT_EQ(hosts.boxes.front().style, unsigned(MB_OKCANCEL | MB_ICONQUESTION));
  EXPECT_TRUE(Shown(std::string(kSkipFolderHead) + "Sub"));
  EXPECT_EQ(post.log, (std::vector<std::string>{"envelope:CHOSEN.PO", "envelope:CHOSEN.PO"}));
  EXPECT_EQ(hosts.selections.size(), 1u) << "the batch's addressee is chosen once";
  EXPECT_EQ(DBMan->BatchAddress.Count(), 0) << "and forgotten after the batch";
  EXPECT_EQ(during, (std::vector<std::string>{"001", "001"}))
      << "timer manager off, explorer disabled, sending flag set";
  EXPECT_EQ(GETCLOCKKIT()->IsEnable(), 1);
  EXPECT_TRUE(::IsWindowEnabled(explorer->HWindow));
  EXPECT_EQ(explorer->State & kExplorerSending, 0u);
  EXPECT_EQ(PlaceTree.CountMarked(), 0);
  EXPECT_TRUE(a->Flags & b->Flags & kPlaceSentCopy);
  EXPECT_EQ(a->Owner, Work()) << "without DeleteReceiptors the sent copies stay";
  // One pair of events encloses the whole selection and an inner pair encloses each document sent.
  // Two documents give 1 + 2 * 2 + 1 = 6 events, and the skipped folder adds none.
  EXPECT_EQ(Hooks(), (std::vector<int32_t>{kHookBeforeSend, kHookBeforeSendDoc, kHookAfterSendDoc,
                                           kHookBeforeSendDoc, kHookAfterSendDoc, kHookAfterSend}));
}

TEST_F(TreeSendTest, ACancelledBatchSendsNothingButStillChecksAndStoresTheTree) {
  OpenOnWork();
  CDocument* a = AddFillable(Work(), "A");
  tree->SetMark(a, 1);
  // The cancel answers the question before the batch. SendSelection still returns 1, so its result
  // does not tell that something was sent: the empty post log and the remaining mark do.
  hosts.markupAnswers = {IDCANCEL};
  EXPECT_EQ(tree->SendSelection(kSendChosen), 1);
  EXPECT_TRUE(post.log.empty());
  EXPECT_TRUE(a->Flags & kPlaceMarked);
  // CheckInControl reports this text as its last status, so finding it shows that the check of the
  // documents under control ran to its end even though the batch was cancelled.
  EXPECT_NE(std::find(hosts.debugStatuses.begin(), hosts.debugStatuses.end(), "InControl done."),
            hosts.debugStatuses.end());
  EXPECT_EQ(Hooks().back(), kHookAfterSend);
}

TEST_F(TreeSendTest, VetoesOfTheSelectionAndOfOneDocumentLeaveNothingSentAndNoSendingFlag) {
  OpenOnWork();
  CDocument* a = AddFillable(Work(), "A");
  // Nothing is marked here, so the current place is what gets sent, and its handle is the first
  // argument of the selection's hook.
  tree->SetCurrent(a);
  Made();
  hosts.veto = kHookBeforeSend;
  EXPECT_EQ(tree->SendSelection(kSendChosen), 0);
  EXPECT_TRUE(hosts.waits.empty()) << "a refusal of the selection shows nothing";
  EXPECT_EQ(Hooks(), (std::vector<int32_t>{kHookBeforeSend}));
  EXPECT_EQ(hosts.hooks[0].second, intptr_t(a->Handle));

  // The veto moves from the selection to the document. SendOnePlace now answers 0, but
  // SendSelection answers 1 with the same document refused, so the two results must not be read
  // alike.
  hosts.veto = kHookBeforeSendDoc;
  EXPECT_EQ(tree->SendOnePlace(a, kSendChosen), 0);
  EXPECT_EQ(explorer->State & kExplorerSending, 0u) << "cleared on the early way out";
  EXPECT_EQ(tree->SendSelection(kSendChosen), 1);
  EXPECT_EQ(explorer->State & kExplorerSending, 0u);
  EXPECT_TRUE(post.log.empty());
  EXPECT_FALSE(a->Flags & kPlaceSentCopy);
}

TEST_F(TreeSendTest, SentCopiesAndFoldersAreSkippedUnlessCopiesAreSent) {
  OpenOnWork();
  CDocument* a = AddFillable(Work(), "A");
  ASSERT_EQ(tree->SendOnePlace(a, kSendChosen), kSendRouted);
  ASSERT_TRUE(a->Flags & kPlaceSentCopy);
  // The first, real send is removed from the log, so that the later check for an empty log speaks
  // only of the two skipped places.
  post.log.clear();
  EXPECT_EQ(tree->SendOnePlace(a, kSendChosen), 1);
  EXPECT_TRUE(Shown(std::string(kSkipReceiptHead) + "A"));
  EXPECT_EQ(tree->SendOnePlace(Work(), 0), 1);
  EXPECT_TRUE(Shown(std::string(kSkipFolderHead) + Work()->Name.Val()));
  EXPECT_TRUE(post.log.empty());
  // The same document that was skipped a moment ago goes out once kSendCopies is given. It is
  // posted as a copy and not as an envelope, and the answer is kSendCopied instead of kSendRouted.
  EXPECT_EQ(tree->SendOnePlace(a, kSendCopies), kSendCopied);
  EXPECT_EQ(post.log, (std::vector<std::string>{"copy:CHOSEN.PO"}));
}

// The sent copies of the tree as stored in the database, counted through its folders.
int StoredSentCopies(const CFolder* folder) {
  int count = 0;
  for (int i = 0; i < folder->Documents.Count(); ++i) count += (folder->Document(i)->Flags & kPlaceSentCopy) != 0;
  for (int i = 0; i < folder->SubFolders.Count(); ++i) count += StoredSentCopies(folder->SubFolder(i));
  return count;
}

// A batch killed part-way: the tree is stored after each document, and a tree stored
// before a document became a sent copy does not send it again.
TEST_F(TreeSendTest, ABatchStoresEachSentDocumentInTheTreeAndAStaleTreeSendsNoCopyAgain) {
  OpenOnWork();
  CDocument* a = AddFillable(Work(), "A");
  CDocument* b = AddFillable(Work(), "B");
  // The tree is stored with both documents unsent before the batch begins. The load during the
  // first send then finds 0 sent copies and the one during the second finds 1.
  PlaceTree.SaveFolderTree();
  for (CPlace* place : {a, b}) tree->SetMark(place, 1);
  std::vector<int> stored;
  post.duringSend = [&] {
    std::unique_ptr<CMainFolder> root(PlaceTree.LoadFolderTree());
    // A tree that cannot be loaded gives -1, which keeps a failed load apart from a tree holding
    // no sent copies.
    stored.push_back(root ? StoredSentCopies(root.get()) : -1);
  };
  EXPECT_EQ(tree->SendSelection(kSendChosen), 1);
  EXPECT_EQ(stored, (std::vector<int>{0, 1})) << "the first was stored sent before the second went";

  post.duringSend = nullptr;
  post.log.clear();
  // Only the flag in memory is cleared. The send must still recognise the document as sent, skip
  // it, and set the flag again.
  a->Flags &= ~kPlaceSentCopy;  // as the tree stored before its send shows it
  EXPECT_EQ(tree->SendOnePlace(a, kSendChosen), 1);
  EXPECT_TRUE(Shown(std::string(kSkipReceiptHead) + "A"));
  EXPECT_TRUE(post.log.empty());
  EXPECT_TRUE(a->Flags & kPlaceSentCopy);
}

TEST_F(TreeSendTest, DeleteReceiptorsPutsTheSentCopyInTheTrashAndMovesOnBelow) {
  Options->DeleteReceiptors = 1;
  OpenOnWork();
  // A new document goes in above the older ones, so B is made first in order to lie below A. The
  // assertion on FindPlaceBelow confirms this before the send relies on it.
  CDocument* below = AddFillable(Work(), "B");
  CDocument* a = AddFillable(Work(), "A");
  tree->SetFolderOpen(Work(), 1);
  tree->Refresh(1);
  ASSERT_EQ(tree->FindPlaceBelow(a), below);
  tree->SetCurrent(a);
  EXPECT_EQ(tree->SendSelection(kSendChosen), 1);
  EXPECT_TRUE(LiesInTrash(a));
  EXPECT_EQ(below->Owner, Work());
  EXPECT_EQ(tree->Selected(), below);
}

TEST_F(TreeSendTest, TheRemoteBuildCountsItsSendsAndConnectsAfterShiftF6) {
  struct Case {
    KDBuild build;
    bool shift;
    int16_t count;
    std::vector<uint16_t> connects;
  } const cases[] = {
      {KDBuild::Remote, false, 1, {}},
      {KDBuild::Remote, true, 1, {kHostByUser}},
      {KDBuild::Network, true, 0, {}},
  };
  OpenOnWork();
  int n = 0;
  for (const Case& c : cases) {
    SetClientBuild(c.build);
    // The counter starts at 0 for each row, so the expected count is that of a single send and
    // does not add up over the rows.
    Options->TotalSendingCount = 0;
    connects.clear();
    hosts.shift = c.shift;
    // The number is raised while the name is built: the first row makes "D0" but reports a failure
    // as 1.
    CDocument* place = AddFillable(Work(), ("D" + std::to_string(n++)).c_str());
    tree->SetCurrent(place);
    tree->SendMessage(WM_COMMAND, kCmSendDocument);
    EXPECT_TRUE(place->Flags & kPlaceSentCopy) << n;
    EXPECT_EQ(Options->TotalSendingCount, c.count) << n;
    if (c.build == KDBuild::Remote) {
      // The default of -1 tells a missing key from a stored count. The network row is left out
      // because the remote rows before it have already written to the same file.
      EXPECT_EQ(ReadIniInt(settings->ClientIniPath.Val(), COptions::Section(), "TotalSendingCount", -1), 1)
          << "written at once";
    }
    EXPECT_EQ(connects, c.connects) << n;
  }
}

TEST_F(TreeSendTest, WithoutMailNothingIsSentAndTheMarksStay) {
  OpenOnWork();
  CDocument* a = AddFillable(Work(), "A");
  tree->SetMark(a, 1);
  Made();
  MailStarted = 0;
  // The missing mail is noticed before the selection's hook fires, so the only traces are one
  // error box and the result 0. The mark stays, and the same selection can be sent later.
  EXPECT_EQ(tree->SendSelection(0), 0);
  ASSERT_EQ(hosts.boxes.size(), 1u);
  EXPECT_EQ(hosts.boxes[0].text, kMailNotStartedToSend);
  EXPECT_EQ(hosts.boxes[0].caption, kSendErrorCaption);
  EXPECT_TRUE(a->Flags & kPlaceMarked);
  EXPECT_TRUE(Hooks().empty());
}

TEST_F(TreeSendTest, TheExplorersReturnCommandSendsBackAndSendAsMailDoesNothing) {
  OpenOnWork();
  CDocument* a = AddFillable(Work(), "A");
  tree->SetCurrent(a);
  Made();
  // An empty hook list shows that this command does not reach the sending path at all. The return
  // command after it does get as far as its waiting text, which names the document on a second
  // line.
  explorer->SendMessage(WM_COMMAND, kCmSendAsMail);
  EXPECT_TRUE(hosts.hooks.empty());
  explorer->SendMessage(WM_COMMAND, kCmReturnDocument);
  EXPECT_NE(std::find(hosts.waits.begin(), hosts.waits.end(),
                      std::string(kReturningDocument) + "\r\nA"),
            hosts.waits.end());
  EXPECT_TRUE(post.log.empty()) << "a document without history has no point to go back to";
}

TEST_F(TreeSendTest, TheNetworkBuildChecksItsMailAfterASendWhenAutoGetMailIsOn) {
  struct Case {
    KDBuild build;
    int16_t autoGetMail;
    bool checked;
  } const cases[] = {
      {KDBuild::Network, 1, true},
      {KDBuild::Network, 0, false},
      {KDBuild::Remote, 1, false},
  };
  OpenOnWork();
  int n = 0;
  for (const Case& c : cases) {
    SetClientBuild(c.build);
    Options->AutoGetMail = c.autoGetMail;
    CDocument* place = AddFillable(Work(), ("M" + std::to_string(n++)).c_str());
    tree->SetCurrent(place);
    Made();
    tree->SendMessage(WM_COMMAND, kCmSendTo);
    ASSERT_TRUE(place->Flags & kPlaceSentCopy) << n;
    const std::vector<int32_t> hooks = Hooks();
    const auto sent = std::find(hooks.begin(), hooks.end(), kHookAfterSend);
    ASSERT_NE(sent, hooks.end()) << n;
    // The search begins at the event that ends the send, so a receive that came before it would
    // not count as the check that follows the send.
    EXPECT_EQ(std::find(sent, hooks.end(), kHookBeforeReceive) != hooks.end(), c.checked) << n;
  }
}
