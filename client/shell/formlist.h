#pragma once
// The catalogue of form albums "ALBUMS\FORMLIST.INI" below the root folder, as the forms
// list dialog shows it, and the files of its miniatures in the temporary folder.
//
//   [ALBUMn]  AlbumName; formname1, formfile1, formname2, ...   (n from 1, no gaps)
// The album's forms are the files named in the album folder ALBUMS\ALBUMn.
#include <cstdint>
#include <string>
#include <vector>

inline constexpr char kFormListFile[] = "ALBUMS\\FORMLIST.INI";
inline constexpr size_t kFormListValueSize = 255;  // every value is cut to 254 bytes

// One form of an album. The texts are kept whole: a path cut short would name another file.
struct FormItem {
  int16_t album = 0, form = 0;
  std::string file;   // as the catalogue names it
  std::string path;   // the album folder, a backslash, the file name
  std::string title;
};

struct FormAlbum {
  std::string title;
  std::vector<FormItem> forms;
};

// The root folder (ending with a backslash) followed by kFormListFile.
std::string FormListPath(const std::string& root);
// Albums 1, 2, ... up to the first without a title; an album whose folder holds no file
// ending in ".FRM" is left out; each album's forms up to the first without a title.
std::vector<FormAlbum> ReadFormAlbums(const std::string& root);

// The miniature's file in the temporary folder (ending with a backslash): a plain name
// made from the album number and the file name, so that forms of one file name in two
// albums keep miniatures of their own.
std::string PreviewCachePath(const std::string& tempFolder, const FormItem& item);
// Whether the miniature file may be drawn instead of the form: written after the form
// file, and a device-independent bitmap file of exactly width x height pixels whose
// bits it holds whole.
bool PreviewCacheUsable(const std::string& cache, const std::string& form, int width, int height);
