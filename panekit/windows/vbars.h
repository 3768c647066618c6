#pragma once
// The designer's bars: the tool bar, the floating button palette and the status bar
// with its four panes. A bar registered as panekit's current one is unregistered when
// it is destroyed.
#include <cstdint>

#include "owl.h"
#include "panekit_api.h"

class PANEKIT_API VControlBar : public TControlBar {
 public:
  VControlBar(TWindow* parent = nullptr, TTileDirection direction = Horizontal,
              TFont* font = new TGadgetWindowFont, TModule* module = nullptr);
  ~VControlBar() override;
  // The button gadget of that command id gets the state (0 up, 1 down, 2 indeterminate);
  // nothing when no button has the id.
  void SetGadgetState(int id, int state);
  static int32_t Instances;
};

// A palette of tool buttons in a floating frame over its parent. Closing it destroys
// the window only; made again, it opens where it was.
class PANEKIT_API TButtonPalette : public TFloatingFrame {
 public:
  TButtonPalette(TWindow* parent, const char* title, TWindow* client, TModule* module = nullptr);
  ~TButtonPalette() override;
  void SetGadgetState(int id, int state);  // on the client, when it is a gadget window
  static int32_t Instances;

 protected:
  void SetupWindow() override;
  void CleanupWindow() override;
};

// Texts go to the message pane (0) unless said otherwise; pane 1 shows positions, pane
// 3 the canvas's undo position.
class PANEKIT_API VStatBar : public TGadgetWindow {
 public:
  enum { PaneMessage, PanePosition, PaneThird, PaneFourth, PaneCount };
  VStatBar();
  ~VStatBar() override;

  void SetString(uint id);  // the bar's module's string, cut to 79 characters
  void SetMessage(uint id);
  void SetString(const char* text);
  void SetMessage(const char* text);
  void SetInteger(int n);  // "%d   0x%X"
  void SetMousePos(TPoint point);  // position pane: "x:%d, y:%d"
  void SetMousePos(TRect rect);    // position pane: "x:%d, y:%d, w:%d, h:%d"
  TTextGadget* GetPane(int pane) const { return Panes[pane]; }

 private:
  TTextGadget* Panes[PaneCount];
};
