// The signature field: its record, texts, search and script properties.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "a_pack.h"
#include "basrun.h"
#include "dm_test_bytes.h"
#include "vsignature.h"

namespace {

// One byte stands for one letter here, so cutting by bytes in the tests below never splits a
// letter.
const std::string kSigned = "\xCF\xEE\xE4\xEF\xE8\xF1\xE0\xED\xEE: ";  // "Подписано: "

TEST(VSignatureInfo, NewFieldIsKindEightWithAPlainFrame) {
  // The counter is shared by all signature fields, so the test compares it with its value
  // beforehand and not with a fixed number.
  const int32_t before = VSignatureInfo::Instances;
  VSignatureInfo field(VPoint(30, 40), VPoint(10, 100));  // the corners are not exchanged
  EXPECT_EQ(VSignatureInfo::Instances, before + 1);
  EXPECT_EQ(field.GetClassId(), kIdSignatureInfo);
  EXPECT_EQ(field.Kind, kElemSign);
  EXPECT_EQ(field.GetID(), kElemSign);
  EXPECT_EQ(field.Attr.Style, kSignatureStyle);
  EXPECT_EQ(field.Frame.Style, kFrameRect);
  EXPECT_EQ(field.Attr.X, 30);
  EXPECT_EQ(field.Attr.Y, 40);
  // Width and height are plain differences of the corners: 10 - 30 = -20 and 100 - 40 = 60. A
  // negative width is kept as it is.
  EXPECT_EQ(field.Attr.W, -20);
  EXPECT_EQ(field.Attr.H, 60);
  EXPECT_EQ(field.Signer, "");

  field.Signer = "Ivanov";
  VSignatureInfo copy(field);
  EXPECT_EQ(copy.Signer, "Ivanov");
  EXPECT_EQ(copy.Kind, kElemSign);
  EXPECT_EQ(copy.Attr.Style, kSignatureStyle);
  // The bits are added to what the caller passes, so the bit already set must survive.
  uint32_t style = 0x1;
  copy.AddStyleBits(style);
  EXPECT_EQ(style, kSignatureStyle | 0x1);
}

TEST(VSignatureInfo, RecordIsTheFieldRecordThenTheSigner) {
  VSignatureInfo field(VPoint(1, 2), VPoint(41, 22));
  field.Name = "Sign";
  field.Signer = "Petrov";
  field.Attr.Style = kStyleDisabled;  // stored enabled, with the signature's bits
  AMemPack pack;
  field.Pack(&pack);

  VDocElemInfo common;  // the common part reads as a plain description
  common.UnPack(&pack);
  ASSERT_TRUE(common.IsValid());
  EXPECT_EQ(common.Name, "Sign");
  EXPECT_EQ(common.Kind, kElemSign);
  EXPECT_EQ(common.Frame.Style, kFrameRect);
  EXPECT_EQ(common.Attr.Style, kSignatureStyle);
  EXPECT_EQ(common.Attr.W, 40);
  const Bytes all = Contents(pack);
  // The read position after the common part marks where the signer begins. What remains is a
  // two-byte length, low byte first, and the letters without a terminator.
  const Bytes rest(all.begin() + pack.GetReadPos(), all.end());
  EXPECT_EQ(rest, Bytes({6, 0, 'P', 'e', 't', 'r', 'o', 'v'}));

  // The plain description has moved the read position, so it goes back to the start before the
  // whole field is read.
  pack.ResetRead();
  VSignatureInfo back;
  back.UnPack(&pack);
  EXPECT_TRUE(back.IsValid());
  EXPECT_EQ(back.Signer, "Petrov");
  EXPECT_EQ(back.Name, "Sign");
  AMemPack again;
  back.Pack(&again);
  EXPECT_EQ(Contents(again), Contents(pack));

  // Cut inside the signer: what was read stays, the field is not valid.
  const Bytes whole = Contents(pack);
  // Dropping three bytes leaves the length 6 with just "Pet" behind it. The signer stays empty
  // rather than half read, while the common part before it is kept.
  AMemPack cut;
  Fill(cut, Bytes(whole.begin(), whole.end() - 3));
  VSignatureInfo part;
  part.UnPack(&cut);
  EXPECT_FALSE(part.IsValid());
  EXPECT_EQ(part.Name, "Sign");
  EXPECT_EQ(part.Signer, "");
}

TEST(VSignatureInfo, MakerRebuildsSignatures) {
  DOCMODELEXTERNALREGISTER();
  VSignatureInfo field;
  field.Signer = "Sidorov";
  AObjectPack pack;
  pack.SetPackClassId(kIdSignatureInfo);
  field.Pack(&pack);
  std::unique_ptr<AObject> made(MAKEAOBJECT(&pack));
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(made->GetClassId(), kIdSignatureInfo);
  EXPECT_EQ(static_cast<VSignatureInfo*>(made.get())->Signer, "Sidorov");
}

TEST(VSignatureInfo, StringValueKeepsWithinTheBuffer) {
  VSignatureInfo field;
  char out[64];
  std::memset(out, 'x', sizeof out);
  // Without a signer the result is empty: the prefix does not appear on its own.
  field.GetStringValue(out, sizeof out);
  EXPECT_STREQ(out, "");

  field.Signer = "Kozlov";
  field.GetStringValue(out, sizeof out);
  EXPECT_EQ(std::string(out), kSigned + "Kozlov");

  // A long signer from a stream into a small buffer: cut, terminated, nothing past it.
  field.Signer = std::string(300, 'S').c_str();
  char small[8];
  std::memset(small, 'x', sizeof small);
  // The size counts the terminator: 5 gives four characters and a zero at index 4, so index 5
  // keeps its fill.
  field.GetStringValue(small, 5);
  EXPECT_EQ(std::string(small), kSigned.substr(0, 4));
  EXPECT_EQ(small[5], 'x');
  field.GetStringValue(small, 0);  // no room at all: untouched
  // Not even a terminator is written for size 0, so the first letter from the call before is still
  // there.
  EXPECT_EQ(small[0], kSigned[0]);
}

// Gives the signer without the prefix. Size 4 holds "Abr" and the terminator, and size 1 holds the
// terminator alone.
TEST(VSignatureInfo, ContentsCutToSizeLessOne) {
  VSignatureInfo field;
  field.Signer = "Abramovich";  // ten letters
  char out[16];
  std::memset(out, 'x', sizeof out);
  field.GetContentsAsString(out, 4);
  EXPECT_STREQ(out, "Abr");
  EXPECT_EQ(out[4], 'x');
  field.GetContentsAsString(out, sizeof out);
  EXPECT_STREQ(out, "Abramovich");
  field.GetContentsAsString(out, 1);
  EXPECT_STREQ(out, "");
}

// Both ways look for the text anywhere inside the signer: "VAN" is found within "IVAN" even when
// exact. Only the case rule differs, and it covers the Cyrillic letters as well as the Latin ones.
TEST(VSignatureInfo, SearchIgnoresCaseOnlyWhenNotExact) {
  VSignatureInfo field;
  field.Signer = "\xC8\xC2\xC0\xCD\xCE\xC2 IVAN";  // "ИВАНОВ IVAN"
  struct Case {
    const char* text;
    int exact, want;
  } const cases[] = {
      {"\xE8\xE2\xE0\xED", 0, 1},  // "иван"
      {"\xE8\xE2\xE0\xED", 1, 0},
      {"van", 0, 1},
      {"van", 1, 0},
      {"VAN", 1, 1},
      {"petrov", 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(field.SearchString(c.text, c.exact), c.want) << c.text;
}

TEST(VSignatureInfo, ValueIsTakenAndChangesNothing) {
  VSignatureInfo field;
  field.Signer = "Orlov";
  VRTType text("Someone else");
  EXPECT_EQ(field.SetVRTProp("Value", text), 1);
  EXPECT_EQ(field.Signer, "Orlov");
  // The answer 1 means the name is known, not that a value was delivered: out keeps the 7.0 it
  // held, so a caller has to fill it beforehand.
  VRTType out(7.0);
  EXPECT_EQ(field.GetVRTProp("VALUE", out), 1);
  EXPECT_TRUE(out.IsNumber());
  EXPECT_EQ(out.num, 7.0);

  VRTType three(3.0);
  // An answer of 0 does not mean that nothing happened, as the frame style is already 3
  // afterwards. "visible" in contrast changes its flag and answers 1.
  EXPECT_EQ(field.SetVRTProp("frame", three), 0);  // the style changes, the name stays open
  EXPECT_EQ(field.Frame.Style, 3);
  VRTType zero(0.0);
  EXPECT_EQ(field.SetVRTProp("visible", zero), 1);
  EXPECT_EQ(field.Flags & kElemVisible, 0);
  // The signer cannot be reached by a property name at all, neither to write nor to read.
  EXPECT_EQ(field.SetVRTProp("signer", text), 0);
  EXPECT_EQ(field.GetVRTProp("signer", out), 0);
}

}  // namespace
