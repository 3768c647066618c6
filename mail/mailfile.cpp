/*
 * Hands out numbered mail files in the local and post office folders and moves an envelope's file
 * items into them, packed or copied. NewMailFile combines a counter in memory with the number in
 * FILES.REC and claims a name by creating the file exclusively. PackEnvelope takes the items in
 * turn and notes each altered one in a Change, so that a failure can undo the whole call. Stored
 * files that were replaced are deleted only after every item has succeeded.
 */
#include "q7mailfile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "q7config.h"
#include "q7debug.h"
#include "q7files.h"
#include "q7platform.h"
#include "q7text.h"

namespace q7 {

namespace {

// Divided by the retry time below, this gives 10 tries with 9 waits between them, 450 ms in total.
constexpr unsigned kRecordWaitMs = 500;
constexpr unsigned kRecordRetryMs = 50;
constexpr unsigned kOfficeSettleMs = 200;  // before the post office's file is reopened
constexpr unsigned kTakenWaitMs = 55;

struct Counter {
  bool scanned = false;
  uint32_t last = 0;
};
Counter counters[2];  // local, post office

// The number after kMailFileLast is 0.
uint32_t After(uint32_t n) { return n >= kMailFileLast ? 0 : n + 1; }

// The highest number among the mail files present, 0 when there are none.
uint32_t HighestPresent(const std::string& directory) {
  uint32_t highest = 0;
  for (const FoundFile& f : Sys().Find(JoinPath(directory, "m??????.fil"))) {
    // A fitting name has 11 characters: the m, six digits and ".fil".
    if (f.directory || f.name.size() != 11) continue;
    uint32_t n = 0;
    bool digits = true;
    for (size_t i = 1; i <= 6; ++i) {
      char c = f.name[i];
      if (c < '0' || c > '9') { digits = false; break; }
      n = n * 10 + static_cast<uint32_t>(c - '0');
    }
    if (digits && n > highest) highest = n;
  }
  return highest;
}

// Opening with all sharing denied also serves as the lock on the record, so a sharing conflict is
// retried. A missing record is created. With once set there is a single try and no wait.
std::FILE* OpenRecord(const std::string& path, bool once) {
  unsigned attempts = once ? 1 : kRecordWaitMs / kRecordRetryMs;
  for (unsigned i = 0; i < attempts; ++i) {
    int error = 0;
    std::FILE* f = Sys().Open(path, "r+b", kShareDenyRW, &error);
    if (!f && error == ENOENT) f = Sys().CreateNew(path, kShareDenyRW, &error);
    if (f) return f;
    if (i + 1 < attempts) Sys().Wait(kRecordRetryMs);
  }
  return nullptr;
}

// Quotes an argument so that the usual Windows command-line parsing gives it back unchanged. An
// empty one becomes a pair of quotes and so keeps its place.
std::string QuoteArgument(const std::string& arg) {
  if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) return arg;
  std::string out = "\"";
  size_t slashes = 0;
  for (char c : arg) {
    if (c == '\\') { ++slashes; continue; }
    // Backslashes need doubling only before a quote: one backslash and a quote become three
    // backslashes and the quote, while elsewhere they stay as they are.
    out.append(c == '"' ? slashes * 2 + 1 : slashes, '\\');
    out += c;
    slashes = 0;
  }
  // A closing backslash would escape the final quote, so "a b\" ends in two backslashes.
  out.append(slashes * 2, '\\');
  return out + '"';
}

// Compares without regard to case, dots or spaces, and an entry matches as a prefix: "zip" also
// covers the extension "zipx".
bool ArchiveExtension(const std::string& fileName, const std::string& list) {
  std::string ext = UpperLatin(ExtensionOf(fileName));
  if (ext == " ") return false;
  size_t start = 0;
  // An end at list.size() moves start one past it, which ends the loop after the last entry.
  while (start <= list.size()) {
    size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    std::string entry = UpperLatin(list.substr(start, end - start));
    entry.erase(std::remove(entry.begin(), entry.end(), '.'), entry.end());
    entry.erase(std::remove(entry.begin(), entry.end(), ' '), entry.end());
    if (!entry.empty() && ext.compare(0, entry.size(), entry) == 0) return true;
    start = end + 1;
  }
  return false;
}

bool HighBytes(const std::string& name) {
  for (unsigned char c : name)
    if (c >= 128) return true;
  return false;
}

std::string StoredPath(const char* storedName) {
  return JoinPath(Settings().localMailFileDir, storedName);
}

std::string MakeStage() { return MakePrivateFolder(JoinPath(Settings().localMailDir, "WORK"), 'P'); }

struct Change {
  EmFileItem* item;
  std::string oldStored;  // empty: there was none
  // Tells a null stored name from an empty one, so that undoing restores exactly what was there.
  bool hadStored;
  uint8_t oldFlags;
  std::string made;       // the mail file this call made
  std::string replaced;   // the stored mail file to drop once every item is in
};

void SetStored(EmFileItem* item, const std::string& name) {
  delete[] item->storedName;
  item->storedName = new char[name.size() + 1];
  std::memcpy(item->storedName, name.c_str(), name.size() + 1);
}

// Packs one item; true when the item now names an archive. A failure changes nothing.
bool PackItem(EmFileItem* item, const std::string& source, Change& change) {
  std::string archive;
  char digits[7];
  if (!NewMailFile(true, archive, digits)) return false;
  // NewMailFile leaves an empty file under the new name, and it must go before the packer runs.
  Sys().Remove(archive);  // the archiver makes it
  std::string packSource = source, stage;
  if (item->storedName) {
    // The archiver names the entry after its source: stage a copy under the item's name.
    stage = MakeStage();
    if (stage.empty()) return false;
    packSource = JoinPath(stage, FileNameOf(item->fileName, true));
    if (CopyFile(packSource, source) != 1) {
      Sys().RemoveFolder(stage);
      return false;
    }
  }
  std::string line = FormatCommandLine(Settings().packCommand, {archive, packSource});
  ADDDEBSTR(line.c_str());
  uint16_t rc = Sys().RunPacker(line);
  ADDDEBFSTR("   Res %u", static_cast<unsigned>(rc));
  if (!stage.empty()) {
    Sys().Remove(packSource);
    Sys().RemoveFolder(stage);
  }
  // A zero result alone is not enough; the archive must also exist and hold something.
  if (rc != 0 || FileSize(archive) <= 0) {
    Sys().Remove(archive);
    return false;
  }
  // Must be read before SetStored, which deletes the old name.
  if (item->storedName) change.replaced = StoredPath(item->storedName);
  change.made = archive;
  SetStored(item, FileNameOf(archive, true));
  item->flags |= kEmFilePacked;
  return true;
}

}  // namespace

