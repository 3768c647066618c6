#pragma once
// The modeless "please wait" box (template 150), shown from construction to destruction.
// Its hidden edit breaks the text into lines; the box draws up to three of them centred.
#include <memory>
#include <string>

#include "owl.h"

class CDialogMessage : public TDialog {
 public:
  // Text in 1251, cut to 255 characters; 0 gives the system's default text.
  CDialogMessage(TWindow* parent, const char* text);
  ~CDialogMessage() override;

  enum { IdText = 151 };

 protected:
  void SetupWindow() override;
  void EvPaint();

 private:
  std::string Text;
  TEdit* Edit;
  std::unique_ptr<TFont> Font;

  DECLARE_RESPONSE_TABLE(CDialogMessage);
};
