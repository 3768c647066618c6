#pragma once
// The signature field: the signer's name, printed in a box.
//
//   signature record: field record, then counted string Signer
#include <cstdint>

#include "vpage.h"

// Window style bits of every signature field: child, visible, clip siblings.
inline constexpr uint32_t kSignatureStyle = 0x54000000;

class DOCMODEL_API VSignatureInfo : public VDocElemInfo {
 public:
  VSignatureInfo();
  // The field from corner a to corner b, taken as given.
  VSignatureInfo(VPoint a, VPoint b);
  // Takes the signer onto a new description.
  VSignatureInfo(VSignatureInfo& other);
  ~VSignatureInfo() override;

  void Pack(APack* pack) const override;
  // A short or damaged record leaves what was read and the field not valid.
  void UnPack(APack* pack) override;

  void SetupInfo() override;
  // The signer is not a script value: these do nothing.
  void SetValue(void* value) override;
  void GetValue(void* out) override;
  void SetVRTType(VRTType& value) override;
  void GetVRTType(VRTType& out) override;
  // After the common properties, "value" is taken (1) and changes nothing.
  int SetVRTProp(const char* name, VRTType& value) override;
  int GetVRTProp(const char* name, VRTType& out) override;
  // The frame, a black box and the signer centred in it; the measure and the used
  // rectangle are not looked at.
  void Print(TDC& dc, int measure, TRect& used) override;
  // "Подписано: <signer>", or the empty text while unsigned; cut to fit `size`.
  void GetStringValue(char* out, unsigned size) override;
  // 1 when the signer contains `text`; exact 0 compares in capitals.
  int SearchString(const char* text, int exact) override;
  // The signer, cut to fit `size`.
  void GetContentsAsString(char* out, unsigned size) override;
  void AddStyleBits(uint32_t& style) override;

  AString Signer;  // empty while the field is unsigned

  static int32_t Instances;
};
