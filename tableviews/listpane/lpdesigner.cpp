// The view designer: which document fields are columns, their order, the fonts and the
// grid options of a folder's view.
#include <algorithm>
#include <memory>

#include "DWH/a_dwh.h"
#include "lpdialogs.h"
#include "lpdocview.h"
#include "notekit.h"
#include "owlcommdlg.h"
#include "vdoc.h"
#include "vform.h"
#include "vpage.h"

namespace {

enum : int {
  kFieldList = 101, kColumnList = 102, kAdd = 104, kUp = 105, kDown = 106,
  kColumnProperties = 107, kCellFont = 108, kHeaderFont = 109, kRemove = 110,
  kRowNumFont = 111, kRowNumbers = 112, kVerticalLines = 113, kHorizontalLines = 114,
  kPictures = 115, kHelp = 1052,
};

// The captions every document answers, offered before the fields of the folder's forms.
constexpr const char* kCaptions[] = {
    kCaptionDocName, kCaptionDocCreator, kCaptionDocDescription, kFieldFormName,
    kFieldFormCreator, kFieldFormDescription, kCaptionFrom, kCaptionNextTo, kCaptionStatus,
    kCaptionCreated, kCaptionReceived, kCaptionModified, kCaptionDeadline, kCaptionArrived,
};

// "Нельзя удалить последнее поле!\nУдалите целиком вид."
constexpr char kLastColumnText[] =
    "\xCD\xE5\xEB\xFC\xE7\xFF \xF3\xE4\xE0\xEB\xE8\xF2\xFC \xEF\xEE\xF1\xEB\xE5\xE4\xED\xE5\xE5 "
    "\xEF\xEE\xEB\xE5!\n\xD3\xE4\xE0\xEB\xE8\xF2\xE5 \xF6\xE5\xEB\xE8\xEA\xEE\xEC \xE2\xE8\xE4.";
constexpr char kLastColumnCaption[] = "\xC2\xED\xE8\xEC\xE0\xED\xE8\xE5";  // "Внимание"

constexpr int kNewColumnWidth = 120;
constexpr int kShownRowNumWidth = 20;
constexpr uint32 kFontFlags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_TTONLY;

}  // namespace

DEFINE_RESPONSE_TABLE1(VDlgRightViewDesigner, VDialog)
  EV_COMMAND(IDOK, CmClose),
  EV_COMMAND(kHelp, CmHelp),
  EV_COMMAND(kAdd, CmAdd),
  EV_COMMAND(kRemove, CmRemove),
  EV_COMMAND(kUp, CmUp),
  EV_COMMAND(kDown, CmDown),
  EV_COMMAND(kColumnProperties, CmColumnProperties),
  EV_COMMAND(kCellFont, CmCellFont),
  EV_COMMAND(kHeaderFont, CmHeaderFont),
  EV_COMMAND(kRowNumFont, CmRowNumFont),
END_RESPONSE_TABLE;

VDlgRightViewDesigner::VDlgRightViewDesigner(TWindow* parent, VRightViewInfo* view)
    : VDialog(parent, kDlgRightViewDesigner),
      view_(view),
      names_(1),
      tableView_(nullptr),
      fieldList_(new VListBox(this, kFieldList)),
      columnList_(new VListBox(this, kColumnList)),
      rowNumbers_(new TCheckBox(this, kRowNumbers)),
      verticalLines_(new TCheckBox(this, kVerticalLines)),
      horizontalLines_(new TCheckBox(this, kHorizontalLines)),
      pictures_(new TCheckBox(this, kPictures)) {}

VDlgRightViewDesigner::~VDlgRightViewDesigner() = default;

void VDlgRightViewDesigner::SetupWindow() {
  VDialog::SetupWindow();
  names_.RemoveAll();
  for (const char* caption : kCaptions) AddName(AString(caption));
  CollectNames();
  for (int i = 0; i < view_->Fields.Count(); ++i) {
    const AString& used = view_->Fields[static_cast<short>(i)].FieldName;
    for (int j = names_.Count() - 1; j >= 0; --j)
      if (names_[static_cast<short>(j)] == used.Val()) names_.Remove(static_cast<short>(j));
  }
  for (int i = 0; i < names_.Count(); ++i) fieldList_->AddString(names_[static_cast<short>(i)].Val());
  for (int i = 0; i < view_->Fields.Count(); ++i)
    columnList_->AddString(view_->Fields[static_cast<short>(i)].FieldName.Val());
  rowNumbers_->SetCheck(view_->RowNumWidth > 0 ? BST_CHECKED : BST_UNCHECKED);
  verticalLines_->SetCheck(view_->GridLines & 0x02 ? BST_CHECKED : BST_UNCHECKED);
  horizontalLines_->SetCheck(view_->GridLines & 0x01 ? BST_CHECKED : BST_UNCHECKED);
  pictures_->SetCheck(view_->Pictures ? BST_CHECKED : BST_UNCHECKED);
  PostSetup();
}

void VDlgRightViewDesigner::AddName(const AString& name) {
  for (int i = 0; i < names_.Count(); ++i)
    if (names_[static_cast<short>(i)] == name.Val()) return;
  auto* copy = new AString(name);
  if (names_.Add(copy) != kVectorOk) delete copy;
}

