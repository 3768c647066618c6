#pragma once
// The common base of the client's dialogs: the button-face look with the variable-pitch
// system font on every control, the dialog's own INI section, drawing of form miniatures
// and bitmaps over a control, centring on the screen, and the time manager switched off
// while the dialog object lives (no count: any family dialog's end switches it on).
#include "a_str.h"
#include "owl.h"

class VDocInfo;

class CBaseDialog : public TDialog {
 public:
  CBaseDialog(TWindow* parent, TResId resource, TModule* module = nullptr);
  ~CBaseDialog() override;

  virtual HBRUSH EvCtlColor(HDC dc, HWND child, uint controlType);
  // Invalidates the control's rectangle, one pixel in on every side, with erasing.
  virtual void InvalidateControl(TWindow* control);
  // The miniature of the document's form, (W - 4) x (H - 4) of the control; the caller
  // deletes it.
  virtual TBitmap* MakePreview(TWindow* control, VDocInfo* document);
  virtual void DrawPreview(TWindow* control, VDocInfo* document);
  // 1 when the bitmap fits the control (less 4 each way) and was drawn over it, else 0.
  virtual int DrawBitmap(TWindow* control, TBitmap& bitmap, int centred);
  virtual void CenterOnScreen();
  virtual void LoadState() {}
  virtual void SaveState() {}

  const AString& Section() const { return IniSection; }

 protected:
  void SetupWindow() override;
  // The control's position and size in the dialog's client area.
  TRect ControlRect(TWindow* control) const;
  // Button 998: the help topic of the dialog.
  void HelpWith(unsigned long context);

  AString IniSection;
  TBrush* BkBrush;

  DECLARE_RESPONSE_TABLE(CBaseDialog);
};

// The variable-pitch system font of the family's controls, with the Cyrillic character
// set (the stock object takes the ANSI code page's, which may lack Cyrillic); made once.
HFONT ShellVariableFont();

// Where a dialog keeps what it remembers: the client's "KD.INI".
int ReadDialogInt(const CBaseDialog& dialog, const char* key, int fallback);
void WriteDialogInt(const CBaseDialog& dialog, const char* key, int value);
