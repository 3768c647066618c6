// The signature field: signing and removing by a real double click with the boxes
// answered, another user refused, the rocking angles read from the fonts used, and the
// rocking timer stopped once however the window goes.
#include "field_fixture.h"
#include "clockkit.h"
#include "vsignature.h"
#include "textbound.h"
#include "vsignelem.h"

#include <cstring>

namespace {

// The caption is read as UTF-16 and converted to code page 1251, so that it can be compared byte
// for byte with the constants below. Text past 127 characters is cut.
std::string Caption(HWND window) {
  wchar_t text[128] = {};
  int n = ::GetWindowTextW(window, text, 128);
  return cp::Cp1251FromUtf16(std::u16string(reinterpret_cast<char16_t*>(text), size_t(n)));
}

// "Подписывание", "Ограничение" in code page 1251.
const std::string kSigning = "\xCF\xEE\xE4\xEF\xE8\xF1\xFB\xE2\xE0\xED\xE8\xE5";
const std::string kLimit = "\xCE\xE3\xF0\xE0\xED\xE8\xF7\xE5\xED\xE8\xE5";

// The escapement and orientation of every font a paint into an enhanced metafile made.
std::vector<std::pair<int, int>> FontAngles(HENHMETAFILE meta) {
  std::vector<std::pair<int, int>> angles;
  ::EnumEnhMetaFile(nullptr, meta, [](HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM out) -> int {
    // Other record types are skipped. Both angles are in tenths of a degree, as in any LOGFONT.
    if (record->iType == EMR_EXTCREATEFONTINDIRECTW) {
      const auto* font = reinterpret_cast<const EMREXTCREATEFONTINDIRECTW*>(record);
      reinterpret_cast<std::vector<std::pair<int, int>>*>(out)->emplace_back(
          int(font->elfw.elfLogFont.lfEscapement), int(font->elfw.elfLogFont.lfOrientation));
    }
    // A nonzero answer keeps the enumeration going to the last record.
    return 1;
  }, &angles, nullptr);
  return angles;
}

}  // namespace

// Opens a view with one signature field and counts the runs of its 0x16 and 0x39 handlers. The
// helpers give real double clicks, answer the box these bring up, and measure how much of the
// field a rocking step repaints.
class SignFieldTest : public FieldTest {
 protected:
  void SetUp() override {
    FieldTest::SetUp();
    VFormWindow::SetElemMaker(kElemSign, &VSignatureElem::Make);
    Me->Clear();
    Me->Add("TEST USER", "TEST USER");  // the name of the first entry signs
  }
  // An empty signer gives an unsigned field. Any other text is a signature already in place when
  // the window opens.
  VSignatureElem* Make(int kind, const char* signer = "") {
    VFormInfo* form = Form(1);
    form->Flags |= kFormPU;
    auto* info = new VSignatureInfo(VPoint(10, 10), VPoint(170, 60));
    info->Name = "sign";
    info->Signer = signer;
    Handler(info, 0x16);
    Handler(info, 0x39);
    form->AddElem(info);
    View = MakeView(kind, form);
    auto* field = dynamic_cast<VSignatureElem*>(View->Canvas->FindElem("sign"));
    EXPECT_NE(field, nullptr);
    return field;
  }
  void DoubleClick(VSignatureElem* field) {
    MouseTo(At(field, 20, 20));
    MouseButton(true);
    MouseButton(false);
    MouseButton(true);
    MouseButton(false);
    // The condition is never true, so this just handles messages for 200 ms.
    PumpUntil([] { return false; }, 200);
  }
  // Double-clicks the field and answers the box that comes with `button`; the box's caption.
  std::string DoubleClickAnswering(VSignatureElem* field, int button) {
    std::string caption;
    // The answerer has to exist before the double click, because the box may come up while
    // DoubleClick is still pumping.
    TDialogAnswer answer([&](HWND d) {
      caption = Caption(d);
      ClickButton(d, button);
    });
    DoubleClick(field);
    // The caption stays empty until a box is found. If none comes within 3 seconds the empty
    // string is returned, and the caller's comparison fails.
    PumpUntil([&] { return !caption.empty(); }, 3000);
    PumpPending();
    return caption;
  }
  // Paints the client area red behind the field's back and counts what a rocking step left red.
  static int RedLeftByAStep(VSignatureElem* field) {
    HWND window = field->GetHandle();
    RECT client{};
    ::GetClientRect(window, &client);
    // Drawing through a window DC leaves the update region alone. The red therefore stays wherever
    // the step does not invalidate, and goes where the field paints again.
    HDC dc = ::GetDC(window);
    HBRUSH red = ::CreateSolidBrush(RGB(255, 0, 0));
    ::FillRect(dc, &client, red);
    ::DeleteObject(red);
    ::ReleaseDC(window, dc);
    // The message is sent directly, so the step happens now and not when the real timer next
    // fires.
    field->SendMessage(WM_TIMER, VSignatureElem::kRockTimer, 0);
    ::UpdateWindow(window);
    int left = 0;
    // The mask drops the unused top byte. Red is 0xFF0000 in these pixels, though the COLORREF
    // from RGB(255, 0, 0) is 0x0000FF.
    for (uint32_t p : ClientPixels(window)) left += (p & 0xFFFFFF) == 0xFF0000;
    return left;
  }
  TestView* View = nullptr;
};

