// The designer's mouse tools: the left button selects, moves and resizes the selected
// object or group, copies it with Ctrl, carries what lies inside a decoration with Shift,
// and draws the rectangle of a new object with the armed tool; the cursor, the status
// bar and the property sheet follow.
#include <algorithm>
#include <cstdio>

#include "notekit.h"
#include "panehandles.h"
#include "vbars.h"
#include "vbaseformview.h"
#include "vdecor.h"
#include "vdocelem.h"
#include "vformwindow.h"
#include "vglobal.h"
#include "vkeptrect.h"
#include "vline.h"
#include "vsheetlink.h"
#include "vtool.h"

namespace {

// "Ошибка работы с групповым выделением. Нажмите любую клавишу для продолжения ...", "Ошибка"
constexpr char kGroupError[] =
    "\xCE\xF8\xE8\xE1\xEA\xE0 \xF0\xE0\xE1\xEE\xF2\xFB \xF1 \xE3\xF0\xF3\xEF\xEF\xEE\xE2\xFB\xEC "
    "\xE2\xFB\xE4\xE5\xEB\xE5\xED\xE8\xE5\xEC. \xCD\xE0\xE6\xEC\xE8\xF2\xE5 \xEB\xFE\xE1\xF3\xFE "
    "\xEA\xEB\xE0\xE2\xE8\xF8\xF3 \xE4\xEB\xFF \xEF\xF0\xEE\xE4\xEE\xEB\xE6\xE5\xED\xE8\xFF ...";
constexpr char kError[] = "\xCE\xF8\xE8\xE1\xEA\xE0";
// "Внутренняя ошибка при получении окна из описателя. Дуплицирование проигнорировано ...",
// "Внимание!"
constexpr char kNoWindow[] =
    "\xC2\xED\xF3\xF2\xF0\xE5\xED\xED\xFF\xFF \xEE\xF8\xE8\xE1\xEA\xE0 \xEF\xF0\xE8 "
    "\xEF\xEE\xEB\xF3\xF7\xE5\xED\xE8\xE8 \xEE\xEA\xED\xE0 \xE8\xE7 \xEE\xEF\xE8\xF1\xE0\xF2\xE5"
    "\xEB\xFF. \xC4\xF3\xEF\xEB\xE8\xF6\xE8\xF0\xEE\xE2\xE0\xED\xE8\xE5 \xEF\xF0\xEE\xE8\xE3"
    "\xED\xEE\xF0\xE8\xF0\xEE\xE2\xE0\xED\xEE ...";
constexpr char kAttention[] = "\xC2\xED\xE8\xEC\xE0\xED\xE8\xE5!";
// "Форма: ", "Описание:", "Создатель:"
constexpr char kFormLabel[] = "\xD4\xEE\xF0\xEC\xE0: \r\n  ";
constexpr char kDescriptionLabel[] = "\xCE\xEF\xE8\xF1\xE0\xED\xE8\xE5:\r\n";
constexpr char kCreatorLabel[] = "\xD1\xEE\xE7\xE4\xE0\xF2\xE5\xEB\xFC:";

constexpr int kSnapDistance = 30;
constexpr int kCursorMoving = 10;
constexpr int kCursorInside = 6;

// The high bit of GetKeyState means the key is down; the low bit is only the toggle and is masked
// off.
bool Held(int key) { return (::GetKeyState(key) & 0x8000) != 0; }

TRect AsTRect(const VRect& r) { return TRect(r.left, r.top, r.right, r.bottom); }

TRect Grown(const VRect& r, int by) {
  return TRect(r.left - by, r.top - by, r.right + by, r.bottom + by);
}

bool Same(const VRect& a, const VRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Shared edges count as inside, so a rectangle lies inside itself; CarryDecoration therefore has
// to skip its own decoration by pointer.
bool Inside(const VRect& inner, const VRect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// The cursor of a grip: the tool numbers its grips, corners first.
int HoverCursorId(int hit) {
  // Opposite grips share one cursor, as 1 and 3 do. The results are resource ids for UseCursor.
  switch (hit) {
    case -1: return kCursorInside;
    case 1: case 3: return 26;
    case 2: case 4: return 22;
    case 5: case 7: return 24;
    case 6: case 8: return 23;
    case 9: case 10: return 25;
    default: return 0;  // the arrow
  }
}

}  // namespace

// Id 0 gives the system arrow, and so does a missing resource module, so callers need no test of
// their own.
void VFormWindow::UseCursor(int id) {
  VGlobal* settings = GETGLOBAL();
  if (id && settings && settings->ResModule) SetCursor(settings->ResModule, MAKEINTRESOURCE(id));
  else SetCursor(nullptr, IDC_ARROW);
  // Called from the mouse's own messages: shown at once, also while the mouse is captured.
  if (Cursor) ::SetCursor(Cursor);
}

// ---- Press, move, release ----

void VFormWindow::DesignerPress(TPoint& point) {
  SetPopHelpText();
  // The capture keeps moves and the release coming here when the pointer leaves the window;
  // DesignerRelease gives it back.
  SetCapture();
  if (InPlaceEditorOpen()) CloseInPlaceTextEditor(1);
  // A new object's rectangle starts with no size at the press point and grows through DrawTo in
  // DesignerMove.
  VRect empty(point.x, point.y, point.x, point.y);
  switch (ToolMode) {
    case 0: PointerPress(point); break;
    case 1: case 19: case 20: {
      const int constraint = ToolMode == 1 ? 0 : ToolMode == 19 ? 1 : 2;  // free, across, down
      InitDrawTool(new VLineTool(this, empty, 0, nullptr, constraint));
      break;
    }
    case 2: case 3: case 4: case 10: case 11: case 12: case 13: case 14: case 15: case 16:
    case 17: case 18: case 22: case 23:
      InitDrawTool(new VBoxTool(this, empty, 0, 1));
      break;
    case 21: InitDrawTool(new VBoxTool(this, empty, 0, 0)); break;
    default: break;
  }
}

void VFormWindow::PointerPress(TPoint& point) {
  const VPoint p(int16_t(point.x), int16_t(point.y));
  // With nothing selected, one press can both select and start the move: a tool installed here is
  // tested against the same point just below.
  if (!DrawTool) SelectElemOnPoint(p);
  if (DrawTool) {
    const int hit = DrawTool->Contains(p);
    if (hit == kHandleNone) {
      SelectElemOnPoint(p);  // another object: the move starts at the next press
    } else {
      // The grip that was hit is kept for the whole drag, because DesignerMove passes it to DrawTo
      // on each move.
      DragWord = int16_t(hit);
      if (hit == kHandleObject) UseCursor(kCursorMoving);
      // Shift counts at the moment of the press; ReleaseMove reads this flag later to choose
      // between CarryDecoration and MoveDecoration. Ctrl is different: it is read at the release.
      MousePressed = Held(VK_SHIFT) ? 1 : 0;
      DrawTool->DrawInit(p);
      // DesignerMove drags and DesignerRelease commits in mode 0 only while this is set. A press
      // that merely selects another object does not set it.
      KeyMovePending = 1;
    }
  }
  // Reached with no tool when the press found no object, whether or not something was selected
  // before. Mode 21 then sends the drag along the path of a new object: DesignerMove stretches the
  // box and DesignerRelease hands its rectangle to CreateNew.
  if (!DrawTool) {
    ToolMode = 21;
    VRect empty(point.x, point.y, point.x, point.y);
    InitDrawTool(new VBoxTool(this, empty, 0, 0));
  }
}

void VFormWindow::DesignerMove(uint keys, TPoint& point) {
  VStatBar* bar = GETSTATUSBAR();
  if (!DrawTool) {
    if (bar) bar->SetMousePos(point);
    return;
  }
  VPoint p(int16_t(point.x), int16_t(point.y));
  const bool pressed = (keys & MK_LBUTTON) != 0;
  if (pressed && ToolMode != 0) {
    // Mode 21 passes kToolShift in place of the real key state; the other drawing modes pass 0, so
    // held keys do not affect them here.
    DrawTool->DrawTo(p, 0, ToolMode == 21 ? unsigned(kToolShift) : 0u);
  } else if (pressed && KeyMovePending) {
    // Under capture the pointer can be outside the window, so the drag point is held to the client
    // area: with a client width of 800, x 950 becomes 800 and x -20 becomes 0.
    const TRect client = GetClientRect();
    p = VPoint(int16_t(std::clamp<int>(p.x, client.left, client.right)),
               int16_t(std::clamp<int>(p.y, client.top, client.bottom)));
    DrawTool->DrawTo(p, DragWord, keys);
  } else if (!pressed) {
    // Hovering overwrites DragWord too, which does no harm because PointerPress sets it again
    // before a drag.
    DragWord = int16_t(DrawTool->Contains(p));
    UseCursor(HoverCursorId(DragWord));
  }
  if (bar) bar->SetMousePos(AsTRect(DrawTool->GetRect(0)));
}

void VFormWindow::DesignerRelease(TPoint& point) {
  ::ReleaseCapture();
  if (!DrawTool) return;
  if (ToolMode != 0) {
    // The rectangle has to be read first, since the next line drops the tool that holds it.
    VRect r = DrawTool->GetRect(1);
    InitDrawTool(nullptr);
    CreateNew(r);
    return;
  }
  if (KeyMovePending) ReleaseMove(point);
}

void VFormWindow::ReleaseMove(TPoint& point) {
  // DuplicateCurrentElem leaves the copy in Selected, so the branches below move the copy and the
  // source stays. A group, kind 3, is left out because MoveSelected copies its members one by one.
  if (Held(VK_CONTROL) && SelectKind != 3) DuplicateCurrentElem();  // the copy moves
  KeyMovePending = 0;
  const VRect to = DrawTool->GetRect(1);
  // Selected is an untyped pointer and SelectKind alone tells its type: 1 a VDecoration, 2 a
  // VDocElem. Whoever changes one must change the other with it, or these casts go wrong.
  if (SelectKind == 1 && Selected) {
    auto* decor = static_cast<VDecoration*>(Selected);
    if (MousePressed) CarryDecoration(decor, to);
    else MoveDecoration(decor, to);
  } else if (SelectKind == 2 && Selected) {
    MoveField(static_cast<VDocElem*>(Selected), to);
  } else if (SelectKind == 3) {
    // Any other kind of tool becomes null here, which MoveSelected reports to the user.
    MoveSelected(dynamic_cast<VSelectTool*>(DrawTool));
  }
  AddUndo();
  if (DrawTool && DrawTool->Contains(VPoint(int16_t(point.x), int16_t(point.y))) == kHandleObject)
    UseCursor(kCursorInside);
}

void VFormWindow::MoveDecoration(VDecoration* decor, VRect to) {
  // A click without a drag ends here, so it neither snaps a line nor rebuilds the tool.
  if (Same(to, KeptRect(decor))) return;
  InvalidateRect(AsTRect(decor->GetDecorationRect()), 1);
  if (auto* line = dynamic_cast<VLineDecoration*>(decor)) to = SnapLine(line, to);
  decor->SetNewSize(to);
  // The tool is rebuilt from the decoration because snapping may have put it elsewhere than where
  // it was dragged.
  InitDrawTool(decor->CreateDrawTool(this));
  InvalidateRect(AsTRect(decor->GetDecorationRect()), 1);
  RefreshPropSht(decor);
}

// What lies wholly inside the decoration's old rectangle moves with it; fields stay.
void VFormWindow::CarryDecoration(VDecoration* decor, VRect to) {
  MousePressed = 0;
  const VRect old = decor->GetDecorationRect();
  InvalidateRect(AsTRect(old), 1);
  decor->SetNewSize(to);
  InitDrawTool(decor->CreateDrawTool(this));
  const VRect now = decor->GetDecorationRect();
  InvalidateRect(AsTRect(now), 1);
  // The shift is measured from the rectangle the decoration really took, by its left top corner.
  // From (100, 100) to (130, 90) it is 30 and -10, so an inner object at (110, 120) goes to (140,
  // 110). Dragging only the right or bottom edge gives 0 and leaves the contents in place.
  const int dx = now.left - old.left, dy = now.top - old.top;
  VFormPage* page = Form->Current();
  for (int i = 0; page && i < page->DecorCount(); ++i) {
    VDecoration* inner = page->Decor(i);
    if (inner == decor || !Inside(inner->GetDecorationRect(), old)) continue;
    InvalidateRect(AsTRect(inner->GetDecorationRect()), 1);
    VRect shifted = Shifted(KeptRect(inner), dx, dy);
    inner->SetNewSize(shifted);
    InvalidateRect(AsTRect(inner->GetDecorationRect()), 1);
  }
  RefreshPropSht(decor);
}

void VFormWindow::MoveField(VDocElem* field, VRect to) {
  const VRect old = field->GetDocElemRect();
  if (Same(to, old)) return;
  // The margin takes in what is painted around the field, such as its frame, which
  // PaintFieldFrames draws one unit outside.
  InvalidateRect(Grown(old, 5), 1);
  field->SetNewSize(to);
  InitDrawTool(field->CreateDrawTool());
  InvalidateRect(AsTRect(field->GetDocElemRect()), 1);
  field->RefreshPropSht();
}

// With line snapping on, each end of a horizontal or vertical line goes to the nearest
// line or frame edge within reach.
VRect VFormWindow::SnapLine(VLineDecoration* line, VRect to) {
  VGlobal* settings = GETGLOBAL();
  if (!settings || !settings->SnapLines) return to;
  if (!line->IsHorizontal() && !line->IsVertical()) return to;
  VPoint ends[2] = {VPoint(to.left, to.top), VPoint(to.right, to.bottom)};
  // Each end snaps by itself, so the line can change its length: ends at x 100 and 300 that find
  // edges at 90 and 310 turn 200 into 220.
  for (VPoint& end : ends) {
    const VPoint nearest = line->IsHorizontal() ? GetNearestPointHor(end, 0, kSnapDistance)
                                             : GetNearestPointVer(end, 0, kSnapDistance);
    // An x of -1 means nothing was within reach, and the end stays where it was dropped.
    if (nearest.x != -1) end = nearest;
  }
  return VRect(ends[0].x, ends[0].y, ends[1].x, ends[1].y);
}

// ---- Groups ----

void VFormWindow::MoveSelected(VSelectTool* tool) {
  if (!tool) {
    MarkupMessageBox(HWindow, kGroupError, kError, MB_OK | MB_ICONSTOP);
    return;
  }
  // DuplicateCurrentElem works on SelectKind and Selected, so the loops below point them at one
  // member after another; the group's own values are put back at the end.
  const int16_t kind = SelectKind;
  void* selected = Selected;
  const VRect from = tool->StartRect, to = tool->GetRect(1);
  VFormPage* page = Form->Current();
  // Only a pure move shifts the members. If the frame changed its size, they stay and just the
  // frame is taken over below.
  if (page && from.Width() == to.Width() && from.Height() == to.Height()) {
    const int dx = to.left - from.left, dy = to.top - from.top;
    const bool copy = Held(VK_CONTROL);
    const int decorations = page->DecorCount();  // copies made below are not visited
    for (int i = 0; i < decorations; ++i) {
      VDecoration* d = page->Decor(i);
      // The group keeps no member list here: whatever lies wholly inside the starting frame
      // belongs to it.
      if (!Inside(d->GetDecorationRect(), from)) continue;
      if (copy) {
        SelectKind = 1;
        Selected = d;
        DuplicateCurrentElem();
        if (Selected == d) continue;  // no copy: the source stays where it is
        d = static_cast<VDecoration*>(Selected);
      }
      VRect shifted = Shifted(KeptRect(d), dx, dy);
      d->SetNewSize(shifted);
    }
    const int fields = page->ElemCount();
    for (int i = 0; i < fields; ++i) {
      VDocElemInfo* info = page->Elem(i);
      if (!Inside(VRect(GetElemRect(info)), from)) continue;
      VDocElem* field = FindElem(info);
      if (!field) {
        MarkupMessageBox(HWindow, kNoWindow, kAttention, MB_OK | MB_ICONEXCLAMATION);
        continue;
      }
      if (copy) {
        SelectKind = 2;
        Selected = field;
        DuplicateCurrentElem();
        if (Selected == field) continue;
        field = static_cast<VDocElem*>(Selected);
      }
      // The position is changed in the description first, and Recreate then applies it to the
      // field.
      field->Info->Attr.X += dx;
      field->Info->Attr.Y += dy;
      field->Recreate();
    }
  }
  SelectKind = kind;
  Selected = selected;
  InvalidateRect(AsTRect(from), 1);
  InvalidateRect(AsTRect(to), 1);
  if (HWindow) UpdateWindow();
  // The next drag must measure from here. After a move from 100 to 140, a further one to 150 has
  // to give 10, not 50.
  tool->StartRect = to;
}

// ---- Double click, right button ----

void VFormWindow::EvLButtonDblClk(uint, TPoint& point) {
  DefaultProcessing();
  if (ViewKind() != kViewDesigner || !DrawTool) return;
  if (DrawTool->Contains(VPoint(int16_t(point.x), int16_t(point.y))) == kHandleNone) return;
  if (SelectKind == 1 && Selected) ActivateDecor(static_cast<VDecoration*>(Selected));
  else if (SelectKind == 2 && Selected) SelectElem(static_cast<VDocElem*>(Selected));
}

// The empty body also leaves out DefaultProcessing, so a right press changes no selection.
void VFormWindow::EvRButtonDown(uint, TPoint&) {}

// ---- The sheet and the help window ----

void VFormWindow::RefreshPropSht(VDecoration* decoration) {
  if (!decoration || !pk::SheetExists() || ViewKind() != kViewDesigner) return;
  const VRect r = decoration->GetDecorationRect();
  // Values and ids are paired by index, so both arrays must keep the same order.
  const int values[] = {r.left, r.top, r.Width(), r.Height()};
  const char* const ids[] = {"2", "3", "4", "5"};
  for (int i = 0; i < 4; ++i) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", values[i]);
    pk::SheetSetPropValue(ids[i], text);
  }
}

void VFormWindow::SetPopHelpText() {
  VGlobal* settings = GETGLOBAL();
  TWindow* help = settings ? settings->HelpWindow : nullptr;
  if (!help || !help->HWindow) return;
  AString text(kFormLabel);
  text += Form->Name;
  text += "\r\n";
  text += kDescriptionLabel;
  text += Form->Description;
  text += "\r\n";
  text += kCreatorLabel;
  text += Form->Creator;
  // SendMessage returns only after the window has handled the text, so the local string outlives
  // the call; a posted message would carry a dangling pointer.
  help->SendMessage(kPopHelpMessage, 0, reinterpret_cast<LPARAM>(text.Val()));
}
