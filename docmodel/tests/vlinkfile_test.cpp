// The linked-file field: its record, what it answers about its file, its texts and the
// paths a page collects from it.
#include "vlinkfile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "a_file16.h"
#include "a_pack.h"
#include "basrun.h"
#include "dm_test_bytes.h"
#include "platform_capture.h"
#include "vglobal.h"

namespace {

Bytes Packed(const AObject& object) {
  AMemPack pack;
  object.Pack(&pack);
  return Contents(pack);
}

// The bytes after the common field record.
Bytes Tail(const VLinkedFileInfo& field) {
  // Reading the packed field back as a plain VDocElemInfo uses up exactly the common part and
  // leaves the read position where the linked file's own bytes begin.
  AMemPack pack;
  field.Pack(&pack);
  VDocElemInfo common;
  common.UnPack(&pack);
  const Bytes all = Contents(pack);
  return Bytes(all.begin() + pack.GetReadPos(), all.end());
}

TEST(VLinkedFileInfo, NewFieldIsKindSevenWithARectangleFrame) {
  // The counter is shared by all instances, so only the difference counts, not its value.
  const int32_t before = VLinkedFileInfo::Instances;
  VLinkedFileInfo field(VPoint(30, 40), VPoint(10, 100));  // the corners are not exchanged
  EXPECT_EQ(VLinkedFileInfo::Instances, before + 1);
  EXPECT_EQ(field.GetClassId(), kIdLinkedFileInfo);
  EXPECT_EQ(field.GetID(), kElemLink);
  EXPECT_EQ(field.Attr.Style, kLinkedFileStyle);
  EXPECT_EQ(field.Frame.Style, kFrameRect);
  EXPECT_EQ(field.Attr.X, 30);
  // Width and height are the second corner minus the first: 10 - 30 = -20 and 100 - 40 = 60.
  EXPECT_EQ(field.Attr.W, -20);
  EXPECT_EQ(field.Attr.H, 60);
  EXPECT_EQ(field.Path, "");

  field.Path = "c:\\docs\\plan.txt";
  VLinkedFileInfo copy(field);
  EXPECT_EQ(copy.Path, "c:\\docs\\plan.txt");
  EXPECT_EQ(copy.Kind, kElemLink);
  // The bits are added to those already set, so 0x2 must survive.
  uint32_t style = 0x2;
  copy.AddStyleBits(style);
  EXPECT_EQ(style, kLinkedFileStyle | 0x2);
}

TEST(VLinkedFileInfo, RecordIsTheFieldRecordThenThePath) {
  // The length takes two bytes, low byte first, and the path follows without a closing zero. It
  // counts bytes in code page 1251, where a Cyrillic letter is one byte: 3 + 4 + 4 = 11 in the
  // last case.
  const struct {
    std::string path;
    Bytes tail;
  } cases[] = {
      {"", {0, 0}},
      {"a.doc", {5, 0, 'a', '.', 'd', 'o', 'c'}},
      {"c:\\\xEF\xEB\xE0\xED.txt", {11, 0, 'c', ':', '\\', 0xEF, 0xEB, 0xE0, 0xED, '.', 't', 'x', 't'}},
  };
  for (const auto& c : cases) {
    VLinkedFileInfo field(VPoint(1, 2), VPoint(81, 62));
    field.Name = "file1";
    field.Path = c.path.c_str();
    EXPECT_EQ(Tail(field), c.tail) << c.path;

    AMemPack pack;
    field.Pack(&pack);
    VLinkedFileInfo back;
    back.UnPack(&pack);
    // The base class has to be named here: the field's own IsValid asks whether there is a file to
    // send and would answer 0 for the empty path.
    EXPECT_TRUE(back.AObject::IsValid()) << c.path;
    EXPECT_EQ(back.Path, c.path.c_str());
    EXPECT_EQ(back.Name, "file1");
    EXPECT_EQ(back.Attr.W, 80);
    // Packing the copy again also covers the members that are not compared one by one.
    EXPECT_EQ(Packed(back), Packed(field));
  }

  // A path of 300 bytes keeps its 16-bit length, low byte first.
  VLinkedFileInfo longPath;
  longPath.Path = std::string(300, 'p').c_str();
  const Bytes tail = Tail(longPath);
  ASSERT_EQ(tail.size(), 302u);
  // 300 is 0x012C, so 0x2C comes first and then 0x01; with the two length bytes the tail has 302.
  EXPECT_EQ(tail[0], 0x2C);
  EXPECT_EQ(tail[1], 0x01);
}

TEST(VLinkedFileInfo, ADamagedRecordLeavesWhatWasRead) {
  VLinkedFileInfo field;
  field.Name = "file2";
  field.Path = "c:\\x\\report.doc";
  const Bytes whole = Packed(field);
  // Cut inside the path, inside its length, and inside the common part.
  for (size_t cut : {size_t(3), size_t(16), size_t(17), whole.size() / 2}) {
    // The record ends in 2 length bytes and 15 path bytes. Cutting 3 leaves 12 of the path,
    // cutting 16 leaves half of the length, and cutting 17 takes the length away whole.
    AMemPack pack;
    Fill(pack, Bytes(whole.begin(), whole.end() - cut));
    VLinkedFileInfo back;
    // A value set beforehand shows that a failed read does not store part of a path.
    back.Path = "before";
    back.UnPack(&pack);
    EXPECT_FALSE(back.AObject::IsValid()) << cut;
    EXPECT_EQ(back.Path, "before") << cut;
  }
  AMemPack cut;
  Fill(cut, Bytes(whole.begin(), whole.end() - 3));
  VLinkedFileInfo back;
  back.UnPack(&cut);
  // The name stands in the common part, ahead of the cut, so it is kept although the record as a
  // whole is invalid.
  EXPECT_EQ(back.Name, "file2");

  // A length beyond the stream's end.
  AMemPack common;
  VDocElemInfo plain;
  plain.Pack(&common);
  // The length claims 0x7FFF = 32767 bytes where only one follows.
  Fill(common, {0xFF, 0x7F, 'a'});
  VLinkedFileInfo over;
  over.UnPack(&common);
  EXPECT_FALSE(over.AObject::IsValid());
  EXPECT_EQ(over.Path, "");
}

TEST(VLinkedFileInfo, MakerRebuildsLinkedFiles) {
  // The class has to be registered before MAKEAOBJECT can turn its id into an object.
  DOCMODELEXTERNALREGISTER();
  VLinkedFileInfo field;
  field.Path = "d:\\in\\plan.txt";
  AObjectPack pack;
  // The id is set before the field is packed, since the maker chooses the class by it.
  pack.SetPackClassId(kIdLinkedFileInfo);
  field.Pack(&pack);
  std::unique_ptr<AObject> made(MAKEAOBJECT(&pack));
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(made->GetClassId(), kIdLinkedFileInfo);
  EXPECT_TRUE(made->IsValid());
  EXPECT_EQ(static_cast<VLinkedFileInfo*>(made.get())->Path, "d:\\in\\plan.txt");
}

TEST(VLinkedFileInfo, ValidOnlyForAFileToSend) {
  // Only the last component is tested for a wildcard name or extension: a star in a folder, as in
  // c:\*x\a, does no harm, and a name without an extension is accepted.
  const struct {
    const char* path;
    int valid;
  } cases[] = {
      {"", 0},          {"*.doc", 0},        {"a.*", 0},           {"a.doc", 1},
      {"c:\\x\\*.doc", 0}, {"c:\\x\\a.*", 0}, {"c:\\x.*\\a.doc", 1}, {"c:\\*x\\a", 1},
      {"noext", 1},
  };
  for (const auto& c : cases) {
    VLinkedFileInfo field;
    field.Path = c.path;
    EXPECT_EQ(field.IsValid(), c.valid) << c.path;
    // The field's IsValid hides the base one and does not override it, so the type through which
    // the call is made decides which question is answered.
    EXPECT_TRUE(static_cast<AObject&>(field).IsValid()) << "the record stays valid";
  }
}

TEST(VLinkedFileInfo, LabelExtensionAndFullPath) {
  // The label begins after the last backslash, slash or colon. The extension is looked for in the
  // label only, from its last dot on, so the dot in the folder x.y does not count.
  const struct {
    const char* path;
    const char* label;
    const char* ext;
  } cases[] = {
      {"c:\\docs\\Long Report Name.final.docx", "Long Report Name.final.docx", ".docx"},
      {"a/b.txt", "b.txt", ".txt"},
      {"c:plan", "plan", ""},
      {"pic.bmp", "pic.bmp", ".bmp"},
      {"c:\\x.y\\noext", "noext", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LinkLabel(c.path), c.label) << c.path;
    EXPECT_EQ(LinkExtension(c.path), c.ext) << c.path;
  }
  EXPECT_EQ(LinkLabel(nullptr), "");

  ACapturePlatform quiet;
  auto* settings = new VGlobal("kd.exe");
  SETGLOBAL(settings);
  settings->PicturePath = "c:\\kd\\resource\\pict\\";
  // Only the bare name is completed from PicturePath; a path that has a folder, even a relative
  // one, and an empty path come back unchanged.
  EXPECT_EQ(LinkFullPath("pic.bmp"), "c:\\kd\\resource\\pict\\pic.bmp");
  EXPECT_EQ(LinkFullPath("d:\\a\\pic.bmp"), "d:\\a\\pic.bmp");
  EXPECT_EQ(LinkFullPath("a\\pic.bmp"), "a\\pic.bmp");
  EXPECT_EQ(LinkFullPath(""), "");
  DELETEGLOBAL();
}

TEST(VLinkedFileInfo, TextsAreThePathCutToFit) {
  VLinkedFileInfo field;
  char out[16];
  std::memset(out, 'x', sizeof out);
  field.GetStringValue(out, sizeof out);
  EXPECT_STREQ(out, "");
  field.Path = "c:\\docs\\plan.txt";  // 16 characters
  field.GetStringValue(out, sizeof out);
  // The size includes the closing zero, so 16 bytes hold 15 characters and the last t is cut off.
  EXPECT_STREQ(out, "c:\\docs\\plan.tx");
  std::memset(out, 'x', sizeof out);
  field.GetContentsAsString(out, 5);
  EXPECT_STREQ(out, "c:\\d");
  // A size of 5 allows four characters and the zero in out[4]; the byte after it must stay
  // untouched.
  EXPECT_EQ(out[5], 'x');
  field.GetContentsAsString(out, 0);  // no room: untouched
  EXPECT_EQ(out[0], 'c');

  field.Path = "C:\\\xC4\xEE\xEA\xF3\xEC\xE5\xED\xF2\xFB\\Plan.TXT";  // "Документы"
  const struct {
    const char* text;
    int exact, want;
  } cases[] = {
      {"plan.txt", 0, 1}, {"plan.txt", 1, 0}, {"Plan.TXT", 1, 1},
      {"\xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2\xFB", 0, 1},  // "документы"
      {"\xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2\xFB", 1, 0},
      {"report", 0, 0},
  };
  // The flag concerns letter case only: Plan.TXT is still found as a part of the path when it is
  // 1. Without it, case is ignored for Cyrillic letters too.
  for (const auto& c : cases) EXPECT_EQ(field.SearchString(c.text, c.exact), c.want) << c.text;
  EXPECT_EQ(field.SearchString(nullptr, 0), 0);
}

TEST(VLinkedFileInfo, ValueTakesOnlyAnExistingFile) {
  ACapturePlatform quiet;
  const char* name = "linked_value.txt";
  { AFile16 file(name, 0); file.Create(); }
  VLinkedFileInfo field;
  field.Path = "old.txt";
  VRTType missing("no_such_file.txt"), number(5.0), present(name);
  // The answer 1 means that the property is known, not that the value was taken; a missing file or
  // a number leaves the path as it was.
  EXPECT_EQ(field.SetVRTProp("VALUE", missing), 1);
  EXPECT_EQ(field.Path, "old.txt");
  EXPECT_EQ(field.SetVRTProp("value", number), 1);
  EXPECT_EQ(field.Path, "old.txt");
  EXPECT_EQ(field.SetVRTProp("Value", present), 1);
  EXPECT_EQ(field.Path, name);
  // Starts as a number, so IsString below proves that the value was replaced together with its
  // type.
  VRTType out(1.0);
  EXPECT_EQ(field.GetVRTProp("vAlUe", out), 1);
  ASSERT_TRUE(out.IsString());
  EXPECT_STREQ(out.GetString(), name);
  EXPECT_EQ(field.GetVRTProp("path", out), 0);
  VRTType x(12.0);
  EXPECT_EQ(field.SetVRTProp("X", x), 1);
  EXPECT_EQ(field.Attr.X, 12);
  AFile16::DeleteFile(name);
}

TEST(VLinkedFileInfo, APageCollectsTheFilesToSend) {
  VFormPage page;
  const char* paths[] = {"c:\\a\\one.doc", "", "*.doc", "pic.bmp", "c:\\a\\two.*", "d:\\b\\two.txt"};
  for (const char* path : paths) {
    auto* field = new VLinkedFileInfo;
    field->Path = path;
    page.Elements.Add(field);
  }
  page.Elements.Add(new VDocElemInfo);
  ATVector<AString> found(0);
  page.AddLinkTo(&found);
  // The empty path and the two wildcard names are not files to send. pic.bmp is left out too,
  // although it has no wildcard, and the plain element adds nothing.
  ASSERT_EQ(found.Count(), 2);
  EXPECT_EQ(found[0], "c:\\a\\one.doc");
  EXPECT_EQ(found[1], "d:\\b\\two.txt");
  // The page's own texts, not copies.
  EXPECT_EQ(&found[0], &static_cast<VLinkedFileInfo*>(page.Elem(0))->Path);
  page.AddLinkTo(nullptr);
}

}  // namespace
