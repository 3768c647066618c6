/*
 * Builds and reads ZIP archives. PackMain parses arguments, reads the source file, lets PackOne
 * build a one-entry archive in memory and writes it out. UnpackMain maps an archive, and FindEntry
 * must succeed first, because it fills the EntryInfo that ReadEntry consumes. That entry points
 * into the archive's bytes, so the mapping has to outlive it. ReadEntry pushes pieces through
 * EntryOutput, which counts and checksums them on the way to a sink; the target is replaced only
 * after size and CRC match.
 */
#include "arczip.h"

#include <zlib.h>

#include <fcntl.h>
#include <sys/stat.h>
#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <io.h>
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace arc {

namespace {

// Low byte first whatever the host's byte order: 0x1234 is stored as 34 12.
void Put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, static_cast<uint16_t>(v));
  Put16(b, static_cast<uint16_t>(v >> 16));
}
// Does no bounds check; the caller must know that at + 1 lies inside b.
uint16_t Get16(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}
// The cast comes before the shift so that a set top bit never lands in a signed int.
uint32_t Get32(std::span<const uint8_t> b, size_t at) {
  return Get16(b, at) | static_cast<uint32_t>(Get16(b, at + 2)) << 16;
}

// ASCII only and independent of the locale, so the bytes of UTF-8 sequences pass unchanged.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

// Negative window bits give a raw stream without zlib header or trailer, the form ZIP entries
// hold. On false the caller stores the data instead.
bool Deflate(std::span<const uint8_t> data, std::vector<uint8_t>& out) {
  z_stream z{};
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    return false;
  // deflateBound sizes the buffer for the worst case, so the single Z_FINISH call can complete
  // without a loop.
  out.resize(deflateBound(&z, static_cast<uLong>(data.size())));
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  int rc = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return rc == Z_STREAM_END;
}

constexpr size_t kPiece = size_t{1} << 16;

// Counts, checks and passes on the entry's bytes: false once they run past its size or
// the sink stops.
class EntryOutput {
 public:
  // Keeps references only, so the entry and the sink must outlive this object.
  EntryOutput(const EntryInfo& entry, const Sink& sink) : entry_(entry), sink_(sink) {}
  bool Put(const uint8_t* bytes, size_t n) {
    // total_ never exceeds the entry's size, so the subtraction cannot wrap. With size 100 and 90
    // bytes counted, a piece of 11 is turned down before the sink sees it.
    if (n > entry_.size - total_) return false;
    total_ += static_cast<uint32_t>(n);
    crc_ = crc32(crc_, bytes, static_cast<uInt>(n));
    if (n && !sink_({bytes, n})) stopped_ = true;
    return !stopped_;
  }
  // A stopped sink is tested first because it also makes whole false, and would otherwise be
  // reported as damage.
  Status Finish(bool whole) const {
    if (stopped_) return Status::kStopped;
    return whole && total_ == entry_.size && crc_ == entry_.crc ? Status::kOk : Status::kDamaged;
  }

 private:
  const EntryInfo& entry_;
  const Sink& sink_;
  uint32_t total_ = 0;
  uLong crc_ = crc32(0, nullptr, 0);
  bool stopped_ = false;
};

// Inflates the raw deflate stream of data into out through one 64 KiB buffer.
bool Inflate(std::span<const uint8_t> data, EntryOutput& out) {
  z_stream z{};
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return false;
  std::vector<uint8_t> buffer(kPiece);
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  int rc = Z_OK;
  // Only Z_OK continues. A truncated stream ends the loop as well, since inflate reports
  // Z_BUF_ERROR once it can make no progress, and only Z_STREAM_END counts as success.
  while (rc == Z_OK) {
    z.next_out = buffer.data();
    z.avail_out = static_cast<uInt>(buffer.size());
    rc = inflate(&z, Z_NO_FLUSH);
    if (rc == Z_BUF_ERROR && z.avail_in == 0) rc = Z_DATA_ERROR;  // ran out of input
    // Put fails both for excess output and for a stopped sink. Either ends the loop here, and
    // EntryOutput::Finish tells them apart, so no more than one buffer is inflated past the
    // declared size.
    if ((rc == Z_OK || rc == Z_STREAM_END) && !out.Put(buffer.data(), buffer.size() - z.avail_out))
      rc = Z_DATA_ERROR;
  }
  inflateEnd(&z);
  return rc == Z_STREAM_END;
}

