/*
 * Lets the user pick a stored form from a tree, with a preview and description, and hands the
 * loaded form to the caller. Filling the tree reads every object once and keeps only its name and
 * id; the form is loaded again for each preview and for OK. Each access opens the storage for its
 * own duration through TOpenStorage. The expanded state of the four categories is kept in a
 * process-wide array, saved through VFormTree::CanClose and applied after each refill.
 */
#include "vdlgformlist.h"

#include <algorithm>
#include <memory>
#include <string>

#include "DWH/a_dwh.h"
#include "basrun.h"
#include "notekit.h"
#include "postkit.h"
#include "vform.h"
#include "vglobal.h"
#include "vpreview.h"

namespace {

constexpr int kTemplate = 1116;
constexpr int kTreeId = 1, kDeleteId = 102, kDescriptionId = 104, kPreviewId = 105, kTreePlaceId = 106;
constexpr int kHelpId = 1052, kHelpContext = 57;
constexpr size_t kMaxName = 254;

constexpr char kMain[] = "Main";
constexpr char kForms[] = "\xD4\xEE\xF0\xEC\xFB";
constexpr char kWorkForms[] = "\xD0\xE0\xE1\xEE\xF7\xE8\xE5 \xF4\xEE\xF0\xEC\xFB";
constexpr char kStandardForms[] = "\xD1\xF2\xE0\xED\xE4\xE0\xF0\xF2\xED\xFB\xE5 \xF4\xEE\xF0\xEC\xFB";
constexpr char kReleasedFormsTitle[] = "\xC2\xFB\xEF\xF3\xF9\xE5\xED\xED\xFB\xE5 \xF4\xEE\xF0\xEC\xFB";
constexpr char kReleasedQueriesTitle[] = "\xC2\xFB\xEF\xF3\xF9\xE5\xED\xED\xFB\xE5 \xE7\xE0\xEF\xF0\xEE\xF1\xFB";
constexpr char kWorkQueries[] = "\xD0\xE0\xE1\xEE\xF7\xE8\xE5 \xE7\xE0\xEF\xF0\xEE\xF1\xFB";
constexpr char kStandardQueries[] = "\xD1\xF2\xE0\xED\xE4\xE0\xF0\xF2\xED\xFB\xE5 \xE7\xE0\xEF\xF0\xEE\xF1\xFB";
constexpr char kReadError[] =
    "\xCE\xF8\xE8\xE1\xEA\xE0 \xF7\xF2\xE5\xED\xE8\xFF \xF4\xEE\xF0\xEC\xFB \xE8\xE7 "
    "\xF5\xF0\xE0\xED\xE8\xEB\xE8\xF9\xE0";
constexpr char kError[] = "\xCE\xF8\xE8\xE1\xEA\xE0";
constexpr char kAskDelete[] =
    "\xC2\xFB \xE4\xE5\xE9\xF1\xF2\xE2\xE8\xF2\xE5\xEB\xFC\xED\xEE \xF5\xEE\xF2\xE8\xF2\xE5 {B}"
    "\xF3\xE4\xE0\xEB\xE8\xF2\xFC{N} \xF4\xEE\xF0\xEC\xF3 \xE8\xE7 \xF5\xF0\xE0\xED\xE8\xEB\xE8\xF9\xE0 ?";
constexpr char kAttention[] = "\xC2\xED\xE8\xEC\xE0\xED\xE8\xE5!";
constexpr char kServerNone[] = "\xCD\xE5\xF2";

// Indexed by VFormCategory and shared by all dialogs of the process, so a dialog opened later
// shows the same categories expanded.
int16_t g_categoryOpen[4] = {0, 0, 0, 0};

// The storage file opened with an empty key for one access, closed again at the end.
class TOpenStorage {
 public:
  // A null file and a failed Open both leave Opened false; then Main gives null and the destructor
  // closes nothing.
  explicit TOpenStorage(ADWH* file) : File(file), Opened(file && file->Open("") == 0) {}
  ~TOpenStorage() {
    if (Opened) File->Close();
  }
  // A copy would close the same file a second time.
  TOpenStorage(const TOpenStorage&) = delete;
  TOpenStorage& operator=(const TOpenStorage&) = delete;
  // The storage pointer is for use while this object lives, since the destructor closes the file
  // behind it.
  ADataStorage* Main() const { return Opened ? File->GetStorage(kMain) : nullptr; }

 private:
  ADWH* File;
  bool Opened;
};

// The main window shows the wait cursor while it lives.
class TWaitCursor {
 public:
  // The window passed in only leads to the application's main window. Without one, the system
  // cursor alone is changed and later restored.
  explicit TWaitCursor(TWindow* any) : Main(any && any->GetApplication() ? any->GetApplication()->GetMainWindow() : nullptr) {
    if (Main) Main->SetCursor(nullptr, IDC_WAIT);
    Previous = ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
  }
  ~TWaitCursor() {
    if (Main) Main->SetCursor(nullptr, IDC_ARROW);
    ::SetCursor(Previous);
  }
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;

