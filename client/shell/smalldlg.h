#pragma once
// The small dialogs of the family: the clear-folder question, the field list and the
// connect-now-or-later question. Texts are code page 1251.
#include "basedlg.h"

// Asks whether a folder is to be emptied and of what; remembers the two choices in its
// section "ClearFolder" and ORs them into the caller's flag word on "Ok".
class CDialogClearFolder : public CBaseDialog {
 public:
  enum { IdQuestion = 3743, IdDocuments = 3741, IdFolders = 3742, kHelpContext = 66 };
  enum { kRemoveDocuments = 0x10, kRemoveFolders = 0x20 };
  CDialogClearFolder(TWindow* parent, int* flags, const char* question);

 protected:
  void SetupWindow() override;
  void LoadState() override;
  void SaveState() override;
  void CmOk() override;
  void CmHelp() { HelpWith(kHelpContext); }

  TStatic* QuestionText;
  TCheckBox* Documents;
  TCheckBox* Folders;
  int* Flags;
  const char* Question;

 private:
  bool documentsChecked = false, foldersChecked = false;  // read before the window goes

  DECLARE_RESPONSE_TABLE(CDialogClearFolder);
};

// Picks standard document fields by caption; "OK" appends the selected ones, in the
// list's sorted order and separated by ", ", to the caller's text.
class Dialog_FieldsList : public CBaseDialog {
 public:
  enum { IdList = 3401 };
  Dialog_FieldsList(TWindow* parent, AString* result, TPoint* position);

 protected:
  void SetupWindow() override;
  void CmOk() override;

  TListBox* List;
  AString* Result;
  TPoint* Position;  // kept, not used

  DECLARE_RESPONSE_TABLE(Dialog_FieldsList);
};

// Connect to the mail host now (answer 1) or later (0). With the countdown a bar runs
// down 2 pixels every 100 ms and, when it is empty, closes the dialog answering "now".
class CDialogRemote : public CBaseDialog {
 public:
  enum { IdBarArea = 3911, IdIcon = 3912, kIcon = 5, kTimerId = 7, kTickMs = 100 };
  CDialogRemote(TWindow* parent, int16_t* answer, const char* caption, int countdown);
  ~CDialogRemote() override;
  bool CanClose() override;
  void EvTimer(uint id);

  TWindow* Bar() const { return BarWindow; }
  int Remaining() const { return remaining; }
  static uint16_t Ticks;  // shared by all such dialogs

 protected:
  void SetupWindow() override;
  void CmCancel() override;
  void EvClose();

  TStatic* BarArea;
  TWindow* BarWindow = nullptr;
  int16_t* Answer;
  int16_t remaining = 0;
  char Caption[111];
  int16_t Countdown;

  DECLARE_RESPONSE_TABLE(CDialogRemote);
};

// The colours of the countdown bar: the part still to run and the part run out.
inline constexpr COLORREF kBarLeftColour = RGB(0, 0, 128);
inline constexpr COLORREF kBarRunColour = RGB(255, 255, 255);
