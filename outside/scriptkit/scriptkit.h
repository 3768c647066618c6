#pragma once
// The script objects of forms and fields: stored event scripts (VEventScript, class id
// 1200) and scripting references (VESRef, 1201), the script contexts that the Basic
// interpreter runs against, the events' prototypes and titles, and the member tables.
//
// The data model and the window library link against this library, yet the members act
// on their objects: each registers a VScriptHost when it loads (SetScriptDataHost,
// SetScriptWindowHost). Until a host answers, a member or field access ends the run with
// an error that names the missing library.
#include <cstdint>

#include "a_object.h"
#include "a_str.h"
#include "a_vector.h"
#include "basrun.h"

#if defined(_WIN32)
#  if defined(scriptkit_EXPORTS)
#    define SCRIPTKIT_API __declspec(dllexport)
#  else
#    define SCRIPTKIT_API __declspec(dllimport)
#  endif
#else
#  define SCRIPTKIT_API
#endif

class VFormInfo;
class VFormWindow;
class VDocElemInfo;
class VDocElem;
class VServerInfo;

inline constexpr int kIdEventScript = 1200;
inline constexpr int kIdESRef = 1201;

// The script of one event. Packed body, little-endian:
//   int16 event id | uint16 length + bytes of the text | uint16 flags (bit 0 cleared)
// The running bit (1) lives only in memory: a form saved while its script runs comes
// back with a script that runs.
class SCRIPTKIT_API VEventScript : public AObject {
 public:
  enum : uint16_t { kRunning = 1 };
  VEventScript();
  VEventScript(int eventId, const char* script);
  int GetClassId() const override;
  void Pack(APack* pack) const override;
  void UnPack(APack* pack) override;

  int IsRunning() const { return (Flags & kRunning) != 0; }
  void SetRunning(int on) { Flags = on ? (Flags | kRunning) : (Flags & ~kRunning); }

  int16_t EventId;
  AString Script;
  uint16_t Flags;
};

// What a field or a form offers to the Basic editor and the form check. Owns its context
// and its two text lists; Scripts is the owner's own list, never this object's.
// Packed body: uint16 n, n x int16 event ids | uint16 m, m AStrings (member
// signatures) | uint16 k, k AStrings (property names). Context and Scripts are links of
// a running program and are not packed.
class SCRIPTKIT_API VESRef : public AObject {
 public:
  VESRef();
  ~VESRef() override;
  int GetClassId() const override;
  void Pack(APack* pack) const override;
  void UnPack(APack* pack) override;
  void SetContext(VBaseContext* context);  // takes it over

  VBaseContext* Context;
  AHVector<int> Events;
  AVector* Scripts;                 // of VEventScript, not owned
  ATVector<AString> Methods;
  ATVector<AString> Properties;
};

// A script's reference to one field: its page and index as the form holds them, its
// name and a property ("" for the field's value).
class SCRIPTKIT_API VBaseObject {
 public:
  VBaseObject();
  VBaseObject(int page, int field, const char* name, const char* property);
  int16_t PageIndex;
  int16_t FieldIndex;
  AString FieldName;
  AString PropertyName;
};

// What the data model (no canvas) and the window library (with a canvas) do for
// scripts. Every operation answers 1 when it did the work, 0 when it is not its own.
class SCRIPTKIT_API VScriptHost {
 public:
  virtual ~VScriptHost();
  virtual int CallFieldMember(VDocElemInfo* info, VDocElem* field, const char* member, int argc,
                              VBasic* basic, VRTType& result);
  virtual int CallFormMember(VFormInfo* form, VFormWindow* canvas, const char* member, int argc,
                             VBasic* basic, VRTType& result);
  virtual int LocateField(VFormInfo* form, VFormWindow* canvas, const char* name, int& page,
                          int& index);
  virtual int SetField(VFormInfo* form, VFormWindow* canvas, VBaseObject* object, VRTType& value);
  virtual int GetField(VFormInfo* form, VFormWindow* canvas, VBaseObject* object, VRTType& value);
  virtual int CallElemMemberFunc(VFormInfo* form, VFormWindow* canvas, VBasic* basic,
                                 VRTType& result, VBaseObject* object, const char* member, int argc);
  virtual int FieldKind(VDocElemInfo* info);  // 1 to 8; 0 when unknown
  virtual const char* FieldName(VDocElemInfo* info);
  virtual const char* FormName(VFormInfo* form);
};

// For hosts: whether a call is the member name (case not regarded) with count arguments,
// and a call's argument i, which reads as 0 when the interpreter does not hold it.
SCRIPTKIT_API bool IsMember(const char* member, int argc, const char* name, int count);
SCRIPTKIT_API VRTType& MemberArg(VBasic* basic, int i);

SCRIPTKIT_API void SetScriptDataHost(VScriptHost* host);    // the data model, at load
SCRIPTKIT_API void SetScriptWindowHost(VScriptHost* host);  // the window library, at load

