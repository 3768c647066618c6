#pragma once
// The input check of an edit field: a type code and a picture. The stored object is
// always a VValidator; the edit field window builds its check from the type code.
//
//   validator record (inline in the edit field record, no class id):
//     int16 type code | counted string picture
#include <cstdint>

#include "a_str.h"
#include "docmodel_api.h"

// Type codes and the checks the field window builds from them.
enum VValidatorType : int {
  kCheckNone = 0,
  kCheckNumber = 1,   // picture kNumberPicture
  kCheckDate = 2,     // picture kDatePicture
  kCheckPicture = 3,  // the validator's own picture, kAnyPicture when it is empty
  kCheckRange = 4,    // 0 to kRangeMax
};
inline constexpr char kNumberPicture[] = "*#[.*#]";
inline constexpr char kDatePicture[] = "##.##.##[##]";
inline constexpr char kAnyPicture[] = "#@";
inline constexpr long kRangeMax = 10000;

class DOCMODEL_API VValidator : public AObject {
 public:
  VValidator();
  explicit VValidator(int type);
  // Type code and picture of `other`; a null pointer gives the defaults.
  explicit VValidator(const VValidator* other);
  VValidator(const VValidator& other);
  VValidator& operator=(const VValidator& other);
  ~VValidator() override;

  void Pack(APack* pack) const override;
  // A short or damaged record keeps what was read and leaves the validator not valid.
  void UnPack(APack* pack) override;

  using AObject::IsValid;
  // Answers null when there is nothing to say, else a replacement text the caller
  // releases with delete[].
  virtual char* IsValid(const char* text);
  // Null accepts `ch` typed after `text`; anything else rejects it (release with delete[]).
  virtual char* IsValidInput(const char* text, char ch);
  virtual void SetPic(const char* picture);

  int GetType() const { return Type; }
  // The picture the field window checks with for this type code; null for no picture
  // check (types 0 and 4 and unknown codes).
  const char* CheckPicture() const;

  AString Picture;
  int16_t Type;

  static int32_t Instances;
};

// Digits, optionally a point and more digits: the first character must start a number
// that is not 0.
class DOCMODEL_API VNumValidator : public VValidator {
 public:
  VNumValidator();
  ~VNumValidator() override;
  using AObject::IsValid;
  // Without a picture: the text's leading integer, written back normalised ("007" 7).
  char* IsValid(const char* text) override;
  char* IsValidInput(const char* text, char ch) override;

  static int32_t Instances;
};

class DOCMODEL_API VDateValidator : public VValidator {
 public:
  VDateValidator();
  ~VDateValidator() override;
  using AObject::IsValid;
  char* IsValid(const char* text) override;

  static int32_t Instances;
};

// The leading decimal integer of `text` (blanks skipped, an optional sign), held to the
// 32-bit range; 0 when there is none.
DOCMODEL_API int32_t LeadingInteger(const char* text);

#if defined(_WIN32)
#include "owlvalid.h"

// The field window's picture and range checks: a rejected text raises no box or beep.
class DOCMODEL_API VPXPictureValidator : public TPXPictureValidator {
 public:
  explicit VPXPictureValidator(const char* picture, bool autoFill = false);
  void Error(TWindow* owner) override;
};

class DOCMODEL_API VRangeValidator : public TRangeValidator {
 public:
  VRangeValidator(long min, long max);
  void Error(TWindow* owner) override;
};
#endif
