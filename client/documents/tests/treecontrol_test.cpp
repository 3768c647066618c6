// Documents under control in a real explorer: a route that gives the user a deadline
// marks the document and runs its time-out script with the grants it holds; the trash,
// copies and the reminder box.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>

#include "a_file16.h"
#include "explorer_fixture.h"
#include "movetexts.h"
#include "vform.h"
#include "scriptkit.h"
#include "vroute.h"

// Checks which documents the control check acts on, by the traces their scripts leave. Controlled
// stores a document whose time-out script creates a file of a given name, marks its place and
// removes that file, so a file found later shows that the script ran. Each test opens the explorer
// first, then builds its places, changes their flags where needed and calls the check or the
// reminder directly.
class TreeControlTest : public ExplorerTest {
 protected:
  // A document whose route gives the user two hours; its time-out script makes the file.
  CDocument* Controlled(const char* name, const char* file, unsigned grants, CFolder* folder = nullptr) {
    std::unique_ptr<VDocInfo> document(NewDocument());
    document->ReceiveTime.SetTime(TBorlandTime());
    AddField(*document, "me", own);
    AddPoint(*document, "me", true, 2, VRoutePoint::kHours);
    document->Form->Scripts.Add(new VEventScript(9, Script(file).c_str()));
    // The grants sit on the form, not on the script: 0 makes the document one whose script may not
    // touch files.
    document->Form->SetScriptGrants(grants);
    CDocument* place = DBMan->CreateDocument(name, folder ? folder : Work(), document.get());
    place->Flags |= kPlaceUnderControl;
    PlaceTree.MakeHiWay();
    // A file left by an earlier run would pass for the work of this script.
    AFile16::DeleteFile(file);
    return place;
  }
  static std::string Script(const char* file) {
    // Opening for writing and closing is enough to make the file. The name goes between the quotes
    // unescaped, so it must not hold a quote itself.
    return std::string("Function TimeLimitExpired()\r\nh = fileopen(\"") + file +
           "\", \"w\")\r\nfileclose(h)\r\nTimeLimitExpired = 1\r\nEnd Function\r\n";
  }
};

TEST_F(TreeControlTest, GrantedScriptsRunAndReceivedOnesAreRefused) {
  Open();
  CDocument* granted = Controlled("granted", "ctl_granted.txt", kGrantFiles);
  CDocument* received = Controlled("received", "ctl_received.txt", 0);
  CDocument* copy = Controlled("copy", "ctl_copy.txt", kGrantFiles);
  // The copy has the same grants as the first document, so only this flag can account for its
  // missing file.
  copy->Flags |= kPlaceCopy;
  // Two of the three count: the refused script does not take its document out of the result, while
  // the copy is left out.
  EXPECT_EQ(tree->CheckInControl(1), 2);
  EXPECT_TRUE(AFile16::FileExists("ctl_granted.txt"));
  EXPECT_FALSE(AFile16::FileExists("ctl_received.txt")) << "no grants, no file";
  EXPECT_FALSE(AFile16::FileExists("ctl_copy.txt"));
  EXPECT_TRUE(granted->Flags & kPlaceUnderControl);
  EXPECT_TRUE(received->Flags & kPlaceUnderControl) << "the check went on";
  EXPECT_FALSE(copy->Flags & kPlaceUnderControl) << "a copy loses its mark";
  EXPECT_EQ(tree->ControlList().size(), 2u);
  for (const char* file : {"ctl_granted.txt", "ctl_received.txt"}) AFile16::DeleteFile(file);
}

TEST_F(TreeControlTest, DocumentsBelowTheTrashAtAnyDepthStayAsTheyAre) {
  Open();
  auto* inner = new CFolder("inner", PlaceTree.Trash);
  PlaceTree.Trash->SubFolders.Insert(0, inner);
  // The owner is a folder inside the trash, not the trash itself, so looking at the direct owner
  // alone would not find the trash.
  CDocument* trashed = Controlled("trashed", "ctl_trashed.txt", kGrantFiles, inner);
  trashed->Flags |= kPlaceInTrash;
  EXPECT_EQ(tree->CheckControl(trashed), 0);
  EXPECT_EQ(tree->CheckInControl(0), 0);
  EXPECT_TRUE(trashed->Flags & kPlaceUnderControl) << "the mark stays as it was";
  EXPECT_FALSE(AFile16::FileExists("ctl_trashed.txt"));
}

TEST_F(TreeControlTest, TheReminderCountsWithTheReturnQuestionWhenMinimised) {
  Options->InControlMessage = 1;
  Open();
  for (const char* name : {"one", "two", "three"}) Controlled(name, "ctl_any.txt", 0);
  ::ShowWindow(*main, SW_MINIMIZE);
  PumpFor(50);
  icons.plainAnswer = IDNO;
  // The handler is called directly, so the test does not depend on when a timer fires.
  tree->InControlTimer();
  ASSERT_FALSE(icons.boxes.empty());
  EXPECT_EQ(icons.boxes.back().text, std::string(kControlHead) + "3" + kControlWord + "\xE0" +
                                          kControlTail + kControlReturn);
  EXPECT_EQ(icons.boxes.back().caption, kControlCaption);
  EXPECT_TRUE(::IsIconic(*main)) << "No keeps it minimised";
}
