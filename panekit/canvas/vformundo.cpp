// The undo ring of whole-form snapshots: at most the settings record's depth of packed
// forms, the position naming the one that matches the form on the canvas.
#include <cstdio>

#include "panehandles.h"
#include "vbars.h"
#include "vformwindow.h"
#include "vglobal.h"

namespace {

// A depth below 0 from the settings file counts as 0: no undo.
int UndoDepth() {
  VGlobal* settings = GETGLOBAL();
  return settings && settings->UndoDepth > 0 ? settings->UndoDepth : 0;
}

}  // namespace

void VFormWindow::ShowUndoPosition() const {
  VStatBar* bar = GETSTATUSBAR();
  if (!bar) return;
  char text[16];
  std::snprintf(text, sizeof text, "%d", UndoPos);
  bar->GetPane(VStatBar::PaneFourth)->SetText(text);
}

void VFormWindow::AddUndo() {
  const int depth = UndoDepth();
  if (depth == 0) return;
  auto* snapshot = new AMemPack;
  Form->Pack(snapshot);
  ++UndoPos;
  // Oldest first; a depth lowered since the last call drops as many as it must.
  while (UndoPos >= depth) {
    Undo.Remove(short(0));
    --UndoPos;
  }
  if (UndoPos < Undo.Count()) Undo.Change(UndoPos, snapshot);
  else Undo.Add(snapshot);
  while (Undo.Count() > depth) Undo.Remove(short(Undo.Count() - 1));
  ShowUndoPosition();
}

int VFormWindow::LoadSnapshot() {
  AMemPack& snapshot = Undo[UndoPos];
  snapshot.ResetRead();
  auto* form = new VFormInfo;
  form->UnPack(&snapshot);
  LoadForm(form);
  ShowUndoPosition();
  return 1;
}

int VFormWindow::UndoLoad() {
  if (UndoPos <= 0 || UndoPos >= Undo.Count()) return 0;
  --UndoPos;
  return LoadSnapshot();
}

int VFormWindow::RedoLoad() {
  ++UndoPos;
  if (UndoPos > UndoDepth() || UndoPos > Undo.Count() - 1) {
    --UndoPos;
    return 0;
  }
  return LoadSnapshot();
}
