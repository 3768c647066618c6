// The field window base through the canvas's test field: property ids, the pop-up help
// text as a help window receives it, the field's frame and the font rules.
#include <cstring>

#include "canvas_fixture.h"
#include "dm_test_canvas.h"
#include "gxstream.h"
#include "scriptkit.h"
#include "vframe.h"

namespace {

// Keeps the texts of message 1166 that reach it.
class HelpWindow : public TWindow {
 public:
  // The window has no parent, so its style must be a popup, and it has to be set here because the
  // test calls Create right after construction.
  HelpWindow() : TWindow(nullptr, "help") { Attr.Style = WS_POPUP; }
  std::vector<std::string> Texts;
  // The text arrives as a pointer in l and is copied into a string at once, so the test doesn't
  // depend on how long the sender keeps its buffer. The message with a nonzero w is not recorded
  // and goes on to the base class.
  LRESULT WindowProc(uint msg, WPARAM w, LPARAM l) override {
    if (msg == kPopHelpMessage && w == 0) {
      Texts.emplace_back(reinterpret_cast<const char*>(l));
      return 0;
    }
    return TWindow::WindowProc(msg, w, l);
  }
};

}  // namespace

// Each test starts with one field at (20, 30), 40 wide and 15 high, in a designer view. Info is
// the field's own description and not a copy, so a test can plant values in it and see what the
// field's methods do with them.
class DocElemTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    VFormInfo* form = Form(1);
    form->AddElem(Edit("field", 20, 30, 40, 15));
    View = MakeView(kViewDesigner, form);
    Field = static_cast<TestField*>(View->Canvas->FindElem("field"));
    // The check must come before Info is read through the pointer. A fatal failure in SetUp also
    // keeps the test body from running.
    ASSERT_NE(Field, nullptr);
    Info = Field->Info;
  }
  TestView* View = nullptr;
  TestField* Field = nullptr;
  VDocElemInfo* Info = nullptr;
};

TEST_F(DocElemTest, PositionAndSizeTextsMoveTheWindowClampedToSixteenBits) {
  struct Case {
    const char* id;
    const char* text;
    int x, y, w, h;
  };
  // The rows build on each other: each expects the previous rectangle with one number changed, so
  // their order matters. Ids 2 to 5 set X, Y, W and H. Text without digits gives 0, 99999 stops at
  // 32767 and -99999 at -32768.
  const Case cases[] = {
      {"2", "35", 35, 30, 40, 15}, {"3", "44", 35, 44, 40, 15}, {"4", "70", 35, 44, 70, 15},
      {"5", "25", 35, 44, 70, 25}, {"4", "ten", 35, 44, 0, 25}, {"2", "99999", 32767, 44, 0, 25},
      {"3", "-99999", 32767, -32768, 0, 25},
  };
  for (const Case& c : cases) {
    // SetProp takes an untyped, non-const pointer whose meaning depends on the id: text for 2 to
    // 5, numbers, records or address lists for others.
    EXPECT_EQ(Field->SetProp(c.id, const_cast<char*>(c.text)), 1) << c.id << c.text;
    EXPECT_EQ(Info->Attr.X, c.x) << c.id << c.text;
    EXPECT_EQ(Info->Attr.Y, c.y) << c.id << c.text;
    EXPECT_EQ(Info->Attr.W, c.w) << c.id << c.text;
    EXPECT_EQ(Info->Attr.H, c.h) << c.id << c.text;
  }
  // The rows above left X at 32767 and W at 0, so both get ordinary values before the real window
  // is measured. Y is still -32768, which is why only the horizontal numbers are checked.
  Field->SetProp("2", const_cast<char*>("12"));
  Field->SetProp("4", const_cast<char*>("33"));
  TRect r = Field->GetWindowRect();
  // The window's rectangle is in screen coordinates, so the canvas origin is converted to them
  // too, and the difference is the position inside the canvas.
  TPoint origin(0, 0);
  View->Canvas->ClientToScreen(origin);
  EXPECT_EQ(r.left - origin.x, 12);
  EXPECT_EQ(r.Width(), 33);
}

