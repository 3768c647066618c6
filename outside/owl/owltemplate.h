#pragma once
// Dialog templates built in memory, for the library's own dialogs; not part of its interface.
#include <string>

#include "owldefs.h"

// Builds a dialog template in memory: DLGTEMPLATE, then its items, DWORD-aligned.
class TTemplateBuilder {
 public:
  void Align() {
    while (Bytes.size() % 4) Bytes.push_back(0);
  }
  void Word(uint16 v) { Bytes.append(reinterpret_cast<const char*>(&v), 2); }
  void DWord(uint32 v) { Bytes.append(reinterpret_cast<const char*>(&v), 4); }
  void Text(const std::wstring& s) {
    for (wchar_t c : s) Word(uint16(c));
    Word(0);
  }
  void Header(uint32 style, uint16 items, short x, short y, short cx, short cy, const std::wstring& title) {
    DWord(style | DS_SETFONT);
    DWord(0);
    Word(items);
    Word(uint16(x)); Word(uint16(y)); Word(uint16(cx)); Word(uint16(cy));
    Word(0);  // no menu
    Word(0);  // standard class
    Text(title);
    Word(8);
    Text(L"MS Shell Dlg");
  }
  void Item(uint32 style, short x, short y, short cx, short cy, uint16 id, uint16 atom, const std::wstring& text) {
    Align();
    DWord(style | WS_CHILD | WS_VISIBLE);
    DWord(0);
    Word(uint16(x)); Word(uint16(y)); Word(uint16(cx)); Word(uint16(cy));
    Word(id);
    Word(0xFFFF);
    Word(atom);
    Text(text);
    Word(0);  // no creation data
  }
  std::string Bytes;
};
