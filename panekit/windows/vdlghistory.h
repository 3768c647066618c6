#pragma once
// "История документа": the story events of a document or a planned schedule, shown as the
// time chart or the route graph, chosen by two radio buttons.
#include "askbox.h"
#include "owl.h"
#include "panekit_api.h"
#include "vdoc.h"

class PANEKIT_API VDlgHistory : public VDialog {
 public:
  // Borrows the events, which hold at least one event, until the dialog has ended.
  VDlgHistory(TWindow* parent, ATVector<VDocStoryEvent>* events);
  ~VDlgHistory() override;

  void SwitchGraphic();
  void CmHelp();

  TStatic* ChartFrame;
  TWindow* ChartWindow = nullptr;
  ATVector<VDocStoryEvent>* Events;
  TRadioButton* TimeButton;
  TRadioButton* GraphButton;
  int16_t ChartKind = 0;  // 0 none yet, 1 time chart, 2 route graph

 protected:
  void SetupWindow() override;
  // Opens Windows Help on the file at the context.
  virtual void ShowHelp(const char* file, int context);

  DECLARE_RESPONSE_TABLE(VDlgHistory);
};
