/*
 * Checks two edit controls on a real dialog: one holds a plain number, the other an interval with
 * a unit from 0 to 4, whose name appears in a label. A test opens the dialog with a starting unit,
 * puts in a value by SetValue or as typed text, sends scroll steps straight to the control, and
 * compares what it shows. The fixture holds one dialog, which must be closed before another is
 * opened.
 */
#include "numedit.h"

#include <gtest/gtest.h>

#include <string>

#include "owl.h"
#include "wintext.h"

namespace {

constexpr int kDialog = 200, kInterval = 101, kLabel = 102, kNumber = 103, kOther = 104;
// "сек.", "мин.", "час.", "дн.", "год."
const char* const kNames[5] = {"\xF1\xE5\xEA.", "\xEC\xE8\xED.", "\xF7\xE0\xF1.", "\xE4\xED.",
                               "\xE3\xEE\xE4."};

class Edits : public TDialog {
 public:
  explicit Edits(int unit) : TDialog(nullptr, kDialog) {
    // Made before Interval, whose constructor takes it. The dialog owns its child objects, so
    // nothing deletes them here.
    Label = new TStatic(this, kLabel);
    Interval = new CIntervalEdit(this, kInterval, Label, unit);
    Number = new CNumberEdit(this, kNumber);
    Other = new TEdit(this, kOther);
  }
  TStatic* Label;
  CIntervalEdit* Interval;
  CNumberEdit* Number;
  TEdit* Other;
};

class EditTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // OWL windows need an application object; one is made for the whole run and kept.
    if (!GetApplicationObject()) new TApplication("numedit_test");
  }
  void Open(int unit) {
    dialog = std::make_unique<Edits>(unit);
    ASSERT_TRUE(dialog->Create());
  }
  // Also called by the tests between cases; the later automatic call then finds no dialog and does
  // nothing.
  void TearDown() override {
    if (dialog) dialog->Destroy();
    dialog.reset();
  }
  static void Scroll(TWindow* edit, int code) { SendMessageW(*edit, WM_VSCROLL, code, 0); }
  static void Type(TWindow* edit, const char* text) { win::SetText(*edit, text); }
  std::unique_ptr<Edits> dialog;
};

TEST_F(EditTest, NumberStepsAndNormalizes) {
  Open(0);
  CNumberEdit* n = dialog->Number;
  n->SetValue(5);
  EXPECT_EQ(n->GetText(), "5");
  DWORD start = 1, end = 0;
  SendMessageW(*n, EM_GETSEL, WPARAM(&start), LPARAM(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 1u);
  // Leading digits are read and held to 32767, then stepped: 12xyz down gives 11, and abc counts
  // as 0, so up gives 1. A step down leaves 0 and -5 alone.
  const struct {
    const char* typed;
    int code;
    const char* shown;
  } cases[] = {{"-5", SB_LINEUP, "-4"},   {"-5", SB_LINEDOWN, "-5"}, {"abc", SB_LINEUP, "1"},
               {"32767", SB_LINEUP, "32767"}, {"0", SB_LINEDOWN, "0"}, {"12xyz", SB_LINEDOWN, "11"},
               {"99999999", SB_LINEUP, "32767"}, {"7", SB_THUMBTRACK, "7"},
               {"123456789012345", SB_LINEUP, "32767"}};
  for (const auto& c : cases) {
    Type(n, c.typed);
    Scroll(n, c.code);
    EXPECT_EQ(n->GetText(), c.shown) << c.typed;
  }
  Type(n, "abc");
  EXPECT_EQ(n->GetValue(), 0);
  Type(n, (std::string(10, ' ') + "42").c_str());  // past the 11 characters read
  EXPECT_EQ(n->GetValue(), 4);
  Type(n, (std::string(5000, '9')).c_str());
  EXPECT_EQ(n->GetValue(), 32767);
  Type(n, "-5");
  SetFocus(*n);
  SetFocus(*dialog->Other);  // leaving the field
  EXPECT_EQ(n->GetText(), "0");
}

TEST_F(EditTest, IntervalsCarryAcrossUnits) {
  // A step past the top of a unit becomes 1 of the next: 59 seconds up gives 1 minute. A step down
  // from 1 becomes the most of the unit below, so 1 year gives 364 days. Seconds stop at 0 and
  // years at 32767.
  const struct {
    int unit, value, code;
    int unitAfter;
    const char* shown;
  } cases[] = {
      {0, 59, SB_LINEUP, 1, "1"},      {1, 59, SB_LINEUP, 2, "1"},     {2, 23, SB_LINEUP, 3, "1"},
      {3, 364, SB_LINEUP, 4, "1"},     {4, 32767, SB_LINEUP, 4, "32767"}, {2, 1, SB_LINEDOWN, 1, "59"},
      {3, 1, SB_LINEDOWN, 2, "23"},    {4, 1, SB_LINEDOWN, 3, "364"},  {1, 1, SB_LINEDOWN, 0, "59"},
      {0, 1, SB_LINEDOWN, 0, "0"},     {0, 0, SB_LINEDOWN, 0, "0"},    {4, 0, SB_LINEDOWN, 3, "364"},
      {0, 30, SB_LINEUP, 0, "31"},
  };
  for (const auto& c : cases) {
    Open(c.unit);
    dialog->Interval->SetValue(int16_t(c.value));
    Scroll(dialog->Interval, c.code);
    EXPECT_EQ(dialog->Interval->GetUnit(), c.unitAfter) << c.unit << " " << c.value;
    EXPECT_EQ(dialog->Interval->GetText(), c.shown) << c.unit << " " << c.value;
    EXPECT_EQ(dialog->Label->GetText(), kNames[c.unitAfter]) << c.unit << " " << c.value;
    TearDown();
  }
}

TEST_F(EditTest, TypedTextIsNotCarriedUntilStepped) {
  Open(0);
  dialog->Interval->SetValue(1);
  Type(dialog->Interval, "90");
  EXPECT_EQ(dialog->Interval->GetValue(), 90);
  EXPECT_EQ(dialog->Interval->GetUnit(), 0);
  // 91 / 60 gives 1 minute; the 31 seconds left over are dropped.
  Scroll(dialog->Interval, SB_LINEUP);  // 91 seconds
  EXPECT_EQ(dialog->Interval->GetUnit(), 1);
  EXPECT_EQ(dialog->Interval->GetText(), "1");
}

TEST_F(EditTest, UnitsOutsideTheRangeAreHeld) {
  const struct {
    int given, held;
  } cases[] = {{7, 4}, {-3, 0}, {2, 2}};
  for (const auto& c : cases) {
    Open(c.given);
    EXPECT_EQ(dialog->Interval->GetUnit(), c.held);
    dialog->Interval->SetValue(3);
    EXPECT_EQ(dialog->Label->GetText(), kNames[c.held]);
    TearDown();
  }
}

}  // namespace
