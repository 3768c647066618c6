// Keyboard input and selection of the canvas: the key processor that every field passes
// its keys to, Tab order over the fields the user may fill, the designer's keyboard moves,
// hit tests, and the description mode of a document.
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "panehandles.h"
#include "vbaseformview.h"
#include "vdecor.h"
#include "vdocelem.h"
#include "vformwindow.h"
#include "vglobal.h"
#include "vroute.h"
#include "vsheetlink.h"
#include "vtool.h"

namespace {

// Handles the keys of the canvas and its fields, and the selection they act on. KeyProcessor
// returns 1 for a key it has used up, and EvKeyDown runs the default processing on 0. SelectKind
// tells what Selected points to: 1 a decoration, 2 a field, while 3 stands for a group and 0 for
// nothing. Arrow keys in the designer move just DrawTool and set KeyMovePending; ApplyKeyboardMove
// writes the tool's rectangle to the object, and Escape discards it. State 2 is the description
// mode, which SetDescriptionMode switches on and off.
constexpr uint kTabOut = 0x491;  // UWM_TABOUT to the window that holds the view

// The high bit means the key is down; the low bit, a toggle state, is masked out.
bool Held(int key) { return (::GetKeyState(key) & 0x8000) != 0; }

// A step of n units in 16-bit coordinates, however large the repeat count.
int Step16(long long unit, long long repeat) {
  // The product is taken in 64 bits and clamped afterwards: unit 8 with repeat 5000 gives 40000
  // and is cut to 32767.
  return int(std::clamp<long long>(unit * repeat, 0, INT16_MAX));
}

// Lines to scroll so that a field of `size` units centred at `delta` comes into sight.
long Lines(long delta, long size, long unit) {
  // With unit 10 and size 40, a delta of 300 gives 30 + 4 - 1 = 33 lines and -300 gives -35. The
  // sign is the direction. A unit of zero would divide by zero, so it yields no scrolling.
  if (unit <= 0) return 0;
  return delta > 0 ? delta / unit + size / unit - 1 : delta / unit - size / unit - 1;
}

}  // namespace

// source is the field that passed the key on, or null when the canvas got it itself.
int VFormWindow::KeyProcessor(uint key, uint repeat, uint, VDocElem* source) {
  const bool designer = ViewKind() == kViewDesigner;
  // The key state only for the keys that read it: most keys are typing.
  const auto shift = [] { return Held(VK_SHIFT); };
  const auto ctrl = [] { return Held(VK_CONTROL); };
  switch (key) {
    case VK_TAB:
      if (!designer && source && source->GetWindowPtr()) TabFrom(source, shift());
      return 0;
    case VK_RETURN:
      // Ctrl+Enter duplicates first and applies the pending move second; a group is not
      // duplicated. Plain Enter just applies the move.
      if (ctrl() && !shift() && SelectKind != 3) DuplicateCurrentElem();
      ApplyKeyboardMove();
      return 0;
    case VK_ESCAPE:
      return designer ? EscapeInDesigner(source) : 0;
    case VK_PRIOR:
    case VK_NEXT:
      // Both Shift and Ctrl are needed. On the first or last page the key changes nothing but
      // still counts as used.
      if (!shift() || !ctrl()) return 0;
      if (key == VK_PRIOR && Form->CurrentPage > 0) SelectPage(Form->CurrentPage - 1);
      if (key == VK_NEXT && Form->CurrentPage < Form->PageCount() - 1) SelectPage(Form->CurrentPage + 1);
      if (View) View->InvalidateTabs();
      return 1;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
      // With a tool in the designer the arrows belong to the tool, even with Ctrl held; otherwise
      // Ctrl makes them scroll.
      if (designer && DrawTool) MoveTool(key, repeat, shift(), ctrl());
      else if (ctrl()) ScrollViewByKey(key);
      return 0;
    case VK_DELETE:
      if (designer && DrawTool) DelCurrentElem();
      return 0;
    case 'Y':
    case VK_F10:
      if (!designer || !ctrl()) return 0;
      CommandProcessor();
      return 1;
    default:
      return 0;
  }
}

