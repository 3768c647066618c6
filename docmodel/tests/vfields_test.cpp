// The plain field kinds: defaults, records, values, texts, search and script properties.
#include "vfields.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "a_pack.h"
#include "basrun.h"
#include "form_test_bytes.h"

using namespace fb;

namespace {

// These texts use one byte for each letter, so a cut at any byte leaves whole letters. The escapes
// keep the bytes independent of the encoding of the source.
const std::string kNothing = "\xED\xE5 \xEE\xEF\xF0\xE5\xE4\xE5\xEB\xE5\xED\xEE";  // "не определено"
const std::string kEmpty = "\xEF\xF3\xF1\xF2\xEE";                                 // "пусто"
const std::string kTick = "\xE3\xE0\xEB\xEE\xF7\xEA\xE0";                          // "галочка"
const std::string kPress = "\xEA\xED\xEE\xEF\xEA\xE0";                             // "кнопка"

// The bytes a field appends after the common field record.
Bytes Appended(const VDocElemInfo& field) {
  // The field is packed whole, then a plain VDocElemInfo reads the common part back. That leaves
  // the read position just behind it, and the remaining bytes belong to the field's own kind. If
  // the common read failed, the position would mean nothing, hence the check.
  AMemPack pack;
  field.Pack(&pack);
  VDocElemInfo common;
  common.UnPack(&pack);
  EXPECT_TRUE(common.IsValid());
  const Bytes all = Contents(pack);
  return Bytes(all.begin() + pack.GetReadPos(), all.end());
}

template <class T>
std::unique_ptr<T> Reread(const T& field) {
  // The record is read into a newly constructed field, so a value that was not stored shows up as
  // that kind's default.
  AMemPack pack;
  field.Pack(&pack);
  auto back = std::make_unique<T>();
  back->UnPack(&pack);
  return back;
}

template <class T>
Bytes Packed(const T& field) {
  AMemPack pack;
  field.Pack(&pack);
  return Contents(pack);
}

// Every cut of a record leaves the field not valid, without a crash.
template <class T>
void ExpectCutsRefused(const T& field) {
  // Lengths from 0 up to one byte short of the whole record are tried, each on a new field. This
  // demands that even the last byte is needed: a kind whose record ends in an optional part would
  // fail here.
  const Bytes whole = Packed(field);
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    AMemPack part;
    Fill(part, Bytes(whole.begin(), whole.begin() + cut));
    T back;
    back.UnPack(&part);
    EXPECT_FALSE(back.IsValid()) << cut;
  }
}

std::string Text(VDocElemInfo& field, unsigned size, bool contents = false) {
  // The buffer is longer than the size told to the field and filled with '#'. The byte just past
  // that size must still be '#' afterwards, so a text may hold at most size - 1 characters and its
  // terminator. The spare bytes catch a small overrun.
  std::string out(size + 8, '#');
  if (contents)
    field.GetContentsAsString(out.data(), size);
  else
    field.GetStringValue(out.data(), size);
  EXPECT_EQ(out[size], '#') << "wrote past the size";  // nothing past the caller's size
  return std::string(out.c_str());
}