TEST_F(SignFieldTest, TheUserSignsAndRemovesHisOwnSignature) {
  VSignatureElem* field = Make(kViewDocument);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(DoubleClickAnswering(field, IDYES), kSigning);
  EXPECT_EQ(std::string(field->Sign()->Signer.Val()), "TEST USER");
  EXPECT_EQ(View->Canvas->Modified, 1);
  EXPECT_TRUE(field->Info->FilledBy.Contains(OwnAddress));
  EXPECT_EQ(Count(0x39), 1);
  EXPECT_EQ(Count(0x16), 1);
  // Removing asks under the same caption as signing, so it is the emptied signer that tells the
  // two apart.
  EXPECT_EQ(DoubleClickAnswering(field, IDYES), kSigning);
  EXPECT_EQ(field->Sign()->Signer.Len(), 0u);
  EXPECT_EQ(Count(0x16), 2);
}

TEST_F(SignFieldTest, NoLeavesTheFieldAsItWasAndFiresNothing) {
  VSignatureElem* field = Make(kViewDocument);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(DoubleClickAnswering(field, IDNO), kSigning);
  EXPECT_EQ(field->Sign()->Signer.Len(), 0u);
  EXPECT_EQ(Count(0x16), 0);
  EXPECT_EQ(View->Canvas->Modified, 0);
}

TEST_F(SignFieldTest, AnotherUsersSignatureStaysEvenInAnotherLetterCase) {
  // The second name differs from "TEST USER" in letter case alone, and must still count as
  // somebody else's.
  for (const char* other : {"OTHER USER", "Test User"}) {
    SCOPED_TRACE(other);
    VSignatureElem* field = Make(kViewDocument, other);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(DoubleClickAnswering(field, IDOK), kLimit);
    EXPECT_EQ(std::string(field->Sign()->Signer.Val()), other);
    EXPECT_EQ(Count(0x16), 0);
    // The next pass opens a view of its own, so this one goes first. The count of 0x16 must stay 0
    // over both passes.
    delete View;
    PumpPending();
  }
}

TEST_F(SignFieldTest, ASecondUserSignsWhatTheFirstLeftUnsigned) {
  VSignatureElem* field = Make(kViewDocument);
  ASSERT_NE(field, nullptr);
  PKAddress second("SECOND");
  PKAddress* first = OwnAddress;
  second.Clear();
  second.Add("SECOND USER", "SECOND");
  // The current user is whatever OwnAddress points to at the moment of the double click, so
  // swapping the pointer changes the user under an open view.
  OwnAddress = &second;
  EXPECT_EQ(DoubleClickAnswering(field, IDYES), kSigning);
  EXPECT_EQ(std::string(field->Sign()->Signer.Val()), "SECOND USER");
  // The pointer has to be put back before the test ends, because `second` is a local and dies with
  // it.
  OwnAddress = first;
  EXPECT_EQ(DoubleClickAnswering(field, IDOK), kLimit) << "the first user may not remove it";
  EXPECT_EQ(std::string(field->Sign()->Signer.Val()), "SECOND USER");
}

TEST_F(SignFieldTest, EveryPaintRocksTheNameOneStepAndTheFontCarriesTheAngle) {
  VSignatureElem* field = Make(kViewDocument, "TEST USER");
  ASSERT_NE(field, nullptr);
  PumpPending();
  // Set after the pending paints are done, since each paint moves the angle and would shift the
  // sequence.
  field->Angle = 0;
  field->Step = 1;
  // Each paint goes to a metafile, whose font records tell the angle the field used.
  std::vector<int> angles;
  for (int i = 0; i < 16; ++i) {
    HDC meta = ::CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(meta, nullptr);
    {
      // The block ends the life of the TDC before the metafile under it is closed.
      TDC dc(meta);
      TRect r = field->GetClientRect();
      field->Paint(dc, true, r);
    }
    HENHMETAFILE done = ::CloseEnhMetaFile(meta);
    const std::vector<std::pair<int, int>> fonts = FontAngles(done);
    ::DeleteEnhMetaFile(done);
    // One paint makes exactly one font, so the first record is the name's.
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_EQ(fonts[0].first, fonts[0].second);
    angles.push_back(fonts[0].first);
  }
  // A step is 15, or 1.5 degrees. The first paint shows the starting 0, so the angle moves on
  // after it is used. At 90 the direction turns, and the way back runs through 0 to the other
  // side.
  const std::vector<int> expected{0, 15, 30, 45, 60, 75, 90, 75, 60, 45, 30, 15, 0, -15, -30, -45};
  EXPECT_EQ(angles, expected);
}

