// The canvas's property values: the form's own property form and properties, the
// selected object's values from and to the designer's property sheet, a field's changed
// value by view, and values of fields and decorations by name.
#include <cstdlib>

#include "dmboxes.h"
#include "postkit.h"
#include "scriptkit.h"
#include "vbaseformview.h"
#include "vdoc.h"
#include "vdocelem.h"
#include "vformwindow.h"
#include "vglobal.h"
#include "vpropview.h"
#include "vsheetlink.h"

namespace {

// "Имя поля не уникально !", "Идентификатор не уникален", "Ошибка пользователя".
constexpr char kFieldNameUsed[] =
    "\xC8\xEC\xFF \xEF\xEE\xEB\xFF \xED\xE5 \xF3\xED\xE8\xEA\xE0\xEB\xFC\xED\xEE !";
constexpr char kDecorNameUsed[] =
    "\xC8\xE4\xE5\xED\xF2\xE8\xF4\xE8\xEA\xE0\xF2\xEE\xF0 \xED\xE5 \xF3\xED\xE8\xEA\xE0\xEB\xE5\xED";
constexpr char kUserError[] =
    "\xCE\xF8\xE8\xE1\xEA\xE0 \xEF\xEE\xEB\xFC\xE7\xEE\xE2\xE0\xF2\xE5\xEB\xFF";

// A null or non-numeric id becomes 0, which no case of the switches below uses, so such an id ends
// in their default branch.
int PropId(const char* id) { return id ? std::atoi(id) : 0; }

// Reads an untyped property value as C text, with null standing for the empty string. Use it only
// for ids whose value is text; colours, addresses and flags come through the same void pointer as
// other types.
const char* Text(void* value) { return value ? static_cast<const char*>(value) : ""; }

// The page's fields ("34") or decorations ("35") by page: "page:\r\n" and "   name\r\n".
AString ObjectList(VFormInfo& form, bool fields) {
  // A page "A" with fields x and y adds "A:\r\n   x\r\n   y\r\n"; a page without such objects adds
  // nothing, not even its heading.
  AString text;
  for (int p = 0; p < form.PageCount(); ++p) {
    VFormPage* page = form.Page(p);
    const int n = fields ? page->ElemCount() : page->DecorCount();
    if (n == 0) continue;
    text += page->Name;
    text += ":\r\n";
    for (int i = 0; i < n; ++i) {
      text += "   ";
      text += fields ? page->Elem(i)->Name : page->Decor(i)->Name;
      text += "\r\n";
    }
  }
  return text;
}

void SetText(VFormInfo& form, const char* id, const AString& text) {
  form.SetFieldValue(id, const_cast<char*>(text.Val()));
}

// A rename to a name that another object of the form has; the same name is no rename.
bool NameTaken(VFormInfo& form, const AString& current, void* value) {
  // The current name is compared first because the object itself would be found in the form under
  // its own name. A null value is looked up as the empty name.
  return current != Text(value) && form.FoundName(Text(value));
}

// The property sheet is hidden while the box is up and restored afterwards, so the two calls must
// stay paired. The box appears even when there is no settings record.
void RefuseName(const char* text) {
  VGlobal* settings = GETGLOBAL();
  if (settings) settings->HidePropSht();
  ShowOwnedMarkupBox(GETGLOBALMAINWINDOW(), text, kUserError, MB_OK | MB_ICONEXCLAMATION);
  if (settings) settings->RestorePropSht();
}

// The first addressee as the sheet shows it: the name, else the address text.
AString FirstName(const PKAddress& list) {
  PKAddressInfo first;
  list.GetInfo(&first, 0);
  return first.Name.Len() ? first.Name : first.Address;
}

TRect AsTRect(const VRect& r) { return TRect(r.left, r.top, r.right, r.bottom); }

}  // namespace

