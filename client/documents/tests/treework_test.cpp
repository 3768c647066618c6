// The start and the end of work in the client's real main window: the preparation's
// order, the crash restore, the unsent documents of the remote build, and the exit's
// questions with their cancel points, every box answered by the test host.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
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
#include "plugman.h"
#include "post_recorder.h"
#include "worktexts.h"

namespace {

// The timer's mail check is replaced by a function that captures nothing, so its count is kept
// outside the fixture. SetUp sets it back to 0 for each test.
int mailChecks = 0;
std::vector<uint16_t> connects;

}  // namespace

class TreeWorkTest : public ExplorerTest {
 protected:
  // The mail check and the host connection are replaced by functions that only record, so an armed
  // timer or an accepted offer can be observed without touching mail or a host. The server name
  // set on the recorder is the address that appears in the expected "command:" entries.
  void SetUp() override {
    ExplorerTest::SetUp();
    build = ClientBuild();
    SetClientBuild(KDBuild::Network);
    mailChecks = 0;
    connects.clear();
    TreeTimerHooks hooks;
    hooks.mailCheck = [](CTreeWindow&) { ++mailChecks; };
    SetTreeTimerHooks(hooks);
    CTreeWindow::ConnectHost = [](uint16_t mode) {
      connects.push_back(mode);
      return 1;
    };
    post.server = "SERVER.PO";
  }
  // Some tests end with QuickExit still set, and it is global: the next test's preparation and
  // exit would then leave out their checks. The timer hooks, the connection and the build are put
  // back for the same reason.
  void TearDown() override {
    QuickExit = 0;
    CTreeWindow::ConnectHost = ConnectToHost;
    SetTreeTimerHooks(TreeTimerHooks());
    SetClientBuild(build);
    ExplorerTest::TearDown();
  }

  // The document's unsaved change as the autosave leaves it: a hidden copy with the text.
  CDocument* AutoSaveCopy(CDocument* document, const char* text) {
    // The stored document is loaded and changed only in memory, then added to the autosave folder
    // as a second object. The original object keeps its old text, so a test can tell a restored
    // document from an untouched one.
    std::unique_ptr<VDocInfo> content(DBMan->LoadDocument(document, 1));
    static_cast<VEditElemInfo*>(content->Form->Page(0)->Elem(0))->Text = text;
    CFolder* folder = PlaceTree.AutoSave;
    auto* copy = new CDocument(content->Name.Val(), folder);
    // The flags are taken before the document is marked as modified below, so the copy does not
    // receive that mark from this call.
    copy->Flags = document->Flags | kPlaceRemoved;
    // The shared identifier is what links a copy to its document when the work is restored. A test
    // makes an orphan simply by giving the document another identifier afterwards.
    copy->Ident = document->Ident;
    copy->ObjectId = uint32_t(DBMan->AddObject(folder->GetStorage(), content.get()));
    folder->Documents.Insert(0, copy);
    document->AutoSaveCopy = copy;
    document->Flags |= kPlaceModified;
    // The copy was put into the folder's list directly, so the flat list of places has to be
    // rebuilt before code that walks it can meet the copy.
    PlaceTree.MakeHiWay();
    return copy;
  }
  // The text is read from a freshly loaded document, so it shows what has been stored and not what
  // a view or an autosave copy holds. The cast relies on the first element of the first page being
  // an edit field, as in the documents AddFillable makes.
  std::string Stored(CDocument* place) {
    std::unique_ptr<VDocInfo> document(DBMan->LoadDocument(place, 1));
    return static_cast<VEditElemInfo*>(document->Form->Page(0)->Elem(0))->Text.Val();
  }
  int BoxesCaptioned(const char* caption) const {
    int n = 0;
    for (const CTestDocHost::Box& box : icons.boxes) n += box.caption == caption;
    return n;
  }
  // The document's name stands between the two fixed parts, so the head is matched at the start
  // and the tail anywhere. The count then holds for documents of different names.
  int UnsavedBoxes() const {
    int n = 0;
    for (const CTestDocHost::Box& box : icons.boxes)
      n += box.text.rfind(kUnsavedHead, 0) == 0 && box.text.find(kUnsavedTail) != std::string::npos;
    return n;
  }
  static int AutoSaved() { return PlaceTree.AutoSave->Documents.Count(); }

