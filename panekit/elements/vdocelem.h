#pragma once
// The common part of every field window: binds one window to one field description of
// the form's page, which the window never owns. A field class derives first from
// VDocElem, then from its control class, and answers GetWindowPtr with its window.
#include <cstdint>

#include "a_str.h"
#include "owl.h"
#include "panekit_api.h"
#include "vpage.h"

class VBaseContext;
class VBasic;
class VDrawTool;
class VESRef;
class VRTType;
class VFormInfo;

class PANEKIT_API VDocElem {
 public:
  // The caller keeps `info` alive for the life of the field.
  explicit VDocElem(VDocElemInfo* info);
  VDocElem(const VDocElem&) = delete;
  VDocElem& operator=(const VDocElem&) = delete;

  // The slots keep this order: the field classes live in other modules.
  virtual ~VDocElem();
  virtual TWindow* GetWindowPtr();
  virtual void SetNewSize(const VRect& rect);
  virtual VDrawTool* CreateDrawTool();
  virtual VRect GetDocElemRect();
  virtual void SetEnableState(int enable);
  virtual void SetValue(void* value);
  virtual void GetValue(void* out);
  // Property ids as decimal texts; 1 when the id was taken.
  virtual int SetProp(const char* id, void* value);
  virtual int GetProp(const char* id, void* out);
  // The kind's system form filled with the field's values; the caller owns it.
  virtual VFormInfo* CreatePropInfo();
  virtual void ValIsChanged();
  virtual int Contains(VPoint point);
  virtual void Recreate();
  virtual void RefreshPropSht();
  virtual void SetReadOnly();
  // What the Basic editor and the form check learn of the field (vdocelemscript.cpp).
  virtual void FillVESRef(VESRef* ref);
  // The field's script context; the caller owns it. Null in the base.
  virtual VBaseContext* CreateContext();
  // Runs the field's script of the event: 1 without one, 0 while it runs, else its result.
  virtual long PlayEvent(int id, VRTType* a1 = nullptr, VRTType* a2 = nullptr, VRTType* a3 = nullptr,
                         VRTType* a4 = nullptr, VRTType* unused = nullptr);
  virtual void UpdateInfo();
  virtual void PreSave();
  // Sends the description of the field to the settings record's help-text window.
  virtual void SetPopHelpText();
  virtual int GetPseudoDisable();
  virtual void SetPseudoDisable(int on);
  virtual void DrawSelfFrame(TDC& dc);
  virtual void FontUp();
  virtual void FontDown();
  virtual void FontDefault();
  virtual void FontBold();
  virtual void FontItalic();
  virtual void FontUnderline();
  virtual void FontColor();
  virtual void BackColor();
  virtual void SetVRTType(VRTType& value);
  virtual void GetVRTType(VRTType& out);
  // Named properties ("autoupdate" here, the rest by the info); 1 when handled.
  virtual int SetVRTProp(const char* name, VRTType& value);
  virtual int GetVRTProp(const char* name, VRTType& out);
  // The field's logical timer 0: a period in ms starts it or replaces the running one's,
  // 0 stops it; a negative or non-finite period changes nothing.
  virtual void MySetTimer(VRTType& period);
  virtual int CallMemberFunc(VBasic* basic, VRTType& result, const char* name, int argc);
  virtual int FindMemberFunc(const char* name, int argc, char& type);
  // Stops a running timer once; the field classes call it when their window goes.
  void StopTimer();
  // The script event of a mouse or timer message of the field's window, run before the
  // window's own handling; left button down sends the pop-up help first.
  void PlayMessageEvent(uint msg);
  // A key event (0x34 to 0x36) with the key or character, repeat count and flags.
  long PlayKeyEvent(int id, uint key, uint repeat, uint flags);

  // 1 when the parent canvas sits in a designer view.
  int GetParentDesignMode();
  // The text that SetPopHelpText sends.
  AString PopHelpText() const;

  VDocElemInfo* Info;  // not owned
  int16_t TimerFlag;
  int16_t AutoUpdate;
  int16_t PseudoDisable;

  static int16_t Id;        // the control id of the next field window
  static void* Parent_ptr;  // kept for callers; the fields never read it

 private:
  // Passes the changed face record through property "50" and repaints the field.
  void ApplyFont();
  void RedrawFrame();
};

// The help window's message that carries a field's description.
inline constexpr uint kPopHelpMessage = 1166;

// A property's decimal text as a number: not a number reads 0; clamped to 16 bits.
PANEKIT_API int16_t PropNumber(const char* text);
