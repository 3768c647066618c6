// The document view's route and history commands, and run-next: the route test that
// passes a debugging document to its next point on this workstation.
#include <string>

#include "dmboxes.h"
#include "dmfile.h"
#include "owlframe.h"
#include "postkit.h"
#include "vdlghistory.h"
#include "vdoc.h"
#include "vdocview.h"
#include "veditelem.h"
#include "vform.h"
#include "vformwindow.h"
#include "vglobal.h"
#include "vmdichild.h"
#include "vroute.h"

namespace {

// "Следующий получатель", "Удаление адреса прошло успешно !", "Адрес для удаления не найден"
constexpr char kNextCaption[] =
    "\xD1\xEB\xE5\xE4\xF3\xFE\xF9\xE8\xE9 \xEF\xEE\xEB\xF3\xF7\xE0\xF2\xE5\xEB\xFC";
constexpr char kKilled[] =
    "\xD3\xE4\xE0\xEB\xE5\xED\xE8\xE5 \xE0\xE4\xF0\xE5\xF1\xE0 \xEF\xF0\xEE\xF8\xEB\xEE \xF3\xF1\xEF\xE5\xF8\xED\xEE !";
constexpr char kNotFound[] =
    "\xC0\xE4\xF0\xE5\xF1 \xE4\xEB\xFF \xF3\xE4\xE0\xEB\xE5\xED\xE8\xFF \xED\xE5 \xED\xE0\xE9\xE4\xE5\xED";
// "Полный путь документа", "Пройденный путь документа"
constexpr char kFullRoute[] = "\xCF\xEE\xEB\xED\xFB\xE9 \xEF\xF3\xF2\xFC \xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2\xE0";
constexpr char kPassedRoute[] =
    "\xCF\xF0\xEE\xE9\xE4\xE5\xED\xED\xFB\xE9 \xEF\xF3\xF2\xFC \xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2\xE0";
// "{B}Маршрутный график не может быть показан:{N}\n{7}Отсутствует или еще не получена
// информация о передвижениях документа.", "Внимание!"
constexpr char kNoHistory[] =
    "{B}\xCC\xE0\xF0\xF8\xF0\xF3\xF2\xED\xFB\xE9 \xE3\xF0\xE0\xF4\xE8\xEA \xED\xE5 \xEC\xEE\xE6\xE5\xF2 "
    "\xE1\xFB\xF2\xFC \xEF\xEE\xEA\xE0\xE7\xE0\xED:{N}\n{7}\xCE\xF2\xF1\xF3\xF2\xF1\xF2\xE2\xF3\xE5\xF2 "
    "\xE8\xEB\xE8 \xE5\xF9\xE5 \xED\xE5 \xEF\xEE\xEB\xF3\xF7\xE5\xED\xE0 \xE8\xED\xF4\xEE\xF0\xEC\xE0\xF6\xE8\xFF "
    "\xEE \xEF\xE5\xF0\xE5\xE4\xE2\xE8\xE6\xE5\xED\xE8\xFF\xF5 \xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2\xE0.";
constexpr char kAttention[] = "\xC2\xED\xE8\xEC\xE0\xED\xE8\xE5!";
// "Маршрут документа {B}уже пройден{N}!"
constexpr char kRoutePassed[] =
    "\xCC\xE0\xF0\xF8\xF0\xF3\xF2 \xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2\xE0 {B}\xF3\xE6\xE5 \xEF\xF0\xEE\xE9\xE4\xE5\xED{N}!";
// "Следующий получатель: {7}", "Отправить документ?", "Переход на следующую точку маршрута"
constexpr char kAskNext[] =
    "\xD1\xEB\xE5\xE4\xF3\xFE\xF9\xE8\xE9 \xEF\xEE\xEB\xF3\xF7\xE0\xF2\xE5\xEB\xFC: {7}";
constexpr char kAskSend[] = "\xCE\xF2\xEF\xF0\xE0\xE2\xE8\xF2\xFC \xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2?";
constexpr char kAskCaption[] =
    "\xCF\xE5\xF0\xE5\xF5\xEE\xE4 \xED\xE0 \xF1\xEB\xE5\xE4\xF3\xFE\xF9\xF3\xFE \xF2\xEE\xF7\xEA\xF3 "
    "\xEC\xE0\xF0\xF8\xF0\xF3\xF2\xE0";

// The road map's modes: the whole route and its passed part.
constexpr int kWholeRoute = 0;
constexpr int kPassedPart = 1;

}  // namespace

