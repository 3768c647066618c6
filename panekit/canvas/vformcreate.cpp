// Creation of the designer's objects from a dragged rectangle: decorations, fields of every
// kind, the fixed table, the block of edit fields and the group selection; unique names,
// the activation of a decoration and the snapping of line ends to lines and frames.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "notekit.h"
#include "vbaseformview.h"
#include "vbitmap.h"
#include "vdlgelems.h"
#include "vdocelem.h"
#include "vfields.h"
#include "vformwindow.h"
#include "vglobal.h"
#include "vlinkfile.h"
#include "vline.h"
#include "vsheetlink.h"
#include "vsignature.h"
#include "vtable.h"
#include "vtext.h"
#include "vtool.h"

namespace {

// Turns the rectangle dragged with the current tool into objects on the form. CreateNew looks at
// ToolMode and passes the corners to CreateDecoration, to NewElemInfo and PlaceNewElem, or to
// CreateBlock; for the group tool it shrinks the rectangle with UsedRect and selects what lies
// inside. A new object has its name before it joins Form, and its area is invalidated afterwards.
// CreateNew then drops the tool and selects the object, unless KeepTool is set, and adds an undo
// step. The ends of horizontal and vertical lines may first be moved by NearestPoint, which
// searches the current page's decorations.
constexpr uint32_t kFrameColour = 0x000000;  // TColor::Black
constexpr uint32_t kSmartButtonStyle = 0x5401000B;  // child, visible, clip siblings, tab stop, owner draw
// "поле"
constexpr char kBlockName[] = "\xEF\xEE\xEB\xE5";
// "Некоторые поля из блока не добавились из-за совпадения идентификаторов. "
constexpr char kBlockClash[] =
    "\xCD\xE5\xEA\xEE\xF2\xEE\xF0\xFB\xE5 \xEF\xEE\xEB\xFF \xE8\xE7 \xE1\xEB\xEE\xEA\xE0 \xED\xE5 "
    "\xE4\xEE\xE1\xE0\xE2\xE8\xEB\xE8\xF1\xFC \xE8\xE7-\xE7\xE0 \xF1\xEE\xE2\xEF\xE0\xE4\xE5\xED\xE8\xFF "
    "\xE8\xE4\xE5\xED\xF2\xE8\xF4\xE8\xEA\xE0\xF2\xEE\xF0\xEE\xE2. ";
// "Внимание"
constexpr char kAttention[] = "\xC2\xED\xE8\xEC\xE0\xED\xE8\xE5";

// Without a settings object the option counts as off, so callers need no null check of their own.
bool Option(int16_t VGlobal::*option) {
  VGlobal* settings = GETGLOBAL();
  return settings && settings->*option;
}

TRect ToTRect(const VRect& r) { return TRect(r.left, r.top, r.right, r.bottom); }

// The element data of a field tool, or null for another mode.
VDocElemInfo* NewElemInfo(int mode, VPoint p1, VPoint p2, int& kind) {
  // The caller owns the returned data. Modes 18 and 22 reuse the kinds of the plain button and
  // table and differ just in the attributes set here. For an unlisted mode kind keeps its old
  // value.
  switch (mode) {
    case 10: kind = kElemEdit; return new VEditElemInfo(p1, p2);
    case 11: kind = kElemCombo; return new VComboBoxInfo(p1, p2);
    case 12: kind = kElemList; return new VListBoxInfo(p1, p2);
    case 13: kind = kElemCheck; return new VCheckBoxInfo(p1, p2);
    case 14: kind = kElemButton; return new VButtonInfo(p1, p2);
    case 18: {
      kind = kElemButton;
      auto* button = new VButtonInfo(p1, p2);
      button->Attr.Style = kSmartButtonStyle;
      return button;
    }
    case 15: kind = kElemTable; return new VTableInfo(p1, p2);
    case 22: {
      kind = kElemTable;
      auto* table = new VTableInfo(p1, p2);
      // Clears the two scroll bar bits and leaves the rest of the style as the constructor set it.
      table->Attr.Style &= ~uint32_t(WS_HSCROLL | WS_VSCROLL);
      table->RowNumWidth = 0;
      table->GridLines |= kGridNoScroll;
      table->Cells.Restrict(8, 6);
      return table;
    }
    case 16: kind = kElemLink; return new VLinkedFileInfo(p1, p2);
    case 17: kind = kElemSign; return new VSignatureInfo(p1, p2);
    default: return nullptr;
  }
}

}  // namespace

