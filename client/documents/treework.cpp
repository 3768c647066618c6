// The start and the end of work: the tree made clean at the start, the restore of
// documents left unsaved by a crash, the unsent documents, and the exit's questions.
#include <windows.h>

#include <shellapi.h>

#include <memory>
#include <string>
#include <vector>

#include "coptions.h"
#include "dbman.h"
#include "docpost.h"
#include "dochost.h"
#include "explorer.h"
#include "hostlink.h"
#include "kdbuild.h"
#include "movetexts.h"
#include "notekit.h"
#include "placetree.h"
#include "plugman.h"
#include "shellwin.h"
#include "treewindow.h"
#include "vdoc.h"
#include "vglobal.h"
#include "viewman.h"
#include "vservermsg.h"
#include "worktexts.h"

// Runs the client's start and end of work over the one shared place tree. At the start,
// PrepareForOpen clears marks, sorts folders, offers the restore of autosaved copies and only then
// arms the timers. At the end, PrepareForClose works through questions that can each cancel the
// exit, and deletes the autosave copies last. Copies still in the autosave folder at a start
// therefore tell CheckRestore that the previous session did not finish. A non-zero QuickExit cuts
// both sequences short.
int16_t QuickExit = 0;

namespace {

constexpr char kModule[] = "TREEWIN2.CPP";
constexpr int kLineNoRestoreTarget = 2690;
constexpr char kUserStart[] = "USER START";
constexpr char kUserClose[] = "USER_CLOSE";
constexpr unsigned kYesNoExclamation = MB_YESNO | MB_ICONEXCLAMATION;  // 0x34
constexpr unsigned kYesNoQuestion = MB_YESNO | MB_ICONQUESTION;        // 0x24

// Reads one option through a member pointer; while Options is null each option counts as 0, that
// is, off.
int Option(int16_t COptionsRecord::*field) { return Options ? Options->*field : 0; }
bool Remote() { return ClientBuild() == KDBuild::Remote; }
bool Network() { return ClientBuild() == KDBuild::Network; }

// The command to the document server; nothing when the mail library names none.
void NotifyServer(const char* text) {
  PKAddress server;
  DocPost->ServerAddress(server);
  if (!server.Count()) return;
  VClientServerCommand command;
  command.Command = text;
  DocPost->SendCommand(command, server);
}

// Any argument of the program's command line asks for the help with a "?".
bool HelpAsked() {
  int count = 0;
  LPWSTR* args = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (!args) return false;
  bool asked = false;
  // Starts at 1 because argument 0 is the program's own name. The "?" may stand anywhere in an
  // argument, so both "/?" and "-help?" count.
  for (int i = 1; i < count && !asked; ++i) asked = std::wstring(args[i]).find(L'?') != std::wstring::npos;
  ::LocalFree(args);
  return asked;
}

bool MainMinimised() {
  TWindow* main = GETGLOBALMAINWINDOW();
  return main && main->GetHandle() && ::IsIconic(main->GetHandle());
}

// A box with the smart-dialog placement off, as the exit's questions are shown.
int PlacedBox(const char* text, const char* caption, unsigned style) {
  // Keeps the earlier setting and puts it back after the box, so the change lasts for this one
  // question.
  const int smart = SetSmartDialogs(0);
  const int answer = DocHost->MarkupBox(text, caption, style);
  SetSmartDialogs(smart);
  return answer;
}

// The plug-ins that asked for the exit call, one after the other.
void CallEndPlugIns() {
  if (!PlugManager || !PlugManager->Enabled()) return;
  for (int i = 0; i < PlugManager->Count(); ++i)
    if (PlugManager->GetInfo(i, ZVP_INFO_FLAGS) & ZVP_FLAG_ENDWORK)
      if (PlugIn* plugin = PlugManager->GetPlugIn(i)) plugin->Call(ZVP_EV_ENDWORK, 0, 0);
}

// Shows the please-wait window with the text for its scope.
class WaitScope {
 public:
  // The destructor ends the wait on every way out of the scope, early returns and breaks included;
  // copying is deleted so that one begin gets one end.
  explicit WaitScope(const char* text) { DocHost->BeginWait(text); }
  ~WaitScope() { DocHost->EndWait(); }
  WaitScope(const WaitScope&) = delete;
  WaitScope& operator=(const WaitScope&) = delete;
};

}  // namespace

