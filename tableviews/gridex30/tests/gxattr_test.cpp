/*
 * Checks the byte layout of VAttr and VViewCol, what a short stream leaves in them, and who owns a
 * column's attributes. The layout tests compare a packed object with literal bytes and then read
 * the same pack into a second object. The ownership tests compare instance counters before and
 * after a scope, so a leaked or doubly deleted object shows as a changed count.
 */
#include "gridex30.h"

#include <gtest/gtest.h>

#include <memory>

#include "gxtest_bytes.h"

namespace {

// The maker a client registers for the grid's stored objects.
AObject* GridMaker(AObjectPack* pack) {
  // Makes an empty object by the pack's class id and lets it read itself; an unknown id gives
  // null.
  AObject* made = nullptr;
  switch (pack->GetPackClassId()) {
    case kIdAttr: made = new VAttr; break;
    case kIdViewCol: made = new VViewCol; break;
    default: return nullptr;
  }
  made->ObjectUnPack(pack);
  return made;
}

// Two bytes of Kind and six colours of three bytes make the twenty, each colour with its lowest
// byte first.
TEST(VAttrPack, TwentyBytes) {
  VAttr a(5);
  a.FocusTextColor = 0x030201;
  a.TextColor = 0xFF000000;  // top byte is not stored
  a.FocusFillColor = 0x0A0B0C;
  a.BkColor = 0x111111;
  a.HeaderBkColor = 0x222222;
  a.HeaderTextColor = 0x333333;
  AMemPack pack;
  a.Pack(&pack);
  EXPECT_EQ(Contents(pack), (Bytes{5, 0, 1, 2, 3, 0, 0, 0, 0x0C, 0x0B, 0x0A, 0x11, 0x11, 0x11,
                                   0x22, 0x22, 0x22, 0x33, 0x33, 0x33}));
  VAttr back;
  back.UnPack(&pack);
  EXPECT_TRUE(back.IsValid());
  EXPECT_EQ(back.Kind, 5);
  EXPECT_EQ(back.FocusTextColor, 0x030201u);
  EXPECT_EQ(back.TextColor, 0u);
  EXPECT_EQ(back.HeaderTextColor, 0x333333u);
}

TEST(VAttrPack, DefaultsAndShortStreams) {
  VAttr a;
  EXPECT_EQ(a.Kind, 0);
  EXPECT_EQ(a.FocusTextColor, 0xFFFFFFu);
  EXPECT_EQ(a.TextColor, 0u);
  EXPECT_EQ(a.FocusFillColor, 0xC0C0C0u);
  EXPECT_EQ(a.BkColor, GridWindowColor());
  EXPECT_EQ(a.HeaderBkColor, GridButtonFaceColor());
  // The cuts fall before Kind, inside it, right after it, inside the third colour and one byte
  // before the end.
  for (size_t cut : {0, 1, 2, 10, 19}) {
    AMemPack pack;
    Fill(pack, Bytes(cut, 0x42));
    // Starts with values other than the defaults, so the checks show that a short read resets the
    // record.
    VAttr b(3);
    b.TextColor = 0x123456;
    b.UnPack(&pack);
    EXPECT_FALSE(b.IsValid()) << cut;
    EXPECT_EQ(b.Kind, 0) << cut;
    EXPECT_EQ(b.TextColor, 0u) << cut;
  }
}

TEST(VViewColPack, RoundTripKeepsStoredFieldsOnly) {
  VViewCol c;
  c.Title = "\xC8\xEC\xFF";
  c.Name = "name";
  c.Format = 2;
  c.RightMargin = 3;
  c.LeftMargin = 5;
  c.SetSize(120);
  c.MinWidth = 11;
  c.Left = 300;
  c.EditMode = 1;
  c.Attr->TextColor = 0x010203;
  AMemPack pack;
  c.Pack(&pack);
  const Bytes all = Contents(pack);
  // 20 bytes of attributes, a title of 2 + 3, a name of 2 + 4 and five 2-byte numbers make 41.
  ASSERT_EQ(all.size(), 20u + 5 + 6 + 10);
  EXPECT_EQ(Bytes(all.begin() + 20, all.end()),
            (Bytes{3, 0, 0xC8, 0xEC, 0xFF, 4, 0, 'n', 'a', 'm', 'e', 2, 0, 3, 0, 5, 0, 120, 0,
                   11, 0}));
  VViewCol back;
  VAttr* attr = back.Attr;
  // Left and EditMode are not in the stream: the read must set them to 0 and 2, neither keeping
  // these values nor taking those of `c`.
  back.Left = 9;
  back.EditMode = 7;
  back.UnPack(&pack);
  EXPECT_TRUE(back.IsValid());
  EXPECT_EQ(back.Attr, attr);  // read into the existing record
  EXPECT_EQ(back.Attr->TextColor, 0x010203u);
  EXPECT_EQ(back.Title, c.Title);
  EXPECT_EQ(back.Name, "name");
  EXPECT_EQ(back.Format, 2);
  EXPECT_EQ(back.RightMargin, 3);
  EXPECT_EQ(back.LeftMargin, 5);
  EXPECT_EQ(back.Width, 120);
  EXPECT_EQ(back.MinWidth, 11);
  EXPECT_EQ(back.Left, 0);
  EXPECT_EQ(back.EditMode, 2);

  // Prefixes of 0, 3, 6 and so on up to 39 bytes break the stream within the attributes, both
  // texts and the numbers.
  for (size_t cut = 0; cut < all.size(); cut += 3) {
    AMemPack part;
    Fill(part, Bytes(all.begin(), all.begin() + cut));
    VViewCol broken;
    broken.Title = "old";
    broken.UnPack(&part);
    EXPECT_FALSE(broken.IsValid()) << cut;
    EXPECT_EQ(broken.Title, "") << cut;
    EXPECT_EQ(broken.Width, 70) << cut;
  }
}

TEST(VViewCol, CopiesOwnTheirAttributes) {
  const int32_t attrs = VAttr::Instances;
  {
    VViewCol a;
    a.Attr->Kind = 4;
    a.Title = "t";
    VViewCol b(a);
    EXPECT_NE(b.Attr, a.Attr);
    EXPECT_EQ(b.Attr->Kind, 4);
    EXPECT_EQ(b.Title, "t");
    // One attribute record for each of the two columns; a shared one would add only 1.
    EXPECT_EQ(VAttr::Instances, attrs + 2);
  }
  EXPECT_EQ(VAttr::Instances, attrs);
}

TEST(VViewColVector, OwningTypedVectorAndMaker) {
  // Registered before the read, so that stored class ids can become VViewCol objects again.
  REGISTEROBJECTMAKER(reinterpret_cast<void*>(&GridMaker));
  const int32_t cols = VViewCol::Instances;
  {
    ATVector<VViewCol> columns(1);
    for (int i = 0; i < 3; ++i) {
      auto* c = new VViewCol;
      c->Title = "c";
      c->Title += i;
      c->SetSize(10 * (i + 1));
      columns.Add(c);
    }
    EXPECT_EQ(columns[1].Width, 20);
    AMemPack pack;
    columns.Pack(&pack);
    ATVector<VViewCol> back(1);
    back.UnPack(&pack);
    ASSERT_EQ(back.Count(), 3);
    EXPECT_EQ(back[2].Title, "c2");
    EXPECT_EQ(back[2].Width, 30);
    EXPECT_EQ(back[2].GetClassId(), kIdViewCol);
  }
  // Both vectors are gone here, and the six columns they held must have gone with them.
  EXPECT_EQ(VViewCol::Instances, cols);
  UNREGISTEROBJECTMAKER(reinterpret_cast<void*>(&GridMaker));
}

}  // namespace
