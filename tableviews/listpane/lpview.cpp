/*
 * Builds a list layout from presets, copies it, and moves it to and from a stream. InitObject
 * chooses a preset and Fill sets the fields, columns, fonts and settings from it. Pack and UnPack
 * walk the parts in one fixed order, so a change to one needs the same change in the other. The
 * three fonts are reached by number through FontSlot; the same number is a bit of madeFonts_,
 * which together with OwnsFonts decides what the destructor deletes.
 */
#include "lpview.h"

#include <cstring>
#include <initializer_list>
#include <span>

#include "a_file16.h"
#include "lpformat.h"
#include "lpsys.h"
#include "platform.h"

int32_t VFieldColDes::Instances = 0;
int32_t VRightViewInfo::Instances = 0;

namespace {

constexpr char kModule[] = "TBL_BUF";
constexpr int kCopyLine = 203;
constexpr int kCopyCode = 1;
constexpr char kNotInitText[] = "VRightViewInfo not init for _toStream!\nNow call GPF.";
constexpr char kNotInitCaption[] = "Error";
constexpr uint8_t kCyrillicCharSet = 204;
constexpr int32_t kBoldWeight = 700;

// Texts in code page 1251.
constexpr char kPresetName[] = "\xCE\xE1\xFB\xF7\xED\xFB\xE9";  // "Обычный"
constexpr char kPresetSecondText[] = "new but ERROR";
constexpr char kDocName[] = "\xC8\xEC\xFF \xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2\xE0";  // "Имя документа"
constexpr char kArrived[] = "\xCF\xEE\xF1\xF2\xF3\xEF\xE8\xEB";                    // "Поступил"
constexpr char kFrom[] = "\xCE\xF2 \xEA\xEE\xE3\xEE:";                             // "От кого:"
constexpr char kDueBy[] = "\xCE\xE1\xF0\xE0\xE1\xEE\xF2\xE0\xF2\xFC \xE4\xEE";     // "Обработать до"
constexpr char kEdited[] = "\xD0\xE5\xE4\xE0\xEA\xF2\xE8\xF0\xEE\xE2\xE0\xEB\xF1\xFF";  // "Редактировался"
constexpr char kNextTo[] = "\xCA\xEE\xEC\xF3 \xE4\xE0\xEB\xFC\xF8\xE5:";           // "Кому дальше:"
constexpr char kReceived[] = "\xCF\xEE\xEB\xF3\xF7\xE5\xED";                       // "Получен"
constexpr char kDocument[] = "\xC4\xEE\xEA\xF3\xEC\xE5\xED\xF2";                   // "Документ"
constexpr char kCreated[] = "\xD1\xEE\xE7\xE4\xE0\xED";                            // "Создан"

struct Column {
  const char* title;
  int width;
};

// Entry i fills the column at entry i of kMailColumns, so the two lists are reordered or extended
// together.
const char* const kMailFields[] = {kDocName, kArrived, kFrom, kDueBy, kEdited, kNextTo, kReceived};
// The mail view shows the field "Поступил" under the title "Создан".
const Column kMailColumns[] = {{kDocument, 170}, {kCreated, 110}, {kFrom, 90}, {kDueBy, 110},
                               {kEdited, 120},   {kNextTo, 90},   {kReceived, 60}};
const char* const kDocumentFields[] = {kDocName, kCreated, kEdited};
const Column kDocumentColumns[] = {{kDocument, 170}, {kCreated, 110}, {kEdited, 120}};

}  // namespace

// Fill walks the two lists separately, so they must be equally long: 7 and 7 for mail, 3 and 3 for
// documents.
struct VRightViewInfo::Preset {
  std::span<const char* const> fields;
  std::span<const Column> columns;
};

// --- VFieldColDes

VFieldColDes::VFieldColDes() : Spare(0) {
  classId = kIdFieldColDes;
  ++Instances;
}

VFieldColDes::VFieldColDes(const VFieldColDes& other)
    : AObject(other), FieldName(other.FieldName), Spare(other.Spare) {
  // A copy does not run the default constructor, yet its destructor lowers the count, so it is
  // counted here.
  ++Instances;
}

VFieldColDes::~VFieldColDes() { --Instances; }

void VFieldColDes::Pack(APack* pack) const {
  if (!pack) return;
  FieldName.Pack(pack);
  lp::Write16(pack, Spare);
}