// Uses the file's modification time in local time, or the current time when the file cannot be
// queried. Years before 1980 do not fit the DOS format and yield a default DosStamp.
DosStamp StampOf(const std::filesystem::path& file) {
  std::time_t t = std::time(nullptr);
#if defined(_WIN32)
  struct _stat64 st;
  if (_wstat64(file.c_str(), &st) == 0) t = static_cast<std::time_t>(st.st_mtime);
#else
  struct stat st;
  if (stat(file.c_str(), &st) == 0) t = st.st_mtime;
#endif
  std::tm tm{};
#if defined(_WIN32)
  localtime_s(&tm, &t);
#else
  localtime_r(&t, &tm);
#endif
  DosStamp s;
  int year = tm.tm_year + 1900;
  if (year < 1980) return s;
  // Seconds are halved to fit five bits: 13:45:30 gives 13 << 11 | 45 << 5 | 15 = 0x6DAF.
  s.time = static_cast<uint16_t>(tm.tm_hour << 11 | tm.tm_min << 5 | tm.tm_sec / 2);
  // Years count from 1980 and months from 1: 15 March 2024 gives 44 << 9 | 3 << 5 | 15 = 0x586F.
  s.date = static_cast<uint16_t>((year - 1980) << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday);
  return s;
}

// Going through u8string makes the path read the bytes as UTF-8; on Windows a plain narrow string
// would be read in the active code page.
std::filesystem::path PathOf(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

bool ReadFile(const std::filesystem::path& p, std::vector<uint8_t>& out) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(p, ec)) return false;
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// A regular file's bytes mapped read-only, so that reading an archive takes no memory of
// its size; bytes() is empty when the file is empty or could not be mapped (ok() false).
class MappedFile {
 public:
  explicit MappedFile(const std::filesystem::path& p) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(p, ec)) return;
#if defined(_WIN32)
    file_ = CreateFileW(p.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
    LARGE_INTEGER size;
    if (file_ == INVALID_HANDLE_VALUE || !GetFileSizeEx(file_, &size)) return;
    size_ = static_cast<size_t>(size.QuadPart);
    // A file of zero length cannot be mapped, so it counts as ok without a mapping.
    ok_ = size_ == 0;
    if (ok_) return;
    map_ = CreateFileMappingW(file_, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (map_) data_ = static_cast<const uint8_t*>(MapViewOfFile(map_, FILE_MAP_READ, 0, 0, 0));
#else
    fd_ = open(p.c_str(), O_RDONLY);
    struct stat st;
    if (fd_ < 0 || fstat(fd_, &st) != 0) return;
    size_ = static_cast<size_t>(st.st_size);
    ok_ = size_ == 0;
    if (ok_) return;
    void* at = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd_, 0);
    if (at != MAP_FAILED) data_ = static_cast<const uint8_t*>(at);
#endif
    ok_ = data_ != nullptr;
  }
  // Also runs after a constructor that returned early, so each resource is tested against its
  // unset value before release.
  ~MappedFile() {
#if defined(_WIN32)
    if (data_) UnmapViewOfFile(data_);
    if (map_) CloseHandle(map_);
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
#else
    if (data_) munmap(const_cast<uint8_t*>(data_), size_);
    if (fd_ >= 0) close(fd_);
#endif
  }
  // A copy would unmap and close the same resources twice.
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  bool ok() const { return ok_; }
  std::span<const uint8_t> bytes() const { return data_ ? std::span(data_, size_) : std::span<const uint8_t>(); }

 private:
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  bool ok_ = false;
#if defined(_WIN32)
  HANDLE file_ = INVALID_HANDLE_VALUE, map_ = nullptr;
#else
  int fd_ = -1;
#endif
};

// The inner block closes the stream before the partial file is removed, since Windows does not
// delete a file that is still open this way.
bool WriteFile(const std::filesystem::path& p, std::span<const uint8_t> data) {
  {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    if (out) out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    if (out && out.flush()) return true;
  }
  std::error_code ec;
  std::filesystem::remove(p, ec);
  return false;
}

