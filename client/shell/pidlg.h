#pragma once
// The plug-in information dialog: the modules the plug-in manager found with their texts
// and version; runs the chosen one through the main window, which remembers it for F9
// and the Shift short-cut, and asks one to present itself.
#include "basedlg.h"

class CDialogPIInfo : public CBaseDialog {
 public:
  enum {
    IdList = 3921, IdHeader = 3922, IdDescription = 3924, IdAuthor = 3925, IdVersion = 3926,
    IdName = 3927, IdAsk = 3928, kHelpContext = 84,
  };
  // `lastPlugIn` receives the index of each module run; it must outlive the dialog.
  CDialogPIInfo(TWindow* parent, int* lastPlugIn);

  void ShowSelected();
  void Run();
  void AskModule();

 protected:
  // Without modules only the box "Нет подключенных модулей" shows, and the dialog ends
  // as cancelled.
  void SetupWindow() override;
  void CmHelp() { HelpWith(kHelpContext); }

  TListBox* List;
  TStatic *Header, *Name, *Description, *Author, *Version;
  int16_t Count = 0;
  int* LastPlugIn;

 private:
  // The manager's index of the selected module, -1 without one.
  int SelectedModule() const;

  DECLARE_RESPONSE_TABLE(CDialogPIInfo);
};
