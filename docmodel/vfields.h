#pragma once
// The plain field kinds: edit field, choice list, list, check box and button. Each
// appends its data to the field record of vpage.h:
//
//   edit field:  counted string text | int16 maximum length | validator record (vvalid.h)
//   choice list: int16 text limit | vector of AString items | int16 selection
//   list:        vector of AString items | int16 selection
//   check box:   counted string caption | int16 state (1 checked)
//   button:      int16 action code | counted string caption  (number before text)
// Selections index the items from 0; one outside them means nothing is chosen.
#include <cstdint>

#include "a_vector.h"
#include "vpage.h"
#include "vvalid.h"

// Window style bits each kind always carries.
inline constexpr uint32_t kEditStyle = 0x54010000;
inline constexpr uint32_t kComboStyle = 0x50230843;
inline constexpr uint32_t kListStyle = 0x54A30003;
inline constexpr uint32_t kCheckStyle = 0x54010003;
inline constexpr uint32_t kButtonStyle = 0x54010000;
// Edit style bits of the script properties, and the one a stored edit field loses.
inline constexpr uint32_t kEditReadOnly = 0x0800;
inline constexpr uint32_t kEditMultiLine = 0x0004;
inline constexpr uint32_t kEditVScroll = 0x00200000;
inline constexpr uint32_t kEditHScroll = 0x00100000;
inline constexpr uint32_t kEditAutoHScroll = 0x0080;

class DOCMODEL_API VEditElemInfo : public VDocElemInfo {
 public:
  VEditElemInfo();
  // The field between the two corners; they are exchanged when the first is greater.
  VEditElemInfo(VPoint topLeft, VPoint bottomRight);
  VEditElemInfo(VEditElemInfo& other);
  ~VEditElemInfo() override;

  void Pack(APack* pack) const override;
  // A short or damaged record keeps what was read and leaves the field not valid.
  void UnPack(APack* pack) override;

  // Makes the background brush only; the font is made when asked for.
  void SetupInfo() override;
  // The zero-terminated text at `value`.
  void SetValue(void* value) override;
  // A number becomes "%.0f" when whole, else "%.2f", cut to 255 characters.
  void SetVRTType(VRTType& value) override;
  void GetVRTType(VRTType& out) override;
  // "value", and the style bits "readonly", "multiline", "vscroll", "hscroll" (set only
  // by exactly 1).
  int SetVRTProp(const char* name, VRTType& value) override;
  int GetVRTProp(const char* name, VRTType& out) override;
  // The lines a Windows edit control of the field shows, stretched to the width on a
  // printer in the stretch mode when too wide; measure computes `used` instead of drawing.
  void Print(TDC& dc, int measure, TRect& used) override;
  void GetStringValue(char* out, unsigned size) override;
  int SearchString(const char* text, int exact) override;
  void GetContentsAsString(char* out, unsigned size) override;
  void AddStyleBits(uint32_t& style) override;
  void SetTextValue(const char* text) override;

  void SetValidatorType(int code) { Validator->Type = static_cast<int16_t>(code); }
  void SetValidatorPic(const char* picture) { Validator->SetPic(picture); }

  AString Text;
  int16_t MaxLength;
  VValidator* Validator;  // owned, never null

  static int32_t Instances;
};

class DOCMODEL_API VComboBoxInfo : public VDocElemInfo {
 public:
  VComboBoxInfo();
  VComboBoxInfo(VPoint topLeft, VPoint bottomRight);
  VComboBoxInfo(VComboBoxInfo& other);
  ~VComboBoxInfo() override;

  void Pack(APack* pack) const override;
  void UnPack(APack* pack) override;

  // The 16-bit selection at `value`.
  void SetValue(void* value) override;
  // A number in the items' range, or the first item equal to a string, is selected.
  void SetVRTType(VRTType& value) override;
  // The selected item; nothing changes while none is selected.
  void GetVRTType(VRTType& out) override;
  int SetVRTProp(const char* name, VRTType& value) override;
  int GetVRTProp(const char* name, VRTType& out) override;
  // The selected item, else the first, in a band one and a half lines high.
  void Print(TDC& dc, int measure, TRect& used) override;
  // "item[index]", or "не определено" while nothing is selected.
  void GetStringValue(char* out, unsigned size) override;
  int SearchString(const char* text, int exact) override;
  // The items, each followed by a comma, as many as fit whole.
  void GetContentsAsString(char* out, unsigned size) override;
  void AddStyleBits(uint32_t& style) override;

