// The canvas's form events: where they may run, the runs themselves with the canvas in
// the script's world and the form's grants, the form's logical timer, and the window
// messages that fire them.
#include "scriptkit.h"
#include "vbaseformview.h"
#include "vformwindow.h"
#include "vscripttimer.h"

VBaseContext* VFormWindow::CreateContext() {
  auto* context = new VFormContext(Form, this);
  context->SetGrants(Form->GetScriptGrants());
  return context;
}

long VFormWindow::PlayEvent(int id, VRTType* a1, VRTType* a2, VRTType* a3, VRTType* a4, VRTType*) {
  if (Form->State & (kStateCopy | kStateHistory)) return 0;
  if (ViewKind() == kViewDesigner) return 0;
  VBaseContext* context = CreateContext();
  const VScriptRequest request{&Form->Scripts, id, context, this, Form->Name.Val(),
                               {a1, a2, a3, a4}, &ReportedScripts};
  const long result = RunEventScript(request);
  delete context;
  return result;
}

void VFormWindow::MySetTimer(VRTType& value) { SetScriptTimer(GetHandle(), TimerSet, value); }

void VFormWindow::StopTimer() { StopScriptTimer(GetHandle(), TimerSet); }

int VFormWindow::EvCreate(CREATESTRUCTW& create) {
  const int answer = TWindow::EvCreate(create);
  PlayEvent(0x30);
  return answer;
}

bool VFormWindow::EvNcCreate(CREATESTRUCTW& create) {
  const bool answer = TWindow::EvNcCreate(create);
  PlayEvent(0x30);
  return answer;
}

void VFormWindow::EvDestroy() {
  StopTimer();
  TWindow::EvDestroy();
}

void VFormWindow::EvNcDestroy() {
  StopTimer();  // the flag is clear once EvDestroy stopped the timer: stopped once
  TWindow::EvNcDestroy();
}

void VFormWindow::EvTimer(uint) {
  PlayEvent(0x3D);
  DefaultProcessing();
}