// Tries up to 1000 names such as P000012 and returns an empty string when none can be made. The
// number is shared by all parents and letters and wraps after 999999.
std::string MakePrivateFolder(const std::string& parent, char letter) {
  if (MakeDirectoryTree(parent) != 0) return {};
  static uint32_t next = 0;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    char name[16];
    std::snprintf(name, sizeof name, "%c%06u", letter, static_cast<unsigned>(next++ % 1000000));
    std::string folder = JoinPath(parent, name);
    if (Sys().MakeDirectory(folder)) return folder;
  }
  return {};
}

void ResetMailFileCounters() {
  for (Counter& c : counters) c = Counter{};
}

// Gives one more than the larger of n and the recorded number, and records it. With n = 7 and 12
// on record the result is 13; with 5 on record it is 8.
uint32_t NextMailFileNumber(const std::string& recordPath, uint32_t n, bool& once) {
  uint32_t r = After(n);
  std::FILE* f = OpenRecord(recordPath, once);
  if (!f) {
    // The caller passes the same flag again, so once the record could not be opened, later calls
    // make one try instead of waiting half a second each. The number then comes from n alone.
    once = true;
    return r;
  }
  uint8_t b[4];
  // A new or short record gives no number and r stands. The four bytes are stored lowest first, so
  // 300 is 44, 1, 0, 0.
  if (std::fread(b, 1, 4, f) == 4) {
    uint32_t v = b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
    if (v >= r) r = After(v);
  }
  uint8_t out[4] = {static_cast<uint8_t>(r), static_cast<uint8_t>(r >> 8),
                    static_cast<uint8_t>(r >> 16), static_cast<uint8_t>(r >> 24)};
  // Besides going back to the start, the seek is required by C between reading and writing the
  // same stream.
  std::fseek(f, 0, SEEK_SET);
  std::fwrite(out, 1, 4, f);
  Sys().Close(f);
  return r;
}

