/*
 * Lays one of two chart windows over a template frame. SetupWindow checks the time button and
 * calls SwitchGraphic, which both radio buttons also reach; ChartKind remembers what is shown, so
 * that a repeated click rebuilds nothing.
 */
#include "vdlghistory.h"

#include "vgraphroute.h"
#include "vglobal.h"
#include "vrulers.h"

namespace {

constexpr int kFrameId = 105, kTimeId = 106, kGraphId = 107, kHelpId = 118;
constexpr int kHelpContext = 75;

}  // namespace

DEFINE_RESPONSE_TABLE1(VDlgHistory, VDialog)
  EV_COMMAND(kTimeId, SwitchGraphic),
  EV_COMMAND(kGraphId, SwitchGraphic),
  EV_COMMAND(kHelpId, CmHelp),
END_RESPONSE_TABLE;

VDlgHistory::VDlgHistory(TWindow* parent, ATVector<VDocStoryEvent>* events)
    : VDialog(parent, 1128), ChartFrame(new TStatic(this, kFrameId)), Events(events),
      TimeButton(new TRadioButton(this, kTimeId)), GraphButton(new TRadioButton(this, kGraphId)) {}

VDlgHistory::~VDlgHistory() = default;

void VDlgHistory::SetupWindow() {
  VDialog::SetupWindow();
  VDialog::PostSetup();
  TimeButton->Check();
  SwitchGraphic();
}

void VDlgHistory::SwitchGraphic() {
  TRect frame = ChartFrame->GetWindowRect();
  TPoint corner = frame.TopLeft();
  ScreenToClient(corner);
  // One pixel of the frame stays visible on each side: a 200 by 100 frame at (10, 20) gives a 198
  // by 98 chart at (11, 21).
  TRect place(corner.x + 1, corner.y + 1, corner.x + frame.Width() - 1, corner.y + frame.Height() - 1);
  int kind = TimeButton->GetCheck() == BST_CHECKED ? 1 : 2;
  if (kind == ChartKind) return;
  // ChartWindow is still null on the first call, where the delete does nothing.
  delete ChartWindow;
  if (kind == 1)
    ChartWindow = new VRulersWin(Events, this);
  else
    ChartWindow = new TGraphRouteWin(Events, this);
  ChartWindow->Create();
  ChartWindow->SetWindowPos(HWND_TOP, place.left, place.top, place.Width(), place.Height(), SWP_SHOWWINDOW);
  ChartKind = int16_t(kind);
}

void VDlgHistory::CmHelp() {
  VGlobal* global = GETGLOBAL();
  const char* file = global ? global->HelpFileName() : nullptr;
  // Without a global object or a help file name the button does nothing.
  if (file && *file) ShowHelp(file, kHelpContext);
}

void VDlgHistory::ShowHelp(const char* file, int context) { WinHelp(file, HELP_CONTEXT, context); }
