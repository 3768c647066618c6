#pragma once
// The linked-file field (kind 7): an outside file attached to the form, shown as its
// type's icon and its name. The user opens, prints, converts, copies or detaches it, or
// picks or creates one; a file dropped from the file manager becomes its file.
#include <memory>

#include "owl.h"
#include "panekit_api.h"
#include "vdocelem.h"
#include "vfieldwindow.h"
#include "vlinkconvert.h"
#include "vlinkpath.h"

class LinkedFile;
class VFormWindow;
class VLinkedFileInfo;

class PANEKIT_API VLinkedFileElem : public VDocElem, public TWindow {
 public:
  // `info` is a VLinkedFileInfo; the window has no control id and does not advance the counter.
  VLinkedFileElem(VFormWindow* canvas, VDocElemInfo* info);
  ~VLinkedFileElem() override;
  static VDocElem* Make(VFormWindow* canvas, VDocElemInfo* info);

  TWindow* GetWindowPtr() override { return this; }
  void SetNewSize(const VRect& rect) override;
  VDrawTool* CreateDrawTool() override;
  VRect GetDocElemRect() override;
  // Only in the designer: the disabled style bit from `on`.
  void SetEnableState(int on) override;
  void SetValue(void*) override {}
  void GetValue(void*) override {}
  void UpdateInfo() override {}
  // Property 64 (upper-cased) becomes the file; every id not the base's is answered 1.
  int SetProp(const char* id, void* value) override;
  VFormInfo* CreatePropInfo() override;
  void ValIsChanged() override;
  void Recreate() override;
  void FillVESRef(VESRef* ref) override;
  VBaseContext* CreateContext() override;
  int SetPropeties(TWindow*) { return 0; }

  void SetupWindow() override;
  bool CanClose() override;
  void Paint(TDC& dc, bool erase, TRect& rect) override;

  void SetupFromInfo(int position);
  void SetFocus();
  // A chosen file becomes the path: its bare name when it lies directly in the pictures folder.
  void SetFileName(const char* path);
  // Copies `source` to `target`, which becomes the path unchanged; false (nothing linked)
  // when the copy failed.
  bool VCopyFile(const char* target, const char* source);
  VLinkedFileInfo* Link() const;
  LinkedFile* File() const { return FileObject.get(); }
  // Whether the command of menu 1002 or 1003 is offered now.
  bool CommandEnabled(uint id) const;
  // The file of the path, reachable for the shell and Notepad (a bare name always is).
  bool Reachable() const;

  static constexpr unsigned long kTimerPeriod = 100;  // ms, the logical timer 0

  void CmLinkOpen();
  void CmLinkOpenAsText();
  void CmLinkPrint();
  void CmLinkToDos();
  void CmLinkToWin();
  void CmLinkSaveAs();
  void CmLinkRemove();
  void CmLinkOpenExisting();
  void CmLinkCreateNew();

  int16_t Selected = 0;

 protected:
  void EvKeyDown(uint key, uint repeat, uint flags);
  void EvKeyUp(uint key, uint repeat, uint flags);
  void EvChar(uint key, uint repeat, uint flags);
  void EvLButtonDown(uint keys, TPoint& point);
  void EvLButtonUp(uint, TPoint&);
  void EvLButtonDblClk(uint, TPoint&);
  void EvRButtonDown(uint, TPoint& point);
  void EvRButtonUp(uint, TPoint&);
  void EvRButtonDblClk(uint, TPoint&);
  void EvMouseMove(uint, TPoint&);
  void EvTimer(uint id);
  void EvSetFocus(HWND);
  void EvKillFocus(HWND);
  void EvPaint();
  void EvDropFiles(TDropInfo drop);
  int EvCreate(CREATESTRUCTW& create);
  bool EvNcCreate(CREATESTRUCTW& create);
  void EvDestroy();
  void EvNcDestroy();

 private:
  void RemakeFile();
  void Convert(VLinkCodePage to);
  // The path made from the pictures folder for a bare name.
  std::string FullPath() const;
  void ShowMenu(TPoint point);

  std::unique_ptr<LinkedFile> FileObject;
  pk::VFieldLife Life;

  DECLARE_RESPONSE_TABLE(VLinkedFileElem);
};