 private:
  TWindow* Main;
  HCURSOR Previous;
};

// The form of an object of the storage; null when it cannot be read or is no sound form.
VFormInfo* ReadForm(ADataStorage* main, long id) {
  std::unique_ptr<AObject> object;
  try {
    object.reset(main->GetAObject(id));
  } catch (...) {
    return nullptr;
  }
  // An object of another type or an invalid form is still owned by the pointer here and is
  // destroyed on return. Ownership passes to the caller only after both tests.
  auto* form = dynamic_cast<VFormInfo*>(object.get());
  if (!form || !form->IsValid()) return nullptr;
  object.release();
  return form;
}

std::string NodeText(const AString& name) {
  std::string text = name.Val() ? name.Val() : "";
  if (text.size() > kMaxName) text.resize(kMaxName);
  return text;
}

}  // namespace

int16_t* VFormCategoryOpen() { return g_categoryOpen; }

// ---- VFormTree ----

DEFINE_RESPONSE_TABLE1(VFormTree, TTreeWindow)
  EV_NOTIFY_AT_CHILD(LBN_DBLCLK, EvLDblClk),
  EV_NOTIFY_AT_CHILD(LBN_SELCHANGE, EvSelChange),
END_RESPONSE_TABLE;

VFormTree::VFormTree(TWindow* parent) : TTreeWindow(parent, kTreeId, 1, 100, 100, 3, 0) {}

void VFormTree::SetupWindow() {
  TTreeWindow::SetupWindow();
  Forms = GetRoot().AddChild(TTreeItem(kForms));
  Update();
}

void VFormTree::FullUpdate() {
  while (Root->FirstChild) delete Root->FirstChild;
  ClearList();
  // The old links point at nodes deleted above. Resetting them makes Category create new nodes
  // when they are next needed.
  for (TTreeLink& c : Categories) c = TTreeLink();
  Forms = GetRoot().AddChild(TTreeItem(kForms));
  Update();
}

// Besides its role in closing, the dialog calls this directly before a refill and on OK and Cancel
// to save the expanded state. A category that was not created is saved as closed.
bool VFormTree::CanClose() {
  for (int slot = 0; slot < 4; ++slot)
    g_categoryOpen[slot] = int16_t(!Categories[slot].IsNull() && Categories[slot].GetNode()->Expanded);
  return TTreeWindow::CanClose();
}

// Gives the storage id put into the node by FillListBox, or 0 when there is no current node. The
// dialog takes 0 as no form chosen.
uint32_t VFormTree::GetCurData() const {
  TTreeNode* node = GetCurrent().GetNode();
  return node ? node->Item->Data : 0;
}

// A category node is made when its first form arrives, so categories without forms do not appear
// in the tree.
TTreeLink VFormTree::Category(VFormCategory slot, const char* title) {
  if (Categories[slot].IsNull()) Categories[slot] = Forms.AddChild(TTreeItem(title));
  return Categories[slot];
}

// Must run after the forms are added: categories are created during filling, and one that does not
// exist yet cannot be expanded.
void VFormTree::OpenRemembered() {
  if (!Forms.IsNull()) Forms.GetNode()->Expanded = 1;
  for (int slot = 0; slot < 4; ++slot)
    if (!Categories[slot].IsNull() && g_categoryOpen[slot]) Categories[slot].GetNode()->Expanded = 1;
  Update();
}

void VFormTree::EvLDblClk() {
  // The tree handles the double click first; the dialog's OK comes last, as it may end the dialog.
  TTreeWindow::EvLBNDblClk();
  if (auto* dialog = dynamic_cast<VDlgDBFormList*>(Parent)) dialog->CmOk();
}

void VFormTree::EvSelChange() {
  if (auto* dialog = dynamic_cast<VDlgDBFormList*>(Parent)) dialog->SelChange();
}

// ---- VDlgDBFormList ----

DEFINE_RESPONSE_TABLE1(VDlgDBFormList, VDialog)
  EV_COMMAND(kDeleteId, CmDelete),
  EV_COMMAND(kHelpId, CmHelp),
  EV_WM_PAINT,
END_RESPONSE_TABLE;

VDlgDBFormList::VDlgDBFormList(TWindow* parent, VFormInfo** result, ADWH* storage)
    : VDialog(parent, kTemplate), Result(result), Tree(new VFormTree(this)),
      PreviewFrame(new TStatic(this, kPreviewId)), TreeFrame(new TStatic(this, kTreePlaceId)),
      Description(new TEdit(this, kDescriptionId)), Storage(storage) {
  // The caller's pointer is cleared at once, because CmOk and CmCancel delete what it points to
  // and must not meet an uninitialised value.
  if (Result) *Result = nullptr;
}

