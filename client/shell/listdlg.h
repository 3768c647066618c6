#pragma once
// The four document lists: documents with unsaved changes, of a history list, under time
// control, and never opened. Each shows where the selected document lies, can show it in
// the explorer at once ("Показывать документ", one process-wide value per dialog class)
// and returns the chosen one. Texts are code page 1251.
#include <cstdint>
#include <string>

#include "basedlg.h"

class AUniqueIdent;
class CDocument;
class CHistoryList;
class CPlace;
class CTreeHost;

// "%d %s %dг.   %d:%02d:%02d" of a moment in the foundation library's seconds (local),
// and of a calendar time in seconds since 1970.
std::string DialogDate(uint32_t borlandSeconds);
std::string DialogCalendarDate(uint32_t unixSeconds);

class CDocumentListDialog : public CBaseDialog {
 public:
  struct Ids {
    int dialog, list, folder, show;
    unsigned long help;
  };

 protected:
  CDocumentListDialog(TWindow* parent, CTreeHost* tree, const Ids& ids, int16_t* show);

  // Adds the documents, each with its place as the item's data.
  virtual void Fill() = 0;
  // The box for an empty list, null for none.
  virtual const char* EmptyText() const = 0;
  // What the class does with a newly selected place, and with the chosen item on "Ok".
  virtual void Selected(CPlace*) {}
  virtual void Chosen(CPlace* place) = 0;

  void SetupWindow() override;
  void CmOk() override;
  void CmHelp() { HelpWith(ids.help); }
  void SelectionChanged();
  void ShowClicked();
  void AddPlace(CPlace* place);
  CPlace* PlaceAt(int index) const;
  // The folder text for a place without a folder; untouched when null.
  virtual const char* NoFolderText() const { return nullptr; }

  TListBox* List;
  TStatic* FolderText;
  TCheckBox* Show;
  CTreeHost* TreeWindow;
  int16_t SelIndex = -1;
  Ids ids;
  int16_t* ShowValue;

  LRESULT EvCommand(uint id, HWND control, uint notifyCode) override;
};

class CDialogCurrentEdit : public CDocumentListDialog {
 public:
  enum { IdList = 3801, IdFolder = 3803, IdShow = 3802 };
  CDialogCurrentEdit(TWindow* parent, CTreeHost* tree, CPlace** result);
  static int16_t ShowDocument;

 protected:
  void Fill() override;
  const char* EmptyText() const override { return nullptr; }
  void Chosen(CPlace* place) override { *Result = place; }
  CPlace** Result;
};

class CDialogOpenedHistory : public CDocumentListDialog {
 public:
  enum { IdList = 3821, IdFolder = 3822, IdShow = 3823 };
  CDialogOpenedHistory(TWindow* parent, CHistoryList* history, CTreeHost* tree, AUniqueIdent* result);
  static int16_t ShowDocument;

 protected:
  void SetupWindow() override;
  void Fill() override;
  const char* EmptyText() const override;
  void Selected(CPlace* place) override;
  void Chosen(CPlace*) override {}
  const char* NoFolderText() const override;
  CHistoryList* History;
  AUniqueIdent* Result;
};

class CDialogInControl : public CDocumentListDialog {
 public:
  enum { IdList = 3851, IdFolder = 3853, IdShow = 3852, IdDeadline = 3854 };
  CDialogInControl(TWindow* parent, CTreeHost* tree, int* result);
  static int16_t ShowDocument;

 protected:
  void Fill() override;
  const char* EmptyText() const override;
  void Selected(CPlace* place) override;
  void Chosen(CPlace* place) override;
  TStatic* Deadline;
  int* Result;
};

class CDialogNotRead : public CDocumentListDialog {
 public:
  enum { IdList = 3901, IdFolder = 3902, IdShow = 3903 };
  CDialogNotRead(TWindow* parent, CTreeHost* tree, CPlace** result);
  static int16_t ShowDocument;

 protected:
  void Fill() override;
  const char* EmptyText() const override;
  void Chosen(CPlace* place) override { *Result = place; }
  CPlace** Result;
};
