/*
 * Implements three modal questions that hand their results back through pointers given by the
 * caller, which must stay valid until the dialog has closed. Each fills its controls in
 * SetupWindow, once the window exists. The clear-folder and field dialogs change the caller's data
 * only on confirmation, while CDialogRemote writes its answer in the constructor and changes it on
 * cancel. Choices are read from the controls before the window closes.
 */
#include "smalldlg.h"

#include <cstring>

#include "shelltexts.h"

DEFINE_RESPONSE_TABLE1(CDialogClearFolder, CBaseDialog)
  EV_COMMAND(998, CmHelp),
END_RESPONSE_TABLE;

CDialogClearFolder::CDialogClearFolder(TWindow* parent, int* flags, const char* question)
    : TWindow(parent), CBaseDialog(parent, TResId(3740)),
      QuestionText(new TStatic(this, IdQuestion)),
      Documents(new TCheckBox(this, IdDocuments)),
      Folders(new TCheckBox(this, IdFolders)),
      Flags(flags),
      Question(question) {
  IniSection = "ClearFolder";
}

void CDialogClearFolder::SetupWindow() {
  CBaseDialog::SetupWindow();
  QuestionText->SetText(Question ? Question : "");
  LoadState();
}

void CDialogClearFolder::LoadState() {
  // With nothing stored yet, documents start checked and folders unchecked.
  CheckDlgButton(IdDocuments, ReadDialogInt(*this, "Documents", 1) ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IdFolders, ReadDialogInt(*this, "Folders", 0) ? BST_CHECKED : BST_UNCHECKED);
}

void CDialogClearFolder::SaveState() {
  WriteDialogInt(*this, "Documents", documentsChecked ? 1 : 0);
  WriteDialogInt(*this, "Folders", foldersChecked ? 1 : 0);
  // Bits are only added, so a flag the caller had already set stays set even when its box is
  // unchecked.
  if (documentsChecked) *Flags |= kRemoveDocuments;
  if (foldersChecked) *Flags |= kRemoveFolders;
}

void CDialogClearFolder::CmOk() {
  // The boxes are read into members first, because SaveState runs after CloseWindow and can no
  // longer ask the controls.
  documentsChecked = IsDlgButtonChecked(IdDocuments) == BST_CHECKED;
  foldersChecked = IsDlgButtonChecked(IdFolders) == BST_CHECKED;
  CloseWindow(IDOK);
  SaveState();
}

DEFINE_RESPONSE_TABLE1(Dialog_FieldsList, CBaseDialog)
END_RESPONSE_TABLE;

Dialog_FieldsList::Dialog_FieldsList(TWindow* parent, AString* result, TPoint* position)
    : TWindow(parent), CBaseDialog(parent, TResId(3400)),
      List(new TListBox(this, IdList)), Result(result), Position(position) {}

void Dialog_FieldsList::SetupWindow() {
  CBaseDialog::SetupWindow();
  for (const char* caption : kFieldCaptions) List->AddString(caption);
  List->SetFocus();
}

void Dialog_FieldsList::CmOk() {
  for (int i = 0; i < List->GetCount(); ++i) {
    if (!List->GetSel(i)) continue;
    // Text the caller already had counts as a first item: "A" with B and C selected becomes "A, B,
    // C", and an empty text gets no leading comma.
    if (Result->Len()) *Result += ", ";
    *Result += List->GetString(i).c_str();
  }
  // The base closes the dialog, so the selection has to be collected before this call.
  CBaseDialog::CmOk();
}

uint16_t CDialogRemote::Ticks = 0;

DEFINE_RESPONSE_TABLE1(CDialogRemote, CBaseDialog)
  EV_WM_TIMER,
  EV_WM_CLOSE,
END_RESPONSE_TABLE;

// The answer is 1 from the start, so each way of closing except CmCancel means "now". The caller's
// number is thus overwritten even before the dialog is shown.
CDialogRemote::CDialogRemote(TWindow* parent, int16_t* answer, const char* caption, int countdown)
    : TWindow(parent), CBaseDialog(parent, TResId(3910)),
      BarArea(new TStatic(this, IdBarArea)), Answer(answer), Countdown(int16_t(countdown ? 1 : 0)) {
  *Answer = 1;
  // strncpy writes no terminator when the text fills its limit, so the last byte is set
  // separately; captions are cut to 110 characters.
  std::strncpy(Caption, caption ? caption : "", sizeof Caption - 1);
  Caption[sizeof Caption - 1] = 0;
}

CDialogRemote::~CDialogRemote() { delete BarWindow; }

void CDialogRemote::SetupWindow() {
  CBaseDialog::SetupWindow();
  SetCaption(Caption);
  if (HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kIcon)))
    SendDlgItemMessage(IdIcon, STM_SETICON, WPARAM(icon));
  CenterOnScreen();
  if (!Countdown) {
    BarArea->ShowWindow(SW_HIDE);
    return;
  }
  // Everything from here on belongs to the countdown; without it there is no timer, and BarWindow
  // stays null.
  SetTimer(kTimerId, kTickMs);
  TRect area = ControlRect(BarArea);
  BarWindow = new TWindow(this, "For internal use only...");
  BarWindow->Attr.Style = WS_CHILD | WS_VISIBLE | WS_BORDER;
  BarWindow->Attr.X = area.left;
  BarWindow->Attr.Y = area.top;
  BarWindow->Attr.W = area.Width();
  BarWindow->Attr.H = area.Height();
  BarWindow->Create();
  // The bar's width sets the time: 200 pixels at 2 per tick take 100 ticks of 100 ms, about 10
  // seconds, and the next tick asks for the close.
  remaining = int16_t(area.Width());
}

void CDialogRemote::EvTimer(uint id) {
  if (id != kTimerId || !Countdown) return;
  // A beep sounds on every tenth tick, about once a second. The count is not reset for a new
  // dialog, so its first beep may come up to nine ticks late.
  if (Ticks++ % 10 == 0) MessageBeep(0);
  if (remaining > 0) {
    TRect r = BarWindow->GetClientRect();
    TClientDC dc(*BarWindow);
    TBrush left{TColor(kBarLeftColour)}, run{TColor(kBarRunColour)};
    dc.FillRect(TRect(0, 0, remaining, r.bottom), left);
    // The width was taken from the outer area, so at first `remaining` can exceed the client width
    // inside the border, and there is no run-out part to fill.
    if (remaining < r.right) dc.FillRect(TRect(remaining, 0, r.right, r.bottom), run);
    remaining = int16_t(remaining - 2);
  } else {
    // The close is posted, so it is handled after this timer message has returned; EvClose then
    // ends the dialog with IDOK.
    PostMessage(WM_CLOSE);
  }
}

bool CDialogRemote::CanClose() {
  if (Countdown) KillTimer(kTimerId);
  return true;
}

void CDialogRemote::CmCancel() {
  // The timer is stopped before the answer changes, so no further tick is generated while the
  // dialog is closing.
  if (Countdown) KillTimer(kTimerId);
  *Answer = 0;
  CBaseDialog::CmCancel();
}

// The countdown's close request: the dialog ends as by "Сейчас".
void CDialogRemote::EvClose() { CloseWindow(IDOK); }
