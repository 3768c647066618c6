/*
 * Checks the ZIP writer, the reader, the plain-name rule and the two command-line entry points,
 * against each other and against archives made by hand. Build lays out archives from Entry records
 * without calling PackOne, so a mistake shared by writer and reader can still show. The
 * ArchiverProgram tests call PackMain and UnpackMain in-process on real files, each in a folder of
 * its own under the current directory. Text and Noise supply data that does and does not compress.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

#include "arczip.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

void Put16(Bytes& b, uint32_t v) { b.push_back(uint8_t(v)); b.push_back(uint8_t(v >> 8)); }
void Put32(Bytes& b, uint32_t v) { Put16(b, v & 0xFFFF); Put16(b, v >> 16); }
uint32_t Get32(const Bytes& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

// An archive built field by field, independently of the writer, with each field
// open to change so that damaged and hostile archives can be made.
struct Entry {
  std::string name = "DATA.TXT";
  std::string localName;  // empty: the same as name
  Bytes stored = Bytes{'h', 'e', 'l', 'l', 'o'};
  uint16_t method = 0, flags = 0;
  int32_t localFlags = -1;  // -1: the same as flags
  // Wider than the 32-bit fields they fill, so that 0xFFFFFFFF can be given as a real value beside
  // the -1 that asks for the true one.
  int64_t csize = -1, usize = -1, crc = -1;  // -1: the true value
};

// Writes the local headers and data to out while collecting the central entries in dir, then
// appends dir and the end record. No field is checked against another, so a contradiction set in
// an Entry reaches the archive as it stands.
Bytes Build(const std::vector<Entry>& entries) {
  Bytes out, dir;
  for (const Entry& e : entries) {
    // The defaults describe the stored bytes, which is right for method 0 only; an entry holding a
    // deflate stream must set usize and crc from the plain data to be valid.
    uint32_t crc = e.crc >= 0 ? uint32_t(e.crc) : uint32_t(crc32(0, e.stored.data(), uInt(e.stored.size())));
    uint32_t cs = e.csize >= 0 ? uint32_t(e.csize) : uint32_t(e.stored.size());
    uint32_t us = e.usize >= 0 ? uint32_t(e.usize) : uint32_t(e.stored.size());
    std::string ln = e.localName.empty() ? e.name : e.localName;
    uint32_t at = uint32_t(out.size());
    Put32(out, arc::kLocalSig);
    Put16(out, 20); Put16(out, e.localFlags >= 0 ? uint32_t(e.localFlags) : e.flags); Put16(out, e.method); Put16(out, 0); Put16(out, 0x21);
    Put32(out, crc); Put32(out, cs); Put32(out, us); Put16(out, uint32_t(ln.size())); Put16(out, 0);
    out.insert(out.end(), ln.begin(), ln.end());
    out.insert(out.end(), e.stored.begin(), e.stored.end());
    Put32(dir, arc::kCentralSig);
    Put16(dir, 20); Put16(dir, 20); Put16(dir, e.flags); Put16(dir, e.method); Put16(dir, 0);
    Put16(dir, 0x21); Put32(dir, crc); Put32(dir, cs); Put32(dir, us);
    Put16(dir, uint32_t(e.name.size())); Put16(dir, 0); Put16(dir, 0); Put16(dir, 0); Put16(dir, 0);
    Put32(dir, 0); Put32(dir, at);
    dir.insert(dir.end(), e.name.begin(), e.name.end());
  }
  uint32_t dirAt = uint32_t(out.size());
  out.insert(out.end(), dir.begin(), dir.end());
  Put32(out, arc::kEndSig);
  Put16(out, 0); Put16(out, 0); Put16(out, uint32_t(entries.size())); Put16(out, uint32_t(entries.size()));
  Put32(out, uint32_t(dir.size())); Put32(out, dirAt); Put16(out, 0);
  return out;
}

// Negative window bits make zlib leave out its own header and checksum, as ZIP entries require.
// deflateBound sizes the buffer so that a single deflate call with Z_FINISH can complete the
// stream.
Bytes RawDeflate(const Bytes& in) {
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  Bytes out(deflateBound(&z, uLong(in.size())));
  z.next_in = const_cast<Bytef*>(in.data()); z.avail_in = uInt(in.size());
  z.next_out = out.data(); z.avail_out = uInt(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Repeats a 21-byte phrase and cuts the surplus: for n = 50 three rounds give 63 bytes, then
// resize drops 13.
Bytes Text(size_t n) {
  Bytes b;
  while (b.size() < n) for (char c : std::string("the quick brown fox, ")) b.push_back(uint8_t(c));
  b.resize(n);
  return b;
}

Bytes Noise(size_t n) {
  // The fixed seed gives the same bytes on each run.
  std::mt19937 g(7);
  Bytes b(n);
  for (auto& x : b) x = uint8_t(g());
  return b;
}

}  // namespace

// Text shrinks and is deflated; noise, empty data and a single byte would not shrink, so they are
// expected stored. A lone letter deflates to 18 bits, which take three bytes.
TEST(PackOne, RoundTripsAndPicksTheMethod) {
  struct Case { Bytes data; uint16_t method; } cases[] = {
      {Text(100000), arc::kMethodDeflate}, {Noise(5000), arc::kMethodStored},
      {Bytes{}, arc::kMethodStored}, {Text(1), arc::kMethodStored}};
  for (const auto& c : cases) {
    Bytes zip = arc::PackOne("REPORT.DOC", c.data, {0x6000, 0x5A21});
    ASSERT_FALSE(zip.empty());
    EXPECT_EQ(zip[8] | zip[9] << 8, c.method) << c.data.size();
    Bytes out;
    ASSERT_EQ(arc::ExtractOne(zip, "report.doc", out), arc::Status::kOk);
    EXPECT_EQ(out, c.data);
  }
}

TEST(PackOne, WritesTheCommonLayout) {
  Bytes data = Text(4000);
  Bytes zip = arc::PackOne("A.TXT", data, {0x1234, 0x5678});
  // Local header, then the raw deflate stream, then the directory and the end record.
  ASSERT_EQ(Get32(zip, 0), arc::kLocalSig);
  EXPECT_EQ(Get32(zip, 14), uint32_t(crc32(0, data.data(), uInt(data.size()))));
  uint32_t csize = Get32(zip, 18);
  EXPECT_EQ(Get32(zip, 22), data.size());
  EXPECT_EQ(zip[10] | zip[11] << 8, 0x1234);
  EXPECT_EQ(zip[12] | zip[13] << 8, 0x5678);
  EXPECT_EQ(std::string(zip.begin() + 30, zip.begin() + 35), "A.TXT");
  Bytes stream(zip.begin() + 35, zip.begin() + 35 + csize), plain(data.size());
  uLongf n = uLongf(plain.size());
  z_stream z{};
  inflateInit2(&z, -MAX_WBITS);
  z.next_in = stream.data(); z.avail_in = uInt(stream.size());
  z.next_out = plain.data(); z.avail_out = uInt(n);
  EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
  inflateEnd(&z);
  EXPECT_EQ(plain, data);
  size_t dir = 35 + csize;
  EXPECT_EQ(Get32(zip, dir), arc::kCentralSig);
  size_t end = zip.size() - arc::kEndSize;
  EXPECT_EQ(Get32(zip, end), arc::kEndSig);
  // Offset 16 of the end record holds where the directory starts and offset 12 how long it is; the
  // directory must end where the end record begins.
  EXPECT_EQ(Get32(zip, end + 16), dir);
  EXPECT_EQ(Get32(zip, end + 12), end - dir);
  // A non-ASCII name is marked as UTF-8.
  Bytes cyr = arc::PackOne("\xD0\xBF.txt", data, {});
  EXPECT_EQ(cyr[6] | cyr[7] << 8, arc::kFlagUtf8);
}

// The deflated entry comes second, so the reader must follow its directory offset: the first takes
// 30 + 8 + 5 = 43 bytes, which puts the second local header at 43.
TEST(ExtractOne, ReadsArchivesBuiltElsewhere) {
  Bytes text = Text(3000);
  Entry stored;
  Entry deflated;
  deflated.name = "BIG.TXT";
  deflated.method = 8;
  deflated.stored = RawDeflate(text);
  deflated.usize = int64_t(text.size());
  deflated.crc = crc32(0, text.data(), uInt(text.size()));
  Bytes zip = Build({stored, deflated});
  Bytes out;
  ASSERT_EQ(arc::ExtractOne(zip, "big.txt", out), arc::Status::kOk);
  EXPECT_EQ(out, text);
  ASSERT_EQ(arc::ExtractOne(zip, "DATA.TXT", out), arc::Status::kOk);
  EXPECT_EQ(std::string(out.begin(), out.end()), "hello");
  EXPECT_EQ(arc::ExtractOne(zip, "OTHER.TXT", out), arc::Status::kNotFound);
  // A trailing comment is allowed after the end record.
  Bytes commented = zip;
  // The last two bytes of the end record are the comment length, so the 3 must match the three
  // bytes added after it.
  commented[commented.size() - 2] = 3;
  commented.insert(commented.end(), {'a', 'b', 'c'});
  EXPECT_EQ(arc::ExtractOne(commented, "DATA.TXT", out), arc::Status::kOk);
}

// Each case spoils one aspect of an otherwise valid five-byte entry and asks for it by the name it
// carries, so that a bad name is refused and not just missed. A stored entry must have equal
// sizes, hence 4 against 5 is damage; a deflated one must yield exactly its declared size, so 500
// bytes fail both under 10 and under 900.
TEST(ExtractOne, RefusesHostileAndDamagedEntries) {
  auto with = [](auto change) { Entry e; change(e); return Build({e}); };
  struct Case {
    const char* what;
    Bytes zip;
    const char* name;
    arc::Status want;
  } cases[] = {
      {"path", with([](Entry& e) { e.name = "sub/DATA.TXT"; }), "sub/DATA.TXT", arc::Status::kRefused},
      {"backslash", with([](Entry& e) { e.name = "..\\DATA.TXT"; }), "..\\DATA.TXT", arc::Status::kRefused},
      {"absolute", with([](Entry& e) { e.name = "/etc/x"; }), "/etc/x", arc::Status::kRefused},
      {"drive", with([](Entry& e) { e.name = "C:X"; }), "C:X", arc::Status::kRefused},
      {"parent", with([](Entry& e) { e.name = ".."; }), "..", arc::Status::kRefused},
      {"device", with([](Entry& e) { e.name = "NUL.TXT"; }), "nul.txt", arc::Status::kRefused},
      {"sizes beyond the data", with([](Entry& e) { e.csize = 1000; e.usize = 1000; }), "DATA.TXT",
       arc::Status::kRefused},
      {"encrypted", with([](Entry& e) { e.flags = 1; }), "DATA.TXT", arc::Status::kRefused},
      {"encrypted in the local header", with([](Entry& e) { e.localFlags = 1; }), "DATA.TXT",
       arc::Status::kRefused},
      {"encrypted in the directory", with([](Entry& e) { e.flags = 1; e.localFlags = 0; }), "DATA.TXT",
       arc::Status::kRefused},
      {"zip64", with([](Entry& e) { e.csize = 0xFFFFFFFF; }), "DATA.TXT", arc::Status::kRefused},
      {"unknown method", with([](Entry& e) { e.method = 12; }), "DATA.TXT", arc::Status::kRefused},
      {"bad crc", with([](Entry& e) { e.crc = 1; }), "DATA.TXT", arc::Status::kDamaged},
      {"stored sizes differ", with([](Entry& e) { e.usize = 4; }), "DATA.TXT", arc::Status::kDamaged},
      {"inflates past its size", with([](Entry& e) { e.method = 8; e.stored = RawDeflate(Text(500)); e.usize = 10; }),
       "DATA.TXT", arc::Status::kDamaged},
      {"inflates short of its size", with([](Entry& e) { e.method = 8; e.stored = RawDeflate(Text(500)); e.usize = 900; }),
       "DATA.TXT", arc::Status::kDamaged},
      {"local name differs", with([](Entry& e) { e.localName = "../../x"; }), "DATA.TXT", arc::Status::kDamaged},
      {"empty", Bytes{}, "DATA.TXT", arc::Status::kNotArchive},
      {"not an archive", Text(200), "DATA.TXT", arc::Status::kNotArchive},
  };
  for (auto& c : cases) {
    // Filled beforehand, to show that a failed call empties it.
    Bytes out{1, 2, 3};
    EXPECT_EQ(arc::ExtractOne(c.zip, c.name, out), c.want) << c.what;
    EXPECT_TRUE(out.empty()) << c.what;
  }
  // Every cut of a good archive is refused or read whole, never past its end.
  Bytes good = arc::PackOne("A.TXT", Text(2000), {});
  for (size_t n = 0; n < good.size(); ++n) {
    Bytes cut(good.begin(), good.begin() + n), out;
    EXPECT_NE(arc::ExtractOne(cut, "A.TXT", out), arc::Status::kOk) << n;
  }
  // A directory that points past its end record.
  Bytes far = good;
  // Six bytes from the end is offset 16 of the 22-byte end record, the low byte of the directory
  // offset.
  far[far.size() - 6] = 0xF0;
  Bytes out;
  EXPECT_EQ(arc::ExtractOne(far, "A.TXT", out), arc::Status::kDamaged);
}

// A deflate bomb: 16 MiB of zeros in about 16 KiB, under a declared size of its own.
Bytes Bomb(int64_t declared) {
  Entry e;
  e.method = 8;
  e.stored = RawDeflate(Bytes(16u << 20, 0));
  e.usize = declared;
  e.crc = 0;
  return Build({e});
}

TEST(ReadEntry, StreamsInBoundedPiecesNeverPastTheDeclaredSize) {
  // The stream yields 16 MiB, so 1 MiB is declared too small and 0xFFFFFFF0 too large, and both
  // must end as damage. The large value stays below 0xFFFFFFFF, the mark of a ZIP64 size, so that
  // FindEntry still accepts the entry.
  for (int64_t declared : {int64_t{1} << 20, int64_t{0xFFFFFFF0}}) {
    Bytes zip = Bomb(declared);
    arc::EntryInfo entry;
    ASSERT_EQ(arc::FindEntry(zip, "DATA.TXT", entry), arc::Status::kOk);
    size_t total = 0, largest = 0;
    EXPECT_EQ(arc::ReadEntry(entry, [&](std::span<const uint8_t> piece) {
      total += piece.size();
      largest = std::max(largest, piece.size());
      return true;
    }), arc::Status::kDamaged) << declared;
    EXPECT_LE(total, std::min<size_t>(size_t(declared), 16u << 20)) << declared;
    EXPECT_LE(largest, size_t{1} << 16) << declared;
  }
  // A sink that stops ends the read at once.
  Bytes zip = arc::PackOne("A.TXT", Noise(300000), {});
  arc::EntryInfo entry;
  ASSERT_EQ(arc::FindEntry(zip, "A.TXT", entry), arc::Status::kOk);
  int pieces = 0;
  EXPECT_EQ(arc::ReadEntry(entry, [&](std::span<const uint8_t>) { return ++pieces < 2; }), arc::Status::kStopped);
  EXPECT_EQ(pieces, 2);
}

// A device name counts only as the whole part before the first dot, so CONSOLE and COM10 pass,
// while "AUX .txt" fails because the blank before the dot is dropped. Bytes that are not valid
// UTF-8 are accepted as well.
TEST(PlainName, AllowsOnlyOneFileName) {
  for (const char* ok : {"PLAN.DOC", "a", "with inner blank.txt", "a..b", ".profile", "COM10.TXT",
                         "CONSOLE.TXT", "\xCF\xEB\xE0\xED.txt", "COM\xC2\xB9\xC2\xB9", "LPT\xC2\xB4"})
    EXPECT_TRUE(arc::PlainName(ok)) << ok;
  for (const char* bad : {"", ".", "..", "a/b", "a\\b", "C:x", "x:", "a\tb", "a\x7F", "trail.",
                          "trail ", "CON", "con.txt", "Lpt1", "COM3.X", "NUL ", "AUX .txt", "a*b", "a?",
                          "a|b", "a\"b", "a<b", "COM\xC2\xB9", "lpt\xC2\xB2.txt", "Com\xC2\xB3 .x"})
    EXPECT_FALSE(arc::PlainName(bad)) << bad;
  // One byte over the limit of 255.
  EXPECT_FALSE(arc::PlainName(std::string(256, 'a')));
}

// Gives each test a folder named after it, holding an empty "out" as the unpacking target. The
// folder is emptied before a test and not after it, so earlier runs cannot affect the result and
// the last files stay on disk.
class ArchiverProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::current_path() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir / "out");
  }
  std::string P(const std::string& name) { return (dir / name).string(); }
  void Write(const std::string& name, const Bytes& b) {
    std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
  }
  // A file that cannot be opened reads as empty.
  Bytes Read(const std::string& name) {
    std::ifstream in(dir / name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  fs::path dir;
};

TEST_F(ArchiverProgram, PacksOneFileStrippedAndExtractsItByName) {
  Bytes data = Text(20000);
  Write("SRC.DAT", data);
  ASSERT_EQ(arc::PackMain({"-S", "-j", P("m000001.fil"), P("SRC.DAT")}), arc::kExitOk);
  Bytes zip = Read("m000001.fil"), out;
  ASSERT_EQ(arc::ExtractOne(zip, "SRC.DAT", out), arc::Status::kOk);  // no directory in the name
  EXPECT_EQ(out, data);
  ASSERT_EQ(arc::UnpackMain({"-o", P("m000001.fil"), P("out"), "src.dat"}), arc::kExitOk);
  EXPECT_EQ(Read("out/src.dat"), data);
  // An existing target is replaced only with -o.
  Write("out/src.dat", Bytes{'x'});
  EXPECT_EQ(arc::UnpackMain({P("m000001.fil"), P("out"), "src.dat"}), arc::kExitWrite);
  EXPECT_EQ(Read("out/src.dat"), Bytes{'x'});
  EXPECT_EQ(arc::UnpackMain({"-o", P("m000001.fil"), P("out"), "src.dat"}), arc::kExitOk);
  EXPECT_EQ(Read("out/src.dat"), data);
}

// P puts a full path before the name, so only the bare "-o" and "-j" could be taken for switches.
// After the archive, "-o" is the entry wanted, and "-j" counts as a third positional argument,
// which makes the call a usage error.
TEST_F(ArchiverProgram, ReadsSwitchesOnlyBeforeTheFirstPositional) {
  Write("-o", Text(10));
  // "-o" after the archive is the source file's name, not a switch.
  ASSERT_EQ(arc::PackMain({"-S", P("a.zip"), P("-o")}), arc::kExitOk);
  EXPECT_EQ(arc::UnpackMain({"-o", P("a.zip"), P("out"), "-o"}), arc::kExitOk);
  EXPECT_EQ(Read("out/-o"), Text(10));
  EXPECT_EQ(arc::PackMain({"-S", P("a.zip"), "-j", P("-o")}), arc::kExitUsage);
  EXPECT_EQ(arc::PackMain({"-x", P("a.zip"), P("-o")}), arc::kExitUsage);
  EXPECT_EQ(arc::UnpackMain({"-o", P("a.zip"), P("out")}), arc::kExitUsage);
}

// A path in the requested name is refused even when the archive has no such entry. The entry
// "../A.TXT" is not found as "A.TXT", because names are compared whole and no directory is
// stripped from them.
TEST_F(ArchiverProgram, ReportsEachFailure) {
  Write("ok.zip", arc::PackOne("A.TXT", Text(50), {}));
  Write("bad.zip", Text(50));
  Write("evil.zip", [] { Entry e; e.name = "../A.TXT"; return Build({e}); }());
  struct Case { std::vector<std::string> args; int want; } cases[] = {
      {{"-o", P("none.zip"), P("out"), "A.TXT"}, arc::kExitRead},
      {{"-o", P("bad.zip"), P("out"), "A.TXT"}, arc::kExitDamaged},
      {{"-o", P("ok.zip"), P("out"), "B.TXT"}, arc::kExitNotFound},
      {{"-o", P("ok.zip"), P("out"), "../A.TXT"}, arc::kExitRefused},
      {{"-o", P("evil.zip"), P("out"), "A.TXT"}, arc::kExitNotFound},
      {{"-o", P("ok.zip"), P("nodir"), "A.TXT"}, arc::kExitWrite},
  };
  for (auto& c : cases) EXPECT_EQ(arc::UnpackMain(c.args), c.want) << c.args[1];
  // This is where "../A.TXT" would land if it were followed from "out".
  EXPECT_FALSE(fs::exists(dir / "A.TXT"));
  EXPECT_EQ(arc::PackMain({"-S", "-j", P("x.zip"), P("missing.dat")}), arc::kExitRead);
  EXPECT_FALSE(fs::exists(dir / "x.zip"));
  EXPECT_EQ(arc::PackMain({"-S", "-j", P("nodir/x.zip"), P("ok.zip")}), arc::kExitWrite);
}

// One byte less than the 50 that ok.zip unpacks to.
uint64_t Tiny(const fs::path&) { return 49; }

TEST_F(ArchiverProgram, NeverLosesTheTargetNorWritesWhatDoesNotFit) {
  Write("ok.zip", arc::PackOne("A.TXT", Text(50), {}));
  Write("bomb.zip", Bomb(0xFFFFFFF0));
  Write("badcrc.zip", [] { Entry e; e.name = "A.TXT"; e.crc = 7; return Build({e}); }());
  Write("out/A.TXT", Text(7));
  // A count of one shows that no temporary file was left beside the target.
  auto unchanged = [&](const char* what) {
    EXPECT_EQ(Read("out/A.TXT"), Text(7)) << what;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "out"), fs::directory_iterator()), 1) << what;
  };
  EXPECT_EQ(arc::UnpackMain({"-o", P("ok.zip"), P("out"), "A.TXT"}, Tiny), arc::kExitWrite);
  unchanged("does not fit");
  // The CRC is known only after the last byte, so the old target must survive until the new file
  // is complete.
  EXPECT_EQ(arc::UnpackMain({"-o", P("badcrc.zip"), P("out"), "A.TXT"}), arc::kExitDamaged);
  unchanged("damaged");
  // Expecting kExitWrite and not kExitDamaged shows that the declared size is compared with the
  // free space before the stream can prove false.
  EXPECT_EQ(arc::UnpackMain({"-o", P("bomb.zip"), P("out"), "DATA.TXT"}, Tiny), arc::kExitWrite);
  EXPECT_FALSE(fs::exists(dir / "out/DATA.TXT"));
  // A folder where the file would go stays, whatever it holds.
  fs::create_directories(dir / "out/B.TXT/inner");
  Write("b.zip", arc::PackOne("B.TXT", Text(50), {}));
  EXPECT_EQ(arc::UnpackMain({"-o", P("b.zip"), P("out"), "B.TXT"}), arc::kExitWrite);
  EXPECT_TRUE(fs::is_directory(dir / "out/B.TXT/inner"));
  // Removed so that the final count sees A.TXT alone.
  fs::remove_all(dir / "out/B.TXT");
  // What fits replaces the old file whole, and leaves nothing beside it.
  EXPECT_EQ(arc::UnpackMain({"-o", P("ok.zip"), P("out"), "A.TXT"}), arc::kExitOk);
  EXPECT_EQ(Read("out/A.TXT"), Text(50));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "out"), fs::directory_iterator()), 1);
}
