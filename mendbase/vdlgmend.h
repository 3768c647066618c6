#pragma once
// The dialog of the repair procedure (template 100 of the library): the report in a
// read-only edit, "Закрыть" and "Справка".
#include "askbox.h"

class VDlgMendBase : public VDialog {
 public:
  enum { IdReport = 101, IdHelp = 998 };

  // `text` (1251, or null) goes into the report edit at set-up; the caller keeps it alive
  // while the dialog is set up.
  explicit VDlgMendBase(TWindow* parent, const char* text = nullptr);
  ~VDlgMendBase() override;

  // Shows the report at once; nothing while the dialog has no window.
  void ShowReport(const char* text);

  // Closing a modeless one destroys its window and keeps the object: its maker deletes it.
  void ShutDownWindow(int retVal = 0) override;

 protected:
  void SetupWindow() override;
  void CmHelp();

  TEdit* Report;
  const char* Text;

  DECLARE_RESPONSE_TABLE(VDlgMendBase);
};

// The library's own module, which holds the dialog template; made when the library loads.
TModule* MendModule();
