#pragma once
// Common definitions of the window class library: integer types, the export macro,
// resource ids and the library's exceptions. Every text the library takes or gives is
// code page 1251; it reaches Windows through the wide functions only.
#include <windows.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#if defined(owl_EXPORTS)
#  define OWL_API __declspec(dllexport)
#else
#  define OWL_API __declspec(dllimport)
#endif

typedef unsigned int uint;
typedef uint8_t uint8;
typedef uint16_t uint16;
typedef uint32_t uint32;
typedef int16_t int16;
typedef int32_t int32;

// A resource named by number or by a 1251 name.
class OWL_API TResId {
 public:
  TResId() : Id(0) {}
  TResId(int id) : Id(id) {}
  TResId(const char* name);
  TResId(const wchar_t* name);  // also takes MAKEINTRESOURCE values
  bool IsString() const { return !Name.empty(); }
  bool IsNull() const { return Name.empty() && Id == 0; }
  int GetInt() const { return Id; }
  // What FindResource and the Load functions take; valid while this object lives.
  LPCWSTR Ptr() const { return IsString() ? Name.c_str() : MAKEINTRESOURCEW(Id); }
  operator LPCWSTR() const { return Ptr(); }

 private:
  int Id;
  std::wstring Name;
};

// The library's exception; its text is 1251.
class OWL_API TXOwl : public std::runtime_error {
 public:
  explicit TXOwl(const std::string& message, uint resId = 0)
      : std::runtime_error(message), ResId(resId) {}
  uint ResId;
};
class OWL_API TXWindow : public TXOwl {
 public:
  using TXOwl::TXOwl;
};
class OWL_API TXGdi : public TXOwl {
 public:
  using TXOwl::TXOwl;
};

// Command ids of the library's standard commands.
enum {
  CM_EXIT = 24310,
  CM_CASCADECHILDREN = 24361,
  CM_TILECHILDREN = 24362,
  CM_TILECHILDRENHORIZ = 24363,
  CM_ARRANGEICONS = 24364,
  CM_CLOSECHILDREN = 24365,
  CM_CREATECHILD = 24366,
  CM_EDITUNDO = 24321,
  CM_EDITCUT = 24322,
  CM_EDITCOPY = 24323,
  CM_EDITPASTE = 24324,
  CM_EDITDELETE = 24325,
  CM_EDITCLEAR = 24326,
  CM_EDITADD = 24327,
  CM_EDITEDIT = 24328,
  CM_EDITFIND = 24351,
  CM_EDITREPLACE = 24352,
  CM_EDITFINDNEXT = 24353,
};