void VFormWindow::TabFrom(VDocElem* source, bool backwards) {
  // A field that gets no window (hidden from this user) is passed over.
  VDocElem* field = nullptr;
  // Of A, B and C where B has no window, Tab from A finds nothing for B and goes on to C. The
  // search ends at the edge of the current page.
  for (VDocElemInfo* next = source->Info; !field;) {
    next = backwards ? GetPrevElemInfo(next) : GetNextElemInfo(next);
    if (!next) break;
    field = FindElem(next);
  }
  if (!field) {
    // Past the last field, or before the first, the window holding the view is told instead; the
    // message is posted, so it is handled after this key.
    if (View && View->GetParentO()) View->GetParentO()->PostMessage(kTabOut, 0, 0);
    return;
  }
  if (TWindow* w = field->GetWindowPtr(); w && w->HWindow) w->SetFocus();
  VGlobal* settings = GETGLOBAL();
  if (settings && settings->AutoScroll) BringIntoSight(field);
}

void VFormWindow::BringIntoSight(VDocElem* field) {
  TScroller* scroller = View ? View->Scroller : nullptr;
  if (!scroller || !View->HWindow || !HWindow) return;
  TRect visible = View->GetClientRect();
  visible.Offset(int(scroller->XPos * scroller->XUnit), int(scroller->YPos * scroller->YUnit));
  const VRect r = field->GetDocElemRect();
  TPoint a(r.left, r.top), b(r.right, r.bottom);
  MapWindowPoints(View->HWindow, &a, 1);
  MapWindowPoints(View->HWindow, &b, 1);
  // A field that shows even partly counts as in sight and causes no scrolling.
  if (b.x > visible.left && a.x < visible.right && b.y > visible.top && a.y < visible.bottom) return;
  const long long area = (long long)(b.x - a.x) * (b.y - a.y);
  // A field as large as the view could not be shown whole, so it is left where it is. The areas
  // are 64-bit to keep the products from overflowing.
  if (area >= (long long)visible.Width() * visible.Height()) return;
  const long dx = (a.x + b.x) / 2 - (visible.left + visible.right) / 2;
  const long dy = (a.y + b.y) / 2 - (visible.top + visible.bottom) / 2;
  auto post = [&](uint message, long lines, long pos, long range) {
    const uint code = lines > 0 ? SB_LINEDOWN : SB_LINEUP;
    long count = std::labs(lines);
    // With range 50 and position 45, 33 lines down become 5. The messages are posted, so the
    // position read here is still the one before scrolling.
    count = std::min(count, lines > 0 ? std::max(0L, range - pos) : pos);  // stops at the ends
    for (long i = 0; i < count; ++i) View->PostMessage(message, code, 0);
  };
  post(WM_HSCROLL, Lines(dx, b.x - a.x, scroller->XUnit), scroller->XPos, scroller->XRange);
  post(WM_VSCROLL, Lines(dy, b.y - a.y, scroller->YUnit), scroller->YPos, scroller->YRange);
}

void VFormWindow::ScrollViewByKey(uint key) {
  if (!View || !View->HWindow) return;
  const bool horizontal = key == VK_LEFT || key == VK_RIGHT;
  const uint code = key == VK_LEFT || key == VK_UP ? SB_LINEUP : SB_LINEDOWN;
  // Moves four lines per key press. The line codes have the same values for both bars, so up also
  // serves for left and down for right.
  for (int i = 0; i < 4; ++i) View->PostMessage(horizontal ? WM_HSCROLL : WM_VSCROLL, code, 0);
}

// Tab order is the order of the page's field list. The field is found by name, and one that is not
// on the current page gives null. Fields that are not opened are skipped, and the end does not
// wrap to the start.
VDocElemInfo* VFormWindow::GetNextElemInfo(VDocElemInfo* info) {
  VFormPage* page = Form->Current();
  if (!page || !info) return nullptr;
  int at = -1;
  for (int i = 0; i < page->ElemCount() && at < 0; ++i)
    if (page->Elem(i)->Name == info->Name) at = i;
  for (int i = at + 1; at >= 0 && i < page->ElemCount(); ++i)
    if (Form->IsElemOpened(page->Elem(i)->Name.Val())) return page->Elem(i);
  return nullptr;
}

