/*
 * Runs the form check dialog on small forms and compares its report line by line.
 * TCheckTest::Check puts a form into a designer view, runs the dialog modally and copies the
 * report out before closing it with OK. TTestCheck notes the dialog's state right after set-up, to
 * show that the check itself starts later. The tests go from an empty form, through faulty field
 * settings and scripts, to script texts that the interpreter cannot digest.
 */
#include "vdlgcheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "canvas_fixture.h"
#include "modal_steps.h"
#include "scriptkit.h"

namespace {

// The expected report texts are written as byte escapes, so the comparison does not depend on the
// encoding the source is read in.
constexpr char kFormSection[] = "\xCF\xF0\xEE\xE2\xE5\xF0\xEA\xE0 \xED\xE0\xF1\xF2\xF0\xEE\xE5\xEA \xF4\xEE\xF0\xEC\xFB:";
constexpr char kNoName[] =
    "   \xC2\xED\xE8\xEC\xE0\xED\xE8\xE5 - \xED\xE5 \xF3\xEA\xE0\xE7\xE0\xED\xEE \xE8\xEC\xFF \xF4\xEE\xF0\xEC\xFB !";
constexpr char kNoDescription[] =
    "   \xC2\xED\xE8\xEC\xE0\xED\xE8\xE5 - \xEE\xF2\xF1\xF3\xF2\xF1\xF2\xE2\xF3\xE5\xF2 \xEE\xEF\xE8\xF1\xE0\xED\xE8\xE5 "
    "\xF4\xEE\xF0\xEC\xFB !";
// Closes a section even when warnings stand above it, so it does not mean that nothing was found.
constexpr char kOk[] = "   Ok.";
constexpr char kFieldSection[] =
    "\xCF\xF0\xEE\xE2\xE5\xF0\xEA\xE0 \xED\xE0\xF1\xF2\xF0\xEE\xE5\xEA \xE2\xF1\xE5\xF5 \xEF\xEE\xEB\xE5\xE9:";
constexpr char kNoDescriptions[] =
    "   \xC2\xED\xE8\xEC\xE0\xED\xE8\xE5 - \xED\xE0\xE9\xE4\xE5\xED\xFB \xEF\xEE\xEB\xFF \xE1\xE5\xE7 "
    "\xEE\xEF\xE8\xF1\xE0\xED\xE8\xE9:";
constexpr char kNoAddressees[] =
    "   \xC2\xED\xE8\xEC\xE0\xED\xE8\xE5 - \xED\xE0\xE9\xE4\xE5\xED\xFB \xEF\xEE\xEB\xFF \xE1\xE5\xE7 "
    "\xE0\xE4\xF0\xE5\xF1\xE0\xF2\xEE\xE2:";
constexpr char kInvisible[] =
    "   \xC2\xED\xE8\xEC\xE0\xED\xE8\xE5 - \xED\xE0\xE9\xE4\xE5\xED\xFB \xED\xE5\xE2\xE8\xE4\xE8\xEC\xFB\xE5 \xEF\xEE\xEB\xFF:";
constexpr char kDisabled[] =
    "   \xC2\xED\xE8\xEC\xE0\xED\xE8\xE5 - \xED\xE0\xE9\xE4\xE5\xED\xFB \xE7\xE0\xEF\xF0\xE5\xF9\xE5\xED\xED\xFB\xE5 "
    "\xEF\xEE\xEB\xFF:";
constexpr char kScriptSection[] =
    "\xCF\xF0\xEE\xE2\xE5\xF0\xEA\xE0 \xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC \xED\xE0 \xC1\xE5\xE9\xF1\xE8\xEA\xE5:";
constexpr char kFormLine[] = "   \xD4\xEE\xF0\xEC\xE0";
constexpr char kRouteSection[] = "\xCF\xF0\xEE\xE2\xE5\xF0\xEA\xE0 \xEC\xE0\xF0\xF8\xF0\xF3\xF2\xE0:";

std::string FieldLine(const char* name) { return std::string("   \xCF\xEE\xEB\xE5 - \"") + name + "\""; }
// The form's count has a colon after the first word and the field's count below has none; the
// lines are compared exactly, so the two cannot be merged.
std::string FormCount(int n) {
  return "      \xCF\xF0\xEE\xE2\xE5\xF0\xE5\xED\xEE: " + std::to_string(n) + " \xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC";
}
std::string FieldCount(int n) {
  return "      \xCF\xF0\xEE\xE2\xE5\xF0\xE5\xED\xEE " + std::to_string(n) + " \xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC";
}
std::string NoWindow(const char* name) {
  return std::string("      \xF1\xF2\xF0\xE0\xED\xED\xEE - \xED\xE5 \xEC\xEE\xE3\xF3 \xED\xE0\xE9\xF2\xE8 "
                     "\xEF\xEE\xEB\xE5 \xF1 \xE8\xEC\xE5\xED\xE5\xEC \"") + name + "\"";
}
// The procedure name is the prototype up to its bracket. Without a '(' find gives npos, and substr
// then returns the whole text.
std::string Procedure(int event) {
  std::string p = GetEventPrototype(event);
  return p.substr(0, p.find('('));
}
// A script the check accepts: it compiles and defines the procedure that belongs to the event.
std::string Good(int event) { return "SUB " + Procedure(event) + "()\r\nEND SUB\r\n"; }


// Leaves the element called "nowin" without a window, which makes the check report that it cannot
// find the field.
VDocElem* MakeUnlessNoWindow(VFormWindow* canvas, VDocElemInfo* info) {
  return std::string(info->Name.Val()) == "nowin" ? nullptr : TestField::Make(canvas, info);
}

class TTestCheck : public VDlgCheckFormInfo {
 public:
  using VDlgCheckFormInfo::VDlgCheckFormInfo;
  void SetupWindow() override {
    VDlgCheckFormInfo::SetupWindow();
    // Read after the base class has set up the window, and before the first paint starts the
    // check.
    ButtonsAtSetup = Ok->IsWindowEnabled() || Cancel->IsWindowEnabled();
    LinesAtSetup = Report->GetCount();
  }
  // Both start at values the test rejects, so it also fails if SetupWindow is never called.
  bool ButtonsAtSetup = true;
  int LinesAtSetup = -1;
};

class TCheckTest : public CanvasTest {
 protected:
  // The report of the form in a designer view, closed with OK once the buttons work.
  std::vector<std::string> Check(VFormInfo* form) {
    TestView* view = MakeView(kViewDesigner, form);
    Canvas = view->Canvas;
    TTestCheck d(Frame, form, Canvas);
    std::vector<std::string> lines;
    // Must exist before Execute, which does not return until the dialog closes. The step reads the
    // report while its list still has a window, and CmOk then ends the modal loop.
    TModalSteps driver({[&](HWND) {
      for (int i = 0; i < d.Report->GetCount(); ++i) lines.push_back(d.Report->GetString(i));
      EXPECT_TRUE(d.Ok->IsWindowEnabled());
      EXPECT_TRUE(d.Cancel->IsWindowEnabled());
      d.CmOk();
    }});
    EXPECT_EQ(d.Execute(), IDOK);
    EXPECT_FALSE(d.ButtonsAtSetup);
    EXPECT_EQ(d.LinesAtSetup, 0);  // the check waits for the first paint
    // The check goes through the fields of other pages too, but has to leave the form on its first
    // page.
    EXPECT_EQ(form->CurrentPage, 0);
    return lines;
  }
  // Visibility is held twice, as a style bit and as a flag. Both are set here, so a test can clear
  // either one alone and expect the field to be reported as invisible.
  static VEditElemInfo* Field(const char* name, bool described, bool addressed) {
    VEditElemInfo* e = Edit(name, 10, 10, 60, 20);
    e->Attr.Style |= kStyleVisible;
    e->Flags = kElemVisible;
    if (described) e->HelpText = "help";
    if (addressed) e->Address.Add("IVANOV", "IVANOV");
    return e;
  }
  VFormWindow* Canvas = nullptr;
};

TEST_F(TCheckTest, AFormWithoutScriptsNameOrFields) {
  VFormInfo* form = Form(1);
  form->Name = "";
  form->Description = "";
  // No count follows kFormLine, because count lines appear only where there are scripts. Each
  // section ends with kOk and an empty line, warnings or not.
  EXPECT_EQ(Check(form), (std::vector<std::string>{kFormSection, kNoName, kNoDescription, kOk, "", kFieldSection, kOk,
                                                   "", kScriptSection, kFormLine, kOk, "", kRouteSection, kOk, ""}));
}

TEST_F(TCheckTest, FieldSettingsScriptsAndTheirFaults) {
  // Has to be set before Check builds the canvas, or "nowin" would get a window like the other
  // fields.
  VFormWindow::SetElemMaker(kElemEdit, &MakeUnlessNoWindow);
  VFormInfo* form = Form(2);
  form->Name = "F";
  form->Description = "D";
  VEditElemInfo* a = Field("a", false, false);  // no description, no addressee
  VEditElemInfo* b = Field("b", true, true);
  b->Attr.Style &= ~kStyleVisible;  // invisible by style
  b->Flags |= kElemDisabled;
  VEditElemInfo* c = Field("c", true, true);
  c->Attr.Style |= kStyleDisabled;  // disabled by style
  c->Flags &= ~kElemVisible;        // invisible by flag
  form->Page(0)->Elements.Add(a);
  form->Page(0)->Elements.Add(b);
  form->Page(1)->Elements.Add(c);
  VEditElemInfo* nowin = Field("nowin", true, true);
  form->Page(1)->Elements.Add(nowin);
  const char* broken = "SUB (((\r\n";
  const char* other = "SUB Other()\r\nEND SUB\r\n";
  // A good script adds no line of its own but is still counted, which is why FormCount(2) follows
  // a single complaint.
  form->Scripts.Add(new VEventScript(2, Good(2).c_str()));
  form->Scripts.Add(new VEventScript(99, other));  // an event without prototype: no '('
  // Three outcomes on one field: accepted, does not compile, and compiles without the procedure
  // wanted. Only the last two give lines, while the count is 3.
  c->Scripts.Add(new VEventScript(0x16, Good(0x16).c_str()));
  c->Scripts.Add(new VEventScript(0x17, broken));
  c->Scripts.Add(new VEventScript(0x32, other));
  // Both scripts are good, yet each gives a NoWindow line because the field has no window; both
  // are counted all the same.
  nowin->Scripts.Add(new VEventScript(0x16, Good(0x16).c_str()));
  nowin->Scripts.Add(new VEventScript(0x17, Good(0x17).c_str()));

  // The interpreter's own texts: a procedure not found, and a text that does not compile
  // (its message, then the look-up's answer, which says the same).
  const std::string noName = " ... \xCF\xF0\xEE\xF6\xE5\xE4\xF3\xF0\xE0  \xED\xE5 \xED\xE0\xE9\xE4\xE5\xED\xE0";
  const std::string noGotFocus =
      " ... \xCF\xF0\xEE\xF6\xE5\xE4\xF3\xF0\xE0 GOTFOCUS \xED\xE5 \xED\xE0\xE9\xE4\xE5\xED\xE0";
  const std::string notParsed =
      "\xD1\xF2\xF0\xEE\xEA\xE0 1: \xEE\xE6\xE8\xE4\xE0\xE5\xF2\xF1\xFF \xE8\xEC\xFF "
      "\xEF\xF0\xEE\xF6\xE5\xE4\xF3\xF0\xFB";
  const std::string brokenError = notParsed + " ... " + notParsed;

  // Fields without scripts, such as "a" and "b", get their name line and nothing more. In the
  // lists of names each one is followed by a comma and a space, the last one included. "nowin" is
  // in none of these lists, as its settings are in order.
  const std::vector<std::string> expected = {
      kFormSection, kOk, "",
      kFieldSection,
      kNoDescriptions, "        \"a\", ",
      kNoAddressees, "        \"a\", ",
      kInvisible, "        \"b\", \"c\", ",
      // In the designer every field window of the current page is disabled, so its style says so.
      kDisabled, "        \"a\", \"b\", \"c\", ",
      kOk, "",
      kScriptSection, kFormLine,
      "      ", "          " + noName,
      FormCount(2),
      FieldLine("a"), FieldLine("b"), FieldLine("c"),
      "      " + std::string(GetEventPrototype(0x17)), "          " + brokenError,
      "      " + std::string(GetEventPrototype(0x32)), "          " + noGotFocus,
      FieldCount(3),
      FieldLine("nowin"), NoWindow("nowin"), NoWindow("nowin"), FieldCount(2),
      kOk, "",
      kRouteSection, kOk, ""};
  EXPECT_EQ(Check(form), expected);
}

TEST_F(TCheckTest, InterpreterFaultsAreReportLinesNeverBoxes) {
  VFormInfo* form = Form(1);
  form->Name = "F";
  form->Description = "D";
  // Thousands of open brackets try the parser's nesting. The string must outlive texts, which
  // keeps only a pointer to its characters.
  const std::string deep(5000, '(');
  const char* texts[] = {"", "\x01\x02\xFF", "SUB FormOpened(\r\n", "FUNCTION", deep.c_str()};
  for (const char* t : texts) form->Scripts.Add(new VEventScript(2, t));
  std::vector<std::string> lines = Check(form);
  // Faults in a script must end up in the report; a message box would hold up the user during the
  // check.
  EXPECT_TRUE(Quiet.boxes.empty());
  ASSERT_GE(lines.size(), 10u);
  // All five texts must be counted, so a fault in one may not stop the check before the next. The
  // wording of the single messages is left open.
  EXPECT_NE(std::find(lines.begin(), lines.end(), FormCount(5)), lines.end());
}

}  // namespace
