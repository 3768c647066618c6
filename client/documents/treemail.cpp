// The tree window's side of mail: the mail check and the command "Приемка документов",
// the notice of what came, the end of a host connection, and the placing of received
// documents and receipts that the envelope dispatch hands over.
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>

#include "a_str.h"
#include "coptions.h"
#include "dispatch.h"
#include "docreceive.h"
#include "dochost.h"
#include "explorer.h"
#include "hookman.h"
#include "hostlink.h"
#include "kdbuild.h"
#include "movetexts.h"
#include "notekit.h"
#include "placetree.h"
#include "postkit.h"
#include "receipt.h"
#include "receivetexts.h"
#include "sndevent.h"
#include "treewindow.h"
#include "viewman.h"

namespace {

constexpr uint16_t kOtherMail = 0x8000;  // the view manager's flag: forms, receipts ...

// Set for the whole of a check, its notice and forms box included. It belongs to the module, not
// to a window, so a check in one tree window holds off the others.
int16_t mailBusy = 0;
// Held while the notice boxes and the unread list are open, as their message loops can bring a
// second notice in.
bool notifying = false;

int Option(int16_t COptionsRecord::*field) { return Options ? Options->*field : 0; }
bool Remote() { return ClientBuild() == KDBuild::Remote; }

// A box of the outside message boxes placed where the template puts it, not at the mouse.
int UnplacedBox(const char* text, const char* caption, unsigned style) {
  // The previous setting is kept and put back rather than assumed, so nested callers find their
  // own choice again.
  const int previous = SetSmartDialogs(0);
  const int answer = DocHost->MarkupBox(text, caption, style);
  SetSmartDialogs(previous);
  return answer;
}

void FormsBox() {
  // One form is named by its last name, several are only counted, and a count of zero or less
  // shows nothing.
  if (FormsReceived <= 0) return;
  char text[512];
  if (FormsReceived == 1)
    std::snprintf(text, sizeof text, kFormReceivedOne, LastFormName.Val());
  else
    std::snprintf(text, sizeof text, kFormsReceived, int(FormsReceived));
  DocHost->MarkupBox(text, kAttentionCaption, MB_ICONINFORMATION);
}

}  // namespace

bool CTreeWindow::MailBusy() { return mailBusy != 0; }

// Returns how many documents came, without the kOtherMail bit, or 0 when the check was refused. An
// explicit check passes the AutoGetMail option. In the Remote build the start and timer flags only
// begin a host connection and return 1; the local box is read later, by the explicit check in
// EvHostTransferDone.
int CTreeWindow::GetMail(int flags) {
  if (!(flags & kMailExplicit) && !Option(&COptionsRecord::AutoGetMail)) return 0;
  CViewMan::BusyScope checking(ViewMan);
  if (Remote() && (flags & kMailStart)) {
    ConnectToHost(kHostByUser | kHostAsk);
    return 1;
  }
  if (Remote() && (flags & kMailTimer)) {
    ConnectToHost(kHostAsk | kHostAutomatic);
    return 1;
  }
  if (mailBusy) return 0;
  // Counted from here: a check refused while one runs leaves that one's count alone.
  FormsReceived = 0;
  // A nonzero answer from the hook calls the check off. It is asked before mailBusy is set, so
  // this return leaves no check marked as running.
  if (DocHost->Hook(kHookBeforeReceive, commandPlace ? intptr_t(commandPlace->Handle) : 0, 0)) return 0;
  mailBusy = 1;
  uint16_t result = 0;
  const bool explicitCheck = (flags & kMailExplicit) != 0;
  if (explicitCheck) DocHost->WaitCursor(true);
  if (ViewMan && ViewMan->CheckIncoming()) {
    DocHost->WaitCursor(true);
    if (explorer) {
      explorer->UpdateWindow();
      explorer->EnableWindow(false);
    }
    // The low fifteen bits count documents, the top bit tells of other mail. 0x8003 gives a notice
    // of 3, a refresh and a return of 3; 0x8000 gives the refresh alone and returns 0.
    result = ViewMan->GetMail(explicitCheck);
    if (Option(&COptionsRecord::DeleteMailReceiptors)) RequestEnvelopeHeaders(kPKBoxReceipts);
    // Enabled again before the notice, which may open the unread list over the explorer.
    if (explorer) explorer->EnableWindow(true);
    DocHost->WaitCursor(false);
    if (result & ~kOtherMail) NotifyIncoming(result & ~kOtherMail);
  }
  if (explicitCheck) DocHost->WaitCursor(false);
  if (result) Refresh(3);
  FormsBox();
  // Cleared after the boxes but before the hook, so a handler of that hook can start a check of
  // its own.
  mailBusy = 0;
  DocHost->Hook(kHookAfterReceive, result, 0);
  return result & ~kOtherMail;
}