int (*CTreeWindow::ConnectHost)(uint16_t mode) = ConnectToHost;

int CTreeWindow::PrepareForOpen() {
  for (CPlace* place : PlaceTree.HiWay) place->Flags &= ~uint32_t(kPlaceSelected | kPlaceMarked);
  Refresh(3);
  DBMan->Restore(2);
  ReadAllFolderContents();
  Refresh(3);
  if (current) ShowPlace(current, kShowOpen);
  if (Network() && Option(&COptionsRecord::NotifyServerOnStart)) NotifyServer(kUserStart);
  // Leaves before the restore, the help, the control check and the timers; the autosave copies
  // stay untouched.
  if (QuickExit) return 1;
  DocHost->DebugStatus("PrepareForOpen...CheckRestore() ...");
  CheckRestore();
  if (HelpAsked()) ShowHelp(1);
  DocHost->DebugStatus("PrepareForOpen...CheckInControl() ...");
  if (Option(&COptionsRecord::InControlTimeOut)) CheckInControl(1);
  // Comes after the restore, so that this call starts no autosave timer while the copies are still
  // being put back.
  ArmTimers();
  SetCurrent(PlaceTree.Root);
  SetSelected(PlaceTree.Root);
  return 1;
}

void CTreeWindow::ReadAllFolderContents() {
  DocHost->DebugStatus("ReadAllFolderContents");
  if (explorer && explorer->HWindow) {
    explorer->UpdateWindow();
    explorer->EnableWindow(false);
  }
  // Works on a copy of the list, so a rebuild of HiWay during the loop cannot invalidate the
  // iteration.
  const std::vector<CPlace*> places = PlaceTree.HiWay;
  DocHost->OpenProgress(long(places.size()), kSortingProgress);
  for (CPlace* place : places) {
    if (place->IsFolder() && CPlaceTree::IsPlaceAlive(place))
      DBMan->SortFolderDocuments(static_cast<CFolder*>(place));
    // Steps for documents and skipped folders too, since the total is the size of the whole list:
    // 3 folders and 40 documents make 43 steps.
    DocHost->StepProgress(nullptr);
  }
  if (explorer && explorer->HWindow) explorer->EnableWindow(true);
  DocHost->CloseProgress();
  PlaceTree.MakeHiWay();
}

int CTreeWindow::CheckRestore() {
  CFolder* autosave = PlaceTree.AutoSave;
  if (!autosave || !autosave->Documents.Count()) return 1;
  DocHost->CloseSplash();
  DocHost->MarkupBox(kRestoreText, kRestoreCaption, 0);
  // Shift held as the box closes skips the restore: 0 is returned and the copies remain in the
  // folder.
  if (DocHost->ShiftPressed()) return 0;
  for (int i = 0; i < autosave->Documents.Count(); ++i) {
    CDocument* copy = autosave->Document(i);
    // A sent copy that shares the identifier never takes the unsaved changes of its original.
    CDocument* document = PlaceTree.FindDocumentLike(*copy);
    if (!document) {
      DocHost->Warning(kLineNoRestoreTarget, kModule);
      continue;
    }
    document->Flags &= ~uint32_t(kPlaceModified);
    std::unique_ptr<VDocInfo> saved(DBMan->LoadDocument(copy, 1));
    // The saved content replaces the stored object of the original, and the identifier returned is
    // kept, as it may differ from the old one.
    document->ObjectId = uint32_t(DBMan->ReplaceObject(document->Owner->GetStorage(),
                                                       long(document->ObjectId), saved.get()));
    // The link must go before the autosave folder is emptied below, or the document would point at
    // a deleted copy.
    document->AutoSaveCopy = nullptr;
  }
  DBMan->DeleteFolderDocuments(autosave);
  PlaceTree.MakeHiWay();
  PlaceTree.SaveFolderTree();
  return 1;
}

void CTreeWindow::CheckUnsentDocuments() {
  // Receiving at the start takes precedence: the box about unsent documents is then not shown.
  // kMailExplicit makes the check run even with "AutoGetMail" off.
  if (Option(&COptionsRecord::ReceiveOnStart)) {
    GetMail(kMailExplicit | kMailStart);
    return;
  }
  if (!Remote() || !Option(&COptionsRecord::TotalSendingCount)) return;
  DocHost->CloseSplash();
  if (DocHost->MarkupBox(kUnsentAtStart, kAttentionCaption, kYesNoExclamation) == IDYES)
    ConnectHost(kHostAutomatic);
}

