#pragma once
// The MDI child frames around form views: the designer's frame, whose client is the
// rulers window, and the frame that scrolls a document view made with frame scrolling on.
#include <cstdint>

#include "owl.h"
#include "panekit_api.h"

class VPagedFormView;
class VRulersWindow;

enum : int { CM_SPECIAL = 1113 };

class PANEKIT_API VMyMDIChild : public TMDIChild {
 public:
  VMyMDIChild(TMDIClient& parent, VRulersWindow* client);
  ~VMyMDIChild() override;
  const char* GetClassName() override { return "VMyMDIChild"; }
  void SetFocus() { ::SetFocus(HWindow); }
  static int32_t Instances;

 protected:
  // The main frame merges or restores its menu; the rulers window hears the message too.
  void EvMDIActivate(HWND activated, HWND deactivated);

 private:
  DECLARE_RESPONSE_TABLE(VMyMDIChild);
};

// Scrolls its view in units of 10 pixels over the paper's extent. The view is any paged
// form view built with frame scrolling on; the document view is the one the system makes.
class PANEKIT_API VDocMDIChild : public TMDIChild {
 public:
  VDocMDIChild(TMDIClient& parent, VPagedFormView* view);
  ~VDocMDIChild() override;
  const char* GetClassName() override { return "VDocMDIChild"; }
  void SetFocus() { ::SetFocus(HWindow); }

  // The view that leaves closes the frame.
  void RemoveChild(TWindow* child) override;

  VPagedFormView* View;  // null once it is gone
  static int32_t Instances;

 protected:
  void SetupWindow() override;
  void EvSize(uint sizeType, TSize& size);
  void EvHScroll(uint code, uint position, HWND bar);
  void EvVScroll(uint code, uint position, HWND bar);
  // Posts WM_CLOSE to the frame's first child, the view.
  void CmSpecial();

 private:
  // The view moved by the scrolled distance and grown by it, over the client size.
  void PlaceView(int w, int h);
  DECLARE_RESPONSE_TABLE(VDocMDIChild);
};