int CTreeWindow::Receive() {
  if (!MailStarted) {
    UnplacedBox(kMailNotStartedToReceive, kMailErrorCaption, 0);
    return 0;
  }
  if (const int received = GetMail(kMailExplicit)) return received;
  if (!Remote()) {
    DocHost->MarkupBox(kNothingNew, kReceiveCaption, 0);
    return 0;
  }
  // In the Remote build an empty local box says nothing of the host, so a connection is offered
  // instead of the plain "nothing new".
  if (DocHost->MarkupBox(kLocalBoxEmpty, kReceiveCaption, MB_YESNO | MB_ICONQUESTION) == IDYES)
    ConnectToHost(kHostByUser);
  return 0;
}

void CTreeWindow::NotifyIncoming(int count) {
  // The sound comes before the guard: mail noticed while a box is open is still heard, though it
  // opens no second box.
  PlaySoundEvent((std::string(kSoundAppsKey) + "\\" + kSoundAppKey + "\\" + kSoundIncomingEvent).c_str());
  if (notifying) return;
  notifying = true;
  HWND main = HWindow ? ::GetAncestor(HWindow, GA_ROOT) : nullptr;
  if (Option(&COptionsRecord::IncomingMessage)) {
    char text[128];
    std::snprintf(text, sizeof text, "%s%d%s", kIncomingHead, count, kIncomingTail);
    if (main && ::IsIconic(main)) {
      AString ask(text);
      ask += kControlReturn;
      if (DocHost->PlainBox(ask.Val(), kControlCaption, MB_YESNO) == IDYES) ::ShowWindow(main, SW_RESTORE);
    } else {
      DocHost->PlainBox(text, kAttentionCaption, MB_OK);
    }
  }
  if (Option(&COptionsRecord::InComingList)) {
    // Sent, not posted: the call returns when the handler is done, and notifying covers that whole
    // time.
    if (HWindow) ::SendMessageW(HWindow, KD_ShowNotRead, 0, 0);
    if (main && ::IsIconic(main)) ::ShowWindow(main, SW_RESTORE);
  }
  notifying = false;
}

LRESULT CTreeWindow::EvHostTransferDone(WPARAM interrupted, LPARAM) {
  UnplacedBox(interrupted ? kTransferInterrupted : kTransferDone, DocHost->Caption(), MB_ICONINFORMATION);
  // The explicit flag makes GetMail read the local box; the timer or start flag would connect to
  // the host again. It runs after an interrupted transfer too, for what did arrive.
  GetMail(kMailExplicit);
  if (interrupted) return 0;
  if (Remote() && Options) {
    // SendOnePlace counts documents up in the Remote build, and only a completed transfer sets the
    // count back to zero.
    Options->TotalSendingCount = 0;
    Options->Save();
  }
  return 1;
}

LRESULT CTreeWindow::EvDocumentReceived(WPARAM letter, LPARAM lParam) {
  auto* record = reinterpret_cast<KDReceivedDocument*>(lParam);
  if (!record || !record->document) return 0;
  CFolder* folder = ReceivedDocumentFolder(record->sender.Val(), letter ? 1 : 0);
  if (!folder) return 0;
  CDocument* place = StoreReceivedDocument(folder, record->document, record->ident);
  if (!place) return 0;
  CheckControl(place);
  // The history takes the ident, not the pointer, and ShowHistory looks the document up again when
  // it is chosen.
  if (received) received->Add(place->Ident);
  PlaceTree.MakeHiWay();
  PlaceTree.SaveFolderTree();
  DocHost->Hook(kHookDocReceived, intptr_t(place->Handle), intptr_t(folder->Handle));
  return 1;
}

LRESULT CTreeWindow::EvReceiptReceived(WPARAM, LPARAM lParam) {
  // Ownership of the receipt comes with the message, so it is freed here whatever ApplyReceipt
  // answers.
  std::unique_ptr<VDocReceipt> receipt(reinterpret_cast<VDocReceipt*>(lParam));
  return receipt ? ApplyReceipt(*receipt) : 0;
}