TEST(PlainKinds, DefaultsOfBothConstructors) {
  // The counters are compared with their values before, not with fixed numbers, so other live
  // fields don't matter.
  const int32_t before = VEditElemInfo::Instances + VComboBoxInfo::Instances +
                         VListBoxInfo::Instances + VCheckBoxInfo::Instances +
                         VButtonInfo::Instances;
  VEditElemInfo edit;
  VComboBoxInfo combo;
  VListBoxInfo list;
  VCheckBoxInfo check;
  VButtonInfo button;
  EXPECT_EQ(VEditElemInfo::Instances + VComboBoxInfo::Instances + VListBoxInfo::Instances +
                VCheckBoxInfo::Instances + VButtonInfo::Instances,
            before + 5);
  const struct {
    VDocElemInfo* field;
    int id, kind;
    uint32_t style;
    int x, y, w, h, frame;
  } cases[] = {
      {&edit, kIdEditElemInfo, kElemEdit, 0x54010000, 10, 10, 100, 20, kFrameRect},
      {&combo, kIdComboBoxInfo, kElemCombo, 0x50230843, 10, 10, 100, 20, kFrameNone},
      {&list, kIdListBoxInfo, kElemList, 0x54A30003, 1, 1, 10, 10, kFrameNone},
      {&check, kIdCheckBoxInfo, kElemCheck, 0x54010003, 1, 1, 10, 10, kFrameNone},
      {&button, kIdButtonInfo, kElemButton, 0x54010000, 1, 1, 10, 10, kFrameNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(c.field->GetClassId(), c.id);
    EXPECT_EQ(c.field->GetID(), c.kind);
    EXPECT_EQ(c.field->Attr.Style, c.style);
    EXPECT_EQ(c.field->Attr.X, c.x);
    EXPECT_EQ(c.field->Attr.Y, c.y);
    EXPECT_EQ(c.field->Attr.W, c.w);
    EXPECT_EQ(c.field->Attr.H, c.h);
    EXPECT_EQ(c.field->Frame.Style, c.frame);
    // A bit that is already set must survive: the field's style is added to the caller's, not
    // written over it. For the edit field 0x1000 becomes 0x54011000.
    uint32_t style = 0x1000;
    c.field->AddStyleBits(style);
    EXPECT_EQ(style, c.style | 0x1000);
  }
  EXPECT_EQ(check.Attr.Id, 1001);
  EXPECT_EQ(button.Attr.Id, 1000);
  EXPECT_EQ(edit.Text, "");
  EXPECT_EQ(edit.MaxLength, 255);
  EXPECT_EQ(edit.Validator->GetClassId(), kIdValidator);
  EXPECT_EQ(edit.Validator->GetType(), 0);
  EXPECT_EQ(combo.TextLimit, 10);
  EXPECT_EQ(combo.Items.Count(), 0);
  EXPECT_EQ(combo.Selection, 0);
  // A new list is not empty: it holds one placeholder item, which is also the selected one. Its
  // text is the item followed by its index in brackets.
  ASSERT_EQ(list.Items.Count(), 1);
  EXPECT_EQ(list.Items[0], kEmpty.c_str());
  EXPECT_EQ(Text(list, 64), kEmpty + "[0]");
  EXPECT_EQ(check.Caption, kTick.c_str());
  EXPECT_EQ(check.State, 0);
  EXPECT_EQ(button.Caption, kPress.c_str());
  EXPECT_EQ(button.Action, 100);

  // Corners are exchanged only when the first is greater in both coordinates.
  VEditElemInfo swapped(VPoint(50, 60), VPoint(10, 20));
  EXPECT_EQ(swapped.Attr.X, 10);
  EXPECT_EQ(swapped.Attr.W, 40);
  EXPECT_EQ(swapped.Attr.H, 40);
  EXPECT_EQ(swapped.MaxLength, 255);
  EXPECT_EQ(swapped.Frame.Style, kFrameRect);
  // Only x is greater here, so the corners stay as given and the width is 10 - 50 = -40. Code that
  // uses W must expect negative values. In the field above both coordinates are greater, so it
  // starts at (10, 20) and is 40 wide and 40 high.
  VCheckBoxInfo kept(VPoint(50, 10), VPoint(10, 20));
  EXPECT_EQ(kept.Attr.X, 50);
  EXPECT_EQ(kept.Attr.W, -40);
  EXPECT_EQ(kept.Attr.Id, 1001);
  VButtonInfo placed(VPoint(5, 6), VPoint(25, 16));
  EXPECT_EQ(placed.Attr.Y, 6);
  EXPECT_EQ(placed.Attr.H, 10);
}

TEST(PlainKinds, AppendedRecordsByteForByte) {
  // Nearly every value set here differs from the default, so a value lost on the way through the
  // record can't pass unnoticed.
  VEditElemInfo edit;
  edit.Text = "abc";
  edit.MaxLength = 40;
  edit.SetValidatorType(3);
  edit.SetValidatorPic("##");
  VComboBoxInfo combo;
  combo.TextLimit = 7;
  combo.AddString("a");
  combo.AddString("bc");
  combo.Selection = 1;
  VListBoxInfo list;
  list.Selection = -1;
  VCheckBoxInfo check;
  check.Caption = "ok";
  check.State = 1;
  VButtonInfo button;
  button.Caption = "go";
  // The two bytes differ, so a wrong byte order would show in the comparison.
  button.Action = 0x0102;
  const struct {
    VDocElemInfo* field;
    Bytes appended;
  } cases[] = {
      {&edit, Cat({Str("abc"), Le16(40), Le16(3), Str("##")})},
      {&combo, Cat({Le16(7), Vec({Obj(4, Str("a")), Obj(4, Str("bc"))}), Le16(1)})},
      {&list, Cat({Vec({Obj(4, Str(kEmpty))}), Le16(-1)})},
      {&check, Cat({Str("ok"), Le16(1)})},
      {&button, Cat({Le16(0x0102), Str("go")})},  // the number before the caption
  };
  for (const auto& c : cases) EXPECT_EQ(Appended(*c.field), c.appended) << c.field->GetClassId();

  auto e = Reread(edit);
  EXPECT_TRUE(e->IsValid());
  EXPECT_EQ(e->Text, "abc");
  EXPECT_EQ(e->MaxLength, 40);
  EXPECT_EQ(e->Validator->GetType(), 3);
  EXPECT_EQ(e->Validator->Picture, "##");
  // Comparing the packed bytes also covers the common part, which the single checks don't look at.
  EXPECT_EQ(Packed(*e), Packed(edit));
  auto co = Reread(combo);
  EXPECT_TRUE(co->IsValid());
  ASSERT_EQ(co->Items.Count(), 2);
  EXPECT_EQ(co->Items[1], "bc");
  EXPECT_EQ(Packed(*co), Packed(combo));
  auto l = Reread(list);
  EXPECT_TRUE(l->IsValid());
  EXPECT_EQ(l->Selection, -1);
  EXPECT_EQ(Packed(*l), Packed(list));
  auto ch = Reread(check);
  EXPECT_TRUE(ch->IsValid());
  EXPECT_EQ(ch->Caption, "ok");
  EXPECT_EQ(ch->State, 1);
  auto b = Reread(button);
  EXPECT_TRUE(b->IsValid());
  EXPECT_EQ(b->Caption, "go");
  EXPECT_EQ(b->Action, 0x0102);
  EXPECT_EQ(Packed(*b), Packed(button));

  ExpectCutsRefused(edit);
  ExpectCutsRefused(combo);
  ExpectCutsRefused(list);
  ExpectCutsRefused(check);
  ExpectCutsRefused(button);
}

// The scrolling bit doesn't survive being stored and read back, while the multi-line bit does. The
// two are set together so that the loss is shown to be limited to one bit.
TEST(PlainKinds, StoredEditFieldLosesAutomaticScrolling) {
  VEditElemInfo edit;
  edit.Attr.Style |= kEditAutoHScroll | kEditMultiLine;
  auto back = Reread(edit);
  EXPECT_EQ(back->Attr.Style & kEditAutoHScroll, 0u);
  EXPECT_EQ(back->Attr.Style & kEditMultiLine, kEditMultiLine);
}

TEST(PlainKinds, ForeignItemsMakeTheListNotValid) {
  VComboBoxInfo combo;
  AMemPack pack;
  // The qualified call writes just the common part, and the tail is then added by hand. That
  // allows an item of another class, which the list's own methods would not produce.
  combo.VDocElemInfo::Pack(&pack);
  const Bytes tail = Cat({Le16(5), Vec({Obj(4, Str("a")), Obj(1011, Cat({Le16(1), Le16(2)}))}), Le16(0)});
  Fill(pack, tail);
  // The classes have to be registered before reading, so that the point is a known object and is
  // refused for its kind.
  DOCMODELEXTERNALREGISTER();
  VComboBoxInfo back;
  back.UnPack(&pack);
  EXPECT_FALSE(back.IsValid());
  ASSERT_EQ(back.Items.Count(), 1);  // the point is dropped, the string kept
  EXPECT_EQ(back.Items[0], "a");
}

// SetValue takes an untyped pointer and each kind reads it in its own way: text for the edit field
// and the list, a 16-bit number for the choice list and the check box. The compiler can't catch a
// wrong pointer, so the caller must know the kind.
TEST(PlainKinds, SetValueByKind) {
  VEditElemInfo edit;
  char text[] = "typed";
  edit.SetValue(text);
  EXPECT_EQ(edit.Text, "typed");
  edit.SetTextValue("from outside");
  EXPECT_EQ(edit.Text, "from outside");

  VComboBoxInfo combo;
  int16_t two = 2;
  combo.SetValue(&two);
  EXPECT_EQ(combo.Selection, 2);

  VListBoxInfo list;
  list.Selection = 1;
  const char* constant = "a\r\n\r\nb\n";  // the list cuts a copy: a constant text is safe
  list.SetValue(const_cast<char*>(constant));
  // The new lines replace the old items, and empty lines yield none: "a", an empty line and "b"
  // give two items. The selection is left alone.
  ASSERT_EQ(list.Items.Count(), 2);
  EXPECT_EQ(list.Items[0], "a");
  EXPECT_EQ(list.Items[1], "b");
  EXPECT_EQ(list.Selection, 1);
  EXPECT_STREQ(constant, "a\r\n\r\nb\n");
  list.SetValue(const_cast<char*>("\r\nx"));
  ASSERT_EQ(list.Items.Count(), 1);
  EXPECT_EQ(list.Items[0], "x");
  list.SetValue(const_cast<char*>(""));
  EXPECT_EQ(list.Items.Count(), 0);
  // Index 0 is outside an empty list, so the text for no choice is returned.
  list.Selection = 0;
  EXPECT_EQ(Text(list, 64), kNothing);

  VCheckBoxInfo check;
  int16_t one = 1, zero = 0;
  check.SetValue(&one);
  EXPECT_EQ(check.State, 1);
  check.SetValue(&zero);  // 0 leaves a checked box checked
  EXPECT_EQ(check.State, 1);
  // A script's 0 does clear the box, unlike the 0 passed to SetValue.
  VRTType none(0.0);
  check.SetVRTType(none);
  EXPECT_EQ(check.State, 0);
}

TEST(PlainKinds, EditTextFromScriptNumbers) {
  VEditElemInfo edit;
  // Whole numbers are written without decimals, others rounded to two: 0.127 becomes "0.13" and
  // 2.5 becomes "2.50".
  const struct {
    double number;
    const char* text;
  } cases[] = {{5, "5"}, {2.5, "2.50"}, {-3, "-3"}, {0.127, "0.13"}, {-0.5, "-0.50"}};
  for (const auto& c : cases) {
    VRTType v(c.number);
    edit.SetVRTType(v);
    EXPECT_EQ(edit.Text, c.text) << c.number;
  }
  // Written out in full, this number has 301 digits. The text is cut to 255 characters and keeps
  // the leading ones.
  VRTType huge(1e300);
  edit.SetVRTType(huge);
  EXPECT_EQ(edit.Text.Len(), 255u);
  EXPECT_EQ(edit.Text[0], '1');
  VRTType word("words");
  edit.SetVRTType(word);
  // The variable starts as a number to show that reading the field changes its type to a string as
  // well.
  VRTType out(1.0);
  edit.GetVRTType(out);
  EXPECT_TRUE(out.IsString());
  EXPECT_STREQ(out.GetString(), "words");
}

TEST(PlainKinds, ChoicesFromScriptsNeverIndexOutside) {
  VComboBoxInfo combo;
  combo.AddString("one");
  combo.AddString("two");
  combo.AddString("two");
  // The rows run in order on one field, so each starts from the selection the row before left. 1.7
  // is cut to 1. 3.0 and -1.0 lie outside 0 to 2 and change nothing. "two" picks the first of the
  // two equal items, index 1. "none" matches no item, so 2 remains.
  const struct {
    VRTType value;
    int16_t selection;
  } cases[] = {{VRTType(1.7), 1},  {VRTType(3.0), 1},      {VRTType(-1.0), 1},
               {VRTType("two"), 1}, {VRTType("one"), 0},   {VRTType("ONE"), 0},
               {VRTType(2.0), 2},   {VRTType("none"), 2}};
  for (const auto& c : cases) {
    VRTType v(c.value);
    combo.SetVRTType(v);
    EXPECT_EQ(combo.Selection, c.selection);
  }
  VRTType out("before");
  // The selection is a plain member and can hold any number; the range is checked where it is
  // used. Selected() answers null for an index outside the items, so its callers must test for
  // that.
  combo.Selection = 5;
  combo.GetVRTType(out);  // nothing chosen: left as it was
  EXPECT_STREQ(out.GetString(), "before");
  EXPECT_EQ(combo.Selected(), nullptr);
  EXPECT_EQ(Text(combo, 64), kNothing);
  combo.Selection = -3;
  EXPECT_EQ(Text(combo, 64), kNothing);
  combo.Selection = 0;
  combo.GetVRTType(out);
  EXPECT_STREQ(out.GetString(), "one");
  EXPECT_EQ(Text(combo, 64), "one[0]");

  VListBoxInfo list;
  list.AddString("b");
  VRTType b("b");
  list.SetVRTType(b);
  // The placeholder keeps index 0, so the added item is found at 1.
  EXPECT_EQ(list.Selection, 1);
  VCheckBoxInfo check;
  VRTType seven(7.0), text("1");
  check.SetVRTType(seven);
  // A number other than 0 is stored as 1, not as itself.
  EXPECT_EQ(check.State, 1);
  check.SetVRTType(text);  // a string changes nothing
  EXPECT_EQ(check.State, 1);
  check.GetVRTType(out);
  EXPECT_TRUE(out.IsNumber());
  EXPECT_EQ(out.num, 1);
}

TEST(PlainKinds, TextsKeepWithinTheBuffer) {
  // Items and captions arrive in streams and may be long: every text is cut at size - 1.
  const std::string longText(3000, 'L');
  VComboBoxInfo combo;
  combo.AddString(longText.c_str());
  // The index in brackets comes after the item, so it is lost when a long item fills the buffer.
  EXPECT_EQ(Text(combo, 16), longText.substr(0, 15));
  VCheckBoxInfo check;
  check.Caption = longText.c_str();
  check.State = 1;
  // The mark "[X] " takes 4 of the 9 usable characters and leaves 5 for the caption. With a size
  // of 64 it leaves 63 - 4 = 59.
  EXPECT_EQ(Text(check, 10), "[X] " + longText.substr(0, 5));
  check.State = 0;
  EXPECT_EQ(Text(check, 64), "[ ] " + longText.substr(0, 59));
  EXPECT_EQ(Text(check, 8, true), longText.substr(0, 7));
  VButtonInfo button;
  button.Caption = longText.c_str();
  // A button's value is a fixed word in brackets, whatever its caption; the caption appears only
  // in the contents. With a size of 4 there is room for the bracket, the blank and one letter.
  EXPECT_EQ(Text(button, 64), "[ " + kPress + " ]");
  EXPECT_EQ(Text(button, 4), "[ " + kPress.substr(0, 1));
  EXPECT_EQ(Text(button, 5, true), "LLLL");
  VEditElemInfo edit;
  edit.Text = longText.c_str();
  EXPECT_EQ(Text(edit, 6), "LLLLL");
  // A size of 1 has room for the terminator alone.
  EXPECT_EQ(Text(edit, 1, true), "");
}

TEST(PlainKinds, ItemsJoinedWhileTheyFit) {
  VComboBoxInfo combo;
  combo.AddString("ab");
  combo.AddString("cd");
  // Every item is followed by a comma, the last one too, and is added only if it fits whole.
  // "ab,cd," needs 6 characters and the terminator, so a size of 6 stops after "ab," and 7 holds
  // both. With 3 not even "ab," fits.
  EXPECT_EQ(Text(combo, 6, true), "ab,");
  EXPECT_EQ(Text(combo, 7, true), "ab,cd,");
  EXPECT_EQ(Text(combo, 3, true), "");
  VListBoxInfo list;
  list.AddString("");
  list.AddString("z");
  // An empty item still adds its comma, hence the two in a row.
  EXPECT_EQ(Text(list, 64, true), kEmpty + ",,z,");
}

TEST(PlainKinds, SearchInCapitalsUnlessExact) {
  VEditElemInfo edit;
  edit.Text = "\xC8\xE2\xE0\xED Smith";  // "Иван Smith"
  VComboBoxInfo combo;
  combo.AddString("first");
  combo.AddString("Second");
  VCheckBoxInfo check;
  check.Caption = "Agree";
  VButtonInfo button;
  button.Caption = "Send";
  // Exact means that case matters, not that the whole text must match: "irs" is found in "first"
  // with exact set. Without it both sides are compared in capitals, Cyrillic letters included. An
  // empty text is found, whereas a null pointer, tried below, is not.
  const struct {
    VDocElemInfo* field;
    const char* text;
    int exact, found;
  } cases[] = {
      {&edit, "\xC8\xC2\xC0\xCD", 0, 1}, {&edit, "\xC8\xC2\xC0\xCD", 1, 0}, {&edit, "Smi", 1, 1},
      {&edit, "", 1, 1},                 {&combo, "SECOND", 0, 1},          {&combo, "SECOND", 1, 0},
      {&combo, "irs", 1, 1},             {&combo, "third", 0, 0},           {&check, "gre", 1, 1},
      {&check, "AGREE", 0, 1},           {&button, "end", 1, 1},            {&button, "x", 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.field->SearchString(c.text, c.exact), c.found) << c.text << " " << c.exact;
  EXPECT_EQ(edit.SearchString(nullptr, 0), 0);
}

TEST(PlainKinds, ScriptProperties) {
  VEditElemInfo edit;
  VRTType one(1.0), two(2.0), word("w");
  // Property names are matched without regard to case. The return value tells only whether the
  // kind knows the name; an unknown one such as "colour" gives 0.
  for (const char* name : {"readonly", "ReadOnly", "MULTILINE", "vscroll", "hscroll"}) {
    EXPECT_EQ(edit.SetVRTProp(name, one), 1) << name;
    VRTType out;
    EXPECT_EQ(edit.GetVRTProp(name, out), 1);
    EXPECT_EQ(out.num, 1) << name;
  }
  // The mask joins the four bits the loop has set: 0x4 for multi-line, 0x800 for read-only,
  // 0x100000 and 0x200000 for the horizontal and vertical scroll bars.
  EXPECT_EQ(edit.Attr.Style & 0x00300804u, 0x00300804u);
  EXPECT_EQ(edit.SetVRTProp("readonly", two), 1);  // only exactly 1 sets the bit
  EXPECT_EQ(edit.Attr.Style & kEditReadOnly, 0u);
  EXPECT_EQ(edit.SetVRTProp("VALUE", word), 1);
  EXPECT_EQ(edit.Text, "w");
  EXPECT_EQ(edit.SetVRTProp("colour", one), 0);
  VRTType out;
  EXPECT_EQ(edit.GetVRTProp("Value", out), 1);
  EXPECT_STREQ(out.GetString(), "w");
  EXPECT_EQ(edit.SetVRTProp("x", two), 1);  // the common properties come first
  EXPECT_EQ(edit.Attr.X, 2);

  VButtonInfo button;
  // A button accepts "value" and reports success in both directions, but reading leaves the
  // caller's variable as it was. A result of 1 is therefore no proof that a value was delivered.
  EXPECT_EQ(button.SetVRTProp("value", one), 1);
  VRTType kept(5.0);
  EXPECT_EQ(button.GetVRTProp("value", kept), 1);
  EXPECT_EQ(kept.num, 5);
  EXPECT_EQ(button.SetVRTProp("readonly", one), 0);
  VCheckBoxInfo check;
  EXPECT_EQ(check.SetVRTProp("Value", one), 1);
  EXPECT_EQ(check.State, 1);
  VListBoxInfo list;
  EXPECT_EQ(list.GetVRTProp("value", out), 1);
  EXPECT_STREQ(out.GetString(), "\xEF\xF3\xF1\xF2\xEE");
}

TEST(PlainKinds, CopiesOwnTheirData) {
  VEditElemInfo edit;
  edit.Text = "t";
  edit.SetValidatorType(1);
  edit.Attr.X = 33;
  VComboBoxInfo combo;
  combo.AddString("i");
  // The count is taken once the originals exist. If it is the same after the block, the copies
  // have deleted the validators they made and left those of the originals alone.
  const int32_t validators = VValidator::Instances;
  {
    VEditElemInfo editCopy(edit);
    VComboBoxInfo comboCopy(combo);
    EXPECT_EQ(editCopy.Text, "t");
    EXPECT_EQ(editCopy.Attr.X, 33);
    // A shared validator would be deleted twice, once by each owner.
    EXPECT_NE(editCopy.Validator, edit.Validator);
    EXPECT_EQ(editCopy.Validator->GetType(), 1);
    EXPECT_EQ(editCopy.GetID(), kElemEdit);
    ASSERT_EQ(comboCopy.Items.Count(), 1);
    EXPECT_NE(&comboCopy.Items[0], &combo.Items[0]);
  }
  EXPECT_EQ(VValidator::Instances, validators);
}

TEST(PlainKinds, MakerRebuildsEachKind) {
  // The maker picks the class by the number that ObjectPack writes in front of the record, so
  // registration has to come first.
  DOCMODELEXTERNALREGISTER();
  VEditElemInfo edit;
  edit.Text = "e";
  VComboBoxInfo combo;
  VListBoxInfo list;
  VCheckBoxInfo check;
  VButtonInfo button;
  for (VDocElemInfo* field : std::initializer_list<VDocElemInfo*>{&edit, &combo, &list, &check, &button}) {
    AObjectPack pack;
    field->ObjectPack(&pack);
    // The caller owns the object that the maker returns.
    std::unique_ptr<AObject> made(MAKEAOBJECT(&pack));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetClassId(), field->GetClassId());
    EXPECT_TRUE(made->IsValid());
    AMemPack again;
    made->Pack(&again);
    AMemPack first;
    field->Pack(&first);
    // Both sides are packed without the class number, so equal bytes mean that each stored value
    // came through, in the common part as well as in the kind's own.
    EXPECT_EQ(Contents(again), Contents(first));
  }
}

}  // namespace