TEST_F(DocElemTest, PropertyIdsTheBaseTakesAndLeaves) {
  PKAddress list("SOMEBODY");
  // The variable's width goes with the id: a byte for 31 and 32, a 16-bit word for 106, 32 bits
  // for the colours 51 and 52.
  uint8_t on = 1, off = 0;
  int16_t word = 1;
  uint32_t colour = 0x00123456;
  EXPECT_EQ(Field->SetProp("31", &off), 1);
  EXPECT_EQ(Info->Flags & kElemVisible, 0);
  EXPECT_EQ(Field->SetProp("32", &on), 1);
  EXPECT_NE(Info->Flags & kElemDisabled, 0);
  EXPECT_EQ(Field->SetProp("106", &word), 1);
  EXPECT_NE(Info->Flags & kElemExtra, 0);
  EXPECT_EQ(Field->SetProp("100", const_cast<char*>("renamed")), 1);
  EXPECT_EQ(Info->Name, "renamed");
  EXPECT_EQ(Field->SetProp("105", const_cast<char*>("about")), 1);
  EXPECT_EQ(Info->HelpText, "about");
  EXPECT_EQ(Field->SetProp("51", &colour), 1);
  EXPECT_EQ(Info->TextColor, colour);
  EXPECT_EQ(Field->SetProp("52", &colour), 1);
  EXPECT_EQ(Info->BkColor, colour);
  // The copy is taken before id 110 is set, to show that a new receipt list leaves the frame's
  // style and line width alone.
  const VFrameDecoration frameBefore(Info->Frame);
  EXPECT_EQ(Field->SetProp("110", &list), 1);
  EXPECT_EQ(Info->ReceiptList.Count(), 1);
  EXPECT_EQ(Info->Frame.Style, frameBefore.Style);
  EXPECT_EQ(Info->Frame.LineWidth, frameBefore.LineWidth);
  // 102 is taken and changes nothing; unknown and non-numeric ids are not taken.
  const std::string name = Info->Name.Val();
  EXPECT_EQ(Field->SetProp("102", &list), 1);
  EXPECT_EQ(Info->Name, name.c_str());
  for (const char* id : {"0", "1", "999", "abc", "112"}) {
    EXPECT_EQ(Field->SetProp(id, &word), 0) << id;
    if (std::string(id) != "112") EXPECT_EQ(Field->GetProp(id, &word), 0) << id;
  }
  VESRef ref;  // 112 is read only: the field's script reference
  EXPECT_EQ(Field->GetProp("112", &ref), 1);
  // The reference points at the field's own script list, so changes made through it reach the
  // field.
  EXPECT_EQ(ref.Scripts, &Info->Scripts);
  EXPECT_EQ(ref.Events.Count(), 16);
  // Lists read back as copies; 2 to 5 are written only.
  for (const char* id : {"103", "107", "108", "109", "110"}) {
    // Each list holds two entries. Id 110 already held one from the check above and must still
    // read back two, so setting a list replaces the old one and does not append.
    PKAddress two("A");
    two.Add("", "B");
    EXPECT_EQ(Field->SetProp(id, &two), 1) << id;
    PKAddress back;
    EXPECT_EQ(Field->GetProp(id, &back), 1) << id;
    EXPECT_EQ(back.Count(), 2) << id;
  }
  EXPECT_EQ(Field->GetProp("2", &word), 0);
  uint32_t read = 0;
  EXPECT_EQ(Field->GetProp("52", &read), 1);
  EXPECT_EQ(read, colour);
}