  // Appends a copy of `text`; the selection stays.
  void AddString(const char* text);
  // The script member AddString: a string value is appended.
  void MyAddString(VRTType& value);
  // The selected item, null when none is.
  const AString* Selected();

  int16_t TextLimit;
  ATVector<AString> Items;  // owned
  int16_t Selection;

  static int32_t Instances;
};

class DOCMODEL_API VListBoxInfo : public VDocElemInfo {
 public:
  VListBoxInfo();
  VListBoxInfo(VPoint topLeft, VPoint bottomRight);
  VListBoxInfo(VListBoxInfo& other);
  ~VListBoxInfo() override;

  void Pack(APack* pack) const override;
  void UnPack(APack* pack) override;

  // Replaces the items by the pieces of the text at `value` between CR and LF
  // characters (empty pieces dropped); the caller's text is not changed.
  void SetValue(void* value) override;
  void SetVRTType(VRTType& value) override;
  void GetVRTType(VRTType& out) override;
  int SetVRTProp(const char* name, VRTType& value) override;
  int GetVRTProp(const char* name, VRTType& out) override;
  // Every item a line, clipped to the field; the selected line's band light gray.
  void Print(TDC& dc, int measure, TRect& used) override;
  void GetStringValue(char* out, unsigned size) override;
  int SearchString(const char* text, int exact) override;
  void GetContentsAsString(char* out, unsigned size) override;
  void AddStyleBits(uint32_t& style) override;

  void AddString(const char* text);
  void MyAddString(VRTType& value);
  const AString* Selected();

  ATVector<AString> Items;  // owned
  int16_t Selection;

  static int32_t Instances;
};

class DOCMODEL_API VCheckBoxInfo : public VDocElemInfo {
 public:
  VCheckBoxInfo();
  VCheckBoxInfo(VPoint topLeft, VPoint bottomRight);
  VCheckBoxInfo(VCheckBoxInfo& other);
  ~VCheckBoxInfo() override;

  void Pack(APack* pack) const override;
  void UnPack(APack* pack) override;

  // A 16-bit value that is not 0 checks the box; 0 leaves it as it is.
  void SetValue(void* value) override;
  // A number checks (not 0) or clears (0) the box; a string does nothing.
  void SetVRTType(VRTType& value) override;
  void GetVRTType(VRTType& out) override;
  int SetVRTProp(const char* name, VRTType& value) override;
  int GetVRTProp(const char* name, VRTType& out) override;
  // The box a line high with its cross when checked, the caption beside it.
  void Print(TDC& dc, int measure, TRect& used) override;
  // "[X] caption" or "[ ] caption".
  void GetStringValue(char* out, unsigned size) override;
  int SearchString(const char* text, int exact) override;
  void GetContentsAsString(char* out, unsigned size) override;
  void AddStyleBits(uint32_t& style) override;

  AString Caption;
  int16_t State;  // 1 checked

  static int32_t Instances;
};

class DOCMODEL_API VButtonInfo : public VDocElemInfo {
 public:
  VButtonInfo();
  VButtonInfo(VPoint topLeft, VPoint bottomRight);
  VButtonInfo(VButtonInfo& other);
  ~VButtonInfo() override;

  void Pack(APack* pack) const override;
  void UnPack(APack* pack) override;

  // A button has no value: "value" is taken and changes nothing.
  int SetVRTProp(const char* name, VRTType& value) override;
  int GetVRTProp(const char* name, VRTType& out) override;
  // "[ кнопка ]".
  void GetStringValue(char* out, unsigned size) override;
  int SearchString(const char* text, int exact) override;
  void GetContentsAsString(char* out, unsigned size) override;
  void AddStyleBits(uint32_t& style) override;

  AString Caption;
  int16_t Action;  // handed to the canvas's button handler

  static int32_t Instances;
};

// Texts of the kinds, in code page 1251.
inline constexpr char kNothingChosen[] = "\xED\xE5 \xEE\xEF\xF0\xE5\xE4\xE5\xEB\xE5\xED\xEE";
inline constexpr char kListEmptyItem[] = "\xEF\xF3\xF1\xF2\xEE";  // "пусто"
inline constexpr char kCheckCaption[] = "\xE3\xE0\xEB\xEE\xF7\xEA\xE0";  // "галочка"
inline constexpr char kButtonCaption[] = "\xEA\xED\xEE\xEF\xEA\xE0";  // "кнопка"
