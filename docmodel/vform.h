#pragma once
// The form: pages with fields and decorations, route, own address, event scripts.
//
//   form stream:  int16 tag 0x464F | counted string version | 24-byte identifier |
//                 counted strings name, creator, description | vector of route points |
//                 uint16 state | uint16 spare | vector of pages | int16 current page |
//                 uint16 flags | 50 reserved bytes | address | vector of scripts
// The stream has no length or check of its own; where a form is stored alone its caller
// wraps it in a memory-pack record.
#include <cstdint>

#include "a_str.h"
#include "a_uid.h"
#include "a_vector.h"
#include "basrun.h"
#include "docmodel_api.h"
#include "postkit.h"
#include "vdecor.h"
#include "vgeom.h"
#include "vpage.h"

class VBaseObject;
class VDocInfo;
class VElemReference;
class VRoutePoint;
class TWindow;

// Bits of VFormInfo::Flags and VFormInfo::State.
inline constexpr uint16_t kFormQuery = 0x1000;
inline constexpr uint16_t kFormPU = 0x2000;
inline constexpr uint16_t kStateReleased = 0x0001;
inline constexpr uint16_t kStateHistory = 0x4000;
inline constexpr uint16_t kStateCopy = 0x8000;
inline constexpr int kReservedBytes = 50;

// GetFieldByName's names: "Имя формы", "Создатель формы", "Описание формы".
inline constexpr char kFieldFormName[] = "\xC8\xEC\xFF \xF4\xEE\xF0\xEC\xFB";
inline constexpr char kFieldFormCreator[] = "\xD1\xEE\xE7\xE4\xE0\xF2\xE5\xEB\xFC \xF4\xEE\xF0\xEC\xFB";
inline constexpr char kFieldFormDescription[] =
    "\xCE\xEF\xE8\xF1\xE0\xED\xE8\xE5 \xF4\xEE\xF0\xEC\xFB";

class DOCMODEL_API VFormInfo : public AObject {
 public:
  // A new form: one page, a new identifier from the settings record, the current user
  // as creator.
  VFormInfo();
  // Takes names, texts, version, current page, flags, state and copies of the pages with their
  // fields and decorations; starts with no document, route, address or scripts.
  VFormInfo(VFormInfo& other);
  VFormInfo& operator=(const VFormInfo&) = delete;
  // Detaches the form from its document first.
  ~VFormInfo() override;

  void Pack(APack* pack) const override;
  // A wrong tag changes nothing; a stream that fails later leaves what was read. Either
  // way a box tells the user and the form is not valid, so that callers can refuse to
  // save or send it. The form always has a page, and its current page is one of them.
  void UnPack(APack* pack) override;
  // One counted string at the stream's position.
  static void ReadFormName(APack* in, AString& name);
  void SetupInfo() {}
  void MakeReadOnly() {}
  void RenameForm(const char*, const char*) {}

  // Pages. New pages are named "Страница %d" with the page count before the addition.
  void AddNewPage();
  // Before the current page, which then designates the new one.
  void InsertNewPage();
  // The current page; the only page stays, after a box.
  void DeletePage();
  // (0, 0) for a page outside the form.
  VPoint GetPageSize(int page) const;
  // Onto the current page, which takes ownership; null is ignored.
  void AddElem(VDocElemInfo* field);
  void AddDecor(VDecoration* decoration);

  int PageCount() const { return Pages.Count(); }
  VFormPage* Page(int i) const;
  // The page of CurrentPage; null only while a form is being read.
  VFormPage* Current() const { return Page(CurrentPage); }

  // Finding: the current page only when currentOnly is not 0, else page after page.
  VDocElemInfo* FindElem(const char* name, int currentOnly) const;
  VDocElemInfo* FindElem(const VPoint& point, int currentOnly) const;
#if defined(_WIN32)
  VDocElemInfo* FindElem(const TPoint& point, int currentOnly) const {
    return FindElem(VPoint(point.x, point.y), currentOnly);
  }
#endif
  VDocElemInfo* FindElem(VElemReference& ref, int currentOnly) const;
  // The first page with a field of that name, -1 when none.
  int GetElemPage(const char* name) const;
  // 1 when a field or a decoration of any page has that name.
  int FoundName(const char* name) const;
  // A name no field or decoration has, by kind (1 to 8 fields, 20 to 23 decorations).
  void CreateUniqueName(AString& name, int kind);