// The contexts. Grants (VBaseContext::SetGrants) start empty: callers grant what
// scripts they trust may do.
class SCRIPTKIT_API VFormContext : public VBaseContext {
 public:
  VFormContext(VFormInfo* form, VFormWindow* canvas);
  int GetObjectValue(VBasic* basic, const char* name, const char* property, VRTType& value) override;
  int SetObjectValue(VBasic* basic, const char* name, const char* property, VRTType& value) override;
  int CallObjectMember(VBasic* basic, VRTType& result, const char* name, const char* member,
                       int argc) override;
  // The form's own methods (GetFormMemberTable).
  int CallMember(VBasic* basic, VRTType& result, const char* member, int argc) override;
  const char* GetSelfName() override;

  VFormInfo* GetForm() const { return form_; }
  VFormWindow* GetCanvas() const { return canvas_; }

 private:
  int Locate(VBasic* basic, const char* name, const char* property, VBaseObject& object);
  VFormInfo* form_;
  VFormWindow* canvas_;
};

class SCRIPTKIT_API VElemContext : public VBaseContext {
 public:
  VElemContext(VDocElemInfo* info, VDocElem* field);
  ~VElemContext() override;
  // The form context of the field's canvas; taken over. Field access and unknown calls
  // go on to it.
  void SetFormContext(VFormContext* form);
  VFormContext* GetFormContext() const { return form_; }

  int GetObjectValue(VBasic* basic, const char* name, const char* property, VRTType& value) override;
  int SetObjectValue(VBasic* basic, const char* name, const char* property, VRTType& value) override;
  int CallObjectMember(VBasic* basic, VRTType& result, const char* name, const char* member,
                       int argc) override;
  // The field's kind table, the common table, then the form.
  int CallMember(VBasic* basic, VRTType& result, const char* member, int argc) override;
  const char* GetSelfName() override;

  VDocElemInfo* GetInfo() const { return info_; }
  VDocElem* GetField() const { return field_; }

 private:
  VDocElemInfo* info_;
  VDocElem* field_;
  VFormContext* form_ = nullptr;
};

// Event 10 in the Basic editor: the form without canvas and the server's settings.
class SCRIPTKIT_API VServerContext : public VFormContext {
 public:
  VServerContext(VFormInfo* form, VServerInfo* server);
  VServerInfo* GetServer() const { return server_; }

 private:
  VServerInfo* server_;
};

// Event prototypes ("KeyDown( Key, Repeat, Flags )": the procedure name before the
// parenthesis) and titles; an unknown id answers "".
SCRIPTKIT_API const char* GetEventPrototype(int eventId);
SCRIPTKIT_API const char* GetEventTitle(int eventId);

// Member tables. The function is called with the field description, the field window
// (or null), the interpreter (arguments through GetArg) and the result.
typedef void (*VMemberFunc)(VDocElemInfo* info, VDocElem* field, VBasic* basic, VRTType& result);
struct VMemberEntry {
  const char* name;
  int16_t argCount;
  char type;  // 'S' a text, 'D' a number
  VMemberFunc function;
};
// The entry of table whose name equals name (case not regarded) with argc arguments.
SCRIPTKIT_API const VMemberEntry* FindMemberEntry(const VMemberEntry* table, int count,
                                                  const char* name, int argc);

SCRIPTKIT_API const VMemberEntry* GetCommonMemberTable();
SCRIPTKIT_API int GetCommonMemberCount();
SCRIPTKIT_API const VMemberEntry* GetEditMemberTable();
SCRIPTKIT_API int GetEditMemberCount();
SCRIPTKIT_API const VMemberEntry* GetComboMemberTable();
SCRIPTKIT_API int GetComboMemberCount();
SCRIPTKIT_API const VMemberEntry* GetListMemberTable();
SCRIPTKIT_API int GetListMemberCount();
SCRIPTKIT_API const VMemberEntry* GetCheckMemberTable();
SCRIPTKIT_API int GetCheckMemberCount();
SCRIPTKIT_API const VMemberEntry* GetButtonMemberTable();
SCRIPTKIT_API int GetButtonMemberCount();
SCRIPTKIT_API const VMemberEntry* GetTableMemberTable();
SCRIPTKIT_API int GetTableMemberCount();
SCRIPTKIT_API const VMemberEntry* GetLinkMemberTable();
SCRIPTKIT_API int GetLinkMemberCount();
SCRIPTKIT_API const VMemberEntry* GetSignMemberTable();
SCRIPTKIT_API int GetSignMemberCount();
// The table of field kind 1 to 8; null (count 0) for any other kind.
SCRIPTKIT_API const VMemberEntry* GetKindMemberTable(int kind, int& count);

// The form's methods as authors call them in form and field scripts. Besides the
// methods the editor lists, GetFieldName(x, y) answers the name of the field whose
// rectangle holds the point on the current page, and CalcByRect(x1, y1, x2, y2) the sum
// of the numbers of the fields lying wholly inside the rectangle.
typedef void (*VFormMemberFunc)(VFormInfo* form, VFormWindow* canvas, VBasic* basic, VRTType& result);
struct VFormMemberEntry {
  const char* name;
  int16_t argCount;
  char type;
  VFormMemberFunc function;
};
SCRIPTKIT_API const VFormMemberEntry* GetFormMemberTable();
SCRIPTKIT_API int GetFormMemberCount();

// The information directory was replaced: listeners (the directory functions of
// scripts) drop what they hold of the old one.
SCRIPTKIT_API void NotifyKevUpdated();
SCRIPTKIT_API void SetKevUpdateListener(void (*listener)());
SCRIPTKIT_API long GetKevGeneration();
