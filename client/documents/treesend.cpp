// Sending the selection: the marked places, or the command place, one after the other
// through the database's send, with the checks, the hooks and the tree's changes around it.
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>

#include "clockkit.h"
#include "coptions.h"
#include "dbman.h"
#include "dochost.h"
#include "explorer.h"
#include "hookman.h"
#include "hostlink.h"
#include "kdbuild.h"
#include "movetexts.h"
#include "notekit.h"
#include "placetree.h"
#include "treewindow.h"
#include "vdoc.h"
#include "viewman.h"
#include "worktexts.h"

namespace {

constexpr int kPaintSent = 24;
constexpr uint16_t kSendLeftCopy = 0x04 | 0x20 | 0x40;

int Option(int16_t COptionsRecord::*field) { return Options ? Options->*field : 0; }
bool Remote() { return ClientBuild() == KDBuild::Remote; }
intptr_t HandleOf(const CPlace* place) { return place ? intptr_t(place->Handle) : 0; }

// The explorer is flagged as sending for the scope, whichever way the send ends.
class SendingScope {
 public:
  explicit SendingScope(CExplorer* explorer) : explorer(explorer) {
    if (explorer) explorer->State |= kExplorerSending;
  }
  ~SendingScope() {
    if (explorer) explorer->State &= ~kExplorerSending;
  }
  SendingScope(const SendingScope&) = delete;
  SendingScope& operator=(const SendingScope&) = delete;

 private:
  CExplorer* explorer;
};

// The explorer disabled with the wait cursor for the scope.
class BusyScope {
 public:
  explicit BusyScope(CExplorer* explorer) : explorer(explorer) {
    if (explorer && explorer->HWindow) {
      explorer->UpdateWindow();
      explorer->EnableWindow(false);
    }
    DocHost->WaitCursor(true);
  }
  ~BusyScope() {
    if (explorer && explorer->HWindow) explorer->EnableWindow(true);
    DocHost->WaitCursor(false);
  }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  CExplorer* explorer;
};

// The please-wait text of one document: "Отправка документа", " в архив" or "Возврат
// документа", then the name on its own line.
std::string SendingText(const CPlace& place, uint16_t flags) {
  std::string text = (flags & kSendReturn) ? kReturningDocument : kSendingDocument;
  if ((flags & kSendArchive) && !(flags & kSendReturn)) text += kToArchive;
  return text + "\r\n" + place.Name.Val();
}

// The place's flags as its stored document has them: a send killed after the document
// was stored as a sent copy leaves a tree that still shows it unsent.
void TakeStoredFlags(CDocument* place) {
  std::unique_ptr<VDocInfo> stored(DBMan->LoadDocument(place, 0));
  if (stored) CDBMan::UpdateNodeFlags(place, stored.get());
}

}  // namespace

int CTreeWindow::SendSelection(uint16_t flags) {
  if (!MailStarted) {
    const int smart = SetSmartDialogs(0);
    DocHost->MarkupBox(kMailNotStartedToSend, kSendErrorCaption, 0);
    SetSmartDialogs(smart);
    return 0;
  }
  if (!explorer || !explorer->RightPane()) return 0;
  if (DocHost->Hook(kHookBeforeSend, HandleOf(commandPlace), 0)) return 0;
  DocHost->BeginWait(kPreparingSend);
  const int marked = PlaceTree.CountMarked();
  if (marked > 0) {
    char ask[128];
    std::snprintf(ask, sizeof ask, kSendMarked, marked);
    if (DocHost->MarkupBox(ask, kSendMarkedCaption, MB_OKCANCEL | MB_ICONQUESTION) == IDOK) {
      // No mail check, autosave or control check runs between two documents.
      CClockkit* clock = GETCLOCKKIT();
      const int timers = clock->Enable(0);
      {
        BusyScope busy(explorer);
        DocHost->OpenProgress(marked, kPreparingSend);
        while (CPlace* place = PlaceTree.FindPlaceByFlags(kPlaceMarked)) {
          DocHost->StepProgress(nullptr);
          SetMark(place, 0);
          SendOnePlace(place, uint16_t(flags | kSendBatch));
          DocHost->Pump();
        }
        DBMan->ClearBatchAddress();
        DocHost->CloseProgress();
      }
      clock->Enable(timers);
    }
  } else {
    BusyScope busy(explorer);
    SendOnePlace(commandPlace, flags);
  }
  CheckInControl(0);
  Refresh(0);
  if (selected && CPlaceTree::IsPlaceAlive(selected)) ShowPlace(selected, kShowClick);
  PlaceTree.SaveFolderTree();
  if (Remote() && (flags & kSendConnect)) ConnectHost(kHostByUser);
  DocHost->Hook(kHookAfterSend, 0, 0);
  DocHost->EndWait();
  return 1;
}

