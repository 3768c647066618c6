// Documents under control: the mark of documents whose route gives the user a deadline,
// their time-out event, the control list and the reminder of timer 5.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "a_str.h"
#include "coptions.h"
#include "dbman.h"
#include "dochost.h"
#include "movetexts.h"
#include "placetree.h"
#include "shellutil.h"
#include "sndevent.h"
#include "treewindow.h"
#include "vdoc.h"

void (*CTreeWindow::ShowControlList)(CTreeWindow& tree) = nullptr;

namespace {

constexpr int kPaintControl = 24;
bool checking = false, reminding = false;

bool Alive(const CPlace* place) { return CPlaceTree::IsPlaceAlive(place); }
int Option(int16_t COptionsRecord::*field) { return Options ? Options->*field : 0; }

}  // namespace

int CTreeWindow::CheckControl(CDocument* place) {
  // Documents below the trash, at any depth, keep their mark and run nothing.
  if (!place || !Alive(place) || (place->Flags & kPlaceInTrash)) return 0;
  const uint32_t before = place->Flags;
  place->Flags &= ~kPlaceUnderControl;
  int answer = 0;
  if (!(place->Flags & kPlaceCopy)) {
    std::unique_ptr<VDocInfo> document(DBMan->LoadDocument(place, 1));
    if (document->CurrentTimeout().Seconds() != 0) {
      if (std::find(controlList.begin(), controlList.end(), place) == controlList.end())
        controlList.push_back(place);
      place->Flags |= kPlaceUnderControl;
      // The grants are those the stored document holds: a received one runs without.
      document->RunTimeoutProc();
      answer = 1;
    }
  }
  if (place->Flags != before) {
    place->RefreshIcon();
    PaintPlace(place, kPaintControl);
    // Only the stored object takes the title: unsaved edits of the view stay undoable.
    DBMan->StoreDocumentTitle(place, nullptr);
    if (!(place->Flags & kPlaceUnderControl))
      controlList.erase(std::remove(controlList.begin(), controlList.end(), place),
                        controlList.end());
  }
  return answer;
}

int CTreeWindow::CheckInControl(int withProgress) {
  if (checking) return 0;
  checking = true;
  DocHost->DebugStatus("InControl...");
  DocHost->WaitCursor(true);
  if (withProgress)
    DocHost->OpenProgress(long(PlaceTree.HiWay.size()), kControlProgress);
  else
    DocHost->Status(kControlProgress);
  controlList.clear();
  const std::vector<CPlace*> places = PlaceTree.HiWay;
  for (CPlace* place : places) {
    if (Alive(place) && place->IsDocument() && (place->Flags & kPlaceUnderControl))
      CheckControl(static_cast<CDocument*>(place));
    if (withProgress) DocHost->StepProgress(nullptr);
    DocHost->Pump();
  }
  if (withProgress)
    DocHost->CloseProgress();
  else
    DocHost->Status("");
  DocHost->WaitCursor(false);
  DocHost->DebugStatus("InControl done.");
  checking = false;
  return int(controlList.size());
}

void CTreeWindow::InControlTimer() {
  CheckInControl(0);
  if (controlList.empty() || reminding) return;
  reminding = true;
  PlaySoundEvent(kControlSound);
  if (Option(&COptionsRecord::InControlMessage)) {
    char text[256];
    std::snprintf(text, sizeof text, "%s%d%s", kControlHead, int(controlList.size()), kControlWord);
    AppendCountEnding(text, long(controlList.size()), kControlTail);
    HWND main = HWindow ? ::GetAncestor(HWindow, GA_ROOT) : nullptr;
    if (main && ::IsIconic(main)) {
      AString ask(text);
      ask += kControlReturn;
      if (DocHost->PlainBox(ask.Val(), kControlCaption, MB_YESNO) == IDYES)
        ::ShowWindow(main, SW_RESTORE);
    } else {
      DocHost->PlainBox(text, kAttentionCaption, MB_OK);
    }
  }
  if (Option(&COptionsRecord::InControlList) && ShowControlList) ShowControlList(*this);
  reminding = false;
}
