/*
 * Runs the two option dialogs and carries values between their controls and a COptions object.
 * COptions::Edit picks the dialog by mode; SetupWindow fills the controls, CmOk copies them back,
 * and Edit then saves and reloads the options. Some handlers change the tree or the mail folder
 * while the dialog is still open, so the tree host is used throughout and may be null. Three boxes
 * of the common dialog belong to the global settings instead of the options.
 */
#include "optdlg.h"

#include <string>

#include "coptions.h"
#include "dbman.h"
#include "dlgtexts.h"
#include "mailtexts.h"
#include "notekit.h"
#include "numedit.h"
#include "owlcommdlg.h"
#include "treehost.h"
#include "vglobal.h"

namespace {

VGlobal* Settings() { return GETGLOBAL(); }

}  // namespace

DEFINE_RESPONSE_TABLE1(CDialogOptionsCommon, CBaseDialog)
  EV_COMMAND(998, CmHelp),
  EV_BN_CLICKED(IdChooseFont, CmChooseFont),
  EV_BN_CLICKED(IdDefaultFont, CmDefaultFont),
  EV_BN_CLICKED(IdDocFirst, CmDocFirst),
  EV_BN_CLICKED(IdShowTreeDocuments, CmShowTreeDocuments),
END_RESPONSE_TABLE;

// The interval edit gets its unit here and its number later in SetupWindow, since SetValue needs
// the unit to name it in the label.
CDialogOptionsCommon::CDialogOptionsCommon(TWindow* parent, COptions* options, CTreeHost* tree)
    : TWindow(parent), CBaseDialog(parent, TResId(3750)),
      AutoSave(new CIntervalEdit(this, IdAutoSave, new TStatic(this, IdAutoSaveUnit),
                                 options->AutoSaveTimeOutMode)),
      Options(options), TreeWindow(tree) {}

void CDialogOptionsCommon::SetupWindow() {
  // The base class comes first: the calls below need the dialog's controls to have their windows.
  CBaseDialog::SetupWindow();
  VGlobal* settings = Settings();
  // With the main window minimised, the dialog's title is replaced by the options' caption plus a
  // fixed tail.
  if (settings && settings->MainWindow && settings->MainWindow->HWindow &&
      ::IsIconic(settings->MainWindow->HWindow))
    SetWindowText((std::string(Options->Caption) + kOptionsCaptionTail).c_str());
  Check(IdClearTrash, Options->ClearTrashByExit);
  Check(IdConfirmDel, Options->ConfirmDel);
  Check(IdConfirmExit, Options->ConfirmExit);
  Check(IdViewTable, Options->ViewTable);
  Check(IdDocFirst, Options->DocFirst);
  Check(IdSmartDialogs, Options->SmartDialogs);
  Check(IdConfirmRestore, Options->ConfirmSWRestore);
  Check(IdShowTreeDocuments, Options->ShowTreeDocuments);
  AutoSave->SetValue(Options->AutoSaveTimeOut);
  // The box and its line are merely greyed without an enciphered database; the box keeps its mark,
  // so CmOk writes the same option back.
  if (!DBMan || !DBMan->IsEnciphered()) {
    ::EnableWindow(GetDlgItem(IdConfirmRestore), FALSE);
    ::EnableWindow(GetDlgItem(IdConfirmRestoreLine), FALSE);
  }
  if (settings) {
    Check(IdFieldLight, settings->FieldLight);
    Check(IdAutoShift, settings->AutoScroll);
    Check(IdSmartEditor, settings->SmartEditor);
  }
  CenterOnScreen();
}

void CDialogOptionsCommon::CmChooseFont() {
  TChooseFontDialog::TData data(CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT);
  data.FontType = SCREEN_FONTTYPE;
  // The chooser opens on the present tree font if there is one.
  if (Options->TreeFont) Options->TreeFont->GetObject(data.LogFont);
  TChooseFontDialog dialog(this, data, TResId(), kChooseFontCaption);
  if (dialog.Execute() != IDOK) return;
  // The old font is given up after the user has accepted a new one, so cancelling the chooser
  // leaves the tree font alone. The options own this font.
  delete Options->TreeFont;
  Options->TreeFont = new TFont(&data.LogFont);
  if (TreeWindow) TreeWindow->SetTreeFont();
}