void VFormWindow::CreateUniqueName(AString& name, int kind) {
  HCURSOR previous = ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
  Form->CreateUniqueName(name, kind);
  ::SetCursor(previous);
}

// Returns 0 for null and the kind for a decoration that is not text, without touching anything.
// For a text the drawing tool is taken away before the in-place editor opens, and the editor's
// answer is returned.
int VFormWindow::ActivateDecor(VDecoration* decoration) {
  if (!decoration) return 0;
  const int kind = decoration->GetKind();
  if (kind != kDecorText) return kind;
  InitDrawTool(nullptr);
  return ActivateInPlaceTextEditor(static_cast<VTextDecoration*>(decoration));
}

// Returns the new decoration, already named and held by the form, or null if nothing was made. p1
// and p2 are copies, so snapping moves the new line's ends and not the caller's corners.
VDecoration* VFormWindow::CreateDecoration(VPoint p1, VPoint p2, const VRect& r) {
  const bool drag = !(p1.x == p2.x && p1.y == p2.y);
  VDecoration* made = nullptr;
  switch (ToolMode) {
    case 1:
      if (drag) made = new VLineDecoration(p1.x, p1.y, p2.x, p2.y, 1, 0);
      break;
    case 19:
    case 20: {
      if (!drag) break;
      const bool across = ToolMode == 19;
      // The ends are snapped one by one, before the line is in the form, so it cannot snap to
      // itself. A horizontal line changes just the x of its ends and a vertical one just the y,
      // which keeps the line straight.
      if (Option(&VGlobal::SnapLines)) {
        for (VPoint* end : {&p1, &p2}) {
          const VPoint to = across ? GetNearestPointHor(*end, 0, 30) : GetNearestPointVer(*end, 0, 30);
          if (to.x != -1) *end = to;
        }
      }
      made = new VLineDecoration(p1.x, p1.y, p2.x, p2.y, 1, across ? kLineHorizontal : kLineVertical);
      break;
    }
    case 3:
      if (drag) made = new VFrameDecoration(p1.x, p1.y, p2.x - p1.x, p2.y - p1.y, kFrameRect, 1, kFrameColour);
      break;
    // A text needs no drag, unlike the other decorations: a mere click creates it.
    case 2: {
      VRect bounds = r;
      char none[] = "";
      made = new VTextDecoration(bounds, none);
      break;
    }
    case 4:
      if (drag) {
        VPoint at(r.left, r.top);
        made = new VBitmapDecoration(at);
      }
      break;
    default:
      break;
  }
  if (!made) return nullptr;
  // The name is made before the decoration joins the form, so the form does not yet hold the
  // object being named.
  CreateUniqueName(made->Name, made->GetKind());
  Form->AddDecor(made);
  InvalidateRect(ToTRect(made->GetDecorationRect()), 1);
  return made;
}

// Takes over info: on success the form holds it, on failure it is deleted here, so the caller must
// not use it after a null result. info itself must not be null. With unique false the caller has
// already set and checked the name.
VDocElem* VFormWindow::PlaceNewElem(VDocElemInfo* info, int kind, bool unique, bool update) {
  if (unique) CreateUniqueName(info->Name, kind);
  VDocElem* field = CreateNewElem(info);
  TWindow* w = field ? field->GetWindowPtr() : nullptr;
  if (!w || !w->Create()) {
    // The field goes before the data it was created from, so it does not outlive them.
    delete field;
    delete info;
    return nullptr;
  }
  if (update) w->UpdateWindow();
  // Disabled, so that the mouse reaches the canvas.
  field->SetEnableState(0);
  Form->AddElem(info);
  InvalidateRect(ToTRect(field->GetDocElemRect()), 1);
  return field;
}

