#pragma once
// Decorated frames: a frame whose client shares the client area with decorations (control
// bars, status bars, any child window) along its four edges, laid out again at every size.
// A decoration belongs to the frame once inserted.
#include <vector>

#include "owlframe.h"
#include "owlgadgetwin.h"

class OWL_API TDecoratedFrame : virtual public TFrameWindow {
 public:
  enum TLocation { None, Top, Bottom, Left, Right };

  // With trackMenuSelection the string of the highlighted menu item shows in the status bar.
  TDecoratedFrame(TWindow* parent, const char* title, TWindow* clientWnd,
                  bool trackMenuSelection = false, TModule* module = nullptr);

  // Puts the decoration at an edge, after (inside) the ones already there; a decoration
  // inserted again moves to the new edge. A gadget window tiles horizontally at the top
  // and bottom, vertically at the sides.
  virtual void Insert(TWindow& decoration, TLocation location = Top);
  TLocation GetLocation(TWindow& decoration) const;  // None: not a decoration
  // Places the decorations and the client in the client area.
  virtual void Layout();
  TStatusBar* GetStatusBar() const;  // the first status bar among the decorations
  // The hint of a command: its string from the frame's module; -1 takes it away.
  virtual void SetHintCommand(int id);
  TWindow* SetClientWindow(TWindow* clientWnd) override;

 protected:
  TDecoratedFrame();
  void Init(bool trackMenuSelection);
  void SetupWindow() override;
  void EvSize(uint sizeType, TSize& size);
  void EvMenuSelect(uint menuItemId, uint flags, HMENU menu);

 private:
  struct TDecoration {
    TWindow* Window;
    TLocation Location;
  };
  std::vector<TDecoration> Decorations;
  bool TrackMenuSelection = false;

  DECLARE_RESPONSE_TABLE(TDecoratedFrame);
};

// An MDI frame with decorations; its client is the MDI client.
class OWL_API TDecoratedMDIFrame : public TMDIFrame, public TDecoratedFrame {
 public:
  TDecoratedMDIFrame(const char* title, TResId menuResId, TMDIClient& clientWnd,
                     bool trackMenuSelection = false, TModule* module = nullptr);
  TMDIClient* GetClientWindow() const { return TMDIFrame::GetClientWindow(); }

 protected:
  void SetupWindow() override;
};