// Mirror of GetNextElemInfo: it walks towards the start and gives null before the first opened
// field.
VDocElemInfo* VFormWindow::GetPrevElemInfo(VDocElemInfo* info) {
  VFormPage* page = Form->Current();
  if (!page || !info) return nullptr;
  int at = -1;
  for (int i = page->ElemCount() - 1; i >= 0 && at < 0; --i)
    if (page->Elem(i)->Name == info->Name) at = i;
  for (int i = at - 1; i >= 0; --i)
    if (Form->IsElemOpened(page->Elem(i)->Name.Val())) return page->Elem(i);
  return nullptr;
}

// ---- Hit tests and selection ----

VDocElem* VFormWindow::FirstElemOnPoint(VPoint point) {
  // Where fields overlap, the first in the list wins. The right and bottom edges lie outside, so a
  // point shared by two adjoining fields belongs to one.
  VFormPage* page = Form->Current();
  for (int i = 0; page && i < page->ElemCount(); ++i) {
    const TRect r = GetElemRect(page->Elem(i));
    if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom)
      return FindElem(page->Elem(i));
  }
  return nullptr;
}

VDecoration* VFormWindow::FirstDecorOnPoint(VPoint point) {
  VFormPage* page = Form->Current();
  TPoint at(point.x, point.y);
  // Searched from the end, so of overlapping decorations the last in the list is found.
  for (int i = page ? page->DecorCount() - 1 : -1; i >= 0; --i)
    if (page->Decor(i)->Contains(at)) return page->Decor(i);
  return nullptr;
}

void VFormWindow::UnselectOldElem() {
  if (SelectKind == 2 && Selected) DeactivateElem(static_cast<VDocElem*>(Selected));
  SelectKind = 0;
  Selected = nullptr;
}

void VFormWindow::SelectElemOnPoint(VPoint point) {
  // Remembered before UnselectOldElem, which may deactivate the field and so change what is read
  // here.
  VDocElem* activated = State == 1 ? ActiveElem : nullptr;
  UnselectOldElem();
  if (activated) ActivateElem(activated, 0);
  // A field is preferred to a decoration under the same point. If neither is hit, the property
  // sheet shows the form window's own properties.
  if (VDocElem* field = FirstElemOnPoint(point)) {
    Choose(2, field, field->CreateDrawTool());
    if (pk::SheetExists()) SetPropSht(field->CreatePropInfo());
  } else if (VDecoration* decor = FirstDecorOnPoint(point)) {
    Choose(1, decor, decor->CreateDrawTool(this));
    if (pk::SheetExists()) SetPropSht(decor->CreatePropInfo());
  } else {
    InitDrawTool(nullptr);
    if (pk::SheetExists()) SetPropSht(CreatePropInfo());
  }
}

void VFormWindow::SelectElem(VDocElem* field) {
  if (!field) return;
  if (field == Selected && !ActiveElem) {
    ActivateElem(field, 1);  // a second selection of the same field activates it
    return;
  }
  Choose(2, field, field->CreateDrawTool());
  if (pk::SheetExists()) SetPropSht(field->CreatePropInfo());
}

// Takes the tool first and sets the selection after it, so the two fields hold whatever
// InitDrawTool does to them. Callers build the tool from the object, which must therefore exist.
void VFormWindow::Choose(int kind, void* object, VDrawTool* tool) {
  InitDrawTool(tool);
  SelectKind = int16_t(kind);
  Selected = object;
}

// ---- The designer's keyboard moves ----

