#pragma once
// Pages of a form and the description every field kind shares.
//
//   page record:  VPoint size (int16 x, y) | colour (uint8 red, green, blue) | counted string
//                 name | vector of decorations | vector of fields | vector (spare, empty)
//   field record: counted string name | address | uint16 kind | frame record (no class id)
//                 | uint32 extended style | int16 control id | uint32 style (stored visible and
//                 enabled) | int16 x, y, w, h | 50-byte font | colour background | colour text
//                 | uint16 flags | vector of scripts | counted string help text | addresses
//                 filled by, write access, visible access, copies, receipts
// The kinds append their own data after the field record. Vectors and addresses are in
// the forms of a_vector.h and postkit.h.
#include <cstdint>

#include "a_str.h"
#include "a_vector.h"
#include "basrun.h"
#include "docmodel_api.h"
#include "gxstream.h"
#include "postkit.h"
#include "vdecor.h"
#include "vframe.h"
#include "vgeom.h"

class TBrush;
class TDC;
class TFont;
class TRect;
class VBasic;
class VElemReference;

#if defined(_WIN32)
// The window class library's creation attributes.
typedef TWindowAttr VElemAttr;
#else
struct VElemAttr {
  uint32_t Style = 0;
  uint32_t ExStyle = 0;
  int X = 0, Y = 0, W = 0, H = 0;
  int32_t Menu = 0;
  int Id = 0;
  void* Param = nullptr;
  int32_t AccelTable = 0;
};
#endif

// Field kinds answered by GetID.
enum VElemKind : int {
  kElemNone = 0, kElemEdit = 1, kElemCombo = 2, kElemList = 3, kElemCheck = 4,
  kElemButton = 5, kElemTable = 6, kElemLink = 7, kElemSign = 8,
};

// Bits of VDocElemInfo::Flags.
inline constexpr uint16_t kElemVisible = 0x0001;
inline constexpr uint16_t kElemDisabled = 0x0002;
inline constexpr uint16_t kElemExtra = 0x0004;  // property "106" of the designer
// Window style bits that every stored field carries, and the one it never does.
inline constexpr uint32_t kStyleVisible = 0x10000000;
inline constexpr uint32_t kStyleDisabled = 0x08000000;

// The description of one field; each field kind derives from it and appends its data.
class DOCMODEL_API VDocElemInfo : public AObject {
 public:
  VDocElemInfo();
  // Takes the frame, attributes, font, colours and flags; name, kind, scripts, help
  // text and addresses start empty.
  VDocElemInfo(VDocElemInfo& other);
  VDocElemInfo& operator=(const VDocElemInfo&) = delete;
  ~VDocElemInfo() override;

  void Pack(APack* pack) const override;
  // Reads into the fields as far as the stream goes; a short or damaged record leaves
  // the description not valid.
  void UnPack(APack* pack) override;

  // The slots keep this order in every kind: kinds live in other modules too.
  virtual void SetupInfo();
  virtual void SetValue(void* value);
  virtual void GetValue(void* out);
  virtual void SetVRTType(VRTType& value);
  virtual void GetVRTType(VRTType& out);
  // The common script properties; names ignore letter case. 1 when the name was taken.
  virtual int SetVRTProp(const char* name, VRTType& value);
  virtual int GetVRTProp(const char* name, VRTType& out);
  virtual void Print(TDC& dc, int measure, TRect& used);
  virtual int GetID();
  virtual void GetStringValue(char* out, unsigned size);
  virtual int SearchString(const char* text, int exact);
  virtual void GetContentsAsString(char* out, unsigned size);
  // Basic members of every field: a string value replaces or extends an address list.
  virtual void SetAddress(VRTType& value);
  virtual void GetAddress(VRTType& out);
  virtual void AddAddressToCopy(VRTType& value);
  virtual void AddAddressToReceiptor(VRTType& value);
  virtual void AddAddressToWriteAccess(VRTType& value);
  virtual void AddAddressToVisibleAccess(VRTType& value);
  // The member of the kind's table, else of the common table, with that name (letter
  // case ignored) and argument count; 1 when one was found.
  virtual int CallMemberFunc(VBasic* basic, VRTType& result, const char* name, int argCount);
  virtual int FindMemberFunc(const char* name, int argCount, char& type) const;
  virtual void AddStyleBits(uint32_t& style);
  virtual void ElemHook1();
  virtual void ElemHook2();
  virtual void SetTextValue(const char* text);
  virtual void FreeResources();

  // The shared font with this field's height, width and face name; null natively.
  TFont* GetFont();
  // Whether the point lies in (X, Y) to (X + W, Y + H), edges included.
  int Contains(const VPoint& point) const;
#if defined(_WIN32)
  int Contains(const TPoint& point) const { return Contains(VPoint(point.x, point.y)); }
#endif

  AString Name;
  PKAddress Address;
  VFrameDecoration Frame;
  VElemAttr Attr;
  uint16_t Kind;
  TFont* FontCache;  // shared with other fields, never deleted here
  VLogFont LogFont;
  uint32_t BkColor;
  uint32_t TextColor;
  TBrush* BkBrush;  // owned
  uint16_t Flags;
  AVector Scripts;  // of VEventScript, owned
  AString HelpText;
  PKAddress FilledBy;
  PKAddress WriteAccess;
  PKAddress VisibleAccess;
  PKAddress CopyList;
  PKAddress ReceiptList;

  static int32_t Instances;

 private:
  void DeleteBrush();
};

class DOCMODEL_API VFormPage : public AObject {
 public:
  VFormPage();
  // Takes size, colour and name; the lists start empty.
  VFormPage(VFormPage& other);
  VFormPage& operator=(const VFormPage&) = delete;
  ~VFormPage() override;

  void Pack(APack* pack) const override;
  // Replaces the lists by those of the stream. Items of the wrong class are dropped; a
  // short or damaged record leaves the page not valid.
  void UnPack(APack* pack) override;
  void SetupInfo() {}

  // The first decoration or field whose name equals `name` exactly; null when none.
  VDecoration* FindDecor(const char* name) const;
  VDocElemInfo* FindElem(const char* name) const;
  VDocElemInfo* FindElem(const VPoint& point) const;
#if defined(_WIN32)
  VDocElemInfo* FindElem(const TPoint& point) const { return FindElem(VPoint(point.x, point.y)); }
#endif
  VDocElemInfo* FindElem(VElemReference& ref) const;
  // Appends the path texts (not copies) of the page's linked files to send (IsValid 1, not
  // a bare resource name) and of its pictures.
  void AddLinkTo(ATVector<AString>* paths) const;

  int ElemCount() const { return Elements.Count(); }
  VDocElemInfo* Elem(int i) const;
  int DecorCount() const { return Decorations.Count(); }
  VDecoration* Decor(int i) const;

  VPoint Size;
  uint32_t Color;
  AString Name;
  AVector Decorations;  // of VDecoration, owned, in painting order
  AVector Elements;     // of VDocElemInfo, owned
  AVector SpareList;    // stored and read back, filled by nobody

  static int32_t Instances;
};

// The name of a new page, "Страница", in code page 1251.
inline constexpr char kPageName[] = "\xD1\xF2\xF0\xE0\xED\xE8\xF6\xE0";