VDlgDBFormList::~VDlgDBFormList() { delete Preview; }

// Turns a frame's screen rectangle into client coordinates by moving its corner and keeping its
// size. With the client area starting at (100, 200) on screen, a 200 by 150 frame at (110, 220)
// becomes (10, 20) to (210, 170).
TRect VDlgDBFormList::FrameRect(TStatic* frame) const {
  TRect r = frame->GetWindowRect();
  TPoint corner = r.TopLeft();
  ScreenToClient(corner);
  return TRect(corner.x, corner.y, corner.x + r.Width(), corner.y + r.Height());
}

void VDlgDBFormList::SetupWindow() {
  VDialog::SetupWindow();
  const TRect place = FrameRect(TreeFrame);
  Tree->SetWindowPos(HWND_TOP, place.left, place.top, place.Width(), place.Height(), SWP_SHOWWINDOW);
  Tree->SetStyle(TTreeWindow::kLines | TTreeWindow::kBoxes);
  Tree->SetFocus();
  // Filled before the preview bitmap exists. A selection change during filling is harmless to the
  // preview, since CreateBmp and DrawBmp return while Preview is null.
  FillListBox();
  const TRect frame = FrameRect(PreviewFrame);
  {
    TScreenDC screen;
    // Two pixels smaller than the frame in each direction, so a 200 by 150 frame gets a 198 by 148
    // bitmap. The lower bound of 1 keeps the size positive for a tiny frame.
    Preview = new TBitmap(screen, std::max(1, frame.Width() - 2), std::max(1, frame.Height() - 2));
    TMemoryDC memory(screen);
    memory.SelectObject(*Preview);
    memory.FillRect(TRect(0, 0, Preview->Width(), Preview->Height()), ::GetSysColorBrush(COLOR_BTNFACE));
  }
  UpdateWindow();
  SelChange();
  Tree->SetFocus();
}

void VDlgDBFormList::FillListBox() {
  Tree->FullUpdate();
  const VGlobal* global = GETGLOBAL();
  const bool designer = global && global->DesignerMode;
  const bool server = ServerMode() != kServerNone;
  {
    // Declared before the storage, so that on leaving the block the file is closed first and the
    // cursor restored last.
    TWaitCursor wait(this);
    TOpenStorage open(Storage);
    if (ADataStorage* main = open.Main()) {
      for (AStorageIterator it(main); it; it.Next()) {
        const long id = it.Current();
        std::unique_ptr<VFormInfo> form(ReadForm(main, id));
        if (!form) {
          // An unreadable object costs one message box and is left out; the remaining objects are
          // still listed.
          ReadError();
          continue;
        }
        // Two flags pick one of four categories. Plain forms are listed in every mode, but queries
        // only in designer or server mode; otherwise the category stays null and the object is
        // skipped below. An unreleased query with a server but no designer mode goes under the
        // standard queries title, and in designer mode under the work queries title.
        const bool released = form->State & kStateReleased, query = form->Flags & kFormQuery;
        TTreeLink category;
        if (released && query) {
          if (designer || server) category = Tree->Category(kReleasedQueries, kReleasedQueriesTitle);
        } else if (released) {
          category = Tree->Category(kReleasedForms, kReleasedFormsTitle);
        } else if (query) {
          if (designer || server)
            category = Tree->Category(kNotReleasedQueries, designer ? kWorkQueries : kStandardQueries);
        } else {
          category = Tree->Category(kNotReleasedForms, designer ? kWorkForms : kStandardForms);
        }
        if (category.IsNull()) continue;
        TTreeItem item(NodeText(form->Name).c_str());
        // The id is what the tree keeps of the form, which itself is destroyed at the end of this
        // pass.
        item.Data = uint32_t(id);
        category.AddChild(item);
      }
    }
  }
  Tree->OpenRemembered();
  Tree->SetFocus();
}

void VDlgDBFormList::ReadError() { MarkupMessageBox(HWindow, kReadError, kError, MB_OK | MB_ICONSTOP); }

// The caller owns the returned form. The user flags are written only when the form was read, so
// they need a starting value.
VFormInfo* VDlgDBFormList::LoadForm(uint32_t id, long* userFlags) {
  TOpenStorage open(Storage);
  ADataStorage* main = open.Main();
  if (!main) return nullptr;
  VFormInfo* form = ReadForm(main, long(id));
  if (form && userFlags) *userFlags = main->GetObjectUserFlags(long(id));
  return form;
}