TEST_F(SignFieldTest, EachRockingStepShowsWhatAWholeRepaintShowsAndRepaintsOnlyTheName) {
  // A long name in a wide field: at the ends of its swing it leaves its level box far behind.
  VSignatureElem* field = Make(kViewDocument, "TEST USER, SIGNED");
  ASSERT_NE(field, nullptr);
  field->SetNewSize(VRect(10, 10, 279, 109));
  field->Info->LogFont.lfHeight = -20;
  std::strcpy(field->Info->LogFont.lfFaceName, "Arial");
  field->Info->LogFont.lfWeight = FW_BOLD;
  field->Info->LogFont.lfItalic = 1;
  HWND window = field->GetHandle();
  field->Invalidate(true);
  ::UpdateWindow(window);
  std::vector<uint32_t> before = ClientPixels(window);
  int turned = 0;
  for (int i = 0; i < 26; ++i) {  // a whole swing and back, through both ends
    // Painting changes both values, so they are saved before the step to let the same angle be
    // drawn a second time.
    const int16_t angle = field->Angle, step = field->Step;
    field->SendMessage(WM_TIMER, VSignatureElem::kRockTimer, 0);
    ::UpdateWindow(window);
    const std::vector<uint32_t> stepped = ClientPixels(window);
    // With the old state back, the full repaint must give the same pixels as the partial one. That
    // repaint moves the angle on again, so each pass ends just one step further.
    field->Angle = angle, field->Step = step;
    field->Invalidate(true);
    ::UpdateWindow(window);
    EXPECT_EQ(ClientPixels(window), stepped) << "at angle " << angle;
    turned += stepped != before;
    before = stepped;
  }
  EXPECT_GE(turned, 24) << "the name turned at every step but where it lies the same";
  // The differences of the edges given above, 279 - 10 and 109 - 10, make 26631 pixels. More than
  // 8877 of them must stay red.
  const int area = 269 * 99;
  const int red = RedLeftByAStep(field);
  EXPECT_GT(red, area / 3) << "a step repaints the name's boxes only";
  EXPECT_LT(red, area) << "and repaints them";
}

TEST_F(SignFieldTest, AFieldWithoutANameRocksWithoutRepainting) {
  VSignatureElem* field = Make(kViewDocument);
  ASSERT_NE(field, nullptr);
  ::UpdateWindow(field->GetHandle());
  // No paint is pending by now that could move the angle. From 80 one step gives 95, which is past
  // the turn at 90, so the direction becomes -1.
  field->Angle = 80, field->Step = 1;
  const RECT r = field->GetClientRect();
  // Every pixel stays red, so nothing was invalidated, and the new angle below comes from the
  // timer message itself.
  EXPECT_EQ(RedLeftByAStep(field), int((r.right - r.left) * (r.bottom - r.top)));
  EXPECT_EQ(field->Angle, 95);
  EXPECT_EQ(field->Step, -1);
}

TEST_F(SignFieldTest, TheRockingTimerRepaintsAndStopsWhenTheWindowGoes) {
  VSignatureElem* field = Make(kViewDocument, "TEST USER");
  ASSERT_NE(field, nullptr);
  HWND window = field->GetHandle();
  CClockkit* clock = GETCLOCKKIT();
  const unsigned long period = VSignatureElem::kRockPeriod;
  const uint rock = VSignatureElem::kRockTimer;
  // The period is expected back while the field's timer stands, and 0 from the same call at the
  // end, when the window is gone.
  EXPECT_EQ(clock->SetTimeOut(window, period, rock), period);
  PumpPending();
  const int16_t before = field->Angle;
  field->SendMessage(WM_TIMER, rock, 0);
  PumpPending();
  EXPECT_NE(field->Angle, before) << "the firing repainted the field";
  Handler(field->Info, 0x3D);
  // Id 0 is not the rocking timer's, so the message goes to the 0x3D script.
  field->SendMessage(WM_TIMER, 0, 0);
  EXPECT_EQ(Count(0x3D), 1) << "another timer is the field's script timer";
  delete View;  // destroyed without the close check
  PumpPending();
  EXPECT_EQ(clock->SetTimeOut(window, period, rock), 0ul);
}

TEST_F(SignFieldTest, DestructionRunsItsScriptTwiceAndClearIsAScriptMember) {
  VSignatureElem* field = Make(kViewDocument, "TEST USER");
  ASSERT_NE(field, nullptr);
  VESRef ref;
  field->FillVESRef(&ref);
  bool listed = false;
  for (int i = 0; i < ref.Methods.Count(); ++i)
    listed |= ref.Methods[short(i)] == "Clear()";
  EXPECT_TRUE(listed);
  // The script's whole text is the call to Clear, so running the event must leave the signer
  // empty.
  Handler(field->Info, 0x35, "Clear()");
  VRTType key(65.0), repeat(1.0), flags(0.0);
  field->PlayEvent(0x35, &key, &repeat, &flags);
  EXPECT_EQ(field->Sign()->Signer.Len(), 0u);
  // Added just before the view goes, so both counted runs belong to the destruction.
  Handler(field->Info, 0x31);
  delete View;
  PumpPending();
  EXPECT_EQ(Count(0x31), 2);
}
