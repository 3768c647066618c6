#pragma once
// Frame windows (a top-level window around one client window) and the MDI classes.
#include "owlmenu.h"

class OWL_API TFrameWindow : virtual public TWindow {
 public:
  TFrameWindow(TWindow* parent, const char* title = nullptr, TWindow* clientWnd = nullptr,
               bool shrinkToClient = false, TModule* module = nullptr);
  ~TFrameWindow() override;

  TWindow* GetClientWindow() const { return ClientWnd; }
  // Puts a new client in place; answers the old one (not deleted).
  virtual TWindow* SetClientWindow(TWindow* clientWnd);
  // The menu bar from a resource of the window's module; false when it is missing.
  virtual bool AssignMenu(TResId menuResId);
  virtual bool SetMenu(HMENU newMenu);
  void SetMenuDescr(const TMenuDescr& menuDescr);
  const TMenuDescr* GetMenuDescr() const { return MenuDescr; }
  // Shows the frame's descriptor merged with the child's as the menu bar.
  virtual bool MergeMenu(const TMenuDescr& childMenuDescr);
  virtual bool RestoreMenu();  // the frame's own menu bar again
  bool SetIcon(TModule* module, TResId resId);
  // The window where commands start their way up to the frame: the focus when it is
  // inside the frame, else the client.
  virtual HWND GetCommandTarget();

  LRESULT EvCommand(uint id, HWND hWndCtl, uint notifyCode) override;
  // Offers the enabler along the command route; nobody answering greys the command.
  void EvCommandEnable(TCommandEnabler& enabler) override;
  bool PreProcessMsg(MSG& msg) override;
  bool IdleAction(long idleCount) override;
  // A client that leaves is forgotten.
  void RemoveChild(TWindow* child) override;

 protected:
  TFrameWindow();
  void Init(TWindow* clientWnd, bool shrinkToClient);
  void SetupWindow() override;
  void EvInitMenuPopup(HMENU popupMenu, uint index, bool sysMenu);
  void EvSize(uint sizeType, TSize& size);
  void EvSetFocus(HWND hWndLostFocus);
  // Does the route of a command reach a table entry (command or enabler)?
  bool RouteEnable(TCommandEnabler& enabler);

  TWindow* ClientWnd = nullptr;
  TMenuDescr* MenuDescr = nullptr;
  HMENU MergedMenu = nullptr;  // a merged bar this frame made and must free
  HICON IconHandle = nullptr;
  bool KeyboardHandling = false;

  DECLARE_RESPONSE_TABLE(TFrameWindow);
};

class TMDIChild;

// The client area of an MDI frame: the parent of the MDI children.
class OWL_API TMDIClient : public TWindow {
 public:
  TMDIClient(TModule* module = nullptr);
  ~TMDIClient() override;

  virtual bool CloseChildren();  // asks every child's CanClose first; false on a veto
  virtual TMDIChild* InitChild();  // CreateChild's new child: an empty TMDIChild
  virtual TMDIChild* CreateChild();
  TMDIChild* GetActiveMDIChild() const;
  virtual void CascadeChildren();
  virtual void TileChildren(int tile = MDITILE_VERTICAL);
  virtual void ArrangeIcons();

  CLIENTCREATESTRUCT ClientAttr;

 protected:
  const char* GetClassName() override { return "MDICLIENT"; }
  bool PerformCreate(int menuOrId) override;
  void CmCascadeChildren() { CascadeChildren(); }
  void CmTileChildren() { TileChildren(); }
  void CmTileChildrenHoriz() { TileChildren(MDITILE_HORIZONTAL); }
  void CmArrangeIcons() { ArrangeIcons(); }
  void CmCloseChildren() { CloseChildren(); }
  void CmCreateChild() { CreateChild(); }
  void CmChildActionEnable(TCommandEnabler& enabler);

  DECLARE_RESPONSE_TABLE(TMDIClient);
};

class OWL_API TMDIFrame : virtual public TFrameWindow {
 public:
  // The client is made here when none is given.
  TMDIFrame(const char* title, TResId menuResId, TMDIClient& clientWnd, TModule* module = nullptr);
  TMDIFrame(const char* title, TResId menuResId, TModule* module = nullptr);
  TMDIClient* GetClientWindow() const { return dynamic_cast<TMDIClient*>(ClientWnd); }
  HWND GetCommandTarget() override;
  bool SetMenu(HMENU newMenu) override;
  bool PreProcessMsg(MSG& msg) override;
  LRESULT DefWindowProc(uint msg, WPARAM wParam, LPARAM lParam) override;
  // The popup of the menu bar that lists the MDI children (its window group).
  HMENU FindChildMenu(HMENU menuBar) const;

 protected:
  TMDIFrame();
  void Init(TResId menuResId);
  void SetupWindow() override;
};

class OWL_API TMDIChild : virtual public TFrameWindow {
 public:
  TMDIChild(TMDIClient& parent, const char* title = nullptr, TWindow* clientWnd = nullptr,
            bool shrinkToClient = false, TModule* module = nullptr);
  ~TMDIChild() override;
  void Destroy(int retVal = 0) override;
  LRESULT DefWindowProc(uint msg, WPARAM wParam, LPARAM lParam) override;
  bool PreProcessMsg(MSG& msg) override;

 protected:
  TMDIChild();
  void Init(TMDIClient& parent);
  bool PerformCreate(int menuOrId) override;
  // Merges its menu descriptor into the main frame's bar while active.
  void EvMDIActivate(HWND hWndActivated, HWND hWndDeactivated);

  DECLARE_RESPONSE_TABLE(TMDIChild);
};
