#pragma once
// The two dialogs over a folder's view, internal to the library: the view designer
// (template 1121) and one column's properties (template 1122). Both change the view in
// place; their templates come from the program's module.
#include "a_str.h"
#include "a_vector.h"
#include "askbox.h"
#include "lpids.h"
#include "lpview.h"

class VDocumentTableView;

class VDlgRightViewDesigner : public VDialog {
 public:
  VDlgRightViewDesigner(TWindow* parent, VRightViewInfo* view);
  ~VDlgRightViewDesigner() override;
  // The table view whose buffer's storage offers the field names; set before Execute.
  void SetTableView(VDocumentTableView* tableView) { tableView_ = tableView; }

 protected:
  void SetupWindow() override;
  void CmClose();
  void CmHelp() {}
  void CmAdd();
  void CmRemove();
  void CmUp();
  void CmDown();
  void CmColumnProperties();
  void CmCellFont();
  void CmHeaderFont();
  void CmRowNumFont();

 private:
  void CollectNames();
  void AddName(const AString& name);
  // Moves column c to c + step in the list and the view; the entry stays selected.
  void MoveColumn(int c, int step);
  void ChooseFont(VLogFont*& record);

  VRightViewInfo* view_;
  ATVector<AString> names_;  // offered and not yet columns; owned
  VDocumentTableView* tableView_;
  VListBox* fieldList_;
  VListBox* columnList_;
  TCheckBox* rowNumbers_;
  TCheckBox* verticalLines_;
  TCheckBox* horizontalLines_;
  TCheckBox* pictures_;

  DECLARE_RESPONSE_TABLE(VDlgRightViewDesigner);
};

class VDlgFieldProp : public VDialog {
 public:
  // The column and the view must outlive the dialog.
  VDlgFieldProp(TWindow* parent, VViewCol* column, const char* fieldName);
  ~VDlgFieldProp() override;

 protected:
  void SetupWindow() override;
  void CmClose();
  void CmHelp() {}
  void CmFocusText() { ChooseColor(working_->Attr->FocusTextColor); }
  void CmText() { ChooseColor(working_->Attr->TextColor); }
  void CmFocusFill() { ChooseColor(working_->Attr->FocusFillColor); }
  void CmBackground() { ChooseColor(working_->Attr->BkColor); }
  void CmHeaderBackground() { ChooseColor(working_->Attr->HeaderBkColor); }
  void CmHeaderText() { ChooseColor(working_->Attr->HeaderTextColor); }

 private:
  void ChooseColor(uint32_t& color);

  VViewCol* column_;
  VViewCol* working_;   // owned: the colour buttons change only this copy
  AString* fieldName_;  // owned
  TEdit* fieldEdit_;
  TEdit* titleEdit_;
  TRadioButton* left_;
  TRadioButton* centred_;
  TRadioButton* right_;

  DECLARE_RESPONSE_TABLE(VDlgFieldProp);
};
