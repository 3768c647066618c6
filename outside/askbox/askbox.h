#pragma once
// The dialog base of the system's dialogs and the owner-drawn list box on a dialog
// control, over the window class library.
#include <vector>

#include "owl.h"

#if defined(askbox_EXPORTS)
#  define ASKBOX_API __declspec(dllexport)
#else
#  define ASKBOX_API __declspec(dllimport)
#endif

// A dialog from a template of a module (the application's when none is given), run
// modally (Execute) or modelessly (Create). A derived SetupWindow calls SetupWindow of
// this class first and may then call PostSetup once; a derived response table chains
// to this one, which chains to TDialog's.
class ASKBOX_API VDialog : public TDialog {
 public:
  VDialog(TWindow* parent, TResId resId, TModule* module = nullptr);
  ~VDialog() override;

  // Places the dialog: under the mouse cursor while the message boxes' placement mode
  // (SetSmartDialogs) is on, else where its template put it; either way inside the
  // work area of the screen.
  virtual void PostSetup();

 protected:
  void SetupWindow() override;
  // The dialog, its static texts and buttons on the button face colour.
  HBRUSH EvCtlColor(HDC dc, HWND hWndChild, uint ctlType);

  DECLARE_RESPONSE_TABLE(VDialog);
};

// A list box of a dialog template that paints its own lines: give the control
// LBS_OWNERDRAWFIXED or LBS_OWNERDRAWVARIABLE with LBS_HASSTRINGS. Each line is
// filled (the highlight colour for a selected line while ShowSelectionColor is set),
// then PrintText draws it.
class ASKBOX_API VListBox : public TListBox {
 public:
  VListBox(TWindow* parent, int resourceId, TModule* module = nullptr);
  ~VListBox() override;

  // Draws line `line` with its text starting at (x, y); the context holds the list's
  // font, a transparent background and the text colour that the base would use. The
  // base draws the line's text (tabs at the list's tab stops) in white when the line
  // is selected and ShowSelectionColor is set, else in black.
  virtual void PrintText(TDC& dc, int x, int y, int line, bool selected);

  // Selected lines show the highlight colour and white text while set.
  bool ShowSelectionColor = true;

  void DrawItem(DRAWITEMSTRUCT& drawInfo) override;
  void MeasureItem(MEASUREITEMSTRUCT& measureInfo) override;

 protected:
  void SetupWindow() override;
  // LB_SETTABSTOPS (dialog units) also sets the stops that PrintText uses.
  LRESULT EvSetTabStops(WPARAM count, LPARAM stops);
  int LineHeight() const;

  std::vector<int> TabStops;  // pixels; empty: the default stops

  DECLARE_RESPONSE_TABLE(VListBox);
};
