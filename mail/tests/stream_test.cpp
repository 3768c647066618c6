/*
 * Exercises TFIstream and TFOstream, buffered binary streams that store numbers low byte first. A
 * status other than good sticks: later reads give zero, and later writes do not reach the file.
 * Output waits in the buffer and the destructor writes the rest, so the tests close a stream by
 * leaving an inner block before they read the file back. Small, odd buffer sizes make values and
 * strings cross from one fill to the next.
 */
#include "q7stream.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "fakeplatform.h"

namespace {

using q7test::FakePlatform;
using q7test::ReadAll;
using q7test::WriteAll;

TEST(InputStream, EmptyFileEndsAtOnce) {
  FakePlatform fake;
  WriteAll("empty.bin", "");
  TFIstream in("empty.bin", 2048, q7::kShareDenyNone);
  // The end is known before any read, so a caller can test the status straight after opening.
  EXPECT_EQ(in.Status(), q7::kStreamEnded);
  uint32_t value = 7;
  in >> value;
  // A failed read clears the value instead of leaving the old 7.
  EXPECT_EQ(value, 0u);
  EXPECT_EQ(in.Tell(), -1);
}

TEST(InputStream, ShortLastFillGivesStatusFiveAndPartialValue) {
  FakePlatform fake;
  WriteAll("five.bin", std::string("\x01\x02\x03\x04\x05", 5));
  TFIstream in("five.bin", 2048, q7::kSharePlain);
  uint32_t first = 0;
  uint16_t second = 0xFFFF;
  in >> first >> second;
  EXPECT_EQ(first, 0x04030201u);
  // Only the byte 05 is left for two: it becomes the low byte and the missing high byte reads as
  // zero, replacing the 0xFFFF set before.
  EXPECT_EQ(second, 0x0005);
  EXPECT_EQ(in.Status(), q7::kStreamShortData);
  uint8_t more = 9;
  in >> more;
  EXPECT_EQ(more, 0);
  EXPECT_EQ(in.Status(), q7::kStreamShortData);  // sticks
}

TEST(InputStream, ExactMultipleOfTheBufferEndsWithStatusTwo) {
  FakePlatform fake;
  WriteAll("exact.bin", std::string(64, 'x'));
  TFIstream in("exact.bin", 32, q7::kSharePlain);
  uint8_t byte = 0;
  for (int i = 0; i < 64; ++i) in >> byte;
  // 64 bytes are exactly two fills of 32. Taking the last byte is still good; only the next read
  // finds nothing, which gives ended rather than short data.
  EXPECT_EQ(in.Status(), q7::kStreamGood);
  EXPECT_EQ(byte, 'x');
  in >> byte;
  EXPECT_EQ(in.Status(), q7::kStreamEnded);
  EXPECT_EQ(byte, 0);
}

TEST(InputStream, SeekTellAndStrings) {
  FakePlatform fake;
  // The length is given because of the zero bytes inside: "abc" starts at 0, "defgh" at 4 and "ij"
  // at 10.
  WriteAll("str.bin", std::string("abc\0defgh\0ij", 12));
  TFIstream in("str.bin", 4, q7::kSharePlain);
  char text[16];
  in.ReadString(text, sizeof text);
  EXPECT_STREQ(text, "abc");
  // The position counts the terminating zero as read.
  EXPECT_EQ(in.Tell(), 4);
  EXPECT_EQ(in.Seek(10, SEEK_SET), q7::kStreamGood);
  EXPECT_EQ(in.Tell(), 10);
  char rest[16] = "zzz";
  in.ReadString(rest, sizeof rest);  // no zero byte before the end: cut there
  EXPECT_STREQ(rest, "ij");
  EXPECT_EQ(in.Status(), q7::kStreamShortData);
  EXPECT_EQ(in.Seek(0, SEEK_SET), q7::kStreamShortData);  // an ended stream stays ended
}

TEST(InputStream, StringLongerThanTheBufferIsCutAndFlagged) {
  FakePlatform fake;
  WriteAll("long.bin", std::string("abcdefgh\0XY", 11));
  TFIstream in("long.bin", 2048, q7::kSharePlain);
  char text[4] = {'-', '-', '-', '-'};
  in.ReadString(text, sizeof text);
  // The limit is the caller's array, not the 2048 bytes of the stream: four bytes hold "abc" and
  // the zero.
  EXPECT_STREQ(text, "abc");
  EXPECT_EQ(in.Status(), q7::kStreamStringTooLong);
  char after = 'q';
  in >> after;
  EXPECT_EQ(after, 0);  // the status sticks like any other
  EXPECT_EQ(in.Status(), q7::kStreamStringTooLong);
}

TEST(InputStream, MissingFileIsOneAttemptAndHeldFileTen) {
  FakePlatform fake;
  {
    TFIstream in("missing.bin", 64, q7::kShareDenyNone);
    EXPECT_EQ(in.Status(), q7::kStreamNotOpened);
  }
  // Each attempt to open logs one line, so the line count is the number of attempts. A missing
  // file is not retried, a held one is tried ten times.
  EXPECT_EQ(fake.lines.size(), 1u);
  WriteAll("held.bin", "x");
  int error = 0;
  std::FILE* held = fake.real.Open("held.bin", "r+b", q7::kShareDenyRW, &error);
  ASSERT_NE(held, nullptr);
  fake.lines.clear();
  {
    TFIstream in("held.bin", 64, q7::kShareDenyNone);
    EXPECT_EQ(in.Status(), q7::kStreamNotOpened);
  }
  EXPECT_EQ(fake.lines.size(), 10u);
  fake.real.Close(held);
}

TEST(OutputStream, LittleEndianBytesAndLogicalPosition) {
  FakePlatform fake;
  {
    TFOstream out("le.bin", q7::kOutCreate, 64, q7::kShareDenyRW);
    ASSERT_EQ(out.Status(), q7::kStreamGood);
    out << uint8_t{9} << uint16_t{258};
    // Counts the bytes still in the buffer, so it runs ahead of the file, which is empty at this
    // point.
    EXPECT_EQ(out.Tell(), 3);
    EXPECT_EQ(ReadAll("le.bin"), "");  // nothing has reached the file yet
    out << uint32_t{65536} << int16_t{-2};
    out.WriteString("hi");
  }
  // By value: 09, then 258 as 02 01, 65536 as 00 00 01 00, -2 as FE FF, and "hi" with its zero, 12
  // bytes in all.
  EXPECT_EQ(ReadAll("le.bin"), std::string("\x09\x02\x01\x00\x00\x01\x00\xFE\xFFhi\0", 12));
}

TEST(OutputStream, OpenModesAppendUpdateAndCreate) {
  FakePlatform fake;
  WriteAll("modes.bin", "abcdef");
  { TFOstream out("modes.bin", q7::kOutAppend, 32, q7::kSharePlain); out << 'g'; }
  EXPECT_EQ(ReadAll("modes.bin"), "abcdefg");
  {
    TFOstream out("modes.bin", q7::kOutUpdate, 32, q7::kSharePlain);
    EXPECT_EQ(out.Tell(), 0);
    out << 'X' << 'Y';
  }
  // Update starts at 0 and keeps what it does not overwrite.
  EXPECT_EQ(ReadAll("modes.bin"), "XYcdefg");
  { TFOstream out("modes.bin", q7::kOutCreate | q7::kOutUpdate, 32, q7::kSharePlain); out << 'Z'; }
  // Create together with update still empties the file first.
  EXPECT_EQ(ReadAll("modes.bin"), "Z");
  {
    TFOstream out("modes.bin", q7::kOutUpdate, 32, q7::kSharePlain);
    out << 'a' << 'b';
    // The pending "ab" has to be written at its old position before the move; then "c" replaces
    // only the "a".
    EXPECT_EQ(out.Seek(0, SEEK_SET), q7::kStreamGood);
    out << 'c';
  }
  EXPECT_EQ(ReadAll("modes.bin"), "cb");
}

TEST(OutputStream, FailedFlushSticksAndWritesNothingMore) {
  FakePlatform fake;
  // The hook opens with "rb", which does not create a file, so it must exist beforehand.
  WriteAll("ro.bin", "");
  fake.openHook = [&fake](const std::string& path, const char*, int share, int* error) {
    return fake.real.Open(path, "rb", share, error);  // writes to it fail
  };
  {
    TFOstream out("ro.bin", q7::kOutCreate, 32, q7::kSharePlain);
    ASSERT_EQ(out.Status(), q7::kStreamGood);
    // The bytes go to a 32-byte buffer, so the failure shows only when it overflows and has to be
    // flushed; 40 bytes force that.
    for (int i = 0; i < 40; ++i) out << uint8_t(i);
    EXPECT_EQ(out.Status(), q7::kStreamWriteFailed);
    EXPECT_EQ(out.Tell(), -1);
    out << uint32_t{1};
    EXPECT_EQ(out.Flush(), q7::kStreamWriteFailed);
  }
  fake.openHook = nullptr;
  EXPECT_EQ(ReadAll("ro.bin"), "");
}

TEST(Streams, RoundTripAcrossManyBufferFills) {
  FakePlatform fake;
  {
    // A record is 4 + 2 + 1 = 7 bytes. Neither 37 nor the reader's 41 is a multiple of 7, so
    // values get split at changing places.
    TFOstream out("round.bin", q7::kOutCreate, 37, q7::kShareDenyRW);
    for (uint32_t i = 0; i < 1000; ++i) out << i << uint16_t(i * 3) << char('a' + i % 26);
    out.WriteString("end");
    ASSERT_EQ(out.Status(), q7::kStreamGood);
  }
  TFIstream in("round.bin", 41, q7::kShareDenyWR);
  for (uint32_t i = 0; i < 1000; ++i) {
    uint32_t a = 0;
    uint16_t b = 0;
    char c = 0;
    in >> a >> b >> c;
    ASSERT_EQ(a, i);
    ASSERT_EQ(b, uint16_t(i * 3));
    ASSERT_EQ(c, char('a' + i % 26));
  }
  char tail[8];
  in.ReadString(tail, sizeof tail);
  EXPECT_STREQ(tail, "end");
  // All bytes are used up, but no read has gone past them, so the status is still good.
  EXPECT_EQ(in.Status(), q7::kStreamGood);
  // 1000 records of 7 bytes, plus "end" and its zero.
  EXPECT_EQ(in.Tell(), 7004);
}

}  // namespace
