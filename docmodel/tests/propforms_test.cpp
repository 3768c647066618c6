// The property-sheet forms the build tool writes: one field a shown key, of the kind its
// value fits, and files that the decorations' property sheets read.
#include "propforms.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "a_file16.h"
#include "dm_test_settings.h"
#include "vfields.h"
#include "vframe.h"
#include "vline.h"
#include "vtext.h"

namespace {

// Field kinds by key: 'e' edit, 'c' check box, 'l' choice list.
std::map<std::string, char> Kinds(VFormInfo& form) {
  std::map<std::string, char> kinds;
  for (int p = 0; p < form.PageCount(); ++p) {
    for (int i = 0; i < form.Page(p)->ElemCount(); ++i) {
      VDocElemInfo* field = form.Page(p)->Elem(i);
      // Buttons answer 'b'; a field of another class answers '?', which matches no expected table
      // and so fails the comparison.
      const char kind = field->GetID() == kElemEdit     ? 'e'
                        : field->GetID() == kElemCheck  ? 'c'
                        : field->GetID() == kElemCombo  ? 'l'
                        : field->GetID() == kElemButton ? 'b'
                                                        : '?';
      // emplace refuses a name that is already present, so two fields with one key are reported
      // here instead of being merged silently in the map.
      EXPECT_TRUE(kinds.emplace(field->Name.Val(), kind).second) << "twice: " << field->Name.Val();
    }
  }
  return kinds;
}

TEST(PropForms, OneFieldForEveryShownKey) {
  std::unique_ptr<VFormInfo> frame(BuildPropForm(10));
  ASSERT_NE(frame, nullptr);
  // Comparing whole maps catches a missing key, an extra key and a wrong kind alike. The kind
  // belongs to the form and the key together: 53 is a choice list here but a check box on the
  // line's form below.
  EXPECT_EQ(Kinds(*frame), (std::map<std::string, char>{{"2", 'e'}, {"3", 'e'}, {"4", 'e'},
                                                        {"5", 'e'}, {"9", 'c'}, {"12", 'e'},
                                                        {"53", 'l'}}));
  auto* styles = dynamic_cast<VComboBoxInfo*>(frame->FindElem("53", 0));
  ASSERT_NE(styles, nullptr);
  EXPECT_EQ(styles->Items.Count(), 7);  // one item a frame style, in style order

  std::unique_ptr<VFormInfo> line(BuildPropForm(11));
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(Kinds(*line), (std::map<std::string, char>{{"2", 'e'}, {"3", 'e'}, {"6", 'e'},
                                                       {"7", 'e'}, {"12", 'e'}, {"53", 'c'},
                                                       {"54", 'c'}}));
  std::unique_ptr<VFormInfo> text(BuildPropForm(12));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(Kinds(*text), (std::map<std::string, char>{{"1", 'e'}, {"2", 'e'}, {"3", 'e'},
                                                       {"4", 'e'}, {"5", 'e'}, {"8", 'c'},
                                                       {"12", 'e'}}));
  std::unique_ptr<VFormInfo> picture(BuildPropForm(13));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(Kinds(*picture), (std::map<std::string, char>{{"100", 'e'}, {"2", 'e'}, {"3", 'e'},
                                                          {"4", 'e'}, {"5", 'e'}}));
  // The numbers just outside the two ranges, 0 to 8 and 10 to 13, and the gap between them give no
  // form.
  for (int other : {-1, 9, 14}) EXPECT_EQ(BuildPropForm(other), nullptr) << other;
}

// The form's and the field kinds' forms: every id the canvas and the fields fill or take,
// of a kind that fits its value, and the buttons of the dialogs by action code.
TEST(PropForms, TheFormAndEveryFieldKind) {
  using Table = std::map<std::string, char>;
  // The fields that forms 1 to 8 have in common; form 8 consists of exactly these.
  const Table base{{"2", 'e'},    {"3", 'e'},    {"4", 'e'},     {"5", 'e'},     {"31", 'c'},
                   {"32", 'c'},   {"100", 'e'},  {"103", 'e'},   {"105", 'e'},   {"106", 'c'},
                   {"53", 'l'},   {"12", 'e'},   {"btn1", 'b'},  {"btn0", 'b'},  {"btn5", 'b'},
                   {"btn10", 'b'}, {"btn11", 'b'}, {"btn12", 'b'}, {"btn13", 'b'}, {"btn15", 'b'}};
  // Takes its table by value and adds the common entries to that copy. insert leaves existing keys
  // alone, so a kind given in `more` would win over the one in `base`.
  auto with = [&base](Table more) {
    more.insert(base.begin(), base.end());
    return more;
  };
  // Indexed by form number, so the order of the entries matters. Form 0 is written out in full
  // because it lacks most of the common fields.
  const Table expected[] = {
      {{"4", 'e'}, {"5", 'e'}, {"100", 'e'}, {"33", 'e'}, {"40", 'e'}, {"41", 'e'}, {"42", 'e'},
       {"34", 'e'}, {"35", 'e'}, {"113", 'c'}, {"btn0", 'b'}, {"btn16", 'b'}},
      with({{"1", 'e'}, {"15", 'c'}, {"16", 'c'}, {"17", 'c'}, {"18", 'e'}, {"20", 'l'}, {"21", 'e'},
            {"25", 'l'}, {"26", 'l'}, {"27", 'c'}, {"28", 'c'}, {"29", 'c'}, {"14", 'c'}}),
      with({{"10", 'c'}, {"11", 'e'}}),
      with({{"10", 'c'}, {"11", 'e'}}),
      with({{"1", 'e'}}),
      with({{"1", 'e'}, {"101", 'l'}}),
      with({{"130", 'e'}, {"131", 'e'}, {"73", 'l'}, {"btn4", 'b'}, {"btn6", 'b'}, {"btn8", 'b'},
            {"btn7", 'b'}, {"btn9", 'b'}, {"btn17", 'b'}}),
      with({{"64", 'e'}, {"btn14", 'b'}}),
      base,
  };
  for (int n = 0; n <= 8; ++n) {
    std::unique_ptr<VFormInfo> form(BuildPropForm(n));
    ASSERT_NE(form, nullptr) << n;
    EXPECT_EQ(Kinds(*form), expected[n]) << n;
    for (int i = 0; i < form->Current()->ElemCount(); ++i) {
      VDocElemInfo* field = form->Current()->Elem(i);
      // The button's name must agree with the action it carries: action 5 has to be named btn5.
      // This ties the names in the tables above to the codes.
      if (auto* button = dynamic_cast<VButtonInfo*>(field))
        EXPECT_EQ(field->Name, ("btn" + std::to_string(button->Action)).c_str()) << n;
      // The right and lower edges may touch the page's border but not cross it.
      EXPECT_LE(field->Attr.X + field->Attr.W, form->Current()->Size.x) << n << " " << field->Name.Val();
      EXPECT_LE(field->Attr.Y + field->Attr.H, form->Current()->Size.y) << n << " " << field->Name.Val();
    }
  }
  std::unique_ptr<VFormInfo> edit(BuildPropForm(1));
  auto* alignment = dynamic_cast<VComboBoxInfo*>(edit->FindElem("25", 0));
  ASSERT_NE(alignment, nullptr);
  EXPECT_EQ(alignment->Items.Count(), 3);
  auto* shown = dynamic_cast<VEditElemInfo*>(edit->FindElem("103", 0));
  ASSERT_NE(shown, nullptr);
  EXPECT_NE(shown->Attr.Style & kEditReadOnly, 0u) << "the addressee's name is only shown";
  std::unique_ptr<VFormInfo> button(BuildPropForm(5));
  auto* codes = dynamic_cast<VComboBoxInfo*>(button->FindElem("101", 0));
  ASSERT_NE(codes, nullptr);
  // The highest code in the tables above is 17, and counting from 0 makes 18 items. A list's
  // selection is an index, so a missing item would shift the codes after it.
  EXPECT_EQ(codes->Items.Count(), 18) << "one item an action code, in code order";
}

class WrittenForms : public SystemFormsTest {};

// Runs in two stages: the written files are checked and loaded into the settings, then property
// sheets are created from decorations and their fields read. The loading must come first, because
// the sheets are built from these forms.
TEST_F(WrittenForms, TheFilesFeedThePropertySheets) {
  ASSERT_EQ(WritePropForms(""), 0);  // into the test's working folder
  // The same numbers that BuildPropForm accepts; 9 is left out because it has no form.
  for (int n : {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13}) {
    AFile16 file(("#" + std::to_string(n) + ".frm").c_str(), 0);
    ASSERT_EQ(file.Open(), AFile16::kOk) << n;
    // Made with new because the pack is handed to the settings below and has to outlast this pass
    // of the loop.
    auto* pack = new AMemPack;
    pack->Load(&file, file.Size(1));
    file.Close();
    ASSERT_TRUE(pack->IsValid()) << n;
    std::unique_ptr<VFormInfo> built(BuildPropForm(n));
    // Packing a newly built form gives the reference bytes, so the file must hold exactly the
    // packed form with nothing before or after it.
    AMemPack expected;
    built->Pack(&expected);
    // Has to stop the test on a difference, since the memcmp below reads expected.Length() bytes
    // from both packs.
    ASSERT_EQ(pack->Length(), expected.Length());
    EXPECT_EQ(std::memcmp(pack->GetData(), expected.GetData(), expected.Length()), 0) << n;
    settings->SystemForms.Change(static_cast<short>(n), pack);
  }

  VFrameDecoration frame(3, 4, 30, 40, kFrameRaised, 2, 0);
  std::unique_ptr<VFormInfo> sheet(frame.CreatePropInfo());
  ASSERT_TRUE(sheet->IsValid());
  // FindElem gives the general field type; the cast also proves the kind, and a null from either
  // step stops the test before it is used.
  auto* height = dynamic_cast<VEditElemInfo*>(sheet->FindElem("5", 0));
  auto* style = dynamic_cast<VComboBoxInfo*>(sheet->FindElem("53", 0));
  ASSERT_TRUE(height && style);
  // The sheet shows 39, one less than the 40 passed to the constructor.
  EXPECT_EQ(height->Text, "39");
  // The style value itself is the list index, which is why the items must stand in style order.
  EXPECT_EQ(style->Selection, kFrameRaised);
  VLineDecoration line(1, 2, 3, 4, 1, kLineDotted);
  std::unique_ptr<VFormInfo> lineSheet(line.CreatePropInfo());
  ASSERT_TRUE(lineSheet->IsValid());
  auto* dotted = dynamic_cast<VCheckBoxInfo*>(lineSheet->FindElem("54", 0));
  auto* y2 = dynamic_cast<VEditElemInfo*>(lineSheet->FindElem("7", 0));
  ASSERT_TRUE(dotted && y2);
  EXPECT_EQ(dotted->State, 1);
  // The fourth constructor argument, the line's second y, comes back unchanged.
  EXPECT_EQ(y2->Text, "4");
  VTextDecoration label;
  label.Text = "ab\r\ncd";
  label.Bounds = VRect(5, 6, 25, 36);
  label.Shadow = 1;
  std::unique_ptr<VFormInfo> textSheet(label.CreatePropInfo());
  ASSERT_TRUE(textSheet->IsValid());
  auto* words = dynamic_cast<VEditElemInfo*>(textSheet->FindElem("1", 0));
  auto* shadow = dynamic_cast<VCheckBoxInfo*>(textSheet->FindElem("8", 0));
  auto* width = dynamic_cast<VEditElemInfo*>(textSheet->FindElem("4", 0));
  ASSERT_TRUE(words && shadow && width);
  // The line break has to survive the way from the label into the edit field.
  EXPECT_EQ(words->Text, "ab\r\ncd");
  EXPECT_EQ(shadow->State, 1);
  // Width is derived from the rectangle: right 25 less left 5 gives 20.
  EXPECT_EQ(width->Text, "20");
  // Neither loading the forms nor filling the sheets may raise a message.
  EXPECT_TRUE(capture.boxes.empty());
}

}  // namespace