// A new file of a free name "~Q7Unnnn.TMP" in folder, created exclusively; null when none can be.
std::FILE* CreateBeside(const std::filesystem::path& folder, std::filesystem::path& made) {
  for (int n = 0; n < 10000; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "~Q7U%04d.TMP", n);
    made = folder / name;
#if defined(_WIN32)
    // The exclusive flag makes the test for a free name and the creation one step, so an existing
    // file is never opened or truncated.
    int fd = _wopen(made.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
    std::FILE* file = fd >= 0 ? _fdopen(fd, "wb") : nullptr;
    if (fd >= 0 && !file) _close(fd);
#else
    int fd = open(made.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0644);
    std::FILE* file = fd >= 0 ? fdopen(fd, "wb") : nullptr;
    if (fd >= 0 && !file) close(fd);
#endif
    if (file) return file;
    // The file was created but got no stream, so it is removed rather than left behind empty.
    if (fd >= 0) {
      std::error_code ec;
      std::filesystem::remove(made, ec);
      return nullptr;
    }
    // Only a taken name is worth another number; other errors, such as a folder without write
    // permission, would recur for the next name too.
    if (errno != EEXIST) return nullptr;
  }
  return nullptr;
}

// Moves a whole new file over target (a file or nothing).
bool Replace(const std::filesystem::path& made, const std::filesystem::path& target) {
  std::error_code ec, gone;
  std::filesystem::rename(made, target, ec);
  if (!ec) return true;
  // Reached when the plain rename failed. Only a regular file is cleared out of the way; a
  // directory or a missing target gives false.
  if (!std::filesystem::is_regular_file(target, gone) || !std::filesystem::remove(target, gone))
    return false;
  std::filesystem::rename(made, target, ec);
  return !ec;
}

// Splits switches (before the first positional argument) from positionals.
bool Parse(const std::vector<std::string>& args, std::string_view allowed, std::string& switches,
           std::vector<std::string>& positional) {
  size_t i = 0;
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Lets the first positional argument begin with a dash.
    if (a == "--") { ++i; break; }
    if (a.size() < 2 || a[0] != '-') break;
    // Letters may be joined and in either case: with "SJ" allowed, "-sj" adds "SJ". One letter
    // outside allowed fails the whole parse, and allowed itself must be in upper case.
    for (size_t k = 1; k < a.size(); ++k) {
      char c = Upper(a[k]);
      if (allowed.find(c) == std::string_view::npos) return false;
      switches += c;
    }
  }
  positional.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
  return true;
}

}  // namespace

// An empty result means failure; even empty data yields headers, so success is never empty.
std::vector<uint8_t> PackOne(std::string_view name, std::span<const uint8_t> data, DosStamp stamp) {
  std::vector<uint8_t> out;
  // 0xFFFFFFFF is kept out because ZIP64 uses it as a marker, and FindEntry refuses it as a size.
  if (data.size() > 0xFFFFFFFEu || name.size() > 0xFFFF) return out;
  std::vector<uint8_t> packed;
  uint16_t method = kMethodDeflate;
  // Data that does not shrink is stored as it is. Empty input takes this path too, as its deflate
  // stream is longer than zero bytes.
  if (!Deflate(data, packed) || packed.size() >= data.size()) {
    method = kMethodStored;
    packed.assign(data.begin(), data.end());
  }
  uint32_t crc = static_cast<uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size())));
  uint16_t flags = 0;
  for (unsigned char c : name)
    if (c >= 0x80) flags = kFlagUtf8;
  // The 26 bytes that the local and the central header share, written by one function so the two
  // cannot disagree.
  auto common = [&](std::vector<uint8_t>& b) {
    Put16(b, 20);  // version needed: deflate
    Put16(b, flags);
    Put16(b, method);
    Put16(b, stamp.time);
    Put16(b, stamp.date);
    Put32(b, crc);
    Put32(b, static_cast<uint32_t>(packed.size()));
    Put32(b, static_cast<uint32_t>(data.size()));
    Put16(b, static_cast<uint16_t>(name.size()));
    Put16(b, 0);  // no extra field
  };
  Put32(out, kLocalSig);
  common(out);
  out.insert(out.end(), name.begin(), name.end());
  out.insert(out.end(), packed.begin(), packed.end());
  size_t dirAt = out.size();
  // The end record holds the directory's offset in 32 bits, so an archive that would pass that
  // range is given up.
  if (dirAt > 0xFFFFFFFFu - kCentralSize - name.size()) return {};
  Put32(out, kCentralSig);
  Put16(out, 20);  // made by: DOS attributes, version 2.0
  common(out);
  Put16(out, 0);     // comment length
  Put16(out, 0);     // disk
  Put16(out, 0);     // internal attributes
  Put32(out, 0x20);  // external: archive bit
  // The only local header opens the archive.
  Put32(out, 0);     // local header offset
  out.insert(out.end(), name.begin(), name.end());
  size_t dirSize = out.size() - dirAt;
  Put32(out, kEndSig);
  Put16(out, 0);
  Put16(out, 0);
  // Entry count on this disk, then in total; FindEntry requires the two to be equal.
  Put16(out, 1);
  Put16(out, 1);
  Put32(out, static_cast<uint32_t>(dirSize));
  Put32(out, static_cast<uint32_t>(dirAt));
  Put16(out, 0);
  return out;
}

