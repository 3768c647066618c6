#pragma once
// The installed-folder dialog (template 1): run modally; on IDOK the folder, upper-cased
// and ending in a backslash, holds the installed "loader.exe".
#include <memory>
#include <string>

#include "owl.h"

class VDiskDialog : public TDialog {
 public:
  VDiskDialog(TWindow* parent, std::wstring& installedFolder);
  ~VDiskDialog() override;

  enum { IdFolder = 105, IdBrowse = 106 };

 protected:
  void SetupWindow() override;
  void CmOk() override;
  void CmBrowse();

 private:
  std::wstring EditText() const;
  void SetEditText(const std::wstring& text);

  TEdit* Edit;
  std::unique_ptr<TFont> Font;
  std::wstring& Folder;

  DECLARE_RESPONSE_TABLE(VDiskDialog);
};
