// The designer's local clipboard: cut, copy, paste and duplicate in place of one
// decoration or field description. The clipboard is the settings record's object pack,
// shared by every canvas of the process:
//   int16 kind (1 decoration, 2 field description); object pack (class id, body)
// Anything else in it pastes nothing.
#include <algorithm>

#include "panehandles.h"
#include "vdecor.h"
#include "vdocelem.h"
#include "vformwindow.h"
#include "vglobal.h"
#include "vkeptrect.h"
#include "vsheetlink.h"

namespace {

constexpr int kClipDecoration = 1;
constexpr int kClipField = 2;
constexpr int kPasteAt = 8;  // a pasted decoration's top left corner

TRect AsTRect(const VRect& r) { return TRect(r.left, r.top, r.right, r.bottom); }

// The object of the clipboard's kind, or null (nothing made) for anything else.
AObject* ReadObject(AObjectPack& clip, int& kind) {
  kind = 0;
  clip.ReadInt(kind);  // a typed read answers 0 either way; a short one leaves kind 0
  if (kind != kClipDecoration && kind != kClipField) return nullptr;
  AObjectPack item;
  item.UnPack(&clip);
  if (!item.IsValid()) return nullptr;
  AObject* object = MAKEAOBJECT(&item);
  bool fits = object && object->IsValid();
  if (fits && kind == kClipDecoration) {
    auto* d = dynamic_cast<VDecoration*>(object);
    fits = d && d->GetKind() >= kDecorLine && d->GetKind() <= kDecorPicture;
  } else if (fits) {
    auto* info = dynamic_cast<VDocElemInfo*>(object);
    fits = info && info->Kind >= kElemEdit && info->Kind <= kElemSign;
  }
  if (fits) return object;
  delete object;
  return nullptr;
}

}  // namespace

void VFormWindow::WriteClipboard() {
  VGlobal* settings = GETGLOBAL();
  if (!settings) return;
  AObjectPack* clip = settings->GetLocClipboardForWrite();
  AObject* object = nullptr;
  if (SelectKind == kClipDecoration && Selected) object = static_cast<VDecoration*>(Selected);
  if (SelectKind == kClipField && Selected) object = static_cast<VDocElem*>(Selected)->Info;
  if (!object) return;
  clip->WriteInt(SelectKind);
  AObjectPack item;
  object->ObjectPack(&item);
  item.Pack(clip);
}

void* VFormWindow::ReadClipboard(bool placed) {
  VGlobal* settings = GETGLOBAL();
  VFormPage* page = Form->Current();
  if (!settings || !page) return nullptr;
  int kind = 0;
  AObject* object = ReadObject(*settings->GetLocClipboardForRead(), kind);
  if (!object) return nullptr;
  if (kind == kClipDecoration) {
    auto* decor = static_cast<VDecoration*>(object);
    CreateUniqueName(decor->Name, decor->GetKind());
    if (placed) {
      const VRect kept = KeptRect(decor);
      VRect at = Shifted(kept, kPasteAt - std::min(kept.left, kept.right),
                         kPasteAt - std::min(kept.top, kept.bottom));
      decor->SetNewSize(at);
    }
    if (page->Decorations.Add(decor) != kVectorOk) {  // a full page takes nothing more
      delete decor;
      return nullptr;
    }
    if (!placed) {
      SelectKind = 1;
      Selected = decor;
      return decor;
    }
    Choose(1, decor, decor->CreateDrawTool(this));
    InvalidateRect(AsTRect(decor->GetDecorationRect()), 0);
    if (pk::SheetExists()) SetPropSht(decor->CreatePropInfo());
    return decor;
  }
  auto* info = static_cast<VDocElemInfo*>(object);
  if (placed) {
    info->Attr.X = settings->GridX;
    info->Attr.Y = settings->GridY;
  }
  CreateUniqueName(info->Name, info->Kind);
  VDocElem* field = CreateNewElem(info);
  if (!field || page->Elements.Add(info) != kVectorOk) {
    delete field;
    delete info;
    return nullptr;
  }
  TWindow* w = field->GetWindowPtr();
  if (!w || !w->Create()) {
    delete field;  // the description stays: the page gives it a window when next shown
    return nullptr;
  }
  field->SetEnableState(0);
  if (!placed) {
    SelectKind = 2;
    Selected = field;
    return field;
  }
  Choose(2, field, field->CreateDrawTool());
  if (pk::SheetExists()) SetPropSht(field->CreatePropInfo());
  return field;
}

void VFormWindow::CmCopy() { WriteClipboard(); }

void VFormWindow::CmCut() {
  WriteClipboard();
  DelCurrentElem();
}

void VFormWindow::CmPaste() { ReadClipboard(true); }

void VFormWindow::DuplicateCurrentElem() {
  WriteClipboard();
  ReadClipboard(false);
}

