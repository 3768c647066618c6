#pragma once
// The linked-file field: a file of any type attached to a form or document.
//
//   linked-file record: field record, then counted string Path
#include <cstdint>
#include <string>

#include "vpage.h"

// Window style bits of every linked-file field: child, visible, clip siblings.
inline constexpr uint32_t kLinkedFileStyle = 0x54000000;

class DOCMODEL_API VLinkedFileInfo : public VDocElemInfo {
 public:
  VLinkedFileInfo();
  // The field from corner a to corner b, taken as given.
  VLinkedFileInfo(VPoint a, VPoint b);
  // Takes the path onto a new description.
  VLinkedFileInfo(VLinkedFileInfo& other);
  ~VLinkedFileInfo() override;

  void Pack(APack* pack) const override;
  // A short or damaged record leaves what was read and the record not valid
  // (AObject::IsValid 0).
  void UnPack(APack* pack) override;

  void SetupInfo() override;
  void SetValue(void* value) override;
  void GetValue(void* out) override;
  // A text that names an existing file becomes the path; anything else changes nothing.
  // While a script runs, a file outside the link folder is taken only when the run
  // holds the file grant.
  void SetVRTType(VRTType& value) override;
  void GetVRTType(VRTType& out) override;
  // After the common properties, "value" (any letter case) through Set/GetVRTType (1).
  int SetVRTProp(const char* name, VRTType& value) override;
  int GetVRTProp(const char* name, VRTType& out) override;
  // The frame, the file's icon and its label, as the field window shows them.
  void Print(TDC& dc, int measure, TRect& used) override;
  // The path, or the empty text; cut to fit `size`.
  void GetStringValue(char* out, unsigned size) override;
  // 1 when the path contains `text`; exact 0 compares in capitals.
  int SearchString(const char* text, int exact) override;
  void GetContentsAsString(char* out, unsigned size) override;
  void AddStyleBits(uint32_t& style) override;

  // Whether the field names a file to send with a document: a path whose name does not
  // begin with "*" and whose extension is not ".*". Not the record's validity, which
  // AObject::IsValid answers.
  using AObject::IsValid;
  int IsValid();

  AString Path;  // full path, bare name of the picture folder, "*..." or empty

  static int32_t Instances;
};

// The name and extension of a path (after its last separator or drive).
DOCMODEL_API std::string LinkLabel(const char* path);
// The extension of a path's name with its point, or the empty text.
DOCMODEL_API std::string LinkExtension(const char* path);
// The path as the file calls take it: a bare name lies in the picture folder.
DOCMODEL_API std::string LinkFullPath(const char* path);