// Fills found only when it returns kOk; found.data then refers to a's bytes.
Status FindEntry(std::span<const uint8_t> a, std::string_view name, EntryInfo& found) {
  if (a.size() < kEndSize) return Status::kNotArchive;
  size_t end = a.size() - kEndSize;
  // The end record may be followed by a comment of up to 0xFFFF bytes, which bounds the backward
  // search. For 100000 bytes it runs from 99978 down to 34443.
  size_t lowest = end > 0xFFFF ? end - 0xFFFF : 0;
  for (;;) {
    // The comment length must reach exactly to the end of the archive, which rules out most chance
    // matches of the signature.
    if (Get32(a, end) == kEndSig && end + kEndSize + Get16(a, end + 20) == a.size()) break;
    if (end == lowest) return Status::kNotArchive;
    --end;
  }
  if (Get16(a, end + 4) != 0 || Get16(a, end + 6) != 0 || Get16(a, end + 8) != Get16(a, end + 10))
    return Status::kRefused;  // spanned archives are not ours to read
  uint32_t count = Get16(a, end + 10);
  // 64 bits wide, so the sum of two 32-bit fields cannot wrap in the check below.
  uint64_t dirSize = Get32(a, end + 12), dirAt = Get32(a, end + 16);
  if (dirAt + dirSize > end) return Status::kDamaged;
  std::span<const uint8_t> dir = a.subspan(static_cast<size_t>(dirAt), static_cast<size_t>(dirSize));
  size_t at = 0;
  for (uint32_t k = 0; k < count; ++k) {
    if (at + kCentralSize > dir.size() || Get32(dir, at) != kCentralSig) return Status::kDamaged;
    uint16_t flags = Get16(dir, at + 8), method = Get16(dir, at + 10);
    uint32_t crc = Get32(dir, at + 16), csize = Get32(dir, at + 20), usize = Get32(dir, at + 24);
    size_t nlen = Get16(dir, at + 28), xlen = Get16(dir, at + 30), clen = Get16(dir, at + 32);
    uint32_t local = Get32(dir, at + 42);
    if (at + kCentralSize + nlen + xlen + clen > dir.size()) return Status::kDamaged;
    std::string_view entry(reinterpret_cast<const char*>(dir.data() + at + kCentralSize), nlen);
    // Advances before the name test, so that continue moves on to the next header.
    at += kCentralSize + nlen + xlen + clen;
    // The first match decides, and entries with other names are not judged by method or flags, so
    // an unsupported one does not block the rest.
    if (!SameName(entry, name)) continue;
    // The archive's own spelling is tested, as it can differ from name in letter case.
    if (!PlainName(entry)) return Status::kRefused;
    if ((flags & kFlagEncrypted) || (method != kMethodStored && method != kMethodDeflate) ||
        csize == 0xFFFFFFFFu || usize == 0xFFFFFFFFu)
      return Status::kRefused;
    // The range test comes first because Get32 does not check bounds.
    if (uint64_t{local} + kLocalSize > dirAt || Get32(a, local) != kLocalSig) return Status::kDamaged;
    size_t lnlen = Get16(a, local + 26), lxlen = Get16(a, local + 28);
    // The local name and extra lengths are used because the extra field may differ from the one in
    // the directory.
    uint64_t dataAt = uint64_t{local} + kLocalSize + lnlen + lxlen;
    if (dataAt + csize > dirAt) return Status::kRefused;  // sizes beyond the data
    std::string_view lname(reinterpret_cast<const char*>(a.data() + local + kLocalSize), lnlen);
    // Unlike the search, this comparison is exact, byte for byte. The view above it relies on the
    // range check on dataAt.
    if (lname != entry || Get16(a, local + 8) != method) return Status::kDamaged;
    if (Get16(a, local + 6) & kFlagEncrypted) return Status::kRefused;
    if (method == kMethodStored && csize != usize) return Status::kDamaged;
    // CRC and sizes come from the directory, since writers that stream may leave them zero in the
    // local header.
    found.method = method;
    found.crc = crc;
    found.size = usize;
    found.data = a.subspan(static_cast<size_t>(dataAt), csize);
    return Status::kOk;
  }
  return Status::kNotFound;
}