// The field names of the forms of the folder's documents, in page and field order.
void VDlgRightViewDesigner::CollectNames() {
  ADataStorage* storage =
      tableView_ && tableView_->Buffer() ? tableView_->Buffer()->Storage : nullptr;
  if (!storage) return;
  for (AStorageIterator it(storage); it; it.Next()) {
    std::unique_ptr<AObject> object(storage->GetAObject(it.Current()));
    // A storage of another program may hold objects that are no documents.
    auto* document = object && object->GetClassId() == kIdDocInfo
                         ? dynamic_cast<VDocInfo*>(object.get()) : nullptr;
    if (!document || !document->Form) continue;
    for (int p = 0; p < document->Form->Pages.Count(); ++p) {
      auto* page = dynamic_cast<VFormPage*>(document->Form->Pages[static_cast<short>(p)]);
      if (!page) continue;
      for (int e = 0; e < page->Elements.Count(); ++e)
        if (auto* field = dynamic_cast<VDocElemInfo*>(page->Elements[static_cast<short>(e)]))
          AddName(field->Name);
    }
  }
}

void VDlgRightViewDesigner::CmAdd() {
  const int a = fieldList_->GetSelIndex();
  if (a < 0) return;
  const std::string name = fieldList_->GetString(a);
  fieldList_->DeleteString(a);
  fieldList_->SetSelIndex(a);  // none when a was the last entry
  for (int i = 0; i < names_.Count(); ++i)
    if (names_[static_cast<short>(i)] == name.c_str()) {
      names_.Remove(static_cast<short>(i));
      break;
    }
  auto* field = new VFieldColDes;
  field->FieldName = name.c_str();
  auto* column = new VViewCol;
  column->Title = name.c_str();
  column->SetSize(kNewColumnWidth);
  const int b = columnList_->GetSelIndex();
  if (b < 0) {
    columnList_->AddString(name.c_str());
    if (view_->Fields.Add(field) != kVectorOk) delete field;
    if (view_->Columns.Add(column) != kVectorOk) delete column;
  } else {
    columnList_->InsertString(name.c_str(), b);
    if (view_->Fields.Insert(static_cast<short>(b), field) != kVectorOk) delete field;
    if (view_->Columns.Insert(static_cast<short>(b), column) != kVectorOk) delete column;
  }
}

void VDlgRightViewDesigner::CmRemove() {
  const int c = columnList_->GetSelIndex();
  if (columnList_->GetCount() <= 1 || c < 0) {
    MarkupMessageBox(HWindow, kLastColumnText, kLastColumnCaption, MB_OK);
    return;
  }
  const std::string name = columnList_->GetString(c);
  columnList_->DeleteString(c);
  fieldList_->AddString(name.c_str());
  AddName(AString(name.c_str()));
  if (c < view_->Fields.Count()) view_->Fields.Remove(static_cast<short>(c));
  if (c < view_->Columns.Count()) view_->Columns.Remove(static_cast<short>(c));
}

void VDlgRightViewDesigner::CmUp() {
  const int c = columnList_->GetSelIndex();
  if (c > 0) MoveColumn(c, -1);
}

void VDlgRightViewDesigner::CmDown() {
  const int c = columnList_->GetSelIndex();
  if (c >= 0 && c < columnList_->GetCount() - 1) MoveColumn(c, 1);
}

void VDlgRightViewDesigner::MoveColumn(int c, int step) {
  const int to = c + step;
  const std::string name = columnList_->GetString(c);
  columnList_->DeleteString(c);
  columnList_->InsertString(name.c_str(), to);
  columnList_->SetSelIndex(to);
  const int low = std::min(c, to), high = std::max(c, to);
  if (high < view_->Fields.Count()) view_->Fields.Swap(static_cast<short>(low), static_cast<short>(high));
  if (high < view_->Columns.Count()) view_->Columns.Swap(static_cast<short>(low), static_cast<short>(high));
}

void VDlgRightViewDesigner::CmColumnProperties() {
  const int c = columnList_->GetSelIndex();
  if (c < 0 || c >= view_->Columns.Count()) return;
  const char* name =
      c < view_->Fields.Count() ? view_->Fields[static_cast<short>(c)].FieldName.Val() : "";
  VDlgFieldProp dialog(this, &view_->Columns[static_cast<short>(c)], name);
  dialog.Execute();
}

void VDlgRightViewDesigner::CmCellFont() { ChooseFont(view_->CellFont); }
void VDlgRightViewDesigner::CmHeaderFont() { ChooseFont(view_->HeaderFont); }
void VDlgRightViewDesigner::CmRowNumFont() { ChooseFont(view_->RowNumFont); }

void VDlgRightViewDesigner::ChooseFont(VLogFont*& record) {
  TChooseFontDialog::TData data(kFontFlags);
  if (record) data.LogFont = *record;
  data.FontType = SCREEN_FONTTYPE;
  data.Color = TColor(0, 0, 0);
  TChooseFontDialog dialog(this, data);
  if (dialog.Execute() != IDOK) return;
  // The dialog's description is already narrowed to 1251 by the window class library.
  if (record) *record = data.LogFont;
}

void VDlgRightViewDesigner::CmClose() {
  if (rowNumbers_->GetCheck() != BST_CHECKED)
    view_->RowNumWidth = 0;
  else if (view_->RowNumWidth == 0)
    view_->RowNumWidth = kShownRowNumWidth;
  const auto flag = [this](TCheckBox* box, int bit) {
    if (box->GetCheck() == BST_CHECKED)
      view_->GridLines = static_cast<int16_t>(view_->GridLines | bit);
    else
      view_->GridLines = static_cast<int16_t>(view_->GridLines & ~bit);
  };
  flag(verticalLines_, 0x02);
  flag(horizontalLines_, 0x01);
  view_->Pictures = pictures_->GetCheck() == BST_CHECKED ? 1 : 0;
  CloseWindow(IDOK);
}