// Builds a separate form whose fields, found by number, are filled from the form on the canvas.
// The caller receives a newly allocated object.
VFormInfo* VFormWindow::CreatePropInfo() {
  auto* props = new VFormInfo;
  VGlobal* settings = GETGLOBAL();
  AMemPack* stream = settings ? settings->GetFormStream(0) : nullptr;
  // Without its system form the property form is a bare new form.
  if (stream && stream->Length()) props->UnPack(stream);
  // The sizes travel as text, the same shape in which SetProp takes ids 4 and 5 back.
  AString width, height;
  width += int16_t(GetPaperW());
  height += int16_t(GetPaperH());
  SetText(*props, "4", width);
  SetText(*props, "5", height);
  SetText(*props, "100", Form->Name);
  SetText(*props, "33", Form->Current() ? Form->Current()->Name : AString());
  SetText(*props, "40", Form->Description);
  SetText(*props, "41", Form->Creator);
  SetText(*props, "42", Form->Version);
  SetText(*props, "34", ObjectList(*Form, true));
  SetText(*props, "35", ObjectList(*Form, false));
  // The flag is reduced to 0 or 1 and passed by address as int16_t, the type that SetProp reads
  // for id 113.
  int16_t query = Form->Flags & kFormQuery ? 1 : 0;
  props->SetFieldValue("113", &query);
  return props;
}

void VFormWindow::SetPropSht(VFormInfo* propForm) { pk::SheetSetState(this, propForm); }

void VFormWindow::SetPropShtValue(const char* id, void* value) {
  if (pk::SheetExists()) pk::SheetSetPropValue(id, value);
}

// Applies one value to the form or its current page and answers 1 if it was taken. A case that
// ends in break also marks the canvas modified, while a return skips that. For the text ids null
// means an empty text; ids 52, 111 and 113 dereference the value, so they refuse null.
int VFormWindow::SetProp(const char* id, void* value) {
  VFormPage* page = Form->Current();
  switch (PropId(id)) {
    case 4: case 5:
      if (!page) return 0;
      (PropId(id) == 4 ? page->Size.x : page->Size.y) = PropNumber(Text(value));
      Resize();
      break;
    case 33:
      if (!page) return 0;
      page->Name = Text(value);
      // The new name changes the width of its tab and shifts those after it, so the strip is laid
      // out again before it is drawn.
      if (View) {
        View->ResetupPager(0);
        View->InvalidateTabs();
      }
      return 1;  // a page name leaves the form unmodified
    case 40: Form->Description = Text(value); break;
    case 41: Form->Creator = Text(value); break;
    case 42: Form->Version = Text(value); break;
    case 52:
      if (!page || !value) return 0;
      page->Color = static_cast<TColor*>(value)->GetValue();
      RebuildBrush();
      if (HWindow) Invalidate(false);
      break;
    case 100:
      // This runs on every set of the name, even when the text is the same as before.
      Form->Id.next();
      Form->Name = Text(value);
      if (View) View->SetFormCaption(Form->Name.Val());
      break;
    case 111:
      if (!value) return 0;
      Form->Address = *static_cast<PKAddress*>(value);
      break;
    case 113:
      if (!value) return 0;
      // Any non-zero value sets the bit, so 5 acts like 1, and the other flags are kept.
      Form->Flags = uint16_t(*static_cast<int16_t*>(value) ? Form->Flags | kFormQuery
                                                           : Form->Flags & ~kFormQuery);
      break;
    default: return 0;
  }
  Modified = 1;
  return 1;
}

// The caller's buffer must have the type that belongs to the id: TColor for 52, PKAddress for 111,
// VESRef for 112. Any other id answers 0 and leaves the buffer untouched.
int VFormWindow::GetProp(const char* id, void* value) {
  if (!value) return 0;
  switch (PropId(id)) {
    case 52: *static_cast<TColor*>(value) = GetBackColor(); return 1;
    case 111: *static_cast<PKAddress*>(value) = Form->Address; return 1;
    case 112: FillVESRef(static_cast<VESRef*>(value)); return 1;
    default: return 0;
  }
}

// SelectKind decides what Selected points to: 2 is a field, 1 a decoration, and any other kind
// sends the value to the form itself. The static casts rely on the two members being changed
// together.
void VFormWindow::SetActiveElemProp(const char* id, void* value) {
  if (SelectKind == 2) {
    if (auto* field = static_cast<VDocElem*>(Selected)) SetFieldProp(field, id, value);
  } else if (SelectKind == 1) {
    auto* decor = static_cast<VDecoration*>(Selected);
    if (decor && PropId(id) == 100 && NameTaken(*Form, decor->Name, value)) {
      RefuseName(kDecorNameUsed);
      // The sheet still shows the refused name, so the old one is put back.
      SetPropShtValue("100", const_cast<char*>(decor->Name.Val()));
    } else if (decor) {
      // The area is invalidated before and after the change, since a property may move or resize
      // the decoration and the old place must be repainted too.
      InvalidateRect(AsTRect(decor->GetDecorationRect()), 1);
      decor->SetProp(id, value);
      InitDrawTool(decor->CreateDrawTool(this));
      InvalidateRect(AsTRect(decor->GetDecorationRect()), 1);
    }
  } else {
    SetProp(id, value);
  }
  // The snapshot follows the change, so the newest entry of the ring matches what the canvas now
  // shows.
  AddUndo();
}