TEST_F(DocElemTest, FaceRecordRoundTripsAndFontRulesHold) {
  struct Case {
    void (VDocElem::*op)();
    int height, weight, newHeight, newWeight;
  };
  // A height may be negative in a Windows font record, so the step of 2 works on its size and
  // keeps the sign: -10 goes to -12 or -8. Going down stops at 2 and -2 and so never reaches 0,
  // which Windows takes as a default height. A weight of 0 becomes 700, while 400 and 700 both end
  // at 400.
  const Case cases[] = {
      {&VDocElem::FontUp, 10, 400, 12, 400},  {&VDocElem::FontUp, -10, 400, -12, 400},
      {&VDocElem::FontDown, 10, 400, 8, 400}, {&VDocElem::FontDown, 2, 400, 2, 400},
      {&VDocElem::FontDown, -2, 400, -2, 400}, {&VDocElem::FontDown, -10, 400, -8, 400},
      {&VDocElem::FontBold, 10, 400, 10, 400}, {&VDocElem::FontBold, 10, 0, 10, 700},
      {&VDocElem::FontBold, 10, 700, 10, 400},
  };
  for (const Case& c : cases) {
    Info->LogFont.lfHeight = c.height;
    Info->LogFont.lfWeight = c.weight;
    // A width is planted before every call, because the operations must reset it to 0. With 0,
    // Windows picks the width that suits the new height, and a stale width would distort the
    // letters.
    Info->LogFont.lfWidth = 7;
    (Field->*c.op)();
    EXPECT_EQ(Info->LogFont.lfHeight, c.newHeight) << c.height << " " << c.weight;
    EXPECT_EQ(Info->LogFont.lfWeight, c.newWeight) << c.height << " " << c.weight;
    EXPECT_EQ(Info->LogFont.lfWidth, 0);
    EXPECT_NE(Info->FontCache, nullptr);
  }
  Field->FontItalic();
  EXPECT_EQ(Info->LogFont.lfItalic, 1);
  Field->FontItalic();
  EXPECT_EQ(Info->LogFont.lfItalic, 0);
  Field->FontUnderline();
  EXPECT_EQ(Info->LogFont.lfUnderline, 1);
  // The default is read from the settings at the time of the call. No row above leaves a height of
  // -17, so the value can only come from there.
  Settings->DefaultLogFont.lfHeight = -17;
  Field->FontDefault();
  EXPECT_EQ(Info->LogFont.lfHeight, -17);
  // The buffer must hold kLogFontBytes, since id 50 copies the whole font record. The height of 99
  // set in between shows that writing the record back really restores it.
  char record[kLogFontBytes];
  EXPECT_EQ(Field->GetProp("50", record), 1);
  Info->LogFont.lfHeight = 99;
  EXPECT_EQ(Field->SetProp("50", record), 1);
  EXPECT_EQ(Info->LogFont.lfHeight, -17);
}

TEST_F(DocElemTest, HelpTextReachesTheHelpWindow) {
  HelpWindow help;
  ASSERT_TRUE(help.Create());
  Field->SetPopHelpText();  // no help window named: nothing is sent
  Settings->HelpWindow = &help;
  struct Case {
    std::vector<const char*> route, filled;
    const char* description;
    const char* expected;
  };
  // "Поле field - Редактор ( Edit )", "Маршрут: ", "Заполнил(и): ", "Описание: ", " и ".
  const std::string head = "\xCF\xEE\xEB\xE5 field - \xD0\xE5\xE4\xE0\xEA\xF2\xEE\xF0 ( Edit )";
  // An empty part adds neither its heading nor a line. Names are joined with commas and the last
  // one with a word, as in "A, B и C". The verb before the names has one form for a single name
  // and another for two.
  const Case cases[] = {
      {{}, {}, "", ""},
      {{"A", "B", "C"}, {}, "", "\n\xCC\xE0\xF0\xF8\xF0\xF3\xF2: A, B \xE8 C."},
      {{"A"}, {"X", "Y"}, "", "\n\xCC\xE0\xF0\xF8\xF0\xF3\xF2: A.\n\xC7\xE0\xEF\xEE\xEB\xED\xFF\xEB\xE8: X \xE8 Y."},
      {{}, {"X"}, "why", "\n\xC7\xE0\xEF\xEE\xEB\xED\xE8\xEB: X.\n\xCE\xEF\xE8\xF1\xE0\xED\xE8\xE5: why"},
  };
  for (const Case& c : cases) {
    Info->Address.Clear();
    Info->FilledBy.Clear();
    // All names share one address, yet each of them is expected in the text, so entries must not
    // be merged by address.
    for (const char* n : c.route) Info->Address.Add(n, "ADDR");
    for (const char* n : c.filled) Info->FilledBy.Add(n, "ADDR");
    Info->HelpText = c.description;
    help.Texts.clear();
    Field->SetPopHelpText();
    // Exactly one message per call is expected, and the check must stop the test before Texts[0]
    // is read from an empty list.
    ASSERT_EQ(help.Texts.size(), 1u);
    EXPECT_EQ(help.Texts[0], head + c.expected);
  }
  // The dash and the brackets belong to the kind's name and go with it, so just the word and the
  // field's name are left.
  Info->Kind = 42;  // an unknown kind adds no name
  Info->Address.Clear();
  Info->FilledBy.Clear();
  Info->HelpText = "";
  EXPECT_EQ(std::string(Field->PopHelpText().Val()), "\xCF\xEE\xEB\xE5 field");
  // The settings hold a pointer to a local window, so it is cleared before that window is
  // destroyed.
  Settings->HelpWindow = nullptr;
}