  KDBuild build = KDBuild::Network;
  CPostRecorder post;
};

TEST_F(TreeWorkTest, PrepareForOpenCleansSortsRestoresAndArmsTheTimers) {
  Options->CheckMailTimeOut = 1;
  Options->CheckMailTimeOutMode = 0;
  Options->NotifyServerOnStart = 1;
  Open();
  CDocument* a = AddFillable(Work(), "A", "old");
  AddFillable(Work(), "B");
  a->Flags |= kPlaceMarked | kPlaceSelected;
  AutoSaveCopy(a, "restored");
  // New documents go in at the top, so B stands before A. Without this reversed start, the sorted
  // order expected after the preparation would prove nothing.
  ASSERT_EQ(Names(Work()), (std::vector<std::string>{"B", "A"}));

  EXPECT_EQ(tree->PrepareForOpen(), 1);
  // The mask joins three flags and the result must be 0, so none of them may be left. The first
  // two are cleaned away by the preparation, the third goes when the autosaved text is restored.
  EXPECT_FALSE(a->Flags & (kPlaceMarked | kPlaceSelected | kPlaceModified));
  EXPECT_EQ(Names(Work()), (std::vector<std::string>{"A", "B"})) << "every folder sorted";
  EXPECT_NE(std::find(icons.progressTexts.begin(), icons.progressTexts.end(), kSortingProgress),
            icons.progressTexts.end());
  EXPECT_EQ(BoxesCaptioned(kRestoreCaption), 1);
  EXPECT_EQ(Stored(a), "restored");
  EXPECT_EQ(AutoSaved(), 0);
  EXPECT_EQ(post.log, (std::vector<std::string>{"command:USER START:SERVER.PO"}));
  EXPECT_EQ(tree->Current(), PlaceTree.Root);
  EXPECT_EQ(tree->Selected(), PlaceTree.Root);
  // The wait ends with the first mail check, and 2500 is only its limit. The timers have to be
  // pumped for, because they fire through the message loop.
  EXPECT_TRUE(PumpUntil([] { return mailChecks > 0; }, 2500)) << "the timers are armed";
}

TEST_F(TreeWorkTest, QuickExitStopsThePreparationBeforeItsChecksAndTheRemoteBuildNotifiesNothing) {
  SetClientBuild(KDBuild::Remote);
  Options->CheckMailTimeOut = 1;
  Options->CheckMailTimeOutMode = 0;
  Options->NotifyServerOnStart = 1;
  Open();
  CDocument* a = AddFillable(Work(), "A", "old");
  AutoSaveCopy(a, "unsaved");
  QuickExit = 1;
  // The preparation still answers 1, so a quick exit is not reported as a failure. The copy stays
  // in the autosave folder and no restore question appears.
  EXPECT_EQ(tree->PrepareForOpen(), 1);
  EXPECT_TRUE(post.log.empty());
  EXPECT_EQ(BoxesCaptioned(kRestoreCaption), 0);
  EXPECT_EQ(AutoSaved(), 1);
  // That no timer runs can only be shown by letting time pass. The mail check is set to its
  // shortest tested interval, 1, and the pumping gives it the chance to fire.
  PumpFor(1300);
  EXPECT_EQ(mailChecks, 0) << "no timers";
}