void CDialogOptionsCommon::CmDefaultFont() {
  Options->SetDefaultTreeFont();
  // Saved at once, without waiting for the save that Edit does after "Ok".
  Options->Save();
  if (TreeWindow) TreeWindow->SetTreeFont();
}

void CDialogOptionsCommon::CmDocFirst() {
  Options->DocFirst = int16_t(Checked(IdDocFirst));
  if (TreeWindow) TreeWindow->Refresh(nullptr, kRefreshAll);
}

void CDialogOptionsCommon::CmShowTreeDocuments() {
  Options->ShowTreeDocuments = int16_t(Checked(IdShowTreeDocuments));
  if (TreeWindow) TreeWindow->Refresh(nullptr, kRefreshAll);
}

void CDialogOptionsCommon::CmOk() {
  Options->ConfirmDel = int16_t(Checked(IdConfirmDel));
  Options->ConfirmExit = int16_t(Checked(IdConfirmExit));
  Options->ClearTrashByExit = int16_t(Checked(IdClearTrash));
  Options->ViewTable = int16_t(Checked(IdViewTable));
  Options->DocFirst = int16_t(Checked(IdDocFirst));
  // Number and unit are stored as a pair, because stepping may have changed both: 59 seconds
  // stepped up has become 1 with the next unit.
  Options->AutoSaveTimeOut = AutoSave->GetValue();
  Options->AutoSaveTimeOutMode = AutoSave->GetUnit();
  Options->SmartDialogs = int16_t(Checked(IdSmartDialogs));
  Options->ConfirmSWRestore = int16_t(Checked(IdConfirmRestore));
  if (VGlobal* settings = Settings()) {
    settings->FieldLight = int16_t(Checked(IdFieldLight));
    settings->AutoScroll = int16_t(Checked(IdAutoShift));
    settings->SmartEditor = int16_t(Checked(IdSmartEditor));
  }
  CloseWindow(IDOK);
  // The options are already stored, so leaving early here skips just the change of view. That
  // change applies when a folder is shown; a shown document stays as it is.
  if (!TreeWindow) return;
  CPlace* shown = TreeWindow->Shown();
  if (!shown || !shown->IsFolder()) return;
  if (Options->ViewTable)
    TreeWindow->ShowTableView();
  else
    TreeWindow->CloseDocumentView();
}

DEFINE_RESPONSE_TABLE1(CDialogOptionsPapyrix, CBaseDialog)
  EV_COMMAND(998, CmHelp),
  EV_BN_CLICKED(IdAutoGetMail, CmAutoGetMail),
  EV_BN_CLICKED(IdReceiveMail, CmReceiveMail),
END_RESPONSE_TABLE;

CDialogOptionsPapyrix::CDialogOptionsPapyrix(TWindow* parent, COptions* options, CTreeHost* tree)
    : TWindow(parent), CBaseDialog(parent, TResId(3420)),
      CheckMail(new CIntervalEdit(this, IdCheckMail, new TStatic(this, IdCheckMailUnit),
                                  options->CheckMailTimeOutMode)),
      InControl(new CIntervalEdit(this, IdInControl, new TStatic(this, IdInControlUnit),
                                  options->InControlTimeOutMode)),
      Options(options), TreeWindow(tree) {
  // Remembered before any click can change them, so the destructor can put them back. Without a
  // tree or a mail folder the value stays 0 and SetMailFolderFlags does nothing.
  if (CFolder* mail = tree ? tree->MailFolder() : nullptr) mailFlagsBefore = mail->Flags & kMailHiddenFlags;
}

CDialogOptionsPapyrix::~CDialogOptionsPapyrix() {
  // Cancelled: the folder shows again as the unchanged option says.
  if (!confirmed) SetMailFolderFlags(mailFlagsBefore);
}

void CDialogOptionsPapyrix::SetupWindow() {
  CBaseDialog::SetupWindow();
  CenterOnScreen();
  Check(IdReceiveMail, Options->ReceiveQ7Mail);
  Check(IdMailCopy, Options->CreateQ7MailCopy);
  Check(IdAutoGetMail, Options->AutoGetMail);
  Check(IdReceiveOnStart, Options->ReceiveOnStart);
  Check(IdDeleteReceiptors, Options->DeleteReceiptors);
  Check(IdInControlMessage, Options->InControlMessage);
  Check(IdInControlList, Options->InControlList);
  Check(IdIncomingMessage, Options->IncomingMessage);
  Check(IdIncomingList, Options->InComingList);
  Check(IdLockCreate, Options->LockCreateinRoot);
  InControl->SetValue(Options->InControlTimeOut);
  CheckMail->SetValue(Options->CheckMailTimeOut);
  // Brings the interval edit's enabled state in line with the box just set, as setting a box from
  // code sends no click. For the same reason CmReceiveMail, with its warning, does not run on
  // opening.
  CmAutoGetMail();
}