TEST_F(DocElemTest, SelfFrameSurroundsTheFieldByOnePixel) {
  Info->Frame.Style = kFrameRect;
  Info->Frame.LineWidth = 1;
  Info->Frame.Color = kPen;
  // The frame is drawn into a bitmap of 80 by 60 whose pixels read back as letters: R for the pen,
  // a dot for an untouched pixel.
  Canvas c(80, 60);
  Field->DrawSelfFrame(c.dc());
  // The field is (20, 30)-(60, 45); the frame runs from (19, 29) to (61, 46).
  EXPECT_EQ(c.Row(29).substr(19, 43), std::string(43, 'R'));
  // Both ends count: columns 19 to 61 are 43 pixels, and rows 29 to 46 are 18.
  EXPECT_EQ(c.Row(46).substr(19, 43), std::string(43, 'R'));
  EXPECT_EQ(c.Column(19).substr(29, 18), std::string(18, 'R'));
  EXPECT_EQ(c.Column(61).substr(29, 18), std::string(18, 'R'));
  // Row 28 shows that nothing is drawn above the frame. Row 35, read from column 20 to 60, shows
  // that the inside is not filled.
  EXPECT_EQ(c.Row(28), std::string(80, '.'));
  EXPECT_EQ(c.Row(35).substr(20, 41), std::string(41, '.'));
}

TEST_F(DocElemTest, EnableStatePseudoDisableAndTheDesignerTest) {
  EXPECT_EQ(Field->GetParentDesignMode(), 1);
  Field->SetEnableState(1);
  EXPECT_TRUE(Field->IsWindowEnabled());
  EXPECT_EQ(Info->Attr.Style & kStyleDisabled, 0u);
  Field->SetEnableState(0);
  EXPECT_FALSE(Field->IsWindowEnabled());
  EXPECT_NE(Info->Attr.Style & kStyleDisabled, 0u);
  // The window is really disabled at this point, yet the pseudo state is still 0: the two are kept
  // apart, and SetReadOnly sets the second.
  EXPECT_EQ(Field->GetPseudoDisable(), 0);
  Field->SetReadOnly();
  EXPECT_EQ(Field->GetPseudoDisable(), 1);
  // The right and bottom edges count as inside: 20 + 40 = 60 and 30 + 15 = 45, while 61 is out.
  EXPECT_EQ(Field->Contains(VPoint(60, 45)), 1);
  EXPECT_EQ(Field->Contains(VPoint(61, 45)), 0);
  const int16_t id = VDocElem::Id;  // advanced by the field classes only
  TestView* document = MakeView(kViewDocument, Form(1));
  // The second field shares the first one's description but sits on a document's canvas, so the
  // design mode must come from the parent.
  TestField other(document->Canvas, Info);
  ASSERT_TRUE(other.Create());
  EXPECT_EQ(other.GetParentDesignMode(), 0);
  EXPECT_EQ(VDocElem::Id, id);
  EXPECT_EQ(VDocElem::Parent_ptr, nullptr);
}

TEST_F(DocElemTest, PropertyFormCarriesTheFieldsValues) {
  // System form 1: a form with a field for every id the base fills.
  VFormInfo system;
  // The template's fields are named after property ids, and that is how CreatePropInfo knows which
  // value goes into which field.
  for (const char* id : {"2", "3", "4", "5", "100", "103", "105", "12"}) {
    VEditElemInfo* e = Edit(id, 0, 0, 10, 10);
    system.AddElem(e);
  }
  auto* pack = new AMemPack;
  system.Pack(pack);
  Settings->GetFormStream(0);
  // The packed template is filed under the field's kind, where CreatePropInfo looks for an edit
  // field's form.
  Settings->SystemForms.Change(short(kElemEdit), pack);
  Info->Address = PKAddress("ADDR");
  Info->Address.Clear();
  Info->Address.Add("Petrov", "PETROV");
  Info->HelpText = "about";
  Info->Frame.LineWidth = 3;
  VFormInfo* props = Field->CreatePropInfo();
  // The result of FindElem is used unchecked, so only ids present in the template above may be
  // asked for.
  const auto text = [props](const char* id) {
    return std::string(static_cast<VEditElemInfo*>(props->FindElem(id, 0))->Text.Val());
  };
  EXPECT_EQ(text("2"), "20");
  EXPECT_EQ(text("3"), "30");
  EXPECT_EQ(text("4"), "40");
  EXPECT_EQ(text("5"), "15");
  EXPECT_EQ(text("100"), "field");
  // The address list is shown by name, "Petrov", and not by the address "PETROV".
  EXPECT_EQ(text("103"), "Petrov");
  EXPECT_EQ(text("105"), "about");
  EXPECT_EQ(text("12"), "3");
  // The form made by CreatePropInfo belongs to the caller.
  delete props;
}