void VFieldColDes::UnPack(APack* pack) {
  // Read into a local first, so that a cut name leaves FieldName unchanged.
  AString name;
  bool ok = pack && pack->IsValid();
  if (ok) {
    name.UnPack(pack);
    ok = name.IsValid();
  }
  if (ok) FieldName = name;
  SetValid(ok && lp::Read16(pack, Spare));
}

template class ATVector<VFieldColDes>;

// --- VRightViewInfo

VRightViewInfo::VRightViewInfo(int ownsFonts)
    : RowHeight(0), HeaderHeight(0), Fields(1), Columns(1), CellFont(nullptr),
      HeaderFont(nullptr), RowNumFont(nullptr), GridLines(0), CellStyle(0), RowNumWidth(0),
      Pictures(1), OwnsFonts(static_cast<int16_t>(ownsFonts)), Spare(0), madeFonts_(0) {
  classId = kIdRightViewInfo;
  ++Instances;
}

// VRightViewInfo(0) means an empty view that does not own its fonts; the mail preset needs two
// arguments, as in VRightViewInfo(0, 0).
VRightViewInfo::VRightViewInfo(int preset, int) : VRightViewInfo(1) { InitObject(preset); }

// Starts from the empty view, so the vectors are empty and the font pointers null before anything
// is added.
VRightViewInfo::VRightViewInfo(const VRightViewInfo& other) : VRightViewInfo(other.OwnsFonts) {
  AERROR(kModule, kCopyLine, kCopyCode);
  Name = other.Name;
  SecondText = other.SecondText;
  RowHeight = other.RowHeight;
  HeaderHeight = other.HeaderHeight;
  GridLines = other.GridLines;
  CellStyle = other.CellStyle;
  RowNumWidth = other.RowNumWidth;
  Pictures = other.Pictures;
  Spare = other.Spare;
  // Items are cloned one by one, since each view's vectors own what they hold; a refused clone is
  // freed.
  for (int i = 0; i < other.Fields.Count(); ++i) {
    auto* field = new VFieldColDes(
        *static_cast<const VFieldColDes*>(other.Fields.AVector::operator[](static_cast<short>(i))));
    if (Fields.Add(field) != kVectorOk) delete field;
  }
  for (int i = 0; i < other.Columns.Count(); ++i) {
    auto* column = new VViewCol(
        *static_cast<const VViewCol*>(other.Columns.AVector::operator[](static_cast<short>(i))));
    if (Columns.Add(column) != kVectorOk) delete column;
  }
  const VLogFont* from[kViewFonts] = {other.CellFont, other.HeaderFont, other.RowNumFont};
  for (int i = 0; i < kViewFonts; ++i) {
    if (!from[i]) continue;
    *FontSlot(i) = new VLogFont(*from[i]);
    // The bit lets the destructor free this clone even when the copied OwnsFonts is 0.
    madeFonts_ |= 1 << i;
  }
}

VRightViewInfo::~VRightViewInfo() {
  for (int i = 0; i < kViewFonts; ++i) {
    // The shift binds first, then &, then ||. With OwnsFonts 0 and madeFonts_ 4, only record 2,
    // the row-number font, is deleted.
    if (OwnsFonts || madeFonts_ & 1 << i) delete *FontSlot(i);
  }
  --Instances;
}

VLogFont** VRightViewInfo::FontSlot(int i) {
  // This order is also the order of the fonts in the stream and of the bits in madeFonts_.
  VLogFont** slots[kViewFonts] = {&CellFont, &HeaderFont, &RowNumFont};
  return slots[i];
}

void VRightViewInfo::MakeMissingFonts() {
  for (int i = 0; i < kViewFonts; ++i) {
    VLogFont*& font = *FontSlot(i);
    // A record already present keeps its bit clear, so with OwnsFonts 0 the view does not delete
    // it.
    if (font) continue;
    font = new VLogFont{};
    madeFonts_ |= 1 << i;
  }
}

void VRightViewInfo::InitObject(int preset) {
  switch (preset) {
    case kViewAsMail: ViewAsMail(); break;
    case kDocumentView: DocumentView(); break;
    case kFullView: FullView(); break;
    default: break;
  }
}

void VRightViewInfo::ViewAsMail() { Fill({kMailFields, kMailColumns}); }
void VRightViewInfo::DocumentView() { Fill({kDocumentFields, kDocumentColumns}); }

