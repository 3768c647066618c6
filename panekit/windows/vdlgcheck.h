#pragma once
// "Проверка формы": checks a form in the designer at the dialog's first paint and writes the
// report line by line: the form's settings, its fields' settings, every Basic script of the
// form and its fields, and the route. OK and Cancel stay disabled until the check has ended.
#include <cstdint>
#include <string>

#include "askbox.h"
#include "owl.h"
#include "panekit_api.h"

class VBaseContext;
class VDocElemInfo;
class VFormInfo;
class VFormWindow;

class PANEKIT_API VDlgCheckFormInfo : public VDialog {
 public:
  // Form and canvas stay the caller's; the canvas is on page 0 after the check.
  VDlgCheckFormInfo(TWindow* parent, VFormInfo* form, VFormWindow* canvas);

  // The four sections, as at the first paint.
  void RunCheck();
  // Compiles the script and looks up the event's procedure; true when it is faulty, with
  // what went wrong appended to `error`.
  bool CheckScript(VBaseContext* context, const char* script, int eventId, std::string& error);

  VFormInfo* Form;
  VFormWindow* Canvas;
  TListBox* Report;
  TButton* Ok;
  TButton* Cancel;
  int16_t Checked = 0;

 protected:
  void SetupWindow() override;
  void EvPaint();

 private:
  void Line(const std::string& text);
  void CheckFormSettings();
  void CheckFieldSettings();
  void CheckScripts();
  void CheckFieldScripts(VDocElemInfo* field);
  // Two report lines for a faulty script.
  void ReportFault(int eventId, const std::string& error);

  DECLARE_RESPONSE_TABLE(VDlgCheckFormInfo);
};
