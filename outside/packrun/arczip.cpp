#include "arczip.h"

#include <zlib.h>

#include <sys/stat.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace arc {

namespace {

void Put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, static_cast<uint16_t>(v));
  Put16(b, static_cast<uint16_t>(v >> 16));
}
uint16_t Get16(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}
uint32_t Get32(std::span<const uint8_t> b, size_t at) {
  return Get16(b, at) | static_cast<uint32_t>(Get16(b, at + 2)) << 16;
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

bool Deflate(std::span<const uint8_t> data, std::vector<uint8_t>& out) {
  z_stream z{};
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    return false;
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

// Inflates exactly size bytes from data; the output grows as it is produced, so a
// declared size alone never makes a large allocation.
bool Inflate(std::span<const uint8_t> data, uint32_t size, std::vector<uint8_t>& out) {
  z_stream z{};
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return false;
  out.clear();
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  int rc = Z_OK;
  while (rc == Z_OK) {
    size_t have = out.size();
    size_t room = std::min<size_t>(size_t{1} << 16, size_t{size} - have + 1);
    out.resize(have + room);
    z.next_out = out.data() + have;
    z.avail_out = static_cast<uInt>(room);
    rc = inflate(&z, Z_NO_FLUSH);
    out.resize(have + room - z.avail_out);
    if (out.size() > size) rc = Z_DATA_ERROR;
    if (rc == Z_BUF_ERROR && z.avail_in == 0) rc = Z_DATA_ERROR;  // ran out of input
  }
  inflateEnd(&z);
  return rc == Z_STREAM_END && out.size() == size;
}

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
  s.time = static_cast<uint16_t>(tm.tm_hour << 11 | tm.tm_min << 5 | tm.tm_sec / 2);
  s.date = static_cast<uint16_t>((year - 1980) << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday);
  return s;
}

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

// Splits switches (before the first positional argument) from positionals.
bool Parse(const std::vector<std::string>& args, std::string_view allowed, std::string& switches,
           std::vector<std::string>& positional) {
  size_t i = 0;
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--") { ++i; break; }
    if (a.size() < 2 || a[0] != '-') break;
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

std::vector<uint8_t> PackOne(std::string_view name, std::span<const uint8_t> data, DosStamp stamp) {
  std::vector<uint8_t> out;
  if (data.size() > 0xFFFFFFFEu || name.size() > 0xFFFF) return out;
  std::vector<uint8_t> packed;
  uint16_t method = kMethodDeflate;
  if (!Deflate(data, packed) || packed.size() >= data.size()) {
    method = kMethodStored;
    packed.assign(data.begin(), data.end());
  }
  uint32_t crc = static_cast<uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size())));
  uint16_t flags = 0;
  for (unsigned char c : name)
    if (c >= 0x80) flags = kFlagUtf8;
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
  if (dirAt > 0xFFFFFFFFu - kCentralSize - name.size()) return {};
  Put32(out, kCentralSig);
  Put16(out, 20);  // made by: DOS attributes, version 2.0
  common(out);
  Put16(out, 0);     // comment length
  Put16(out, 0);     // disk
  Put16(out, 0);     // internal attributes
  Put32(out, 0x20);  // external: archive bit
  Put32(out, 0);     // local header offset
  out.insert(out.end(), name.begin(), name.end());
  size_t dirSize = out.size() - dirAt;
  Put32(out, kEndSig);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, 1);
  Put16(out, 1);
  Put32(out, static_cast<uint32_t>(dirSize));
  Put32(out, static_cast<uint32_t>(dirAt));
  Put16(out, 0);
  return out;
}

Status ExtractOne(std::span<const uint8_t> a, std::string_view name, std::vector<uint8_t>& out) {
  out.clear();
  if (a.size() < kEndSize) return Status::kNotArchive;
  size_t end = a.size() - kEndSize;
  size_t lowest = end > 0xFFFF ? end - 0xFFFF : 0;
  for (;;) {
    if (Get32(a, end) == kEndSig && end + kEndSize + Get16(a, end + 20) == a.size()) break;
    if (end == lowest) return Status::kNotArchive;
    --end;
  }
  if (Get16(a, end + 4) != 0 || Get16(a, end + 6) != 0 || Get16(a, end + 8) != Get16(a, end + 10))
    return Status::kRefused;  // spanned archives are not ours to read
  uint32_t count = Get16(a, end + 10);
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
    at += kCentralSize + nlen + xlen + clen;
    if (!SameName(entry, name)) continue;
    if (!PlainName(entry)) return Status::kRefused;
    if ((flags & kFlagEncrypted) || (method != kMethodStored && method != kMethodDeflate) ||
        csize == 0xFFFFFFFFu || usize == 0xFFFFFFFFu)
      return Status::kRefused;
    if (uint64_t{local} + kLocalSize > dirAt || Get32(a, local) != kLocalSig) return Status::kDamaged;
    size_t lnlen = Get16(a, local + 26), lxlen = Get16(a, local + 28);
    uint64_t dataAt = uint64_t{local} + kLocalSize + lnlen + lxlen;
    if (dataAt + csize > dirAt) return Status::kRefused;  // sizes beyond the data
    std::string_view lname(reinterpret_cast<const char*>(a.data() + local + kLocalSize), lnlen);
    if (lname != entry || Get16(a, local + 8) != method) return Status::kDamaged;
    std::span<const uint8_t> data = a.subspan(static_cast<size_t>(dataAt), csize);
    if (method == kMethodStored) {
      if (csize != usize) return Status::kDamaged;
      out.assign(data.begin(), data.end());
    } else if (!Inflate(data, usize, out)) {
      out.clear();
      return Status::kDamaged;
    }
    if (static_cast<uint32_t>(crc32(0, out.data(), static_cast<uInt>(out.size()))) != crc) {
      out.clear();
      return Status::kDamaged;
    }
    return Status::kOk;
  }
  return Status::kNotFound;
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

int UnpackMain(const std::vector<std::string>& args) {
  std::string switches;
  std::vector<std::string> pos;
  if (!Parse(args, "O", switches, pos) || pos.size() != 3) return kExitUsage;
  if (!PlainName(pos[2])) return kExitRefused;
  std::vector<uint8_t> zip, data;
  if (!ReadFile(PathOf(pos[0]), zip)) return kExitRead;
  switch (ExtractOne(zip, pos[2], data)) {
    case Status::kOk: break;
    case Status::kNotFound: return kExitNotFound;
    case Status::kRefused: return kExitRefused;
    default: return kExitDamaged;
  }
  std::filesystem::path target = PathOf(pos[1]) / PathOf(pos[2]);
  std::error_code ec;
  if (switches.find('O') == std::string::npos && std::filesystem::exists(target, ec)) return kExitWrite;
  if (!std::filesystem::is_directory(PathOf(pos[1]), ec)) return kExitWrite;
  return WriteFile(target, data) ? kExitOk : kExitWrite;
}

}  // namespace arc
