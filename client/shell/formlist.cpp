/*
 * Reads the catalogue of form albums into records and decides whether a stored miniature can stand
 * in for its form. Reading walks numbered sections and numbered keys until a title is missing, and
 * asks the disk whether each titled album's folder holds forms. The miniature's path is derived
 * from the album number and a hash of the file name, and its usability from write times and the
 * bitmap's own headers.
 */
#include "formlist.h"

#include <cstdio>
#include <memory>

#include "kdini.h"
#include "shellsys.h"

namespace {

// Only the letters a to z change; bytes above 127, such as Cyrillic in code page 1251, stay as
// they are.
std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  return text;
}

bool EndsWithFrm(const std::string& name) {
  return name.size() >= 4 && Upper(name.substr(name.size() - 4)) == ".FRM";
}

bool HoldsForms(const std::string& folder) {
  bool found = false;
  shellsys::ListFolder(folder, [&found](const shellsys::Entry& entry) {
    if (!entry.isFolder && !entry.isLink && EndsWithFrm(entry.name)) found = true;
  });
  return found;
}

// Puts the number together from its highest byte down, whatever the machine's byte order: the
// bytes 28 00 (hex) give 40.
uint32_t Little(const unsigned char* bytes, int count) {
  uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[i];
  return value;
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// BITMAPFILEHEADER (14 bytes: "BM", size, two reserved words, offset of the bits) and the
// BITMAPINFOHEADER that follows (size, width, height, planes, bits a pixel, compression).
bool BitmapOfSize(const std::string& path, int width, int height) {
  std::unique_ptr<std::FILE, FileCloser> file(shellsys::Open(path.c_str(), "rb"));
  unsigned char head[14 + 20];
  if (!file || std::fread(head, 1, sizeof head, file.get()) != sizeof head) return false;
  if (head[0] != 'B' || head[1] != 'M' || Little(head + 14, 4) < 40) return false;
  const int32_t w = int32_t(Little(head + 18, 4)), h = int32_t(Little(head + 22, 4));
  const uint32_t bits = Little(head + 28, 2), offset = Little(head + 10, 4);
  // A negative height marks a bitmap stored from the top row down, so both signs of the wanted
  // height are accepted.
  if (w != width || (h != height && h != -height) || Little(head + 26, 2) != 1) return false;
  if (Little(head + 30, 4) != 0 || (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32))
    return false;  // uncompressed only, so that the size of the bits is known
  // Rows are padded to 4 bytes: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32 = 8 units, 32
  // bytes.
  const uint64_t row = (uint64_t(width) * bits + 31) / 32 * 4;
  const int64_t size = shellsys::FileSize(path);
  return size >= 0 && uint64_t(size) >= uint64_t(offset) + row * uint64_t(height);
}

}  // namespace

std::string FormListPath(const std::string& root) { return root + kFormListFile; }

std::vector<FormAlbum> ReadFormAlbums(const std::string& root) {
  const CIniFile ini(FormListPath(root).c_str());
  std::vector<FormAlbum> albums;
  // The bound keeps the number within the int16_t fields of FormItem.
  for (int n = 1; n <= INT16_MAX; ++n) {
    const std::string section = "ALBUM" + std::to_string(n);
    FormAlbum album;
    album.title = ini.GetString(section.c_str(), "AlbumName", "", kFormListValueSize);
    if (album.title.empty()) break;
    const std::string folder = root + "ALBUMS\\" + section + "\\";
    // The number still advances, so a later album keeps the number of its section and folder.
    if (!HoldsForms(folder)) continue;
    for (int m = 1; m <= INT16_MAX; ++m) {
      const std::string number = std::to_string(m);
      FormItem item;
      item.title = ini.GetString(section.c_str(), ("formname" + number).c_str(), "", kFormListValueSize);
      if (item.title.empty()) break;
      item.album = int16_t(n);
      item.form = int16_t(m);
      item.file = ini.GetString(section.c_str(), ("formfile" + number).c_str(), "", kFormListValueSize);
      item.path = folder + item.file;
      album.forms.push_back(std::move(item));
    }
    albums.push_back(std::move(album));
  }
  return albums;
}

std::string PreviewCachePath(const std::string& tempFolder, const FormItem& item) {
  uint64_t hash = 14695981039346656037ull;  // FNV-1a of the file name in capitals
  // Capitals and backslashes are hashed, so that "a/b.frm" and "A\B.FRM" share one miniature.
  for (unsigned char c : Upper(item.file)) {
    hash ^= c == '/' ? '\\' : c;
    hash *= 1099511628211ull;
  }
  char name[48];
  std::snprintf(name, sizeof name, "FL%d_%016llX.TMP", item.album, static_cast<unsigned long long>(hash));
  return tempFolder + name;
}

bool PreviewCacheUsable(const std::string& cache, const std::string& form, int width, int height) {
  uint64_t cacheTime = 0, formTime = 0;
  if (!shellsys::WriteTime(cache, cacheTime) || !shellsys::WriteTime(form, formTime)) return false;
  // Equal times count as out of date, since the form may have been written after the miniature
  // within the same clock step.
  return cacheTime > formTime && BitmapOfSize(cache, width, height);
}
