#pragma once
// The edit field: a text box over an edit field's description. It shows and edits the
// description's text, applies its validator, keeps a flowing multi-line field as tall as
// its text, and has a few keys of its own. Its maker is registered for kind 1 at load.
// A password field (style 0x20) never writes its text to a file or shows it in a box.
#include <cstdint>
#include <memory>

#include "owlcontrol.h"
#include "vdocelem.h"

class VEditElemInfo;
class VFormWindow;

// The flow bit of VDocElemInfo::Flags: a multi-line field keeps its height fitted to its text.
inline constexpr uint16_t kElemFlow = 0x1000;

class PANEKIT_API VEditElem : public VDocElem, public TEdit {
 public:
  // `info` is the canvas page's edit field description; the caller keeps it alive.
  VEditElem(VFormWindow* canvas, VEditElemInfo* info);
  ~VEditElem() override;
  static VDocElem* Make(VFormWindow* canvas, VDocElemInfo* info);

  TWindow* GetWindowPtr() override { return this; }
  void SetNewSize(const VRect& rect) override;
  VDrawTool* CreateDrawTool() override;
  VRect GetDocElemRect() override;
  // The zero-terminated text at `value`.
  void SetValue(void* value) override;
  int SetProp(const char* id, void* value) override;
  VFormInfo* CreatePropInfo() override;
  void ValIsChanged() override;
  void Recreate() override;
  void SetReadOnly() override;
  void FillVESRef(VESRef* ref) override;
  VBaseContext* CreateContext() override;
  void UpdateInfo() override;
  void SetVRTType(VRTType& value) override;
  void GetVRTType(VRTType& out) override;
  // The edit members of scripts that act on the text box; 1 when `name` is one of them.
  int CallEditMember(const char* name, int argc, VBasic* basic, VRTType& result);

  void SetupWindow() override;
  bool CanClose() override;
  LRESULT WindowProc(uint msg, WPARAM wParam, LPARAM lParam) override;

  // Style, place, text, limit, font, colour and validator from the description; with
  // `position` the window is moved to the description's rectangle and shown.
  void SetupFromInfo(int position);
  // The width of " c" in the field's font, and the height the text would need with
  // `extraLines` more lines less the field's height.
  VPoint RectByNewChar(char c, int extraLines);
  // Grows or shrinks the field by `delta` (its height stays at least 0) and tells the canvas.
  void FlowResize(int delta);
  // Fits the height to the lines the whole text takes; an empty text takes one line.
  void FlowBySelfText();
  // F2: the text to a file of the user's choice.
  void SaveToFile();
  // Ctrl+T: the text through an input box.
  void EnterText();
  bool Flowing() const;
  bool Password() const;
  VEditElemInfo* EditInfo() const;

  int16_t ReadOnly;

 protected:
  void EvKeyDown(uint key, uint repeat, uint flags);
  void EvKeyUp(uint key, uint repeat, uint flags);
  void EvChar(uint key, uint repeat, uint flags);
  void EvSetFocus(HWND lost);
  void EvKillFocus(HWND gaining);
  void EvPaint();

 private:
  VFormWindow* Canvas() const;
  void ShowInfoText();
  void GrowForClipboard();
  void ReportModified();
  int LineCount();
  // Handlers that run scripts, or hand a key to the canvas, may see the field deleted
  // (an on-demand field closed by a script or by Tab): false once it is.
  std::shared_ptr<bool> Life;
  DECLARE_RESPONSE_TABLE(VEditElem);
};

// The box that a file could not be made: "Не могу создать указанный файл" and its path.
PANEKIT_API void VShowCannotCreateBox(TWindow* owner, const char* path);