TEST_F(TreeWorkTest, RestoreFindsTheOriginalBesideASentCopyOfTheSameIdentifier) {
  Open();
  CDocument* original = AddFillable(Work(), "Order", "old");
  CDocument* sent = AddFillable(Work(), "Order", "sent");
  sent->Ident = original->Ident;
  sent->Flags |= kPlaceSentCopy;
  PlaceTree.MakeHiWay();
  // A plain search by identifier finds the sent copy, because it was added last and lies on top.
  // The restore has to look past it, or "new" would overwrite the text of the sent copy and the
  // original would stay "old".
  ASSERT_EQ(PlaceTree.FindDocumentByIdent(original->Ident), sent) << "the sent copy comes first";
  AutoSaveCopy(original, "new");

  EXPECT_EQ(tree->CheckRestore(), 1);
  EXPECT_EQ(Stored(original), "new");
  EXPECT_EQ(Stored(sent), "sent");
  EXPECT_FALSE(original->Flags & kPlaceModified);
  EXPECT_EQ(original->AutoSaveCopy, nullptr);
  EXPECT_EQ(AutoSaved(), 0);
  EXPECT_TRUE(icons.warnings.empty());
}

TEST_F(TreeWorkTest, RestoreWithShiftKeepsTheCopiesAndACopyWithoutItsDocumentIsDropped) {
  Open();
  CDocument* kept = AddFillable(Work(), "Kept", "old");
  AutoSaveCopy(kept, "new");
  icons.shift = true;
  // With Shift held the answer is 0 and nothing is touched: the copy, the modified mark and the
  // stored text all stay, so the second call below can still restore this document.
  EXPECT_EQ(tree->CheckRestore(), 0);
  EXPECT_EQ(AutoSaved(), 1);
  EXPECT_TRUE(kept->Flags & kPlaceModified) << "it stays unsaved for the next start";
  EXPECT_EQ(Stored(kept), "old");

  icons.shift = false;
  CDocument* gone = AddFillable(Work(), "Gone", "old");
  AutoSaveCopy(gone, "orphan");
  // The copy was made with the former identifier, so it now matches no document. The next restore
  // handles both copies in one run: "Kept" gets its new text, while the orphan gives one warning,
  // is removed and leaves "Gone" as it was.
  gone->Ident = AUniqueIdent();
  EXPECT_EQ(tree->CheckRestore(), 1);
  EXPECT_EQ(icons.warnings, (std::vector<std::string>{"TREEWIN2.CPP:2690"}));
  EXPECT_EQ(Stored(kept), "new");
  EXPECT_EQ(Stored(gone), "old");
  EXPECT_EQ(AutoSaved(), 0);
}

TEST_F(TreeWorkTest, UnsentDocumentsAtTheStartAreOfferedOnlyByTheRemoteBuild) {
  Open();
  // Two unsent documents are on record for all the rows, so a missing box is due to the build or
  // to ReceiveOnStart and not to an empty count.
  Options->TotalSendingCount = 2;
  struct Case {
    KDBuild build;
    int16_t receiveOnStart;
    int answer;
    int boxes;
    std::vector<uint16_t> connects;
  } const cases[] = {
      {KDBuild::Remote, 0, IDYES, 1, {kHostAutomatic}},
      {KDBuild::Remote, 0, IDNO, 1, {}},
      {KDBuild::Remote, 1, IDYES, 0, {}},
      {KDBuild::Network, 0, IDYES, 0, {}},
      {KDBuild::Network, 1, IDYES, 0, {}},
  };
  for (const Case& c : cases) {
    SetClientBuild(c.build);
    Options->ReceiveOnStart = c.receiveOnStart;
    icons.boxes.clear();
    icons.hooks.clear();
    icons.markupAnswers = {c.answer};
    connects.clear();
    tree->CheckUnsentDocuments();
    EXPECT_EQ(icons.boxes.size(), size_t(c.boxes)) << c.receiveOnStart;
    const bool checked = !icons.hooks.empty() && icons.hooks[0].first == kHookBeforeReceive;
    // Only the network build with ReceiveOnStart set reads the post office here. The remote build
    // with the same option shows no box, makes no connection and fires no receive hook.
    EXPECT_EQ(checked, c.build == KDBuild::Network && c.receiveOnStart) << "the post office is read";
    if (c.boxes) {
      EXPECT_EQ(icons.boxes[0].text, kUnsentAtStart);
      EXPECT_EQ(icons.boxes[0].style, unsigned(MB_YESNO | MB_ICONEXCLAMATION));
    }
    EXPECT_EQ(connects, c.connects);
  }
}