VDocElem* VFormWindow::CreateBlock(VPoint p1, VPoint p2) {
  VMultyEdInfo block{AString(kBlockName), 3, 1, 4, 10};
  if (VMultyEdDlg(this, &block).Execute() != IDOK) return nullptr;
  const int across = block.Across, down = block.Down;
  VDocElem* last = nullptr;
  int clashes = 0;
  // No count, or cells too small for a field of at least one pixel, make no cell at all.
  const int w = across > 0 ? (p2.x - p1.x) / across : 0;
  const int h = down > 0 ? (p2.y - p1.y) / down : 0;
  if (w > 2 && h > 2) {
    for (int i = 0; i < down; ++i) {
      for (int j = 0; j < across; ++j) {
        char name[300];
        // With first row 1 and first column 1, the third cell of the second row gets the base name
        // followed by R2C3. A longer result is cut to the buffer.
        std::snprintf(name, sizeof name, "%sR%dC%d", block.BaseName.Val() ? block.BaseName.Val() : "",
                      block.FirstRow + i, block.FirstColumn + j);
        // A taken name leaves its cell empty and the loop goes on; the clashes are reported once,
        // after the whole block.
        if (Form->FoundName(name)) {
          ++clashes;
          continue;
        }
        // From x 10 to 111 with 4 across, w is 101 / 4 = 25: cells start at 10, 35, 60 and 85,
        // each field is 23 wide with a gap of 2 after it, and the remaining pixel stays free at
        // the right.
        const VPoint a(int16_t(p1.x + w * j), int16_t(p1.y + h * i));
        auto* info = new VEditElemInfo(a, VPoint(int16_t(a.x + w - 2), int16_t(a.y + h - 2)));
        info->Name = name;
        info->Frame.Style = kFrameNone;
        if (VDocElem* field = PlaceNewElem(info, kElemEdit, false, false)) last = field;
      }
    }
  }
  if (clashes) MarkupMessageBox(HWindow, kBlockClash, kAttention, MB_OK | MB_ICONEXCLAMATION);
  InvalidateRect(TRect(p1.x, p1.y, p2.x, p2.y), 1);
  return last;
}

void VFormWindow::CreateNew(VRect& r) {
  // r names its last pixel, p2 the point just past it: left 10 and right 19 give 10 and 20, a
  // width of 10.
  const VPoint p1(r.left, r.top), p2(int16_t(r.right + 1), int16_t(r.bottom + 1));
  const bool drag = !(p1.x == p2.x && p1.y == p2.y);
  const bool keep = Option(&VGlobal::KeepTool);
  int newKind = 0;
  VDecoration* decoration = nullptr;
  VDocElem* field = nullptr;
  switch (ToolMode) {
    case 1: case 2: case 3: case 4: case 19: case 20:
      decoration = CreateDecoration(p1, p2, r);
      if (decoration) newKind = 1;
      if (decoration && ToolMode == 2 && !keep) ActivateDecor(decoration);
      break;
    case 10: case 11: case 12: case 13: case 14: case 15: case 16: case 17: case 18: case 22: {
      int kind = 0;
      if (!drag) break;
      // The modes of this case must also be known to NewElemInfo, because its null for an unknown
      // mode would be dereferenced in PlaceNewElem.
      VDocElemInfo* info = NewElemInfo(ToolMode, p1, p2, kind);
      const bool update = kind == kElemTable || kind == kElemLink || kind == kElemSign;
      field = PlaceNewElem(info, kind, true, update);
      if (field) newKind = 2;
      break;
    }
    case 23:
      if (drag) field = CreateBlock(p1, p2);
      if (field) newKind = 2;
      break;
    case 21:
      if (drag) newKind = 3;
      break;
    default:
      break;
  }
  // The tool is given up before the new object is selected, so the values of SelectKind and
  // Selected set below are the ones that remain.
  if (ToolMode != 0 && !keep) CmBasicMouse();
  const bool designer = ViewKind() == kViewDesigner;
  const bool sheet = pk::SheetExists();
  if (designer && (field || decoration) && !keep) {
    if (field) {
      Choose(2, field, field->CreateDrawTool());
      if (sheet) SetPropSht(field->CreatePropInfo());
    } else {
      // A new text may already have its editor open through ActivateDecor; a drawing tool is then
      // not put over it.
      if (!InPlaceEditorOpen()) InitDrawTool(decoration->CreateDrawTool(this));
      SelectKind = 1;
      Selected = decoration;
      if (sheet) SetPropSht(decoration->CreatePropInfo());
    }
  } else if (designer && newKind == 3) {
    // The caller's rectangle shrinks too, as r is a reference. With nothing inside it becomes all
    // zeros and no group is selected. One side longer than 2 is enough, so a single flat line can
    // still form a group.
    r = UsedRect(r);
    if (r.right - r.left > 2 || r.bottom - r.top > 2) {
      InitDrawTool(new VSelectTool(this, r, 1));
      SelectKind = 3;
    }
  }
  AddUndo();
}

// ---- The used rectangle of a group ----