void VFormWindow::MoveTool(uint key, uint repeat, bool shift, bool ctrl) {
  KeyMovePending = 1;
  VGlobal* settings = GETGLOBAL();
  const bool grid = settings && settings->SnapToGrid;
  const bool across = key == VK_LEFT || key == VK_RIGHT;
  const int unit = grid && settings ? (across ? settings->GridX : settings->GridY) : 1;
  if (shift && ctrl) {
    // The drag starts at 100, so the step is capped at 32667: 100 + 32667 is 32767, the largest
    // 16-bit value.
    const int step = std::min(Step16(unit, repeat), INT16_MAX - 100);
    // Shift+Ctrl plays a drag from a fixed point; just the distance from there matters, not the
    // place of the object.
    DrawTool->DrawInit(VPoint(100, 100));
    const int sign = key == VK_LEFT || key == VK_UP ? -1 : 1;
    const VPoint to = across ? VPoint(int16_t(100 + sign * step), 100) : VPoint(100, int16_t(100 + sign * step));
    DrawTool->DrawTo(to, across ? 6 : 7, 0);
    return;
  }
  // The step leaves the tool's rectangle, with its frame's margin, within 16-bit coordinates.
  const VRect r = DrawTool->GetRect(1);
  const int margin = 8;
  const int room = key == VK_LEFT ? r.left - INT16_MIN - margin : key == VK_UP ? r.top - INT16_MIN - margin
                 : key == VK_RIGHT ? INT16_MAX - margin - r.right : INT16_MAX - margin - r.bottom;
  // With grid 8 and repeat 3 the tool moves 24, or 3 with Shift, which ignores the grid. If its
  // right edge is at 32750, room is 32767 - 8 - 32750 = 9 and it moves 9. Negative room means no
  // move.
  const int amount = std::min(Step16(grid && !shift ? unit : 1, repeat), std::max(0, room));
  // Directions run clockwise from 0 for up.
  const int direction = key == VK_UP ? 0 : key == VK_RIGHT ? 1 : key == VK_DOWN ? 2 : 3;
  DrawTool->Move(direction, amount);
}

// Enter ends the pending move even when there is no tool to apply.
void VFormWindow::ApplyKeyboardMove() {
  KeyMovePending = 0;
  if (!DrawTool) return;
  if (SelectKind == 2 && Selected) {
    auto* field = static_cast<VDocElem*>(Selected);
    // The old place is read before SetNewSize changes it; both the old and the new area must be
    // repainted.
    VRect old = field->GetDocElemRect();
    InvalidateRect(TRect(old.left - 5, old.top - 5, old.right + 5, old.bottom + 5), 1);
    field->SetNewSize(DrawTool->GetRect(1));
    // The new tool is built from the field's new rectangle, and the selection is set again after
    // InitDrawTool.
    InitDrawTool(field->CreateDrawTool());
    SelectKind = 2;
    Selected = field;
    VRect now = field->GetDocElemRect();
    InvalidateRect(TRect(now.left, now.top, now.right, now.bottom), 1);
    field->RefreshPropSht();
  } else if (SelectKind == 1 && Selected) {
    auto* decor = static_cast<VDecoration*>(Selected);
    VRect old = decor->GetDecorationRect(), to = DrawTool->GetRect(1);
    if (old.left == to.left && old.top == to.top && old.right == to.right && old.bottom == to.bottom) {
      ActivateDecor(decor);  // Enter on an unmoved decoration: a text opens its editor
      return;
    }
    InvalidateRect(TRect(old.left, old.top, old.right, old.bottom), 1);
    decor->SetNewSize(to);
    InitDrawTool(decor->CreateDrawTool(this));
    SelectKind = 1;
    Selected = decor;
    InvalidateRect(TRect(to.left, to.top, to.right, to.bottom), 1);
  } else if (SelectKind == 3) {
    MoveSelected(dynamic_cast<VSelectTool*>(DrawTool));
  }
}