void VRightViewInfo::Fill(const Preset& preset) {
  Name = kPresetName;
  // Emptied as well as the columns, so that a preset on a filled view keeps one field
  // per column.
  Fields.RemoveAll();
  for (const char* name : preset.fields) {
    auto* field = new VFieldColDes;
    field->FieldName = name;
    if (Fields.Add(field) != kVectorOk) delete field;
  }
  Columns.RemoveAll();
  for (const Column& c : preset.columns) {
    auto* column = new VViewCol;
    column->Title = c.title;
    column->SetSize(c.width);
    if (Columns.Add(column) != kVectorOk) delete column;
  }
  MakeMissingFonts();
  // The stock description is written into the existing records, so the pointers stay the same, and
  // a record supplied from outside is overwritten too.
  const VLogFont stock = lpsys::StockFontDesc();
  for (int i = 0; i < kViewFonts; ++i) {
    **FontSlot(i) = stock;
    (*FontSlot(i))->lfCharSet = kCyrillicCharSet;
  }
  // Must follow the loop, which gives all three records the stock weight.
  HeaderFont->lfWeight = kBoldWeight;
  const int h = lpsys::ScreenTextHeight();
  // A text height of 13 gives rows of 18 pixels and a header of 20.
  RowHeight = static_cast<int16_t>(h + 5);
  HeaderHeight = static_cast<int16_t>(h + 7);
  // 0x01 and 0x02 together: lines between rows and between columns.
  GridLines = 3;
  CellStyle = 4;
  RowNumWidth = 20;
  Pictures = 1;
  SecondText = kPresetSecondText;
}

void VRightViewInfo::Pack(APack* pack) const {
  if (!pack) return;
  Name.Pack(pack);
  Fields.Pack(pack);
  const VLogFont* fonts[kViewFonts] = {CellFont, HeaderFont, RowNumFont};
  // The box only informs. Packing goes on, and an absent font takes its full kLogFontBytes as
  // zeros, so the parts behind it stay where UnPack looks for them.
  if (!Columns.Count() || !fonts[0] || !fonts[1] || !fonts[2])
    APlatform::Current().ShowMessage(kNotInitText, kNotInitCaption);
  Columns.Pack(pack);
  for (const VLogFont* font : fonts) {
    if (font) {
      WriteLogFont(*pack, *font);
    } else {
      const unsigned char zero[kLogFontBytes] = {};
      pack->Write(zero, kLogFontBytes);
    }
  }
  // The same six words in the same order as in UnPack; the stream carries no names to tell them
  // apart.
  for (int16_t word : {RowHeight, HeaderHeight, GridLines, CellStyle, RowNumWidth, Pictures})
    lp::Write16(pack, word);
  SecondText.Pack(pack);
}

void VRightViewInfo::UnPack(APack* pack) {
  if (!pack || !pack->IsValid()) {
    SetValid(0);
    return;
  }
  bool clean = true;
  AString name;
  name.UnPack(pack);
  bool whole = name.IsValid();
  if (whole) Name = name;
  // Once whole is false the later reads are skipped, so nothing is taken from the wrong place in
  // the stream.
  whole = whole && lp::ReadVector<VFieldColDes>(pack, Fields, clean);
  whole = whole && lp::ReadVector<VViewCol>(pack, Columns, clean);
  // Fields and columns are used side by side: the longer is cut to the shorter.
  for (AVector* longer : {static_cast<AVector*>(&Fields), static_cast<AVector*>(&Columns)}) {
    // With 5 fields and 3 columns the first pass removes fields 4 and 3, and the second finds
    // nothing to do. This also runs after a cut read, when newly read fields may stand beside
    // older columns.
    const int keep = Fields.Count() < Columns.Count() ? Fields.Count() : Columns.Count();
    while (longer->Count() > keep) {
      longer->Remove(static_cast<short>(longer->Count() - 1));
      clean = false;
    }
  }
  // Must precede the font reads, which write through the pointers. It runs after a cut read as
  // well, so all three records exist then, zeroed where new.
  MakeMissingFonts();
  for (int i = 0; i < kViewFonts && whole; ++i) {
    // A font is begun only when all its bytes are there, so a stream that ends early leaves the
    // record's former values.
    whole = pack->Remaining() >= static_cast<uint32_t>(kLogFontBytes) &&
            ReadLogFont(*pack, **FontSlot(i));
  }
  for (int16_t* word : {&RowHeight, &HeaderHeight, &GridLines, &CellStyle, &RowNumWidth, &Pictures})
    whole = whole && lp::Read16(pack, *word);
  if (whole) {
    AString second;
    second.UnPack(pack);
    whole = second.IsValid();
    if (whole) SecondText = second;
  }
  SetValid(whole && clean);
}
