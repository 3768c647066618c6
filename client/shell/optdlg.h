#pragma once
// The two option dialogs that COptions::Edit runs: the general behaviour with the tree
// font, and the work with documents. They copy the options into their controls when they
// open and back on "Ok"; a few boxes act at once (see each class).
#include "basedlg.h"
#include "placeformat.h"

class CIntervalEdit;
class COptions;
class CTreeHost;

// "Документы отображать первыми" and "Отображать документы в дереве" change the option and
// refresh the tree at once; the font buttons replace the tree font at once.
class CDialogOptionsCommon : public CBaseDialog {
 public:
  enum {
    IdConfirmDel = 3753, IdConfirmExit = 3760, IdClearTrash = 3756, IdSmartDialogs = 3424,
    IdConfirmRestore = 3425, IdConfirmRestoreLine = 3429, IdFieldLight = 3428,
    IdAutoShift = 3426, IdViewTable = 3430, IdDocFirst = 3431, IdShowTreeDocuments = 3432,
    IdChooseFont = 3422, IdDefaultFont = 3423, IdAutoSave = 3770, IdAutoSaveUnit = 3773,
    IdSmartEditor = 3427, kHelpContext = 61,
  };
  CDialogOptionsCommon(TWindow* parent, COptions* options, CTreeHost* tree);

 protected:
  void SetupWindow() override;
  void CmOk() override;
  void CmChooseFont();
  void CmDefaultFont();
  void CmDocFirst();
  void CmShowTreeDocuments();
  void CmHelp() { HelpWith(kHelpContext); }

  CIntervalEdit* AutoSave;
  COptions* Options;
  CTreeHost* TreeWindow;

 private:
  int Checked(int id) { return IsDlgButtonChecked(id) == BST_CHECKED ? 1 : 0; }
  void Check(int id, int on) { CheckDlgButton(id, on ? BST_CHECKED : BST_UNCHECKED); }

  DECLARE_RESPONSE_TABLE(CDialogOptionsCommon);
};

// "Приемка Q7:Электронной Почты" shows or hides the mail folder at once; the option itself
// changes only with "Ok", and any other ending gives the folder its flags back.
class CDialogOptionsPapyrix : public CBaseDialog {
 public:
  enum {
    IdIncomingMessage = 3763, IdIncomingList = 3764, IdAutoGetMail = 3758, IdCheckMail = 3765,
    IdCheckMailUnit = 3771, IdInControlMessage = 3768, IdInControlList = 3767,
    IdInControl = 3769, IdInControlUnit = 3772, IdReceiveOnStart = 3759, IdReceiveMail = 3754,
    IdMailCopy = 3755, IdDeleteReceiptors = 3761, IdLockCreate = 3433, IdMore = 3775,
    kHelpContext = 61,
  };
  // The mail folder's flags that hide it.
  static constexpr uint32_t kMailHiddenFlags = kPlaceHidden | kPlaceRemoved;

  CDialogOptionsPapyrix(TWindow* parent, COptions* options, CTreeHost* tree);
  ~CDialogOptionsPapyrix() override;

 protected:
  void SetupWindow() override;
  void CmOk() override;
  void CmAutoGetMail();
  void CmReceiveMail();
  void CmHelp() { HelpWith(kHelpContext); }

  CIntervalEdit* CheckMail;
  CIntervalEdit* InControl;
  COptions* Options;
  CTreeHost* TreeWindow;

 private:
  int Checked(int id) { return IsDlgButtonChecked(id) == BST_CHECKED ? 1 : 0; }
  void Check(int id, int on) { CheckDlgButton(id, on ? BST_CHECKED : BST_UNCHECKED); }
  void SetMailFolderFlags(uint32_t hidden);

  uint32_t mailFlagsBefore = 0;
  bool confirmed = false;

  DECLARE_RESPONSE_TABLE(CDialogOptionsPapyrix);
};
