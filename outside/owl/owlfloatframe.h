#pragma once
// Floating frames: a palette window with a short caption and a close box, owned by its
// parent's window (kept above it, hidden and destroyed with it) and sized to its client.
// Closing it destroys its window and keeps the object, which can make the window again;
// its parent deletes it.
#include "owlframe.h"

class OWL_API TFloatingFrame : public TFrameWindow {
 public:
  // The caption's height in percent of the system caption's.
  enum { DefaultCaptionHeight = 76 };
  // A popup palette never takes the activation from its parent.
  TFloatingFrame(TWindow* parent, const char* title = nullptr, TWindow* clientWnd = nullptr,
                 bool shrinkToClient = true, int captionHeight = DefaultCaptionHeight,
                 bool popupPalette = false, TModule* module = nullptr);
  int GetCaptionHeight() const { return CaptionHeight; }  // in pixels
  TRect GetCloseBoxRect() const;  // window coordinates
  void ShutDownWindow(int retVal = 0) override;  // destroys the window only
  // Commands and enablers nobody in the palette takes go on to the parent.
  LRESULT EvCommand(uint id, HWND hWndCtl, uint notifyCode) override;
  void EvCommandEnable(TCommandEnabler& enabler) override;

 protected:
  const char* GetClassName() override { return "OwlFloatingFrame"; }
  uint EvNcHitTest(TPoint& point);
  bool EvNcActivate(bool active);
  uint EvMouseActivate(HWND hWndTopLevel, uint hitTestCode, uint msg);
  LRESULT EvNcCalcSize(WPARAM, LPARAM);
  LRESULT EvNcPaint(WPARAM, LPARAM);
  LRESULT EvNcLButtonDown(WPARAM, LPARAM);
  LRESULT EvSetText(WPARAM, LPARAM);

 private:
  void PaintCaption();
  bool Routed(TCommandEnabler* enabler, uint id);
  int CaptionHeight;
  bool PopupPalette;
  bool Active = false;

  DECLARE_RESPONSE_TABLE(TFloatingFrame);
};