// The sink receives bytes before the CRC is known, so the caller must discard them unless the
// result is kOk.
Status ReadEntry(const EntryInfo& entry, const Sink& sink) {
  EntryOutput out(entry, sink);
  bool whole = true;
  if (entry.method == kMethodStored) {
    // Stored data goes out in pieces of at most 64 KiB: 150000 bytes become 65536, 65536 and
    // 18928.
    for (size_t at = 0; at < entry.data.size() && whole; at += kPiece)
      whole = out.Put(entry.data.data() + at, std::min(kPiece, entry.data.size() - at));
  } else {
    whole = Inflate(entry.data, out);
  }
  return out.Finish(whole);
}

Status ExtractOne(std::span<const uint8_t> archive, std::string_view name, std::vector<uint8_t>& out) {
  out.clear();
  EntryInfo entry;
  Status status = FindEntry(archive, name, entry);
  if (status == Status::kOk)
    status = ReadEntry(entry, [&](std::span<const uint8_t> piece) {
      out.insert(out.end(), piece.begin(), piece.end());
      return true;
    });
  // Drops pieces gathered before a failure, so the caller never sees partial data.
  if (status != Status::kOk) out.clear();
  return status;
}

uint64_t FreeSpace(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::space_info space = std::filesystem::space(folder, ec);
  // An unknown amount counts as unlimited; a disk that is really full then shows up as a failed
  // write.
  return ec ? UINT64_MAX : space.available;
}

int PackMain(const std::vector<std::string>& args) {
  std::string switches;
  std::vector<std::string> pos;
  if (!Parse(args, "SJ", switches, pos) || pos.size() != 2) return kExitUsage;
  std::filesystem::path archive = PathOf(pos[0]), source = PathOf(pos[1]);
  std::string name = pos[1].substr(pos[1].find_last_of("\\/:") + 1);  // npos + 1 == 0
  if (!PlainName(name)) return kExitRead;
  std::vector<uint8_t> data;
  if (!ReadFile(source, data)) return kExitRead;
  std::vector<uint8_t> zip = PackOne(name, data, StampOf(source));
  if (zip.empty() || !WriteFile(archive, zip)) return kExitWrite;
  return kExitOk;
}

int UnpackMain(const std::vector<std::string>& args,
               uint64_t (*freeSpace)(const std::filesystem::path&)) {
  std::string switches;
  std::vector<std::string> pos;
  if (!Parse(args, "O", switches, pos) || pos.size() != 3) return kExitUsage;
  if (!PlainName(pos[2])) return kExitRefused;
  MappedFile zip(PathOf(pos[0]));
  if (!zip.ok()) return kExitRead;
  EntryInfo entry;
  switch (FindEntry(zip.bytes(), pos[2], entry)) {
    case Status::kOk: break;
    case Status::kNotFound: return kExitNotFound;
    case Status::kRefused: return kExitRefused;
    default: return kExitDamaged;
  }
  std::filesystem::path folder = PathOf(pos[1]), target = folder / PathOf(pos[2]);
  std::error_code ec;
  bool overwrite = switches.find('O') != std::string::npos;
  if (!std::filesystem::is_directory(folder, ec)) return kExitWrite;
  // A directory at the target is refused even with the overwrite switch.
  if (std::filesystem::exists(target, ec) && (!overwrite || std::filesystem::is_directory(target, ec)))
    return kExitWrite;
  if (entry.size > freeSpace(folder)) return kExitWrite;
  std::filesystem::path part;
  // Written in the target's own folder, so the final rename need not cross volumes and an old
  // target stays untouched while extraction runs.
  std::FILE* out = CreateBeside(folder, part);
  if (!out) return kExitWrite;
  Status status = ReadEntry(entry, [&](std::span<const uint8_t> piece) {
    return std::fwrite(piece.data(), 1, piece.size(), out) == piece.size();
  });
  // Closing flushes buffered bytes, so its failure counts as a write error. It must come before
  // Replace, as Windows does not rename a file held open this way.
  bool closed = std::fclose(out) == 0;
  if (status == Status::kOk && closed && Replace(part, target)) return kExitOk;
  std::filesystem::remove(part, ec);
  // A good entry that could not be closed or moved, or a sink that stopped, is a write failure;
  // what remains is the archive's damage.
  return status == Status::kOk || status == Status::kStopped ? kExitWrite : kExitDamaged;
}

}  // namespace arc
