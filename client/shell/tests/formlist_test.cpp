/*
 * Checks how form albums are read from an ini catalogue, and how preview bitmaps are named and
 * accepted as a cache, with real files below a scratch folder. Album() writes one numbered section
 * and the form files it names; calls add up, so a test builds a catalogue album by album and
 * compares what ReadFormAlbums returns. The cache test needs no catalogue: it makes FormItem
 * values and bitmaps in memory and sets file times on either side of the form's.
 */
#include "formlist.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kdini.h"
#include "link_test_files.h"

namespace {

class FormListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder goes first, because albums left on disk by an earlier run would be read as part
    // of this one.
    std::filesystem::remove_all(NativePath("formlist"));
    std::filesystem::create_directories(NativePath(root));
  }
  // Forms are numbered from 1 in the keys, so forms[0] becomes formname1 and formfile1. A form
  // file gets a single byte: the list asks for its presence and does not judge its contents.
  void Album(int n, const char* title, const std::vector<std::pair<std::string, std::string>>& forms,
             bool withFiles = true) {
    const std::string section = "ALBUM" + std::to_string(n);
    std::filesystem::create_directories(NativePath(root + "ALBUMS\\" + section));
    CIniFile ini(FormListPath(root).c_str());
    ini.SetString(section.c_str(), "AlbumName", title);
    for (size_t m = 0; m < forms.size(); ++m) {
      ini.SetString(section.c_str(), ("formname" + std::to_string(m + 1)).c_str(), forms[m].first.c_str());
      ini.SetString(section.c_str(), ("formfile" + std::to_string(m + 1)).c_str(), forms[m].second.c_str());
      if (withFiles) PutBytes(root + "ALBUMS\\" + section + "\\" + forms[m].second, {1});
    }
    ASSERT_TRUE(ini.Save());
  }
  // Flattens the albums into one list with the forms indented by two spaces, so that one
  // comparison covers order, nesting and count.
  static std::vector<std::string> Titles(const std::vector<FormAlbum>& albums) {
    std::vector<std::string> titles;
    for (const FormAlbum& album : albums) {
      titles.push_back(album.title);
      for (const FormItem& item : album.forms) titles.push_back("  " + item.title);
    }
    return titles;
  }
  // Ends in a backslash because paths are made by plain concatenation; a test that replaces it
  // must keep that ending.
  std::string root = "formlist\\root\\";
};

TEST_F(FormListTest, AlbumsEndAtTheFirstWithoutATitleAndThoseWithoutFormFilesAreLeftOut) {
  EXPECT_TRUE(ReadFormAlbums(root).empty()) << "no catalogue";
  Album(1, "empty", {{"a form", "A.TXT"}});  // no ".FRM" file in its folder
  Album(2, "second", {{"one", "ONE.FRM"}, {"two", "two.frm"}});
  // The empty title stops the reading here, so album 4 is not reached although its form file
  // exists.
  Album(3, "", {{"x", "X.FRM"}});
  Album(4, "fourth", {{"y", "Y.FRM"}});
  const std::vector<FormAlbum> albums = ReadFormAlbums(root);
  EXPECT_EQ(Titles(albums), (std::vector<std::string>{"second", "  one", "  two"}));
  ASSERT_EQ(albums.size(), 1u);
  // Album and form keep their catalogue numbers, not their positions: album 1 was left out, yet
  // the first album returned is still number 2.
  EXPECT_EQ(albums[0].forms[1].album, 2);
  EXPECT_EQ(albums[0].forms[1].form, 2);
  EXPECT_EQ(albums[0].forms[1].path, root + "ALBUMS\\ALBUM2\\two.frm");

  // A gap in the form numbers ends the album's forms.
  CIniFile ini(FormListPath(root).c_str());
  ini.SetString("ALBUM2", "formname2", "");
  ini.SetString("ALBUM2", "formname3", "three");
  ini.SetString("ALBUM2", "formname4", "missing");
  ini.SetString("ALBUM2", "formfile4", "NONE.FRM");
  ASSERT_TRUE(ini.Save());
  EXPECT_EQ(Titles(ReadFormAlbums(root)), (std::vector<std::string>{"second", "  one"}));
}