void VDlgDBFormList::SelChange() {
  CreateBmp();
  TClientDC dc(*this);
  DrawBmp(dc);
}

void VDlgDBFormList::CreateBmp() {
  // Selection changes can arrive before SetupWindow has made the bitmap.
  if (!Preview) return;
  const uint32_t id = CurrentFormId();
  // No form is chosen, for example on a category title or an empty tree, so the picture is wiped
  // to the button colour and the description emptied.
  if (!id) {
    TMemoryDC memory;
    memory.SelectObject(*Preview);
    memory.FillRect(TRect(0, 0, Preview->Width(), Preview->Height()), ::GetSysColorBrush(COLOR_BTNFACE));
    Description->Clear();
    return;
  }
  TClientDC dc(*this);
  const TRect frame = FrameRect(PreviewFrame);
  // The old picture is wiped from the screen before the form is loaded, so it does not stand there
  // while the new one is being read.
  dc.FillRect(frame, ::GetSysColorBrush(COLOR_BTNFACE));
  std::unique_ptr<VFormInfo> form(LoadForm(id));
  if (!form) {
    Description->Clear();
    return;
  }
  Description->SetText(form->Description.Val() ? form->Description.Val() : "");
  TPoint origin = frame.TopLeft();
  FILLPREVIEWBMP(form.get(), *Preview, &dc, &origin, 1);
}

void VDlgDBFormList::DrawBmp(TDC& dc) {
  // The bitmap is kept between paints, so repainting copies it without reading the storage again.
  if (!Preview) return;
  const TRect frame = FrameRect(PreviewFrame);
  TMemoryDC memory(dc);
  memory.SelectObject(*Preview);
  dc.BitBlt(frame.left, frame.top, Preview->Width(), Preview->Height(), memory, 0, 0, SRCCOPY);
}

void VDlgDBFormList::EvPaint() {
  if (!Painted) {
    Painted = 1;
    Tree->SetFocus();
  }
  // The background is filled before the preview is copied; the other order would cover the
  // picture.
  TPaintDC dc(*this);
  dc.FillRect(GetClientRect(), ::GetSysColorBrush(COLOR_MENU));
  DrawBmp(dc);
}

void VDlgDBFormList::CmOk() {
  // The expanded state is saved first, so it is kept even when no form is chosen or loading fails
  // and the dialog stays open.
  Tree->CanClose();
  const uint32_t id = CurrentFormId();
  if (!id) return;
  long userFlags = 0;
  VFormInfo* form = LoadForm(id, &userFlags);
  if (!form) {
    ReadError();  // the dialog stays open: no form was had
    return;
  }
  // The object's user flags carry the grant word the storing side gave the form.
  form->SetScriptGrants(unsigned(userFlags) & kGrantAll);
  if (Result) {
    // Any earlier form in the caller's pointer is freed before the new one replaces it. From here
    // the caller owns the form; without a result pointer it is destroyed.
    delete *Result;
    *Result = form;
  } else {
    delete form;
  }
  VDialog::CmOk();
}

void VDlgDBFormList::CmCancel() {
  Tree->CanClose();
  if (Result) {
    // After Cancel the caller's pointer is null, so no form is left for it to free.
    delete *Result;
    *Result = nullptr;
  }
  VDialog::CmCancel();
}

void VDlgDBFormList::CmDelete() {
  const uint32_t id = CurrentFormId();
  if (!id) return;
  if (MarkupMessageBox(HWindow, kAskDelete, kAttention, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  {
    // The inner block closes the storage before FillListBox opens it again.
    TOpenStorage open(Storage);
    if (ADataStorage* main = open.Main()) main->DeleteObject(long(id));
  }
  // Saves which categories are open before the tree is torn down, so the refill shows them as they
  // were.
  Tree->CanClose();
  FillListBox();
  SelChange();
}

void VDlgDBFormList::CmHelp() {
  VGlobal* global = GETGLOBAL();
  const char* file = global ? global->HelpFileName() : nullptr;
  if (file && *file) ShowHelp(file, kHelpContext);
}

std::string VDlgDBFormList::ServerMode() {
  const AString mode = GetServerMode();
  return mode.Val() ? mode.Val() : "";
}

void VDlgDBFormList::ShowHelp(const char* file, int context) { WinHelp(file, HELP_CONTEXT, context); }

// Returns a form the caller must delete, or null when the dialog ends with anything but OK. The
// storage and the pointer are declared before the dialog, so they outlive it while it uses them.
VFormInfo* GETMEFORMPLEASE(TWindow* parent, const char* storagePath) {
  ADWH storage(storagePath);
  VFormInfo* form = nullptr;
  VDlgDBFormList dialog(parent, &form, &storage);
  if (dialog.Execute() != IDOK) {
    delete form;
    return nullptr;
  }
  return form;
}
