#pragma once
// "Список форм": the forms of the storage "Main" of a storage file as a tree of categories,
// with the picture and the description of the selected form; choose or delete one.
#include <cstdint>
#include <string>

#include "askbox.h"
#include "owl.h"
#include "panekit_api.h"
#include "ttreewin.h"

class ADWH;
class VFormInfo;

extern "C" {
// The form the user chose from the storage file at the path, a new object the caller owns,
// or 0 when the dialog was cancelled.
PANEKIT_API VFormInfo* GETMEFORMPLEASE(TWindow* parent, const char* storagePath);
}

// The opening state of the categories, shared by every browser of the process: not-released
// forms, not-released queries, released forms, released queries.
enum VFormCategory { kNotReleasedForms = 0, kNotReleasedQueries = 1, kReleasedForms = 2, kReleasedQueries = 3 };
PANEKIT_API int16_t* VFormCategoryOpen();

class PANEKIT_API VFormTree : public TTreeWindow {
 public:
  explicit VFormTree(TWindow* parent);

  // Destroys every node below the root and makes "Формы" again, without categories.
  void FullUpdate();
  // Remembers which categories are open, then answers the list box's own answer.
  bool CanClose() override;
  // The selected node's data: a form's object id, 0 for "Формы", a category or no selection.
  uint32_t GetCurData() const;
  // The category node of the slot, made as the last child of "Формы" on first need.
  TTreeLink Category(VFormCategory slot, const char* title);
  // Opens "Формы" and the categories remembered open, then rebuilds the rows.
  void OpenRemembered();

  TTreeLink Forms;
  TTreeLink Categories[4];  // by VFormCategory

 protected:
  void SetupWindow() override;
  void EvLDblClk();
  void EvSelChange();

  DECLARE_RESPONSE_TABLE(VFormTree);
};

class PANEKIT_API VDlgDBFormList : public VDialog {
 public:
  // The storage file stays the caller's; the chosen form is written to *result.
  VDlgDBFormList(TWindow* parent, VFormInfo** result, ADWH* storage);
  ~VDlgDBFormList() override;

  void FillListBox();
  void SelChange();
  void CreateBmp();
  void DrawBmp(TDC& dc);
  uint32_t CurrentFormId() const { return Tree->GetCurData(); }

  void CmOk() override;
  void CmCancel() override;
  void CmDelete();
  void CmHelp();

  VFormInfo** Result;
  VFormTree* Tree;
  TBitmap* Preview = nullptr;  // owned
  TStatic* PreviewFrame;
  TStatic* TreeFrame;
  int16_t Painted = 0;
  TEdit* Description;
  ADWH* Storage;

 protected:
  void SetupWindow() override;
  void EvPaint();
  // Opens Windows Help on the file at the context.
  virtual void ShowHelp(const char* file, int context);
  // The outside mail library's server mode (1251); a test replaces it.
  virtual std::string ServerMode();
  // The form of "Main" with that object id and its object's user flags; null when the
  // storage or the object cannot be had, or the object is no form.
  VFormInfo* LoadForm(uint32_t id, long* userFlags = nullptr);

 private:
  TRect FrameRect(TStatic* frame) const;
  void ReadError();

  DECLARE_RESPONSE_TABLE(VDlgDBFormList);
};
