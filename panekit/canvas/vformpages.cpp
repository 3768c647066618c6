// The designer's page commands: select, add, insert, delete, clear and move pages; the
// copy of a page into another; the form packed into and out of a stream.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "notekit.h"
#include "owldialog.h"
#include "vbaseformview.h"
#include "vformwindow.h"
#include "vglobal.h"

namespace {

// "Очистить страницу ?"
constexpr char kClearAsk[] = "\xCE\xF7\xE8\xF1\xF2\xE8\xF2\xFC \xF1\xF2\xF0\xE0\xED\xE8\xF6\xF3 ?";
// "Внимание!"
constexpr char kAttention[] = "\xC2\xED\xE8\xEC\xE0\xED\xE8\xE5!";

HWND MainWindow() {
  TWindow* main = GETGLOBALMAINWINDOW();
  return main ? main->GetHandle() : nullptr;
}

// A copy made as the object store makes one: packed with its class id and rebuilt.
template <class T>
T* Copy(T* object) {
  AObjectPack pack;
  object->ObjectPack(&pack);
  pack.ResetRead();
  AObject* made = MAKEAOBJECT(&pack);
  if (auto* copy = dynamic_cast<T*>(made)) return copy;
  delete made;
  return nullptr;
}

}  // namespace

void VFormWindow::CmSelectPage() {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%d", int(Form->CurrentPage));
  if (TInputDialog(this, "Select page", "Page:", buffer, sizeof buffer).Execute() != IDOK) return;
  const int n = std::atoi(buffer);
  if (n >= 0 && n < Form->PageCount()) SelectPage(n);
}

void VFormWindow::CmAddPage() {
  VFormPage* current = Form->Current();
  const VPoint size = current->Size;
  const uint32_t colour = current->Color;
  Form->AddNewPage();
  VFormPage* added = Form->Page(Form->PageCount() - 1);
  added->Size = size;
  added->Color = colour;
  RecalcPos();
  SelectPage(Form->PageCount() - 1);
}

void VFormWindow::CmInsertPage() {
  Form->InsertNewPage();
  RecalcPos();
  SelectPage(Form->CurrentPage + 1);
}

void VFormWindow::CmDeletePage() {
  KillAllChild();
  const int index = Form->CurrentPage;
  const int count = Form->PageCount();
  std::vector<std::string> names;
  VFormPage* page = Form->Current();
  for (int i = 0; i < page->ElemCount(); ++i) names.emplace_back(page->Elem(i)->Name.Val() ? page->Elem(i)->Name.Val() : "");
  Form->DeletePage();
  // The route keeps the points of a page that the data model refused to delete.
  if (Form->PageCount() < count)
    for (const std::string& name : names) Form->DeleteRoutePoint(name.c_str());
  SelectPage(std::min(index, Form->PageCount() - 1));
  if (View) {
    View->ResetupPager(1);
    View->InvalidateTabs();
    if (View->HWindow) View->Invalidate(true);
  }
  RecalcPos();
  if (HWindow) Invalidate(false);
  AddUndo();
}

void VFormWindow::CmClearPage() {
  if (MarkupMessageBox(MainWindow(), kClearAsk, kAttention, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  InitDrawTool(nullptr);
  KillAllChild();
  VFormPage* page = Form->Current();
  page->Elements.RemoveAll();
  page->Decorations.RemoveAll();
  if (HWindow) Invalidate(true);
}

void VFormWindow::CmMovePageUp() {
  const int at = Form->CurrentPage;
  if (at <= 0 || ViewKind() != kViewDesigner) {
    ::MessageBeep(0xFFFFFFFF);
    return;
  }
  Form->Pages.Swap(short(at), short(at - 1));
  SelectPage(at - 1);
}

void VFormWindow::CmMovePageDown() {
  const int at = Form->CurrentPage;
  if (at >= Form->PageCount() - 1 || ViewKind() != kViewDesigner) {
    ::MessageBeep(0xFFFFFFFF);
    return;
  }
  Form->Pages.Swap(short(at), short(at + 1));
  SelectPage(at + 1);
}

void VFormWindow::DuplicatePage(int page) {
  if (page < 0 || page >= Form->PageCount()) return;
  CmAddPage();
  CopyPage(Form->Page(page), Form->Current());
  // The copied fields show at once, as on any page that is selected.
  CreatePageWindows();
  if (HWindow) Invalidate(true);
}

void VFormWindow::CopyPage(VFormPage* from, VFormPage* to) {
  if (!from || !to || from == to) return;
  to->Size = from->Size;
  for (int i = 0; i < from->DecorCount(); ++i) {
    VDecoration* copy = Copy(from->Decor(i));
    if (!copy) continue;
    if (Form->FoundName(copy->Name.Val())) CreateUniqueName(copy->Name, copy->GetKind());
    to->Decorations.Add(copy);
  }
  for (int i = 0; i < from->ElemCount(); ++i) {
    VDocElemInfo* copy = Copy(from->Elem(i));
    if (!copy) continue;
    if (Form->FoundName(copy->Name.Val())) CreateUniqueName(copy->Name, copy->Kind);
    to->Elements.Add(copy);
  }
  Modified = 1;
}

void VFormWindow::SaveForm(APack& pack) {
  Form->Pack(&pack);
  SAY("tap.wav");
}

void VFormWindow::LoadForm(APack& pack) {
  // The field windows and the selection point into the lists that the stream replaces.
  InitDrawTool(nullptr);
  KillAllChild();
  Form->UnPack(&pack);
  CreatePageWindows();
}
