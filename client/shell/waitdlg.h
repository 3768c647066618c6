#pragma once
// Windows shown while the client works: the borderless message window with up to three
// centred lines, the please-wait guard that shares one such window among nested
// operations, and the recovery window of the database restore. All are modeless and
// appear at construction. Texts are code page 1251.
#include <cstdint>
#include <string>

#include "basedlg.h"

// The window that holds the folder tree (the explorer), disabled while a message window
// is shown; null before an explorer exists.
extern HWND TreeHolderWindow;

class CDialogMessage : public CBaseDialog {
 public:
  enum { IdText = 3887, kShownLines = 3 };
  explicit CDialogMessage(const char* text = nullptr);
  ~CDialogMessage() override;
  void SetText(const char* text);
  std::string ShownText() const;  // the lines drawn, joined by "\r\n"

 protected:
  void SetupWindow() override;
  void EvPaint();

  TEdit* TextControl;
  char* Text;

  DECLARE_RESPONSE_TABLE(CDialogMessage);
};

class PleaseWaitMessage {
 public:
  explicit PleaseWaitMessage(const char* text);
  ~PleaseWaitMessage();
  PleaseWaitMessage(const PleaseWaitMessage&) = delete;
  PleaseWaitMessage& operator=(const PleaseWaitMessage&) = delete;

  static CDialogMessage* Window() { return shared; }
  static uint16_t UseCount() { return count; }

 private:
  static CDialogMessage* shared;
  static uint16_t count;
};

class CDialogRestore : public CBaseDialog {
 public:
  enum { IdIcon = 3888, kIcon = 3611 };  // the icon of the icon library
  explicit CDialogRestore(TWindow* parent);

 protected:
  void SetupWindow() override;
};
