/*
 * Exercises the byte streams: typed writes and reads, growth and positions of AMemPack, the packed
 * forms of AMemPack and AObjectPack, and the state left behind by cut-short input or refused
 * memory. Tests write into a pack and compare its whole content, or pack one object into a second
 * stream and unpack it from there. Where reports matter, an ACapturePlatform lives in the test,
 * and its Codes() list is compared with the expected codes, so an extra report fails the test too.
 */
#include "a_pack.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "a_file16.h"
#include "platform_capture.h"
#include "test_bytes.h"

namespace {

// Each value goes into a fresh pack, so the compared content is that single write. An int keeps
// its low 16 bits: 0x12345 becomes 0x2345, stored as 45 23. A long takes four bytes whatever its
// width on the platform.
TEST(APackTyped, WritesLittleEndianAtFixedWidths) {
  struct Case {
    const char* name;
    std::function<void(APack&)> write;
    Bytes bytes;
  };
  const Case cases[] = {
      {"int -2", [](APack& p) { p.WriteInt(-2); }, {0xFE, 0xFF}},
      {"int keeps 16 bits", [](APack& p) { p.WriteInt(0x12345); }, {0x45, 0x23}},
      {"uint", [](APack& p) { p.WriteUINT(0xABCDu); }, {0xCD, 0xAB}},
      {"char", [](APack& p) { p.WriteChar('\xE9'); }, {0xE9}},
      {"long 1", [](APack& p) { p.WriteLong(1); }, {0x01, 0x00, 0x00, 0x00}},
      {"long -1", [](APack& p) { p.WriteLong(-1); }, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"long 0x12345678", [](APack& p) { p.WriteLong(0x12345678L); }, {0x78, 0x56, 0x34, 0x12}},
  };
  for (const Case& c : cases) {
    AMemPack pack;
    c.write(pack);
    EXPECT_EQ(Contents(pack), c.bytes) << c.name;
  }
}

// The typed calls answer 0 on success as well, so their result cannot tell a caller whether data
// was there. The raw Write and Read of an AMemPack answer 1 on success.
TEST(APackTyped, ReadsBackWithSignAndAlwaysAnswersZero) {
  AMemPack pack;
  EXPECT_EQ(pack.WriteInt(-2), 0);
  EXPECT_EQ(pack.WriteUINT(65535u), 0);
  EXPECT_EQ(pack.WriteChar('z'), 0);
  EXPECT_EQ(pack.WriteLong(-5), 0);
  int i = 0;
  unsigned u = 0;
  char c = 0;
  long l = 0;
  EXPECT_EQ(pack.ReadInt(i), 0);
  EXPECT_EQ(pack.ReadUINT(u), 0);
  EXPECT_EQ(pack.ReadChar(c), 0);
  EXPECT_EQ(pack.ReadLong(l), 0);
  EXPECT_EQ(i, -2);
  EXPECT_EQ(u, 65535u);
  EXPECT_EQ(c, 'z');
  EXPECT_EQ(l, -5L);  // sign-extended even where long has 64 bits

  // Created only here, so the code list holds just the report of the read past the end. The 2 + 2
  // + 1 + 4 bytes written have been read by now.
  ACapturePlatform capture;
  l = 77;
  EXPECT_EQ(pack.ReadLong(l), 0);  // nothing left: the target stays
  EXPECT_EQ(l, 77L);
  EXPECT_EQ(capture.Codes(), std::vector<int>{3});
}

// The base class answers 0 even to a one-byte Write, which an AMemPack with room would answer with
// 1.
TEST(APack, BaseStreamDoesNothing) {
  APack pack;
  char byte = 'a';
  EXPECT_EQ(pack.Write(&byte, 1), 0);
  EXPECT_EQ(pack.Read(&byte, 1), 0);
  EXPECT_EQ(pack.Reset(), 0);
  EXPECT_EQ(pack.Size(), 0);
  EXPECT_EQ(pack.GetClassId(), 0);
}

TEST(AMemPack, ReadsExactlyWhatWasWritten) {
  ACapturePlatform capture;
  AMemPack pack;
  pack.Write("abcd", 4);
  char buffer[8] = {};
  EXPECT_EQ(pack.Read(buffer, 3), 1);
  // A read is whole or nothing: two bytes are asked for with one left, so nothing is copied, the
  // position stays at 3 and the zeroed buffer still ends after abc.
  EXPECT_EQ(pack.Read(buffer + 3, 2), 0);  // one byte more than is left
  EXPECT_EQ(capture.Codes(), std::vector<int>{3});
  EXPECT_EQ(pack.GetReadPos(), 3u);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(pack.Read(buffer + 3, 1), 1);  // exactly the rest
  EXPECT_STREQ(buffer, "abcd");
  EXPECT_EQ(pack.Read(buffer, -1), 0);
}

TEST(AMemPack, ResetRewindsReadingOnly) {
  AMemPack pack;
  pack.Write("xy", 2);
  char c;
  pack.Read(&c, 1);
  EXPECT_EQ(pack.Reset(), 1);
  EXPECT_EQ(pack.GetReadPos(), 0u);
  EXPECT_EQ(pack.GetWritePos(), 2u);
  pack.Read(&c, 1);
  EXPECT_EQ(c, 'x');
  // Unlike Reset, this drops the content: the single z written next is all that remains of the
  // pack.
  EXPECT_EQ(pack.ResetWrite(), 1);
  pack.Write("z", 1);
  EXPECT_EQ(Contents(pack), Text("z"));
}

TEST(AMemPack, HoldsMoreThan64KAcrossGrowths) {
  AMemPack pack;
  Bytes big(100000);
  // The pattern repeats after 256 bytes, and 1000 is not a multiple of 256, so neighbouring blocks
  // differ and a swapped or lost one shows.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7);
  for (size_t at = 0; at < big.size(); at += 1000) pack.Write(big.data() + at, 1000);
  EXPECT_EQ(Contents(pack), big);
  // Size adds 12 to the content length, just as three bytes give 15 in the next test.
  EXPECT_EQ(pack.Size(), 100000 + 12);
}

// The packed form is a four-byte length, low byte first, then the content. An empty pack still
// writes its four length bytes, so a reader finds a complete form.
TEST(AMemPack, PackedForms) {
  AMemPack empty;
  AMemPack out1;
  empty.Pack(&out1);
  EXPECT_EQ(Contents(out1), (Bytes{0, 0, 0, 0}));

  AMemPack abc;
  abc.Write("abc", 3);
  AMemPack out2;
  abc.Pack(&out2);
  EXPECT_EQ(Contents(out2), (Bytes{3, 0, 0, 0, 'a', 'b', 'c'}));
  EXPECT_EQ(abc.Size(), 15);

  AObjectPack object;
  // The carried class id goes in front of the length as two bytes, low byte first: 0x0104 becomes
  // 04 01.
  object.SetPackClassId(0x0104);
  object.Write("ab", 2);
  AMemPack out3;
  object.Pack(&out3);
  EXPECT_EQ(Contents(out3), (Bytes{0x04, 0x01, 2, 0, 0, 0, 'a', 'b'}));
  EXPECT_EQ(object.Size(), 20);  // its file record: 18 + L
}

TEST(AObjectPack, WithoutClassIdReportsAndStillPacks) {
  ACapturePlatform capture;
  AObjectPack unset;  // carried id -1
  EXPECT_EQ(unset.GetPackClassId(), -1);
  AMemPack out;
  unset.Pack(&out);  // empty: no report
  EXPECT_TRUE(capture.reports.empty());
  unset.Write("q", 1);
  // Goes into the same stream as the empty form. The expected bytes are therefore six for the
  // empty pack, id FF FF and a zero length, and then seven for the one holding q.
  unset.Pack(&out);
  EXPECT_EQ(capture.Codes(), std::vector<int>{7});
  EXPECT_EQ(Contents(out), (Bytes{0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0xFF, 1, 0, 0, 0, 'q'}));
}

TEST(AObjectPack, RoundTripsThroughAStream) {
  AObjectPack inner;
  inner.SetPackClassId(42);
  inner.Write("hello", 5);
  AMemPack stream;
  inner.Pack(&stream);
  AObjectPack back;
  back.UnPack(&stream);
  EXPECT_TRUE(back.IsValid());
  EXPECT_EQ(back.GetPackClassId(), 42);
  EXPECT_EQ(Contents(back), Text("hello"));
  EXPECT_EQ(back.GetReadPos(), 0u);
}

// Streams cut anywhere inside the form: the old content stays and the pack is not valid.
TEST(AMemPackCorruption, TruncatedStreamsLeaveOldContent) {
  ACapturePlatform capture;
  const Bytes memForm = {5, 0, 0, 0, 'h', 'e', 'l', 'l', 'o'};
  // The loop stops short of the full size, so no round gets a complete form. Cuts 0 to 3 break the
  // length field; cuts 4 to 8 deliver the length 5 with too few letters.
  for (size_t cut = 0; cut < memForm.size(); ++cut) {
    AMemPack stream;
    WriteBytes(stream, Bytes(memForm.begin(), memForm.begin() + cut));
    AMemPack pack;
    pack.Write("old", 3);
    pack.UnPack(&stream);
    EXPECT_FALSE(pack.IsValid()) << cut;
    EXPECT_EQ(Contents(pack), Text("old")) << cut;
  }
  // From cut 2 on the new id 9 can be read whole, yet the pack must keep its id 4. The id may be
  // taken over only once the content has arrived too.
  const Bytes objectForm = Concat({{9, 0}, memForm});
  for (size_t cut = 0; cut < objectForm.size(); ++cut) {
    AMemPack stream;
    WriteBytes(stream, Bytes(objectForm.begin(), objectForm.begin() + cut));
    AObjectPack pack;
    pack.SetPackClassId(4);
    pack.Write("old", 3);
    pack.UnPack(&stream);
    EXPECT_FALSE(pack.IsValid()) << cut;
    EXPECT_EQ(pack.GetPackClassId(), 4) << cut;
    EXPECT_EQ(Contents(pack), Text("old")) << cut;
  }
}

TEST(AMemPackCorruption, HugeAnnouncedLengthAllocatesNothing) {
  ACapturePlatform capture;
  capture.refuseAllocations = true;  // any attempt to grow would show
  AMemPack stream;
  // Refusal is lifted just long enough for the stream to store its own five bytes.
  capture.refuseAllocations = false;
  WriteBytes(stream, {0xF0, 0xFF, 0xFF, 0xFF, 'x'});
  capture.refuseAllocations = true;
  AMemPack pack;
  // The announced length is 0xFFFFFFF0 with one byte behind it. It has to be checked against what
  // the stream still holds before memory is requested, because a refused allocation would show up
  // as code 2 and a box instead of the single code 3.
  pack.UnPack(&stream);
  EXPECT_FALSE(pack.IsValid());
  EXPECT_TRUE(capture.boxes.empty());
  EXPECT_EQ(capture.Codes(), std::vector<int>{3});
}

TEST(AMemPackCorruption, NotValidInputMarksTheReader) {
  AMemPack stream;
  WriteBytes(stream, {1, 0, 0, 0, 'a'});
  AObjectPack bad;
  AMemPack empty;
  bad.UnPack(&empty);  // cut short: bad is now not valid
  ASSERT_FALSE(bad.IsValid());
  AMemPack pack;
  // A pack that is itself not valid serves as the source, and its state must carry over to the
  // reader.
  pack.UnPack(&bad);
  EXPECT_FALSE(pack.IsValid());
}

TEST(AMemPackFault, FailedFirstGrowthShowsTheBoxAndWritesNothing) {
  ACapturePlatform capture;
  capture.refuseAllocations = true;
  AMemPack pack;
  EXPECT_EQ(pack.Write("abc", 3), 0);
  EXPECT_EQ(pack.GetWritePos(), 0u);
  EXPECT_EQ(pack.GetData(), nullptr);
  ASSERT_EQ(capture.boxes.size(), 1u);
  EXPECT_EQ(capture.boxes[0].text, "System memory damage detected. Restart programm before continue !");
  EXPECT_EQ(capture.boxes[0].caption, "Attention");
  EXPECT_EQ(capture.Codes(), std::vector<int>{2});
}

TEST(AMemPackFault, FailedRegrowthKeepsDataAndPositions) {
  ACapturePlatform capture;
  AMemPack pack;
  Bytes first(10000, 'a');
  WriteBytes(pack, first);
  char c;
  pack.Read(&c, 1);
  // Switched on only now, because the first write needs its memory. The next 20000 bytes do not
  // fit beside the 10000 held, so that write has to grow and fails.
  capture.refuseAllocations = true;
  Bytes more(20000, 'b');
  EXPECT_EQ(pack.Write(more.data(), static_cast<long>(more.size())), 0);
  EXPECT_EQ(pack.GetWritePos(), 10000u);
  EXPECT_EQ(pack.GetReadPos(), 1u);
  EXPECT_EQ(Contents(pack), first);
  EXPECT_TRUE(capture.boxes.empty());  // the box is for the first allocation only
  EXPECT_EQ(capture.Codes(), std::vector<int>{2});
  EXPECT_EQ(pack.Write("x", 1), 1);  // still room within the slack
}

TEST(AMemPackFault, EndPast32BitsFailsInsteadOfWrapping) {
  ACapturePlatform capture;
  AMemPack pack;
  pack.Write("a", 1);
  // As an unsigned 32-bit length, -1 is 0xFFFFFFFF; added to position 1 it would wrap to 0 and
  // seem to fit.
  EXPECT_EQ(pack.Write("b", -1), 0);
  EXPECT_EQ(pack.Resize(-1), 0);
  EXPECT_EQ(pack.GetWritePos(), 1u);
  if constexpr (sizeof(long) > 4) {
    // Only where long can name such a length; the data pointer is never read.
    EXPECT_EQ(pack.Write("c", static_cast<long>(0xFFFFFFFFLL)), 0);
    EXPECT_EQ(pack.GetWritePos(), 1u);
  }
  // The number of reports depends on the width of long, so each code is checked and the list only
  // has to be non-empty.
  for (int code : capture.Codes()) EXPECT_EQ(code, 2);
  EXPECT_FALSE(capture.Codes().empty());
}

TEST(AMemPack, CopiesAreIndependent) {
  long before = AMemPack::Instances;
  {
    AObjectPack a;
    a.SetPackClassId(7);
    a.Write("abc", 3);
    AObjectPack b(a);
    // Changes a in place. If b shared its memory, b would lose abc here.
    a.ResetWrite();
    a.Write("z", 1);
    EXPECT_EQ(Contents(b), Text("abc"));
    EXPECT_EQ(b.GetPackClassId(), 7);
    b = a;
    EXPECT_EQ(Contents(b), Text("z"));
    // Assignment replaces the content of b without adding to the count.
    EXPECT_EQ(AMemPack::Instances, before + 2);
  }
  EXPECT_EQ(AMemPack::Instances, before);
}

}  // namespace
