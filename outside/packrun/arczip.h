#pragma once
// The archiver's own ZIP files: one deflated entry per archive, named by a plain
// file name, readable by any common unzip program. The reader takes an archive from
// anywhere and refuses entries with paths, absolute or device names, encryption,
// ZIP64 sizes, or sizes and offsets that run beyond the data.
//
//   local header   30 bytes + name   "PK\3\4", version 20, flags, method, DOS time/date,
//                                     CRC-32, compressed size, size, name length, 0
//   data           raw deflate (method 8) or stored (method 0)
//   central entry  46 bytes + name   "PK\1\2", the same fields, local header offset
//   end record     22 bytes          "PK\5\6", entry counts, directory size and offset
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "plainname.h"

namespace arc {

constexpr uint32_t kLocalSig = 0x04034b50;
constexpr uint32_t kCentralSig = 0x02014b50;
constexpr uint32_t kEndSig = 0x06054b50;
constexpr size_t kLocalSize = 30, kCentralSize = 46, kEndSize = 22;
constexpr uint16_t kMethodStored = 0, kMethodDeflate = 8;
constexpr uint16_t kFlagEncrypted = 0x0001, kFlagUtf8 = 0x0800;

// Exit codes of the archiver program.
enum Exit : int {
  kExitOk = 0,
  kExitUsage = 1,       // unknown switch or wrong number of arguments
  kExitRead = 2,        // the source or archive cannot be read, or the name is not plain
  kExitDamaged = 3,     // not an archive, or its directory is damaged
  kExitRefused = 4,     // the entry is unsafe or of an unsupported kind
  kExitNotFound = 5,    // no entry of that name
  kExitWrite = 6,       // the archive or target cannot be written (or exists without -o)
};

enum class Status { kOk, kNotArchive, kNotFound, kRefused, kDamaged, kStopped };

struct DosStamp {
  uint16_t time = 0;  // hour << 11 | minute << 5 | second / 2
  uint16_t date = 0x21;  // (year - 1980) << 9 | month << 5 | day
};

// An archive holding data under name (UTF-8); empty when data exceeds 4 GB.
std::vector<uint8_t> PackOne(std::string_view name, std::span<const uint8_t> data, DosStamp stamp);

// One entry found in an archive; data is its stored bytes inside the archive.
struct EntryInfo {
  uint16_t method = kMethodStored;
  uint32_t crc = 0, size = 0;
  std::span<const uint8_t> data;
};

// Finds the entry named name (letters A-Z compared without case) and checks its headers.
Status FindEntry(std::span<const uint8_t> archive, std::string_view name, EntryInfo& entry);

// Passes the entry's bytes to sink in pieces of at most 64 KiB, never more than its declared
// size in all; kOk once they are whole and their CRC holds, kStopped when sink says false.
using Sink = std::function<bool(std::span<const uint8_t>)>;
Status ReadEntry(const EntryInfo& entry, const Sink& sink);

// FindEntry and ReadEntry into out, which stays empty unless kOk.
Status ExtractOne(std::span<const uint8_t> archive, std::string_view name, std::vector<uint8_t>& out);

// The bytes free to the caller on the disk of a folder; UINT64_MAX when that is unknown.
uint64_t FreeSpace(const std::filesystem::path& folder);

// The archiver's command lines without the program name, arguments in UTF-8.
//   pack:   [-S] [-j] archive source        one file, its directory stripped
//   unpack: [-o] archive directory name     one named file; -o overwrites
// Switches are read only before the first positional argument. Unpacking streams into a
// new file beside the target, which replaces the target once whole; an entry larger than
// the free space of the directory's disk (freeSpace) is refused with kExitWrite.
int PackMain(const std::vector<std::string>& args);
int UnpackMain(const std::vector<std::string>& args,
               uint64_t (*freeSpace)(const std::filesystem::path&) = FreeSpace);

}  // namespace arc
