#pragma once
// The form albums dialog ("Первичные документы"): the albums of "ALBUMS\FORMLIST.INI" with
// their forms, a miniature of the selected form (kept in the temporary folder), and a new
// document from the chosen form in the tree window's current folder. Album forms come
// from plain files, so neither their miniature's script nor their documents get grants.
#include <cstdint>
#include <memory>
#include <vector>

#include "basedlg.h"
#include "formlist.h"

class CDialogFormsList : public CBaseDialog {
 public:
  enum { kResource = 3930, IdList = 3931, IdPreview = 3402, kNoFormPicture = 3360 };
  explicit CDialogFormsList(TWindow* parent);
  ~CDialogFormsList() override;

  // Kept for the process: the list index selected last (0 at first), and the index whose
  // miniature failed last (-1 at first), so that a failure is reported once.
  static int16_t LastSelected;
  static int16_t LastFailed;

 protected:
  void SetupWindow() override;
  void FillList();
  void Choose();
  void SelectionChanged();
  void EvPaint();
  void DrawPreviewOfSelection();

  TListBox* List;
  TStatic* Preview;
  int Widest = 0;

 private:
  const FormItem* ItemAt(int index) const;
  // The miniature file drawn when it is still good: 1, else 0.
  int DrawCachedPreview(const FormItem& item);
  void DrawFormPreview(int index, const FormItem& item);
  void ShowUnreadable(HWND parent, const char* caption, const FormItem& item);

  std::vector<std::unique_ptr<FormItem>> items;
  // Set while a miniature is made: a box of the form's script lets the dialog paint again.
  bool preparing = false;

  DECLARE_RESPONSE_TABLE(CDialogFormsList);
};