// Goes back one step at a time: an active field becomes merely selected, then a pending move is
// dropped, then the basic mouse tool returns. Just the first case reports the key as used.
int VFormWindow::EscapeInDesigner(VDocElem* source) {
  if (source && ActiveElem) {
    ActivateElem(source, 0);
    InitDrawTool(source->CreateDrawTool());
    SelectKind = 2;
    Selected = source;
    return 1;
  }
  if (KeyMovePending && Selected) {
    // The object itself has not moved yet, so a tool made from it stands at the old place again.
    VDrawTool* tool = SelectKind == 2 ? static_cast<VDocElem*>(Selected)->CreateDrawTool()
                                      : static_cast<VDecoration*>(Selected)->CreateDrawTool(this);
    // Copied before InitDrawTool so that the selection can be put back afterwards.
    const int16_t kind = SelectKind;
    void* selected = Selected;
    InitDrawTool(tool);
    SelectKind = kind;
    Selected = selected;
    KeyMovePending = 0;
    return 0;
  }
  CmBasicMouse();
  return 0;
}

void VFormWindow::DelCurrentElem() {
  VFormPage* page = Form->Current();
  if (!page) return;
  if (SelectKind == 1 && Selected) {
    auto* decor = static_cast<VDecoration*>(Selected);
    VRect r = decor->GetDecorationRect();
    // The selection is cleared before the object is freed, so it does not point to deleted memory
    // during the calls that follow. The rectangle is read first for the repaint.
    Selected = nullptr;
    SelectKind = 0;
    page->Decorations.Remove(decor);  // the list deletes it
    InvalidateRect(TRect(r.left, r.top, r.right, r.bottom), 1);
  } else if (SelectKind == 2 && Selected) {
    auto* field = static_cast<VDocElem*>(Selected);
    VDocElemInfo* info = field->Info;
    VRect r = field->GetDocElemRect();
    Selected = nullptr;
    SelectKind = 0;
    // The route point is removed while the field's name can still be read. After that the window
    // goes, then the field, and last the data it refers to.
    Form->DeleteRoutePoint(info->Name.Val());
    if (field == SmartElem) SmartElem = nullptr;
    if (TWindow* w = field->GetWindowPtr()) w->Destroy();
    delete field;
    page->Elements.Remove(info);
    InvalidateRect(TRect(r.left - 5, r.top - 5, r.right + 5, r.bottom + 5), 1);
  }
  InitDrawTool(nullptr);
  if (pk::SheetExists()) SetPropSht(CreatePropInfo());
  CmBasicMouse();
  AddUndo();
}

// ---- Description mode ----

void VFormWindow::AllPseudoDisable(int on) {
  if (ViewKind() != kViewDocument) return;
  for (int i = 0; i < Form->OpenElems.Count(); ++i) {
    VDocElem* field = FindElem(static_cast<VElemReference*>(Form->OpenElems[short(i)])->Name.Val());
    if (!field) continue;
    field->SetPseudoDisable(on);
    field->SetEnableState(!on);
    field->Recreate();
  }
}

void VFormWindow::SetDescriptionMode() {
  const bool designer = ViewKind() == kViewDesigner;
  VGlobal* settings = GETGLOBAL();
  // One method for both directions: a call outside state 2 enters the mode, a call in it leaves.
  // Leaving sets State to 0, not to the value it had before.
  if (State != 2) {
    if (!designer) {
      AllPseudoDisable(1);
      if (HWindow) {
        // Capture brings mouse input over other windows of the thread to the canvas, and focus
        // brings the keys, so that EvKeyDown can end the mode.
        SetCapture();
        SetFocus();
      }
      SAY("guithit.wav");
      SAY("guithit.wav");
    }
    State = 2;
    if (settings && settings->ResModule) SetCursor(settings->ResModule, MAKEINTRESOURCE(13));
    return;
  }
  if (!designer) {
    AllPseudoDisable(0);
    if (HWindow) ::ReleaseCapture();
    SAY("guithit.wav");
  }
  State = 0;
  SetCursor(nullptr, IDC_ARROW);
  HelpTarget = nullptr;
}

void VFormWindow::EvKeyDown(uint key, uint repeat, uint flags) {
  // A key first ends the description mode and is then processed as usual. source is null here, so
  // Tab does not move between fields.
  if (State == 2) SetDescriptionMode();
  if (!KeyProcessor(key, repeat, flags, nullptr)) DefaultProcessing();
}