void CDialogOptionsPapyrix::CmAutoGetMail() {
  ::EnableWindow(GetDlgItem(IdCheckMail), Checked(IdAutoGetMail));
}

void CDialogOptionsPapyrix::SetMailFolderFlags(uint32_t hidden) {
  CFolder* mail = TreeWindow ? TreeWindow->MailFolder() : nullptr;
  // Nothing is touched or redrawn when the flags already match, so cancelling a dialog in which
  // the mail box was not clicked has no visible effect.
  if (!mail || (mail->Flags & kMailHiddenFlags) == hidden) return;
  // Replaces the two hiding bits and keeps the folder's other flags.
  mail->Flags = (mail->Flags & ~kMailHiddenFlags) | hidden;
  // If the mail folder is the current place, the selection moves to the place above it, since the
  // folder may be about to vanish; otherwise a refresh around the folder is enough.
  if (TreeWindow->Current() == mail) {
    if (CPlace* above = TreeWindow->FindPlaceAbove(mail)) TreeWindow->SelectPlace(above, 0);
  } else {
    TreeWindow->Refresh(mail, kRefreshAround);
  }
}

void CDialogOptionsPapyrix::CmReceiveMail() {
  // Ticking the box warns the user first and then shows the folder; clearing it hides the folder
  // without a question.
  if (Checked(IdReceiveMail)) {
    ::MessageBeep(MB_ICONEXCLAMATION);
    MarkupMessageBox(HWindow, kMailFolderWarning, kCaptionWarning, MB_ICONEXCLAMATION, 0, 0, 0, 0);
    SetMailFolderFlags(0);
  } else {
    SetMailFolderFlags(kMailHiddenFlags);
  }
}

void CDialogOptionsPapyrix::CmOk() {
  Options->ReceiveQ7Mail = int16_t(Checked(IdReceiveMail));
  Options->CreateQ7MailCopy = int16_t(Checked(IdMailCopy));
  Options->AutoGetMail = int16_t(Checked(IdAutoGetMail));
  Options->ReceiveOnStart = int16_t(Checked(IdReceiveOnStart));
  Options->DeleteReceiptors = int16_t(Checked(IdDeleteReceiptors));
  Options->InControlMessage = int16_t(Checked(IdInControlMessage));
  Options->InControlList = int16_t(Checked(IdInControlList));
  Options->IncomingMessage = int16_t(Checked(IdIncomingMessage));
  Options->InComingList = int16_t(Checked(IdIncomingList));
  Options->CheckMailTimeOut = CheckMail->GetValue();
  Options->InControlTimeOut = InControl->GetValue();
  Options->CheckMailTimeOutMode = CheckMail->GetUnit();
  Options->InControlTimeOutMode = InControl->GetUnit();
  Options->LockCreateinRoot = int16_t(Checked(IdLockCreate));
  // Has to be set before the dialog goes away, or the destructor would undo the folder's new
  // state.
  confirmed = true;
  CloseWindow(IDOK);
}

// Mode 0 opens the common dialog, any other mode the mail and document one. Answers 1 after "Ok"
// and 0 for any other ending, in which case nothing is saved here.
int16_t COptions::Edit(int16_t mode, CTreeHost* tree) {
  VGlobal* settings = Settings();
  TWindow* parent = settings ? settings->MainWindow : nullptr;
  int result;
  if (mode == 0) {
    CDialogOptionsCommon dialog(parent, this, tree);
    result = dialog.Execute();
  } else {
    // The dialog ends with this block, so its destructor has already restored the mail folder's
    // flags by the time the result is tested.
    CDialogOptionsPapyrix dialog(parent, this, tree);
    result = dialog.Execute();
  }
  if (result != IDOK) return 0;
  // Saving has to come before loading, or the stored options would replace the ones just edited.
  Save();
  Load();
  if (mode == 0 && tree) tree->RepaintTree();
  return 1;
}