AString VDocView::NextAddressee(PKAddress& address) {
  Document->GetFirstRouteOrder(address);
  PKAddressInfo info;
  address.GetInfo(&info, 0);
  // An entry without a name is shown by its address text.
  return info.Name.Len() ? info.Name : info.Address;
}

void VDocView::CmFirstRouteOrder() {
  PKAddress next;
  MessageBox(NextAddressee(next).Val(), kNextCaption, MB_OK);
}

void VDocView::CmKillNextRouteOrder() {
  PKAddress next;
  NextAddressee(next);
  MessageBox(Document->KillRouteOrder(next) ? kKilled : kNotFound, nullptr, MB_OK);
}

void VDocView::CmFullRoadMap() {
  AString text;
  Document->RoadMap(text, kWholeRoute);
  MessageBox(text.Val(), kFullRoute, MB_OK);
}

void VDocView::CmTraceRoadMap() {
  AString text;
  Document->RoadMap(text, kPassedPart);
  MessageBox(text.Val(), kPassedRoute, MB_OK);
}

void VDocView::CmGetReceiptor() { MessageBox("In features", "Receiptor", MB_OK); }

void VDocView::CmOpenElemList() {
  std::string text;
  const AVector& open = Document->Form->OpenElems;
  for (short i = 0; i < open.Count(); ++i)
    if (auto* ref = dynamic_cast<VElemReference*>(open[i])) text += std::string(ref->Name.Val()) + "\r\n";
  MessageBox(text.c_str(), "Open Elem List", MB_OK);
}

void VDocView::CmAllFieldList() { MessageBox("Function CmAllFieldList not correct!", "Warning", MB_OK); }

void VDocView::CmViewStory() {
  TWindow* main = GETGLOBALMAINWINDOW();
  if (Document->History.Count() == 0) {
    ShowOwnedMarkupBox(main, kNoHistory, kAttention, MB_OK);
    return;
  }
  VDlgHistory(main, &Document->History).Execute();
}

void VDocView::CmRunNext() {
  // Another user's address becomes this workstation's own: only the designer's route test.
  VGlobal* settings = GETGLOBAL();
  if (!settings || settings->DesignerMode != 1) return;
  if (!Document->PrepareToSend()) return;
  TWindow* main = GETGLOBALMAINWINDOW();
  PKAddress next;
  const AString name = NextAddressee(next);
  if (next.Count() == 0) {
    ShowOwnedMarkupBox(main, kRoutePassed, kAttention, MB_OK);
    return;
  }
  const std::string ask = std::string(kAskNext) + name.Val() + "{N}\n" + kAskSend;
  if (ShowOwnedMarkupBox(main, ask.c_str(), kAskCaption, MB_OKCANCEL) != IDOK) return;
  VDocInfo* passed = PassToNextPoint(next);
  if (!passed) return;
  OpenRunNextFrame(passed);
  if (settings->CloseAfterRun && Parent && Parent->HWindow) Parent->PostMessage(WM_CLOSE);
}

VDocInfo* VDocView::PassToNextPoint(PKAddress& next) {
  const AString path = dm::TempFilePath(kRunNextFile);
  AMemPack pack;
  Document->Pack(&pack);
  if (!dm::ReplaceRecordFile(path.Val(), pack)) {
    VShowCannotCreateBox(this, path.Val());
    return nullptr;
  }
  SetOwnAddress(next);
  // Read back as a received document would be.
  auto* doc = new VDocInfo;
  if (!pk::ReadRecordInto(path.Val(), *doc) || !doc->AfterReceive()) {
    delete doc;
    return nullptr;
  }
  doc->KillRouteOrder(*OwnAddress);
  doc->CreateOpenElemList();
  return doc;
}

void VDocView::OpenRunNextFrame(VDocInfo* doc) {
  auto* frame = dynamic_cast<TMDIFrame*>(GETGLOBALMAINWINDOW());
  TMDIClient* client = frame ? frame->GetClientWindow() : nullptr;
  if (!client || !client->HWindow) {
    delete doc;
    return;
  }
  TMDIChild* active = client->GetActiveMDIChild();
  const bool maximized = active && active->HWindow && ::IsZoomed(active->HWindow);
  auto* view = new VDocView(nullptr, doc, 1);
  view->Attr.Style |= WS_VISIBLE;
  auto* child = new VDocMDIChild(*client, view);
  if (maximized) child->Attr.Style |= WS_MAXIMIZE;
  if (!child->Create()) {
    delete child;
    return;
  }
  child->SetFocus();
}