TEST_F(TreeWorkTest, ADeclinedTrashCancelsTheExitBeforeAnythingIsSentOrDropped) {
  Options->ClearTrashByExit = 1;
  Options->NotifyServerOnExit = 1;
  Options->NotifyServerOnStart = 0;
  Open();
  ASSERT_EQ(tree->DeletePlace(AddFillable(Work(), "Old"), 0, 0), 1);
  CDocument* kept = AddFillable(Work(), "Kept", "old");
  AutoSaveCopy(kept, "new");
  // AutoSaveCopy has marked the document as modified. Clearing the mark keeps the question about
  // unsaved documents out of this test, so the single answer given goes to the trash question.
  kept->Flags &= ~uint32_t(kPlaceModified);

  icons.markupAnswers = {IDNO};
  EXPECT_EQ(tree->PrepareForClose(), 0);
  EXPECT_EQ(BoxesCaptioned(kCaptionEmptyTrash), 1);
  EXPECT_TRUE(post.log.empty()) << "no USER_CLOSE for an exit that did not happen";
  EXPECT_EQ(AutoSaved(), 1) << "the autosave copies stay";
  // The text about ending work must not have appeared yet, because the refusal comes before that
  // stage. After the agreed exit below the same text is expected, with the caption before it.
  EXPECT_TRUE(std::none_of(icons.waits.begin(), icons.waits.end(), [](const std::string& wait) {
    return wait.find(kEndingWork) != std::string::npos;
  }));

  // The same exit is tried again with the other answer. Now the trash is emptied, the server is
  // told and the autosave copies are dropped, which shows that the refusal had left these steps
  // undone.
  icons.markupAnswers = {IDYES};
  EXPECT_EQ(tree->PrepareForClose(), 1);
  EXPECT_EQ(PlaceTree.Trash->Documents.Count(), 0);
  EXPECT_EQ(post.log, (std::vector<std::string>{"command:USER_CLOSE:SERVER.PO"}));
  EXPECT_EQ(AutoSaved(), 0);
  EXPECT_NE(std::find(icons.waits.begin(), icons.waits.end(), icons.caption + kEndingWork),
            icons.waits.end());
}

TEST_F(TreeWorkTest, ConfirmationAndQuickExit) {
  Open();
  CDocument* letter = AddFillable(Work(), "Letter", "old");
  AutoSaveCopy(letter, "new");
  Options->ConfirmExit = 1;
  // The refusal is given while an unsaved document exists. A single box shows that the
  // confirmation comes first and that a "no" ends the exit before the documents are looked at.
  icons.markupAnswers = {IDNO};
  EXPECT_EQ(tree->PrepareForClose(), 0);
  ASSERT_EQ(icons.boxes.size(), 1u) << "nothing more is asked";
  EXPECT_EQ(icons.boxes[0].text, kAskExit);
  EXPECT_EQ(icons.boxes[0].style, unsigned(MB_YESNO | MB_ICONQUESTION));

  // A quick exit still asks for the confirmation, but then passes over the unsaved document. Its
  // copy is neither stored into the document nor dropped, so the count of autosave copies stays at
  // 1.
  QuickExit = 1;
  icons.boxes.clear();
  icons.markupAnswers = {IDYES};
  EXPECT_EQ(tree->PrepareForClose(), 1);
  EXPECT_EQ(icons.boxes.size(), 1u) << "the unsaved document is not asked about";
  EXPECT_EQ(AutoSaved(), 1);
  EXPECT_TRUE(post.log.empty());
}