// Paths and names are kept whole below a deep root; only the catalogue's buffers of 255
// bytes cut a value, to 254.
TEST_F(FormListTest, PathsStayWholeBelowADeepRootAndValuesAreCutTo254) {
  // The root has 9 + 61 + 61 = 131 characters, the album folder adds 14 and the file name 94, so
  // the path has 239 before NativePath.
  root = "formlist\\" + std::string(60, 'd') + "\\" + std::string(60, 'e') + "\\";
  std::filesystem::create_directories(NativePath(root));
  const std::string file = std::string(90, 'f') + ".FRM", title(300, 't');
  Album(1, "deep", {{title, file}});
  const std::vector<FormAlbum> albums = ReadFormAlbums(root);
  ASSERT_EQ(albums.size(), 1u);
  ASSERT_EQ(albums[0].forms.size(), 1u);
  const FormItem& item = albums[0].forms[0];
  EXPECT_EQ(item.path, root + "ALBUMS\\ALBUM1\\" + file);
  EXPECT_TRUE(std::filesystem::exists(NativePath(item.path)));
  EXPECT_EQ(item.title, std::string(254, 't'));
}

// A miniature per album and file, with a plain name; drawn only while it is newer than the
// form file and a whole bitmap of the frame's size.
TEST_F(FormListTest, TheCacheIsNamedByAlbumAndFileAndUsedWhileNewerAndOfTheFramesSize) {
  FormItem first{1, 1, "FORM.FRM", root + "FORM.FRM", "t"}, second{2, 1, "form.frm", root + "B.FRM", "t"};
  const std::string temp = "formlist\\temp\\";
  EXPECT_NE(PreviewCachePath(temp, first), PreviewCachePath(temp, second));
  // Form number, path and title play no part in the name, and neither does the letter case of the
  // file.
  EXPECT_EQ(PreviewCachePath(temp, first), PreviewCachePath(temp, FormItem{1, 5, "form.frm", "", ""}));
  // A file name in the catalogue may hold path parts; the cache name must have no separator or
  // colon, or it would lead out of the temp folder.
  FormItem climbing{1, 2, "..\\..\\x.frm", "", ""};
  const std::string name = PreviewCachePath(temp, climbing).substr(temp.size());
  EXPECT_EQ(name.find_first_of("\\/:"), std::string::npos) << name;

  // Builds an uncompressed BMP with black pixels after 54 bytes of headers. Rows are padded to 4
  // bytes: 40 pixels of 24 bits take 120 bytes, 41 take 124. `cut` shortens the data while the
  // size field still gives the full length, as in a file written only in part.
  auto bitmap = [](int width, int height, int bits, size_t cut = 0) {
    const size_t row = (size_t(width) * size_t(bits) + 31) / 32 * 4, size = 54 + row * size_t(height);
    FileBytes bytes(size - cut, 0);
    // Stores the low byte first: 3654, the size of a 40 by 30 bitmap of 24 bits, becomes 46 0E 00
    // 00.
    auto put = [&bytes](size_t at, uint32_t value, int count) {
      for (int i = 0; i < count; ++i) bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put(2, uint32_t(size), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, uint32_t(width), 4);
    put(22, uint32_t(height), 4);
    put(26, 1, 2);
    put(28, uint32_t(bits), 2);
    return bytes;
  };
  std::filesystem::create_directories(NativePath(temp));
  const std::string form = root + "FORM.FRM", cache = PreviewCachePath(temp, first);
  ASSERT_TRUE(PutBytes(form, {1}));
  const auto old = std::filesystem::last_write_time(NativePath(form));
  EXPECT_FALSE(PreviewCacheUsable(cache, form, 40, 30)) << "no cache yet";
  const struct {
    FileBytes bytes;
    bool usable;
  } cases[] = {{bitmap(40, 30, 24), true},   {bitmap(40, 31, 24), false},
               {bitmap(41, 30, 24), false},  {bitmap(40, 30, 24, 1), false},
               {bitmap(40, 30, 32), true},   {bitmap(40, 30, 7), false},
               {FileBytes(2000, 'B'), false}};
  for (const auto& c : cases) {
    ASSERT_TRUE(PutBytes(cache, c.bytes));
    // Writing gives the file the current time, so it is set again for every case; five seconds
    // newer than the form leaves only the contents to decide.
    std::filesystem::last_write_time(NativePath(cache), old + std::chrono::seconds(5));
    EXPECT_EQ(PreviewCacheUsable(cache, form, 40, 30), c.usable) << &c - cases;
  }
  ASSERT_TRUE(PutBytes(cache, bitmap(40, 30, 24)));
  std::filesystem::last_write_time(NativePath(cache), old - std::chrono::seconds(5));
  EXPECT_FALSE(PreviewCacheUsable(cache, form, 40, 30)) << "the form changed after its miniature";
  // Equal times count as stale, since a form saved within the same clock step could not be told
  // from an unchanged one.
  std::filesystem::last_write_time(NativePath(cache), old);
  EXPECT_FALSE(PreviewCacheUsable(cache, form, 40, 30)) << "written in the same moment";
}

}  // namespace
