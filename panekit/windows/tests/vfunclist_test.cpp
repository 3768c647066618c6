/*
 * Runs the modal pick list for its different kinds and checks what it shows and what it leaves in
 * the caller's buffer. The fixture fills a reference record with events, methods and properties,
 * and Pick opens the dialog on that record. Because Execute blocks, a callback given to the step
 * driver works the dialog from inside its loop and copies what it sees into locals and fixture
 * members, which the tests compare once the dialog is gone.
 */
#include "vfunclist.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "modal_steps.h"
#include "owl_test_util.h"
#include "platform_capture.h"
#include "scriptkit.h"
#include "vglobal.h"

namespace {

// Stores the help context instead of showing help, so CmHelp can be called from inside the modal
// loop.
class TTestPick : public VFuncList {
 public:
  using VFuncList::VFuncList;
  void ShowHelp(const char*, int context) override { HelpContext = context; }
  int HelpContext = 0;
};

class TPickListTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The application object is shared by the whole process, so it is made only when no other
    // suite has made one.
    if (!GetApplicationObject()) new TApplication("panekit_designer_test");
  }
  void SetUp() override {
    SETGLOBAL(new VGlobal("kd.exe"));
    int events[] = {2, 7, 61};
    for (int& e : events) Ref.Events.Add(e);
    Ref.Methods.Add(new AString("SetAddress(field, address)"));
    // 300 characters are more than an entry holds, which lets a test see where the list cuts it.
    Ref.Methods.Add(new AString(std::string(300, 'm').c_str()));
    Ref.Properties.Add(new AString("Caption"));
    std::memset(Buffer, 0, sizeof Buffer);
    std::strcpy(Buffer, "untouched");
  }
  void TearDown() override { DELETEGLOBAL(); }
  // Opens the list of that kind, selects `line` (-1 leaves the first entry selected,
  // -2 clears the selection) and closes it with `button`.
  std::vector<std::string> Pick(int kind, int line, int button = IDOK) {
    // The dialog is built before the driver because the callback refers to it, and the driver
    // before Execute because Execute returns only once the dialog is closed.
    TTestPick d(nullptr, "caption", &Ref, kind, Buffer);
    std::vector<std::string> lines;
    TModalSteps driver({[&](HWND) {
      for (int i = 0; i < d.List->GetCount(); ++i) lines.push_back(d.List->GetString(i));
      Caption = d.GetWindowText();
      // Read before the selection is changed below, so this is the dialog's own first choice.
      Selected = d.List->GetSelIndex();
      if (line >= 0) d.List->SetSelIndex(line);
      // Index -1 removes the selection from a single-selection list box.
      if (line == -2) d.List->SetSelIndex(-1);
      d.CmHelp();
      HelpContext = d.HelpContext;
      if (button == IDOK)
        d.CmOk();
      else
        d.CmCancel();
    }});
    EXPECT_EQ(d.Execute(), button);
    return lines;
  }

  ACapturePlatform Quiet;  // the settings record's box about the missing mail session
  VESRef Ref;
  // Set to "untouched" in SetUp only; a second Pick in the same test starts with the first one's
  // answer.
  char Buffer[VFuncList::kResultSize];
  std::string Caption;
  // Neither a position nor the -1 of an empty selection, so a callback that never ran is noticed.
  int Selected = -9;
  int HelpContext = 0;
};

TEST_F(TPickListTest, BuiltInFunctionsOpenOnTheFirstEntry) {
  std::vector<std::string> lines = Pick(VFuncList::BasicFunction, -1);
  ASSERT_EQ(lines.size(), 91u);
  EXPECT_EQ(lines[0], "sin( x )");
  EXPECT_EQ(lines[2], "tg( x ), Tan( x )");
  EXPECT_EQ(lines[48], "filewriteN( handle, string, n )");
  EXPECT_EQ(lines[90], "GetISField( TableName, FieldName, RowNum )");
  EXPECT_EQ(Selected, 0);
  EXPECT_STREQ(Buffer, "sin( x )");
  EXPECT_EQ(Caption, "caption");
  EXPECT_EQ(HelpContext, 366);
  Pick(VFuncList::BasicFunction, 90);
  EXPECT_STREQ(Buffer, "GetISField( TableName, FieldName, RowNum )");
}

TEST_F(TPickListTest, ConstructsAnswerTheirTemplates) {
  struct Case {
    int line;
    const char* entry;
    const char* text;
  };
  // The answer is a code template, not the entry's own text. EXPECT_STREQ compares every byte, so
  // line breaks and trailing blanks count, such as the blank after the last break of the For
  // template.
  const Case cases[] = {
      {0, "Function()", "FUNCTION F()\r\n\r\nEND FUNCTION\r\n"},
      {3, "Exit Sub",
       "REM \xC2\xFB\xF5\xEE\xE4 \xE8\xE7 \xEF\xEE\xE4\xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xFB\r\nEXIT SUB\r\n"},
      {9, "For To Step Exit Next", "FOR .=. TO . STEP .\r\n\r\n  EXIT FOR\r\n\r\nNEXT\r\n "},
      {14, "Do Loop Until", "DO\r\n\r\n  EXIT DO\r\n\r\nLOOP UNTIL .\r\n"},
      {18, "Stop", "REM \xCE\xD1\xD2\xC0\xCD\xCE\xC2\xCA\xC0 \xCF\xD0\xCE\xC3\xD0\xC0\xCC\xCC\xDB\r\nSTOP"},
      {19, "Dim array( . ) As Variant", ""},
      {20, "ReDim array( . )", ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = Pick(VFuncList::BasicConstructor, c.line);
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_EQ(lines[c.line], c.entry);
    EXPECT_STREQ(Buffer, c.text) << c.line;
  }
  Pick(VFuncList::BasicConstructor, -2);
  EXPECT_STREQ(Buffer, "");
}

TEST_F(TPickListTest, ObjectListsAndEventsByPosition) {
  std::vector<std::string> events = Pick(VFuncList::EventsList, -1);
  EXPECT_EQ(events, (std::vector<std::string>{GetEventTitle(2), GetEventTitle(7), GetEventTitle(61)}));
  EXPECT_STREQ(Buffer, "0");
  Pick(VFuncList::EventsList, 2);
  EXPECT_STREQ(Buffer, "2");
  Pick(VFuncList::EventsList, -2);
  EXPECT_STREQ(Buffer, "-1");

  EXPECT_EQ(Pick(VFuncList::ObjectFunction, -1).size(), 2u);
  EXPECT_STREQ(Buffer, "SetAddress(field, address)");
  Pick(VFuncList::ObjectFunction, 1);
  EXPECT_EQ(std::string(Buffer), std::string(254, 'm'));  // entries are cut at 254
  EXPECT_EQ(Pick(VFuncList::ObjectPropeties, -1), std::vector<std::string>{"Caption"});
  EXPECT_STREQ(Buffer, "Caption");
  Pick(VFuncList::ObjectPropeties, -2);
  EXPECT_STREQ(Buffer, "");
}

TEST_F(TPickListTest, CloseLeavesTheBuffer) {
  // The buffer is not reset between rounds, so a kind that wrote to it on Cancel would fail its
  // own round and the later ones.
  for (int kind = 0; kind <= 4; ++kind) {
    Pick(kind, -1, IDCANCEL);
    EXPECT_STREQ(Buffer, "untouched") << kind;
  }
}

}  // namespace