int CTreeWindow::AskUnsavedDocuments() {
  // What was typed since the last change check is asked about too.
  if (explorer && editedPlace && explorer->IsDocumentModified()) SetModified(editedPlace, 1);
  // Collected beforehand because saving or discarding can change HiWay. Documents whose folder is
  // flagged removed are not asked about.
  std::vector<CDocument*> modified;
  for (CPlace* place : PlaceTree.HiWay)
    if (place->IsDocument() && (place->Flags & kPlaceModified) && place->Owner &&
        !(place->Owner->Flags & kPlaceRemoved))
      modified.push_back(static_cast<CDocument*>(place));
  for (CDocument* document : modified) {
    // An earlier answer may already have settled this document, so the flag is tested again.
    if (!(document->Flags & kPlaceModified)) continue;
    SelectPlace(document, 0);
    const std::string ask = std::string(kUnsavedHead) + document->Name.Val() + kUnsavedTail;
    const int answer = PlacedBox(ask.c_str(), DocHost->Caption(), MB_YESNOCANCEL);
      for (int i = 0; i < 4; ++i) DocHost->Pump();
    // Shift extends a yes or no to all the remaining documents; with Cancel it makes no
    // difference.
    const bool all = DocHost->ShiftPressed();
    if (answer == IDYES) {
      if (all) {
        SaveAllDocuments();
        break;
      }
      SaveDocument(document);
    } else if (answer == IDNO) {
      if (all) {
        WaitScope wait(kDroppingChanges);
        // Goes over a copy of the whole tree rather than the collected list, and checks that each
        // place is alive, since discarding may alter the tree. Nothing is reopened here, unlike
        // after a single no.
        for (CPlace* place : std::vector<CPlace*>(PlaceTree.HiWay))
          if (place->IsDocument() && CPlaceTree::IsPlaceAlive(place) && (place->Flags & kPlaceModified))
            DiscardChanges(place, 0);
        break;
      }
      DiscardChanges(document, 1);
    } else {
      // Cancel stops the exit, but what was saved or dropped for earlier documents stays so.
      return 0;
    }
  }
  return 1;
}

// Returns 1 when the client may close and 0 when it must stay open. The tree is saved before the
// later questions, so a refusal there leaves it stored.
int CTreeWindow::PrepareForClose() {
  if (Option(&COptionsRecord::ConfirmExit) &&
      DocHost->MarkupBox(kAskExit, DocHost->Caption(), kYesNoQuestion) != IDYES)
    return 0;
  // Only the confirmation comes before this; plug-ins, unsaved changes, the trash and the tree's
  // saving are all skipped.
  if (QuickExit) return 1;
  CallEndPlugIns();
  if (HasModifiedDocuments() && !AskUnsavedDocuments()) return 0;
  PlaceTree.MakeHiWay();
  PlaceTree.SaveFolderTree();
  if (Remote() && Option(&COptionsRecord::TotalSendingCount)) {
    const char* caption = MainMinimised() ? DocHost->Caption() : kAttentionCaption;
    if (PlacedBox(kUnsentAtExit, caption, kYesNoExclamation) == IDYES) {
      ConnectHost(kHostAutomatic);
      // Having agreed to send, the user stays in the client, and the exit has to be asked for
      // again.
      return 0;
    }
  }
  // The trash is emptied before anything of the exit is done, since its refusal cancels it.
  if (Option(&COptionsRecord::ClearTrashByExit) && !EmptyTrash()) return 0;
  WaitScope ending((std::string(DocHost->Caption()) + kEndingWork).c_str());
  if (Network() && Option(&COptionsRecord::NotifyServerOnExit)) NotifyServer(kUserClose);
  if (CFolder* autosave = PlaceTree.AutoSave) {
    // Safe to drop only now, after the unsaved documents were dealt with; an empty folder keeps
    // the next start from offering a restore.
    DBMan->DeleteFolderDocuments(autosave);
    PlaceTree.MakeHiWay();
    PlaceTree.SaveFolderTree();
  }
  DocHost->Pump();
  if (ViewMan) ViewMan->ClearMailQueues();
  ShowHelp(0);
  return 1;
}