  // Values by name: 1 when a field (or, for SetFieldValue, a decoration) has it.
  int SetFieldValue(const char* name, void* value);
  int SetElemValue(const char* name, void* value);
  // The form's name, creator or description for their field names, cut to size - 1
  // characters and terminated; 0 with an empty text for any other name.
  int GetFieldByName(const char* name, char* out, unsigned size) const;
  // The field that the script object names by page and index, when its name matches:
  // its property, or its value when the object names no property. 0 when there is no
  // such field.
  int SetField(VBaseObject* object, VRTType& value);
  int GetField(VBaseObject* object, VRTType& value);
  // Makes `paths` non-owning and fills it with the path texts of the form's linked files
  // and pictures; it must not outlive the form.
  void GetLinks(ATVector<AString>* paths) const;

  int TotalElems() const;
  int TotalDecors() const;

  // Route for the current user (vformroute.cpp). A route point's field is the one that
  // FindElem(reference, 0) finds; the first pending point is the first not passed.
  void GetFirstRouteOrder(PKAddress& out) const;
  void GetFirstCopyRouteOrder(PKAddress& out) const;
  // Mark consecutive points from the first pending one as passed while their fields'
  // address lists hold `address`. A point whose field is missing gets a box and is
  // passed over.
  int CheckFirstRoutePoint(PKAddress& address);
  int KillRouteOrder(PKAddress& address);
  // One line per point whose field exists: "[X]" when passed, addressee, " (seconds)".
  void RoadMap(AString& out, int unused);
  void UpdateElemRouting(VDocElemInfo* field);
  void AddRoutePoint(VDocElemInfo* field);
  int DeleteRoutePoint(const char* name);
  // Rebuilds OpenElems for OwnAddress: reached points of the user, free fields, pending
  // points the user may write.
  void CreateOpenElemList();
  int IsElemOpened(const char* name);
  int IsElemOpened(VElemReference& ref);
  int UserWritePermitted(PKAddress& address, VElemReference& ref);

  // Runs the form's script of the event with up to four arguments (the first null one
  // ends them), without canvas and with the form's grants (vformscript.cpp). 1 when no
  // script exists, 0 when the event is already running, else the script's result.
  long PlayEvent(TWindow* owner, int eventId, VRTType* a1 = nullptr, VRTType* a2 = nullptr,
                 VRTType* a3 = nullptr, VRTType* a4 = nullptr);
  // What the form's scripts may reach beyond its fields (VBasicGrant bits). Kept in
  // memory only: a new form, a copy and a form read from a stream have none; the caller
  // that knows a form is trusted sets them.
  void SetScriptGrants(unsigned grants) { ScriptGrants = grants; }
  unsigned GetScriptGrants() const { return ScriptGrants; }

  // Script members of the form (vformscript.cpp).
  int CallElemMemberFunc(VBasic* basic, VRTType& result, VBaseObject* object, const char* name,
                         int argCount);
  int FindElemMemberFunc(VBaseObject* object, const char* name, int argCount, char& type);
  // The field's address list from the text, the route in step; the open-field list is
  // rebuilt whether or not a field has the name.
  void SetAddress(const char* fieldName, const char* addressText);
  // A field of kind "edit" ... "sign" at (10, 10) to (20, 20) on the page, named uniquely;
  // result its name. An unknown word or a page outside the form creates nothing.
  void AddElem(const char* kindName, VRTType& result, double page);
  void NumPages(VRTType& result);
  void NumElem(VRTType& result);

  AString Version;
  AVector Pages;  // of VFormPage, owned
  uint16_t Flags;
  AString Name;
  int16_t CurrentPage;
  uint8_t ReservedBlock[kReservedBytes];
  AString Creator;
  AString Description;
  uint16_t State;
  uint16_t Spare;
  AVector OpenElems;  // of VElemReference, owned, not stored
  AVector Route;      // of VRoutePoint, owned
  AUniqueIdent Id;
  PKAddress Address;
  AVector Scripts;  // of VEventScript, owned
  VDocInfo* Document;  // not owned, not stored
  int16_t DecorCounter;
  int16_t ElemCounter;

  // Tells the document that holds a dying form to forget it; set by the document's module.
  static void (*DetachDocument)(VDocInfo* document, VFormInfo* form);

  static int16_t Instances;

 private:
  VRoutePoint* RoutePoint(int i) const;
  VDocElemInfo* RouteField(int i) const;
  int MarkFromFirstPending(PKAddress& address, bool& started, bool& stopped);
  VDocElemInfo* NamedElem(VBaseObject* object) const;
  VFormPage* NewPage() const;
  VDocElemInfo* ElemAt(VBaseObject* object) const;
  void Repair();

  unsigned ScriptGrants = 0;
};