VRect VFormWindow::UsedRect(VRect& r) {
  // Unites the rectangles lying wholly inside r. For r 0,0,100,100 the objects 10,10,30,20 and
  // 40,5,60,50 give 10,5,60,50, while 50,40,120,60 sticks out and is ignored.
  VRect used(0, 0, 0, 0);
  bool empty = true;
  const auto within = [&r](const VRect& x) {
    return x.left >= r.left && x.top >= r.top && x.right <= r.right && x.bottom <= r.bottom;
  };
  const auto add = [&](const VRect& x) {
    // The first rectangle is copied whole; uniting it with the initial zeros would stretch the
    // result to the origin.
    if (empty) {
      used = x;
      empty = false;
      return;
    }
    used.left = std::min(used.left, x.left);
    used.top = std::min(used.top, x.top);
    used.right = std::max(used.right, x.right);
    used.bottom = std::max(used.bottom, x.bottom);
  };
  VFormPage* page = Form->Current();
  for (int i = 0; page && i < page->ElemCount(); ++i) {
    const VElemAttr& a = page->Elem(i)->Attr;
    const VRect x(int16_t(a.X), int16_t(a.Y), int16_t(a.X + a.W), int16_t(a.Y + a.H));
    if (within(x)) add(x);
  }
  for (int i = 0; page && i < page->DecorCount(); ++i) {
    const VRect x = page->Decor(i)->GetDecorationRect();
    if (within(x)) add(x);
  }
  return used;
}

// ---- Line snapping ----

VPoint VFormWindow::NearestPoint(VPoint& p, int mode, int maxDistance, bool across) {
  // across: candidates left and right of p, at its height, on vertical lines and the
  // frames' sides; else above and below it on horizontal lines and the frames' edges.
  struct Side {
    bool held = false;
    int at = 0;
  } before, after;
  const int from = across ? p.x : p.y, level = across ? p.y : p.x;
  VFormPage* page = Form->Current();
  for (int i = 0; page && i < page->DecorCount(); ++i) {
    VDecoration* d = page->Decor(i);
    const VRect r = d->GetDecorationRect();
    const int lo = across ? r.top : r.left, hi = across ? r.bottom : r.right;
    // The object must really pass p's level: one that just touches it with an end is no candidate.
    if (!(lo < level && level < hi)) continue;
    int at;
    if (auto* line = dynamic_cast<VLineDecoration*>(d)) {
      // Lines drawn with the free line tool carry no direction flag and are skipped, even if they
      // happen to be straight.
      if (!(uint16_t(line->Flags) & (across ? kLineVertical : kLineHorizontal))) continue;
      at = across ? line->X1 : line->Y1;
    } else if (auto* frame = dynamic_cast<VFrameDecoration*>(d)) {
      const int a = across ? frame->Bounds.left : frame->Bounds.top;
      const int b = across ? frame->Bounds.right : frame->Bounds.bottom;
      // A frame offers just its nearer side; on a tie the left or top one.
      at = std::abs(a - from) <= std::abs(b - from) ? a : b;
    } else {
      continue;
    }
    const int delta = at - from;
    if (std::abs(delta) >= maxDistance) continue;
    // A candidate exactly at p has delta 0 and belongs to the after side.
    Side& side = delta < 0 ? before : after;
    if (!side.held || std::abs(delta) < std::abs(side.at - from)) side = {true, at};
  }
  const auto point = [&](const Side& side) {
    if (!side.held) return VPoint(-1, -1);
    return across ? VPoint(side.at, p.y) : VPoint(p.x, side.at);
  };
  // mode matters just when both sides hold a candidate; with one it wins, and with none the answer
  // is (-1, -1), which CreateDecoration tests for.
  if (!before.held) return point(after);
  if (!after.held) return point(before);
  switch (mode) {
    case 1: return point(before);
    case 2: return point(after);
    // From 100 with candidates 80 and 110, mode 0 takes 110, mode 1 takes 80 and mode 2 takes 110.
    // A tie goes to the one before.
    case 0: return std::abs(before.at - from) <= std::abs(after.at - from) ? point(before) : point(after);
    default: return p;
  }
}

VPoint VFormWindow::GetNearestPointHor(VPoint& p, int mode, int maxDistance) {
  return NearestPoint(p, mode, maxDistance, true);
}

VPoint VFormWindow::GetNearestPointVer(VPoint& p, int mode, int maxDistance) {
  return NearestPoint(p, mode, maxDistance, false);
}