void VFormWindow::SetFieldProp(VDocElem* field, const char* id, void* value) {
  if (PropId(id) == 100 && NameTaken(*Form, field->Info->Name, value)) {
    RefuseName(kFieldNameUsed);
    SetPropShtValue("100", const_cast<char*>(field->Info->Name.Val()));
    return;
  }
  // The order matters: the draw tool and the invalidated rectangle are both taken from the field
  // after it has the new value.
  field->SetProp(id, value);
  InitDrawTool(field->CreateDrawTool());
  InvalidateRect(AsTRect(field->GetDocElemRect()), 1);
  const int n = PropId(id);
  if (n == 103 || n == 106) Form->UpdateElemRouting(field->Info);
  if (n == 103 && value) {
    // The value of 103 is a whole address list, but the sheet gets one line of text, the first
    // addressee.
    AString first = FirstName(*static_cast<PKAddress*>(value));
    SetPropShtValue("103", const_cast<char*>(first.Val()));
  }
  if (n == 64) SetPropShtValue("64", value);
}

// With a kind set but nothing selected, the question falls through to the form, whereas
// SetActiveElemProp does nothing for a field or decoration in that state.
int VFormWindow::GetActiveElemProp(const char* id, void* value) {
  if (SelectKind == 1 && Selected) return static_cast<VDecoration*>(Selected)->GetProp(id, value);
  if (SelectKind == 2 && Selected) {
    const int answer = static_cast<VDocElem*>(Selected)->GetProp(id, value);
    // Only for id 112 is the value a VESRef; for other ids the cast would misread the caller's
    // buffer.
    auto* ref = PropId(id) == 112 ? static_cast<VESRef*>(value) : nullptr;
    // The field's context reaches the form's fields through a form context of this canvas.
    if (auto* context = ref ? dynamic_cast<VElemContext*>(ref->Context) : nullptr)
      context->SetFormContext(static_cast<VFormContext*>(CreateContext()));
    return answer;
  }
  return GetProp(id, value);
}

// Where a field's change goes depends on the view: a property view handles it itself, the designer
// mirrors it in the sheet, and elsewhere it counts as an edit that marks the canvas and stamps the
// document's modify time.
void VFormWindow::ElemChangeValue(const char* id, void* value) {
  switch (ViewKind()) {
    case kViewProperty:
      if (auto* view = dynamic_cast<VPropView*>(View)) view->ElemChangeValue(id, value);
      return;
    case kViewDesigner:
      SetPropShtValue(id, value);
      return;
    default:
      Modified = 1;
      if (Form->Document) Form->Document->ModifyTime.SetTime(TBorlandTime());
  }
}

// Decorations are searched on every page, fields only while the loop is at the current page. Pages
// go in order, so with page 1 current a decoration of page 0 is found before a field of the same
// name.
int VFormWindow::SetField(const char* name, void* value) {
  if (!name) return 0;
  for (int p = 0; p < Form->PageCount(); ++p) {
    if (p == Form->CurrentPage)
      if (VDocElem* field = FindElem(name)) {
        field->SetValue(value);
        return 1;
      }
    if (VDecoration* decor = Form->Page(p)->FindDecor(name)) {
      decor->DecorHook1();
      return 1;
    }
  }
  return 0;
}

// Searches as SetField does, except that within the current page the decoration is tried before
// the field. When a decoration answers, the value is left as it was.
int VFormWindow::GetField(const char* name, void* value) {
  if (!name) return 0;
  for (int p = 0; p < Form->PageCount(); ++p) {
    if (VDecoration* decor = Form->Page(p)->FindDecor(name)) {
      decor->DecorHook2();
      return 1;
    }
    if (p == Form->CurrentPage)
      if (VDocElem* field = FindElem(name)) {
        field->GetValue(value);
        return 1;
      }
  }
  return 0;
}