TEST_F(TreeWorkTest, UnsavedDocumentsAreAskedAboutOneByOneOrAllAtOnceWithShift) {
  Open();
  // The last two columns are the stored texts after the exit. Without Shift two unsaved documents
  // give two boxes, but a cancel ends at the first with result 0. With Shift one box decides for
  // both, so "yes" stores "new" twice and "no" leaves "old" twice.
  struct Case {
    int answer;
    bool shift;
    int result;
    int boxes;
    const char* first;
    const char* second;
  } const cases[] = {
      {IDCANCEL, false, 0, 1, "old", "old"}, {IDYES, false, 1, 2, "new", "new"},
      {IDNO, false, 1, 2, "old", "old"},     {IDYES, true, 1, 1, "new", "new"},
      {IDNO, true, 1, 1, "old", "old"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string tag = std::to_string(n++);
    CDocument* first = AddFillable(Work(), ("First" + tag).c_str(), "old");
    CDocument* second = AddFillable(Work(), ("Second" + tag).c_str(), "old");
    AutoSaveCopy(first, "new");
    AutoSaveCopy(second, "new");
    icons.boxes.clear();
    // Two answers are supplied for the rows that ask twice. Rows with one box use only the first,
    // and the list is replaced for the next row.
    icons.markupAnswers = {c.answer, c.answer};
    icons.shift = c.shift;
    EXPECT_EQ(tree->PrepareForClose(), c.result) << tag;
    EXPECT_EQ(UnsavedBoxes(), c.boxes) << tag;
    EXPECT_EQ(Stored(first), c.first) << tag;
    EXPECT_EQ(Stored(second), c.second) << tag;
    if (c.result) {
      // The flags are joined with "or", so a mark left on either document fails the check. The
      // cancelled case joins them with "and", which requires the mark on both.
      EXPECT_FALSE((first->Flags | second->Flags) & kPlaceModified) << tag;
      EXPECT_EQ(AutoSaved(), 0) << tag;
    } else {
      EXPECT_TRUE(first->Flags & second->Flags & kPlaceModified) << tag;
      // The cancelled case leaves its copies: the next cases start without them.
      DBMan->DeleteFolderDocuments(PlaceTree.AutoSave);
      first->Flags &= ~uint32_t(kPlaceModified);
      second->Flags &= ~uint32_t(kPlaceModified);
      PlaceTree.MakeHiWay();
    }
  }
}

TEST_F(TreeWorkTest, UnsentDocumentsAtTheExitOfTheRemoteBuildOfferAConnectionThatCancels) {
  SetClientBuild(KDBuild::Remote);
  Options->NotifyServerOnExit = 1;
  Open();
  Options->TotalSendingCount = 1;
  icons.markupAnswers = {IDYES};
  // Accepting the offer starts the connection and answers 0, so the window stays open for it. The
  // exit has to be asked for again, and only the "no" below lets it go through.
  EXPECT_EQ(tree->PrepareForClose(), 0);
  ASSERT_EQ(icons.boxes.size(), 1u);
  EXPECT_EQ(icons.boxes[0].text, kUnsentAtExit);
  EXPECT_EQ(icons.boxes[0].caption, kAttentionCaption) << "the main window is not minimised";
  EXPECT_EQ(connects, (std::vector<uint16_t>{kHostAutomatic}));

  icons.markupAnswers = {IDNO};
  EXPECT_EQ(tree->PrepareForClose(), 1);
  // The count is still the one from the first attempt, so declining the offer did not connect a
  // second time.
  EXPECT_EQ(connects.size(), 1u);
  EXPECT_TRUE(post.log.empty()) << "the remote build sends no server notice";
}

TEST_F(TreeWorkTest, ACancelledExitKeepsTheTimersAndAnAgreedOneStopsThem) {
  Options->CheckMailTimeOut = 1;
  Options->CheckMailTimeOutMode = 0;
  Open();
  CDocument* letter = AddFillable(Work(), "Letter", "old");
  AutoSaveCopy(letter, "new");
  tree->ArmTimers();
  icons.markupAnswers = {IDCANCEL};
  EXPECT_FALSE(explorer->CanClose());
  EXPECT_EQ(UnsavedBoxes(), 1);
  // The checks counted so far are remembered, so only one that fires after the cancelled exit
  // satisfies the wait.
  const int seen = mailChecks;
  EXPECT_TRUE(PumpUntil([seen] { return mailChecks > seen; }, 2500)) << "the timers still fire";

  icons.markupAnswers = {IDNO};
  EXPECT_TRUE(explorer->CanClose());
  // The main window's close that follows is not this test's.
  MSG close;
  // The null window accepts a close message for whichever window of this thread it was posted to,
  // and the equal bounds leave other messages alone. A close left in the queue would be dispatched
  // by the pumping below.
  while (::PeekMessageW(&close, nullptr, WM_CLOSE, WM_CLOSE, PM_REMOVE)) {
  }
  const int agreed = mailChecks;
  PumpFor(1300);
  EXPECT_EQ(mailChecks, agreed) << "stopped once the exit was agreed";
}

TEST_F(TreeWorkTest, TheExitCallsThePlugInsThatAskedForItUnlessTheExitIsQuick) {
  wchar_t exe[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
  // The plug-ins are taken from beside the test program and copied to a folder of their own under
  // the current directory, so the manager finds just the two this test needs. Copies from an
  // earlier run are overwritten.
  const std::filesystem::path modules = std::filesystem::path(exe).parent_path() / L"testplugins";
  const std::filesystem::path folder = std::filesystem::current_path() / L"exitplugins";
  std::filesystem::create_directories(folder);
  for (const wchar_t* name : {L"ALPHA.ZVP", L"BETA.ZVP"})
    ASSERT_TRUE(::CopyFileW((modules / name).c_str(), (folder / name).c_str(), FALSE));
  ::SetEnvironmentVariableA("ZVP_ALPHA_FLAGS", "2");  // the exit call
  ::SetEnvironmentVariableA("ZVP_BETA_FLAGS", "1");   // the start call only
  ::DeleteFileW(L"plugcalls.log");
  PlugManager = new PlugMan((win::Narrow(folder.wstring()) + "\\").c_str(), nullptr);
  PlugManager->SetEnabled(1);
  Options->NotifyServerOnExit = 0;
  Open();
  // The log is read and then deleted, so each call returns only what was written since the one
  // before. The file is closed first, because Windows would not delete it while the stream holds
  // it open.
  auto calls = [] {
    std::ifstream log("plugcalls.log");
    std::stringstream text;
    text << log.rdbuf();
    log.close();
    ::DeleteFileW(L"plugcalls.log");
    return text.str();
  };
  // What the plug-ins logged while they were loaded and the window opened is thrown away, so the
  // checks below see only the two exits.
  calls();

  QuickExit = 1;
  EXPECT_EQ(tree->PrepareForClose(), 1);
  EXPECT_EQ(calls().find("entry 203"), std::string::npos);
  QuickExit = 0;
  EXPECT_EQ(tree->PrepareForClose(), 1);
  const std::string seen = calls();
  EXPECT_NE(seen.find("ALPHA entry 203 0 0"), std::string::npos) << seen;
  // BETA asked only for the start call, so its absence shows that the exit goes by the flags and
  // does not call every loaded plug-in.
  EXPECT_EQ(seen.find("BETA entry 203"), std::string::npos) << seen;

  // This test created the manager, so it deletes it and clears the global pointer. Later tests
  // would otherwise reach a deleted object.
  delete PlugManager;
  PlugManager = nullptr;
  ::SetEnvironmentVariableA("ZVP_ALPHA_FLAGS", nullptr);
  ::SetEnvironmentVariableA("ZVP_BETA_FLAGS", nullptr);
}