uint16_t CTreeWindow::SendOnePlace(CPlace* place, uint16_t flags) {
  if (!place || !CPlaceTree::IsPlaceAlive(place)) return 1;
  if (place->IsDocument()) TakeStoredFlags(static_cast<CDocument*>(place));
  if ((place->Flags & kPlaceSentCopy) && !(flags & kSendCopies)) {
    const std::string text = std::string(kSkipReceiptHead) + place->Name.Val() + kSkipReceiptTail;
    DocHost->MarkupBox(text.c_str(), kSkipReceiptCaption, MB_ICONHAND);
    return 1;
  }
  if (!place->IsDocument()) {
    const std::string text = std::string(kSkipFolderHead) + place->Name.Val() + kSkipFolderTail;
    DocHost->MarkupBox(text.c_str(), kAttentionCaption, MB_ICONHAND);
    return 1;
  }
  auto* document = static_cast<CDocument*>(place);
  SendingScope sending(explorer);
  if (document == editedPlace) LeaveEditedDocument();
  SaveDocument(document);
  DocHost->BeginWait(SendingText(*document, flags).c_str());
  struct EndWait {
    ~EndWait() { DocHost->EndWait(); }
  } endWait;
  if (DocHost->Hook(kHookBeforeSendDoc, HandleOf(document), 0)) return 0;
  const uint16_t result = DBMan->SendDocument(document, flags, nullptr);
  if (!result) return 0;
  DocHost->Hook(kHookAfterSendDoc, HandleOf(document), 0);
  document->RefreshIcon();
  PaintPlace(document, kPaintSent);
  if (!(result & kSendLeftCopy)) {
    SetCurrent(document);
    SetSelected(document);
  } else if (Option(&COptionsRecord::DeleteReceiptors)) {
    if (CFolder* owner = document->Owner) {
      owner->RefreshIcon();
      PaintPlace(owner, kPaintIcon);
    }
    CPlace* below = FindPlaceBelow(document);
    SetCurrent(below);
    SetSelected(below);
    if (document->Flags & kPlaceSentCopy) DeletePlace(document, 0, 0);
    Refresh(0);
  }
  if (Remote() && Options) {
    ++Options->TotalSendingCount;
    Options->Save();
  }
  // Stored at once, so that a batch cut off later still finds this document sent.
  PlaceTree.SaveFolderTree();
  return result;
}

void CTreeWindow::SendCommand(uint16_t flags) {
  // What the post office sent back meanwhile is fetched at once.
  if (SendSelection(flags) && ClientBuild() == KDBuild::Network && Option(&COptionsRecord::AutoGetMail))
    GetMail(kMailTimer);
}

void CTreeWindow::CmSendOn() { SendCommand(DocHost->ShiftPressed() ? kSendConnect : 0); }
void CTreeWindow::CmSendTo() { SendCommand(kSendChosen); }
void CTreeWindow::CmSendCopies() { SendCommand(kSendCopies); }
void CTreeWindow::CmSendToArchive() { SendCommand(kSendArchive); }
