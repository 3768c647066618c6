#pragma once
// Small designer dialogs over the canvas's form: the field finder, the tab order of the
// current page and the numbering of a new block of edit fields.
#include <cstdint>

#include "a_str.h"
#include "askbox.h"
#include "owl.h"
#include "panekit_api.h"

class TMyListBox;
class VFormWindow;

// Lists every field of every page, sorted; choosing one selects it on the canvas.
class PANEKIT_API VDlgFindElem : public VDialog {
 public:
  VDlgFindElem(TWindow* parent, VFormWindow* canvas);
  void CmSelect();
  void CmHelp();

  VFormWindow* Canvas;
  VListBox* List;

 protected:
  void SetupWindow() override;
  virtual void ShowHelp(const char* file, int context);

  DECLARE_RESPONSE_TABLE(VDlgFindElem);
};

// The fields of the current page in their order, which is the tab order; each move changes
// the page at once.
class PANEKIT_API VDlgTabOrder : public VDialog {
 public:
  VDlgTabOrder(TWindow* parent, VFormWindow* canvas);
  void CmUp();
  void CmDown();
  void CmHelp();

  VFormWindow* Canvas;
  TMyListBox* List;

 protected:
  void SetupWindow() override;
  LRESULT UwmListElemUp(WPARAM, LPARAM);
  LRESULT UwmListElemDown(WPARAM, LPARAM);
  virtual void ShowHelp(const char* file, int context);

 private:
  void Move(int delta);

  DECLARE_RESPONSE_TABLE(VDlgTabOrder);
};

// The block of edit fields the designer makes: names from BaseName with column and row
// numbers; Across cells from the first column, Down cells from the first row.
struct VMultyEdInfo {
  AString BaseName;
  int16_t FirstColumn;
  int16_t FirstRow;
  int16_t Across;  // edit 1058
  int16_t Down;    // edit 1057
};

// Reads the block's base name and four numbers; a number outside 16 bits is refused and
// the dialog stays open.
class PANEKIT_API VMultyEdDlg : public VDialog {
 public:
  VMultyEdDlg(TWindow* parent, VMultyEdInfo* block);
  void CmOk() override;

  TEdit* Name;
  TEdit* FirstColumn;
  TEdit* FirstRow;
  TEdit* Across;
  TEdit* Down;
  VMultyEdInfo* Block;

 protected:
  void SetupWindow() override;
};
