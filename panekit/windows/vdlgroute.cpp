/*
 * Edits a form's route on a private copy of its points. The constructor clones them, SelChange
 * stores the controls into the point being left and loads the newly selected one, and Move keeps
 * the list lines, Points and Current in step. CmOk and CmGraphic replace the form's route from the
 * copy, after UpdateRoutePoint has collected the values still in the controls. CmGraphic then
 * plans the route as a chain of story events and passes it to the history dialog.
 */
#include "vdlgroute.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>

#include "notekit.h"
#include "panefont.h"
#include "vdlghistory.h"
#include "vdoc.h"
#include "vform.h"
#include "vformwindow.h"
#include "vglobal.h"

namespace {

constexpr int kTemplate = 1111;
constexpr int kRouteId = 101, kUpId = 102, kDownId = 103, kLimitId = 104, kViewId = 105, kEditId = 106,
              kCopyId = 107, kHoursId = 108, kDaysId = 109, kViewFieldId = 110, kGraphicId = 111,
              kRelativeId = 112, kAbsoluteId = 113, kArchiveId = 114, kHelpId = 118;
constexpr int kHelpContext = 71;
constexpr int kTextLimit = 255;

constexpr char kNoLimit[] =
    "\xCD\xE5 \xF3\xEA\xE0\xE7\xE0\xED\xEE \xE2\xF0\xE5\xEC\xE5\xED\xED\xEE\xE5 \xEE\xE3\xF0\xE0\xED\xE8"
    "\xF7\xE5\xED\xE8\xE5 \xED\xE8 \xE4\xEB\xFF \xEE\xE4\xED\xEE\xE9 \xF2\xEE\xF7\xEA\xE8. \xC3\xF0\xE0"
    "\xF4\xE8\xEA \xED\xE5 \xEC\xEE\xE6\xE5\xF2 \xE1\xFB\xF2\xFC \xEF\xEE\xF1\xF2\xF0\xEE\xE5\xED!";
constexpr char kAttention[] = "\xC2\xED\xE8\xEC\xE0\xED\xE8\xE5";
// The addressee shown for a point whose field is gone, so that its line still stands for it.
constexpr char kMissingAddressee[] = "?";
const TColor kSameAddressee(0, 127, 0);

// The font is made on the first call and shared by every later paint; the static pointer owns it,
// so callers must not delete it.
const TFont& LineFont() {
  static const std::unique_ptr<TFont> font(pk::NewVarFont());
  return *font;
}

std::string FirstName(const PKAddress& address) {
  PKAddressInfo info;
  address.GetInfo(&info, 0);
  return info.Name.Val() ? info.Name.Val() : "";
}

void FillNames(TListBox* list, const PKAddress& address) {
  list->ClearList();
  for (int i = 0; i < address.Count(); ++i) {
    PKAddressInfo info;
    address.GetInfo(&info, i);
    list->AddString(info.Name.Val() ? info.Name.Val() : "");
  }
}

// The leading, optionally signed decimal number of the text, 0 when it has none, kept in
// the 16 bits that the point stores.
int16_t LeadingNumber(const std::string& text) {
  // "12 days" gives 12, "-3" gives -3 and "abc" gives 0. strtol saturates on overflow, so a huge
  // number still reaches the clamp with its sign, and "40000" becomes 32767.
  const long n = std::strtol(text.c_str(), nullptr, 10);
  return int16_t(std::clamp<long>(n, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

// seconds after `from`, kept within the 32-bit clock and not before `now`.
uint32_t Deadline(uint32_t from, int32_t seconds, uint32_t now) {
  // The sum is made in 64 bits because it could wrap in 32: 4294967290 plus 10 is cut to
  // 4294967295. A negative limit is raised instead: from 100, -50 seconds with now at 80 gives 80.
  const int64_t at = int64_t(from) + seconds;
  return uint32_t(std::clamp<int64_t>(at, now, std::numeric_limits<uint32_t>::max()));
}

}  // namespace

// ---- TMyListBox ----

DEFINE_RESPONSE_TABLE1(TMyListBox, VListBox)
  EV_WM_KEYDOWN,
END_RESPONSE_TABLE;

TMyListBox::TMyListBox(TWindow* parent, int controlId, TModule* module) : VListBox(parent, controlId, module) {}

void TMyListBox::SetupWindow() {
  VListBox::SetupWindow();
  // The stops are in dialog units and are sent by message, so the control's window must exist
  // first.
  int stops[2] = {60, 130};
  SendMessage(LB_SETTABSTOPS, 2, LPARAM(stops));
}

void TMyListBox::EvKeyDown(uint key, uint, uint) {
  // A negative GetKeyState means that the key is down. Returning without DefaultProcessing keeps
  // the list box from moving its selection as well. The parent gets the request because it must
  // move more than the text.
  if (::GetKeyState(VK_CONTROL) < 0 && (key == VK_UP || key == VK_DOWN)) {
    ::SendMessageW(GetParentH(), key == VK_UP ? UWM_LISTELEMUP : UWM_LISTELEMDOWN, 0, 0);
    return;
  }
  DefaultProcessing();
}

void TMyListBox::MoveUp() {
  if (GetCaretIndex() > 0) MoveItem(-1);
}

void TMyListBox::MoveDown() {
  const int k = GetCaretIndex();
  if (k >= 0 && k < GetCount() - 1) MoveItem(+1);
}

void TMyListBox::MoveItem(int delta) {
  const int k = GetCaretIndex();
  // The target is checked before anything is deleted, so a line at the edge is not lost.
  if (k < 0 || k + delta < 0 || k + delta >= GetCount()) return;
  const std::string text = GetString(k);
  DeleteString(k);
  // The same index serves both directions although the deletion has shifted the lines. With A B C
  // and k = 1, moving down leaves A C and inserts at 2 for A C B; moving up inserts at 0 for B A
  // C.
  InsertString(text.c_str(), k + delta);
  if (IsMultipleSel())
    SetSel(k + delta, true);
  else
    SetSelIndex(k + delta);
  SetCaretIndex(k + delta, false);
}

// ---- VRouteListBox ----

void VRouteListBox::PrintText(TDC& dc, int x, int y, int line, bool selected) {
  ::SelectObject(dc, HFONT(LineFont()));  // the caller restores the context
  const std::string text = GetString(line);
  bool same = false;
  // The line before is cut at its "(": "Smith ( a ) " is searched for as "Smith ", which "Smith (
  // b ) " contains. The first line has nothing to compare with.
  if (line >= 1) {
    const std::string before = GetString(line - 1);
    same = text.find(before.substr(0, before.find('('))) != std::string::npos;
  }
  const TColor plain = selected && ShowSelectionColor ? TColor(255, 255, 255) : TColor(0, 0, 0);
  dc.SetTextColor(same && !selected ? kSameAddressee : plain);
  TSize size;
  if (same) dc.TextOut(x + 2, y, "+");
  // The shift of 10 makes room for the "+". It is also passed as the tab origin, so that the
  // columns move along with the text.
  const int at = same ? x + 10 : x;
  dc.TabbedTextOut(TPoint(at, y), text.c_str(), int(text.size()), int(TabStops.size()),
                   TabStops.empty() ? nullptr : TabStops.data(), at, size);
}

// ---- VDlgRouteOrder ----

DEFINE_RESPONSE_TABLE1(VDlgRouteOrder, VDialog)
  EV_COMMAND(kUpId, CmUp),
  EV_COMMAND(kDownId, CmDown),
  EV_COMMAND(kViewFieldId, CmViewField),
  EV_COMMAND(kGraphicId, CmGraphic),
  EV_COMMAND(kHelpId, CmHelp),
  EV_LBN_SELCHANGE(kRouteId, SelChange),
  EV_MESSAGE(UWM_LISTELEMUP, UwmListElemUp),
  EV_MESSAGE(UWM_LISTELEMDOWN, UwmListElemDown),
END_RESPONSE_TABLE;

VDlgRouteOrder::VDlgRouteOrder(TWindow* parent, VFormWindow* canvas)
    : VDialog(parent, kTemplate), Canvas(canvas), RouteList(new VRouteListBox(this, kRouteId)),
      Limit(new TEdit(this, kLimitId, kTextLimit + 1)), Hours(new TRadioButton(this, kHoursId)),
      Days(new TRadioButton(this, kDaysId)), Absolute(new TRadioButton(this, kAbsoluteId)),
      Relative(new TRadioButton(this, kRelativeId)), ViewRights(new TMyListBox(this, kViewId)),
      EditRights(new TMyListBox(this, kEditId)), Copies(new TMyListBox(this, kCopyId)),
      Archive(new TCheckBox(this, kArchiveId)) {
  // Without a canvas or a form Points stays empty, and the index checks of the other methods then
  // reject every line. Null entries of the form's route are left out of the copy.
  VFormInfo* form = Canvas ? Canvas->Form : nullptr;
  for (int i = 0; form && i < form->Route.Count(); ++i)
    if (auto* p = static_cast<VRoutePoint*>(form->Route[short(i)])) Points.Add(new VRoutePoint(*p));
}

VDlgRouteOrder::~VDlgRouteOrder() = default;

void VDlgRouteOrder::SetupWindow() {
  VDialog::SetupWindow();
  FillRouteList();
  // Setting the selection by program sends no LBN_SELCHANGE, so SelChange is called by hand to
  // load the first point.
  if (RouteList->GetCount() > 0) RouteList->SetSelIndex(0);
  SelChange();
}

VDocElemInfo* VDlgRouteOrder::FieldOf(int index) const {
  if (index < 0 || index >= Points.Count() || !Canvas || !Canvas->Form) return nullptr;
  // Read through the base class, the element is a pointer that can be tested for null.
  auto* point = static_cast<VRoutePoint*>(static_cast<const AVector&>(Points)[short(index)]);
  return point ? Canvas->Form->FindElem(point->Ref, 0) : nullptr;
}

bool VDlgRouteOrder::Addressee(int index, std::string& name) const {
  VDocElemInfo* field = FieldOf(index);
  if (!field) return false;
  name = FirstName(field->Address);
  return true;
}

// Line i must stand for Points[i], since the list's index is used directly as the point's index.
// The "(" after the addressee is also where VRouteListBox::PrintText cuts the name, so the two
// must change together.
void VDlgRouteOrder::FillRouteList() {
  RouteList->ClearList();
  for (int i = 0; i < Points.Count(); ++i) {
    std::string addressee(kMissingAddressee);
    Addressee(i, addressee);  // left as it is when the field is gone
    const char* name = Points[short(i)].Ref.Name.Val();
    RouteList->AddString((addressee + " ( " + (name ? name : "") + " ) ").c_str());
  }
}

void VDlgRouteOrder::EnableLimits(bool enable) {
  for (TWindow* w : std::initializer_list<TWindow*>{Limit, Hours, Days, Absolute, Relative, ViewRights,
                                                    EditRights, Copies, Archive})
    w->EnableWindow(enable);
}

void VDlgRouteOrder::SelChange() {
  const int i = RouteList->GetSelIndex();
  if (i < 0 || i >= Points.Count()) return;
  std::string mine, before;
  // A point with the same first addressee as the one before has its controls disabled. When either
  // field is missing, Addressee fails and they stay enabled.
  const bool same = i > 0 && Addressee(i, mine) && Addressee(i - 1, before) && mine == before;
  EnableLimits(!same);
  // This must come before Current changes and before the controls are filled, or the new point's
  // values would land in the old point. On the first call Current is -1 and there is nothing to
  // store.
  if (Current != -1) UpdateRoutePoint(Current);
  Current = int16_t(i);
  // The three name lists are for display: UpdateRoutePoint does not read them back.
  if (VDocElemInfo* field = FieldOf(i)) {
    FillNames(EditRights, field->WriteAccess);
    FillNames(ViewRights, field->VisibleAccess);
    FillNames(Copies, field->CopyList);
  } else {
    for (TMyListBox* list : {EditRights, ViewRights, Copies}) list->ClearList();
  }
  const VRoutePoint& p = Points[short(i)];
  Limit->SetText(std::to_string(p.Amount).c_str());
  // A point with neither unit counts its limit in days (VRoutePoint::Seconds).
  const bool hours = p.PointFlags & VRoutePoint::kHours;
  Hours->SetCheck(hours ? BST_CHECKED : BST_UNCHECKED);
  Days->SetCheck(hours ? BST_UNCHECKED : BST_CHECKED);
  const bool absolute = p.PointFlags & VRoutePoint::kAbsolute;
  Absolute->SetCheck(absolute ? BST_CHECKED : BST_UNCHECKED);
  Relative->SetCheck(absolute ? BST_UNCHECKED : BST_CHECKED);
  Archive->SetCheck(p.PointFlags & VRoutePoint::kCopyToArchive ? BST_CHECKED : BST_UNCHECKED);
}

void VDlgRouteOrder::UpdateRoutePoint(int index) {
  if (index < 0 || index >= Points.Count()) return;
  VRoutePoint& p = Points[short(index)];
  std::string text = Limit->GetText();
  if (text.size() > size_t(kTextLimit)) text.resize(kTextLimit);
  const int16_t number = LeadingNumber(text);
  // Setting one unit clears the other, so a point never leaves here with both. A point loaded with
  // neither unit shows Days checked, and so gets kDays once it is stored. If neither button is
  // checked, amount and unit keep their values.
  if (Hours->GetCheck() == BST_CHECKED) {
    p.Amount = number;
    p.PointFlags = uint8_t((p.PointFlags & ~VRoutePoint::kDays) | VRoutePoint::kHours);
  } else if (Days->GetCheck() == BST_CHECKED) {
    p.Amount = number;
    p.PointFlags = uint8_t((p.PointFlags & ~VRoutePoint::kHours) | VRoutePoint::kDays);
  }
  const auto set = [&p](uint8_t bit, bool on) { p.PointFlags = uint8_t(on ? p.PointFlags | bit : p.PointFlags & ~bit); };
  set(VRoutePoint::kCopyToArchive, Archive->GetCheck() == BST_CHECKED);
  set(VRoutePoint::kAbsolute, Absolute->GetCheck() == BST_CHECKED);
}

void VDlgRouteOrder::ReplaceRoute() {
  if (!Canvas || !Canvas->Form) return;
  AVector& route = Canvas->Form->Route;
  route.RemoveAll();
  // The route gets fresh copies because Points goes on owning its own, and the dialog may stay
  // open after CmGraphic.
  for (int i = 0; i < Points.Count(); ++i) route.Add(new VRoutePoint(Points[short(i)]));
}

void VDlgRouteOrder::CmOk() {
  UpdateRoutePoint(Current);
  ReplaceRoute();
  VDialog::CmOk();
}

void VDlgRouteOrder::Move(int delta) {
  const int k = RouteList->GetCaretIndex();
  const int to = k + delta;
  // The range is checked before either side changes, so the list and Points move together or not
  // at all.
  if (k < 0 || to < 0 || to >= Points.Count()) return;
  if (delta < 0)
    RouteList->MoveUp();
  else
    RouteList->MoveDown();
  Points.Swap(short(k), short(to));
  if (Current == k)
    Current = int16_t(to);
  else if (Current == to)
    Current = int16_t(k);
}

void VDlgRouteOrder::CmUp() { Move(-1); }
void VDlgRouteOrder::CmDown() { Move(+1); }

LRESULT VDlgRouteOrder::UwmListElemUp(WPARAM, LPARAM) {
  CmUp();
  return 0;
}

LRESULT VDlgRouteOrder::UwmListElemDown(WPARAM, LPARAM) {
  CmDown();
  return 0;
}

void VDlgRouteOrder::CmViewField() {
  const int i = RouteList->GetSelIndex();
  if (i < 0 || i >= Points.Count() || !Canvas) return;
  Canvas->SelectElem(Points[short(i)].Ref.Name.Val());
}

void VDlgRouteOrder::CmGraphic() {
  if (!Canvas || !Canvas->Form || Canvas->Form->Route.Count() == 0) return;
  UpdateRoutePoint(Current);
  ReplaceRoute();
  bool limited = false;
  // One point with a nonzero limit is enough for a schedule.
  for (int i = 0; i < Points.Count(); ++i) limited = limited || Points[short(i)].Seconds() != 0;
  if (!limited) {
    MarkupMessageBox(HWindow, kNoLimit, kAttention, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  ATVector<VDocStoryEvent> events(1);
  // The clock is read once, so that the first arrival and the lower bound of every deadline agree.
  const uint32_t now = TBorlandTime().Seconds();
  VDocStoryEvent* previous = nullptr;
  for (int i = 0; i < Points.Count(); ++i) {
    VDocElemInfo* field = FieldOf(i);
    if (!field) continue;
    // Such a point adds no event, and its own limit is not counted. A point whose field is gone is
    // skipped likewise, and previous stays at the last event made.
    if (previous && previous->Actor.Contains(&field->Address)) continue;  // merged into it
    // Each addressee receives the document one second after the deadline before. With now at 1000
    // and limits of 60 and 3600 seconds, the first event runs from 1000 to 1060 and the second
    // from 1061 to 4661.
    const uint32_t arrival = previous ? previous->Deadline.Seconds() + 1 : now;
    if (previous) {
      // The next addressees are known only when the following event is made, so the last event
      // gets none.
      previous->NextAddressees = field->Address;
      previous->CopyAddressees = field->CopyList;
    }
    auto* event = new VDocStoryEvent;
    event->ReceiveTime.SetTime(TBorlandTime(arrival));
    event->Deadline.SetTime(TBorlandTime(Deadline(arrival, Points[short(i)].Seconds(), now)));
    // The plan assumes that everyone acts at the last moment.
    event->EventTime.SetTime(event->Deadline.Time());
    event->Actor = field->Address;
    event->Kind = 0;
    events.Add(event);
    previous = event;
  }
  // VDlgHistory needs at least one event, and there is none when all the fields are gone.
  if (events.Count() > 0) ShowSchedule(events);
}

void VDlgRouteOrder::ShowSchedule(ATVector<VDocStoryEvent>& events) {
  // The dialog borrows the events, which the caller keeps alive until Execute returns.
  VDlgHistory history(this, &events);
  history.Execute();
}

void VDlgRouteOrder::CmHelp() {
  VGlobal* global = GETGLOBAL();
  const char* file = global ? global->HelpFileName() : nullptr;
  if (file && *file) ShowHelp(file, kHelpContext);
}

void VDlgRouteOrder::ShowHelp(const char* file, int context) { WinHelp(file, HELP_CONTEXT, context); }