// On success an empty file stays on disk and holds the name. digits may be null; otherwise it
// needs 7 bytes and reads "999999" after a failure.
bool NewMailFile(bool local, std::string& path, char* digits) {
  const MailSettings& s = Settings();
  path.clear();
  if (digits) std::memcpy(digits, "999999", 7);
  const std::string& directory = local ? s.localMailFileDir : s.postOfficeMailFileDir;
  const std::string& base = local ? s.localMailDir : s.postOfficeDir;
  if (directory.empty() || base.empty()) return false;
  std::string record = JoinPath(base, "FILES.REC");
  Counter& counter = counters[local ? 0 : 1];
  if (!counter.scanned) {
    counter.last = HighestPresent(directory) + 1;
    counter.scanned = true;
  }
  bool once = false;
  int failures = 0;
  std::FILE* held = nullptr;
  std::string name;
  // Names of files present are passed over without counting; the bound stops a
  // directory that holds every number.
  for (uint32_t step = 0; step <= kMailFileLast + 1; ++step) {
    uint32_t n = NextMailFileNumber(record, counter.last, once);
    // Kept even when the name turns out to be taken, so the next step moves on from there.
    counter.last = n;
    char buf[16];
    std::snprintf(buf, sizeof buf, "m%06u.fil", static_cast<unsigned>(n));
    name = JoinPath(directory, buf);
    // The exclusive create says whether the name is taken already, without a search
    // of a folder that may hold many mail files.
    int error = 0;
    std::FILE* f = Sys().CreateNew(name, kShareDenyRW, &error);
    if (!f && error == EEXIST) continue;
    if (f) {
      if (!local) Sys().Wait(kOfficeSettleMs);
      Sys().Close(f);
      held = Sys().Open(name, "r+b", kShareDenyRW, &error);
      if (held) {
        // Skips the m: "m000043.fil" gives "000043".
        if (digits) std::memcpy(digits, buf + 1, 6), digits[6] = '\0';
        break;
      }
    }
    // Counts failures other than a taken name, so an unwritable folder does not cost a try for
    // every number.
    if (++failures >= kMailFileCreateFailures) return false;
  }
  if (!held) return false;
  Sys().Close(held);
  Sys().Wait(kTakenWaitMs);
  path = name;
  return true;
}

// Each %s takes the next argument, quoted, or an empty pair of quotes when none is left. %% gives
// one percent sign, and any other % is copied as it is.
std::string FormatCommandLine(const std::string& pattern, const std::vector<std::string>& arguments) {
  std::string line;
  size_t next = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size()) {
      if (pattern[i + 1] == 's') {
        line += QuoteArgument(next < arguments.size() ? arguments[next] : std::string());
        ++next;
        ++i;
        continue;
      }
      if (pattern[i + 1] == '%') {
        line += '%';
        ++i;
        continue;
      }
    }
    line += pattern[i];
  }
  return line;
}

// Returns 0 when every item is in and 1 when the call was undone.
int16_t PackEnvelope(EmEnvelope* envelope) {
  ADDDEBSTR("==> PackEnvelope( )");
  const MailSettings& s = Settings();
  std::vector<Change> changes;
  bool failed = false;
  EmFileItemArray* files = envelope ? envelope->files : nullptr;
  for (uint16_t k = 0; files && k < files->count && !failed; ++k) {
    EmFileItem* item = files->items[k];
    // Items already packed are left alone, so calling again does not pack them twice.
    if (!item || !item->fileName || (item->flags & kEmFilePacked)) continue;
    Change change{item, item->storedName ? item->storedName : "", item->storedName != nullptr,
                  item->flags, {}, {}};
    std::string fileName = item->fileName;
    std::string source = item->storedName ? StoredPath(item->storedName) : fileName;
    bool pack = s.packing != 0 && !ArchiveExtension(fileName, s.archiveExtensions) &&
                !HighBytes(FileNameOf(fileName, true));
    // Reached only when the settings and the name allow packing. A size of -1 rules it out and
    // leaves the failure to the copy or the check below.
    if (pack) {
      int64_t size = FileSize(source);
      pack = size >= 0 && size >= s.packMinimum;
    }
    bool packed = pack && PackItem(item, source, change);
    // An item without a stored file needs one in any case, so this also catches a failed packing.
    if (!packed && !item->storedName) {
      std::string target;
      if (!NewMailFile(true, target, nullptr)) {
        failed = true;
      } else {
        Sys().Remove(target);
        ADDDEBFSTR("  CopyFile %s ->%s", fileName.c_str(), target.c_str());
        if (CopyFile(target, fileName) == 1) {
          change.made = target;
          SetStored(item, FileNameOf(target, true));
        } else {
          failed = true;
        }
      }
    } else if (!packed && FileSize(source) < 0) {
      failed = true;  // the stored mail file is gone
    }
    // Only items that were given a new file have something to undo.
    if (!change.made.empty()) changes.push_back(change);
  }
  if (failed) {
    // Put every item back and drop what this call made; the originals are untouched.
    for (Change& c : changes) {
      Sys().Remove(c.made);
      delete[] c.item->storedName;
      c.item->storedName = nullptr;
      if (c.hadStored) SetStored(c.item, c.oldStored);
      c.item->flags = c.oldFlags;
    }
    ADDDEBSTR("==> End => PackEnvelope( ) Error");
    return 1;
  }
  for (Change& c : changes)
    if (!c.replaced.empty()) Sys().Remove(c.replaced);
  // Sums the stored files of all items, including those packed earlier; a file that cannot be
  // measured adds nothing.
  uint32_t total = 0;
  for (uint16_t k = 0; files && k < files->count; ++k) {
    EmFileItem* item = files->items[k];
    if (!item || !item->storedName) continue;
    int64_t size = FileSize(StoredPath(item->storedName));
    if (size > 0) total += static_cast<uint32_t>(size);
  }
  envelope->size = total;
  ADDDEBSTR("==> End => PackEnvelope( )");
  return 0;
}

}  // namespace q7
