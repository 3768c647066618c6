#pragma once
// The address-book functions for callers: a group expanded into its members, typed
// addresses completed from the book, the selection dialog, and the freeing of the
// arrays they hand back. Every array handed back belongs to the caller until it is
// given to EMLFREEADDRESSITEMARRAY. Texts are as in the records (code page 866).
#include <cstdint>
#include <string>

#include "q7ml.h"

#if defined(_WIN32)
#  define Q7ML_WINAPI __stdcall
#else
#  define Q7ML_WINAPI
#endif

class TAdrDictionary;
class TBaseAdr;
class TKnot;

// Mode bits of the selection.
enum : uint16_t { kSelectMultiple = 0x01, kSelectExpand = 0x02 };

namespace q7 {

// An individual or external addressee (not a group or gateway); the class decides
// for externals, since a file may carry any type byte.
Q7ML_API bool IsAddressee(const TBaseAdr* record);

// Appends the node's members: with expand, every individual and external addressee
// at every depth in tree order; without, the record of every element. An address
// text already in the array is left out. The number of items added.
Q7ML_API int AddMembers(EmAddressItemArray* array, TKnot* node, bool expand);

// The record for a typed address: one of the book (made is false), or a record
// made for it (made is true) that the caller deletes. The book may be null.
Q7ML_API TBaseAdr* LookUpTyped(TAdrDictionary* book, const std::string& text, bool* made);

// The bodies of EMLGETGROUP and EMLFILLUSERINFO over a given book (null: none yet).
Q7ML_API int16_t GetGroup(TAdrDictionary* book, const char* name, EmAddressItemArray** result,
                          uint16_t expand);
Q7ML_API int16_t FillUserInfo(TAdrDictionary* book, const EmAddressItemArray* typed,
                              EmAddressItemArray** result);
#if defined(_WIN32)
// The body of EMLSELECTADDRESS over a given book (null: no dialog, 0).
Q7ML_API int16_t SelectAddress(TAdrDictionary* book, EmWindow parent,
                               const EmAddressItemArray* preselected, EmAddressItemArray** result,
                               const char* title, uint16_t mode);
#endif

}  // namespace q7

extern "C" {
// 0 found, with *result the members; 1 not found (*result none) or no name given
// (*result left alone). Before a session has made the book: 1.
Q7ML_API int16_t Q7ML_WINAPI EMLGETGROUP(const char* name, EmAddressItemArray** result,
                                         uint16_t expand);
// *result: one item per typed address text, from the book's record when the text
// names one, else from the text itself. Always 0.
Q7ML_API int16_t Q7ML_WINAPI EMLFILLUSERINFO(const EmAddressItemArray* typed,
                                             EmAddressItemArray** result);
// 1 freed, 0 when none was given.
Q7ML_API int16_t Q7ML_WINAPI EMLFREEADDRESSITEMARRAY(EmAddressItemArray* array);
// Passes ten fixed texts through EMLFILLUSERINFO and frees both arrays; 1.
Q7ML_API int16_t TestFillUserInfo();

#if defined(_WIN32)
// Runs the selection dialog over the book: 0 cancelled (*result none), 1 chosen and
// changed, 2 chosen unchanged (*result the chosen items). The preselection is not
// touched. Before a session has made the book: 0 without a dialog.
Q7ML_API int16_t Q7ML_WINAPI EMLSELECTADDRESS(EmWindow parent,
                                              const EmAddressItemArray* preselected,
                                              EmAddressItemArray** result, const char* title,
                                              uint16_t mode);
// EMLSELECTADDRESS over a selection kept in the library, one for a non-zero mode
// and one for mode 0 (single selection).
Q7ML_API int16_t Q7ML_WINAPI DLGBOXSELECTADDRESSE(EmWindow parent, uint16_t mode);
#endif
}
