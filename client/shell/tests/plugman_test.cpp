/*
 * Runs the plug-in manager against test modules copied into a folder and checks what the scan
 * records, what a call loads and which boxes a failure shows. The folder must be filled before the
 * PlugMan is built, because its constructor does the scan. Calls hands over the lines the modules
 * logged and empties the log, boxes collects the message boxes, and Set prepares the answer of one
 * module to one call. Expected identifiers are taken from the real directory listing, so the tests
 * do not rely on the file system sorting the names.
 */
#include "plugman.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "plug_fixture.h"

namespace {

// Does nothing when called; its address is what counts, since the scan must keep it in every
// record.
intptr_t ZVP_CALL NoMids(intptr_t, intptr_t, intptr_t) { return 0; }

// The ".ZVP" files of the folder in the order the file system lists them.
std::vector<std::string> ListingOrder(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(win::Wide(folder + "*.ZVP").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  // The first name was already delivered by FindFirstFileW, so it is stored before FindNextFileW
  // is asked for another.
  do names.push_back(win::Narrow(found.cFileName));
  while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

// Paths are kept in capitals.
std::string Capitals(std::string text) {
  // The cast to unsigned char is needed because std::toupper is undefined for the negative values
  // a signed char can hold.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// GetInfo answers with an integer wide enough for a pointer: for a text selector it is the address
// of the string, for ZVP_INFO_VERSION the number itself.
const char* Text(const PlugMan& man, int index, int selector) {
  return reinterpret_cast<const char*>(man.GetInfo(index, selector));
}

}  // namespace

TEST_F(PlugTest, TheScanGivesIdsInListingOrderAndSortsNamesFromZToA) {
  for (const char* tag : {"ALPHA", "BETA", "GAMMA", "NONAME"}) Install(tag);
  const std::vector<std::string> listing = ListingOrder(plugins);
  PlugMan man(plugins.c_str(), NoMids);
  ASSERT_EQ(man.Count(), 4);
  EXPECT_TRUE(boxes.empty());

  // The unnamed record keeps its listing position; the named ones go Z to A around it.
  const size_t unnamed = std::find(listing.begin(), listing.end(), "NONAME.ZVP") - listing.begin();
  std::vector<std::string> named = {"Gamma", "Beta", "Alpha"};
  // i walks the whole table and k only the named records. With the unnamed file at position 2,
  // Gamma is expected at 0, Beta at 1 and Alpha at 3.
  for (int i = 0, k = 0; i < man.Count(); ++i) {
    PlugIn* plugin = man.GetPlugIn(i);
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->path.substr(0, plugins.size()), Capitals(plugins));
    const std::string file = plugin->path.substr(plugins.size());
    // Identifiers are listing positions counted from 1, not places in the sorted table: the file
    // listed third keeps id 3 wherever its name puts it.
    EXPECT_EQ(plugin->id, std::find(listing.begin(), listing.end(), file) - listing.begin() + 1)
        << file;
    EXPECT_EQ(plugin->valid, 1);
    // The scan unloads each module again, so a record has no instance until a call loads the
    // library.
    EXPECT_EQ(plugin->instance, nullptr);
    EXPECT_EQ(plugin->callback, &NoMids);
    EXPECT_FALSE(Loaded(plugin->path)) << file;
    if (size_t(i) == unnamed) {
      EXPECT_STREQ(plugin->name, "");
      EXPECT_EQ(file, "NONAME.ZVP");
      continue;
    }
    EXPECT_EQ(plugin->name, named[k++]);
    // Drops the four characters of ".ZVP": ALPHA.ZVP leaves ALPHA, the tag that the module puts
    // into its texts.
    std::string tag = file.substr(0, file.size() - 4);
    EXPECT_STREQ(Text(man, i, ZVP_INFO_DESCRIPTION), ("About " + tag).c_str());
    EXPECT_STREQ(Text(man, i, ZVP_INFO_AUTHOR), ("Author " + tag).c_str());
    EXPECT_STREQ(Text(man, i, ZVP_INFO_TEXT8), ("Text8 " + tag).c_str());
    // This compares addresses, not letters: GetInfo must hand out the record's own buffer.
    EXPECT_EQ(Text(man, i, ZVP_INFO_NAME), plugin->name);
    EXPECT_EQ(man.GetInfo(i, ZVP_INFO_VERSION), 15);
  }
  // The probe asks the six selectors in their order and calls nothing else.
  std::vector<std::string> calls = Calls();
  ASSERT_EQ(calls.size(), 24u);
  // Each digit is a selector, so the first six lines must end in query 1, 3, 6, 5, 9 and 8. The
  // tag before the blank is cut off, as the listing decides which module is probed first.
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(calls[i].substr(calls[i].find(' ')), " query " + std::to_string("136598"[i] - '0'));
  // Selector 2 is not one the manager answers and index 4 lies one past the last record; both give
  // 0.
  EXPECT_EQ(man.GetInfo(0, 2), 0);
  EXPECT_EQ(man.GetInfo(4, ZVP_INFO_VERSION), 0);
}

TEST_F(PlugTest, UnusableModulesAreLeftOutAndNoneStaysLoaded) {
  for (const char* tag : {"ALPHA", "NOINIT", "NOENTRY"}) Install(tag);
  ASSERT_TRUE(CopyFileW(win::Wide(ModuleFolder() + "JUNK.ZVP").c_str(),
                        win::Wide(plugins + "JUNK.ZVP").c_str(), FALSE));
  // A folder whose name fits the search mask must be neither counted as a module nor reported in a
  // box.
  std::filesystem::create_directories(win::Wide(plugins + "FOLDER.ZVP"));
  PlugMan man(plugins.c_str(), NoMids);
  ASSERT_EQ(man.Count(), 2);  // ALPHA and NOINIT: NOINIT fails only when it is called
  EXPECT_STREQ(man.GetPlugIn(0)->name, "NoInit");
  EXPECT_STREQ(man.GetPlugIn(1)->name, "Alpha");
  // Only the file that is no library gets a box; the module without its entry, none.
  ASSERT_EQ(boxes.size(), 1u);
  // A match at position 0 is the only one rfind can find here, which makes this a prefix test; the
  // error text after it is left open.
  EXPECT_EQ(boxes[0].rfind("PlugIn:Error loading module: " + Capitals(plugins) + "JUNK.ZVP  (error:", 0), 0u)
      << boxes[0];
  for (const char* file : {"ALPHA.ZVP", "NOINIT.ZVP", "NOENTRY.ZVP"})
    EXPECT_FALSE(Loaded(plugins + file)) << file;
}

TEST_F(PlugTest, AnsweredTextsAreReadOnlyUpToTheirFields) {
  Install("LONGNAME");
  PlugMan man(plugins.c_str(), NoMids);
  ASSERT_EQ(man.Count(), 1);
  const PlugIn* plugin = man.GetPlugIn(0);
  // Building a std::string reads up to the terminator, so these checks also require that the
  // record ends each text itself, whatever the module answered.
  EXPECT_EQ(std::string(plugin->name), std::string(63, 'N'));
  EXPECT_EQ(std::string(plugin->description), std::string(1023, 'D'));
  EXPECT_EQ(std::string(plugin->author), std::string(1023, 'A'));  // answered unterminated
  EXPECT_STREQ(plugin->text8, "");  // a null answer keeps the field
}

TEST_F(PlugTest, TheFolderGetsOneTrailingBackslash) {
  // An empty folder stays empty, since a lone backslash would mean the root of the current drive.
  const struct {
    const char* given;
    std::string kept;
  } cases[] = {{"", ""}, {"C:\\none", "C:\\none\\"}, {"C:\\none\\", "C:\\none\\"}};
  for (const auto& c : cases) EXPECT_EQ(PlugMan(c.given, NoMids).Directory(), c.kept) << c.given;
}

TEST_F(PlugTest, FindByFileTakesOnlyBareNamesOfTheFolder) {
  Install("ALPHA");
  PlugMan man(plugins.c_str(), NoMids);
  // The full path names the very file of record 0, so its refusal comes from the form of the name
  // and not from a missing file.
  const std::string climb = "..\\plugins\\ALPHA.ZVP", whole = plugins + "ALPHA.ZVP";
  const struct {
    const char* file;
    bool found;
  } cases[] = {{"alpha.zvp", true},  {"ALPHA.ZVP", true},     {"Alpha.Zvp", true},
               {climb.c_str(), false}, {"C:ALPHA.ZVP", false},  {"/ALPHA.ZVP", false},
               {"BETA.ZVP", false},  {"", false},             {nullptr, false},
               {whole.c_str(), false}};
  // GetPlugIn(0) is not null while the manager is enabled, so a null answer compares unequal and
  // counts as not found.
  for (const auto& c : cases)
    EXPECT_EQ(man.FindByFile(c.file) == man.GetPlugIn(0), c.found) << (c.file ? c.file : "null");

  // SetEnabled returns the former state: 1 here, as a new manager is enabled, and 0 when it is
  // switched on again below.
  EXPECT_EQ(man.SetEnabled(0), 1);
  EXPECT_EQ(man.FindByFile("ALPHA.ZVP"), nullptr);
  EXPECT_EQ(man.GetPlugIn(0), nullptr);
  EXPECT_STREQ(Text(man, 0, ZVP_INFO_NAME), "Alpha");  // GetInfo answers all the same
  EXPECT_EQ(man.SetEnabled(1), 0);
}

TEST_F(PlugTest, ACallLoadsInitialisesEntersAndUnloads) {
  Install("ALPHA");
  Install("NOINIT");
  PlugMan man(plugins.c_str(), NoMids);
  // Empties the log of the scan's queries, so that the count below covers the call alone.
  Calls();
  PlugIn* alpha = man.FindByFile("ALPHA.ZVP");
  ASSERT_NE(alpha, nullptr);
  Set("ZVP_ALPHA_201", "0x12345");
  EXPECT_EQ(alpha->Call(201, 5, -7), 0x12345);
  EXPECT_FALSE(Loaded(alpha->path));
  std::vector<std::string> calls = Calls();
  ASSERT_EQ(calls.size(), 14u);  // a query before the initialisation and before the entry
  EXPECT_EQ(calls[6], "ALPHA init 0 " + std::to_string(alpha->id) + " callback instance");
  EXPECT_EQ(calls[13], "ALPHA entry 201 5 -7");
  EXPECT_TRUE(boxes.empty());

  // Without ZVP_InitModule the box comes at the initialisation and the entry still runs.
  Set("ZVP_NOINIT_202", "3");
  EXPECT_EQ(man.FindByFile("NOINIT.ZVP")->Call(202, 0, 0), 3);
  EXPECT_EQ(boxes, std::vector<std::string>{"Plugin:Run-time GetProc error"});
  EXPECT_EQ(Calls().back(), "NOINIT entry 202 0 0");
}

TEST_F(PlugTest, AModuleGoneSinceTheScanShowsItsBoxesAndAnswersZero) {
  Install("ALPHA");
  PlugMan man(plugins.c_str(), NoMids);
  ASSERT_TRUE(DeleteFileW(win::Wide(plugins + "ALPHA.ZVP").c_str()));
  // With 9 prepared as the answer, a result of 0 can only mean that the module was not reached.
  Set("ZVP_ALPHA_201", "9");
  EXPECT_EQ(man.GetPlugIn(0)->Call(201, 0, 0), 0);
  // The load fails with one box, then two steps of the call show the same pair each: 1 + 2 + 2 =
  // 5.
  ASSERT_EQ(boxes.size(), 5u);
  EXPECT_EQ(boxes[0].rfind("PlugIn:Error loading module: " + Capitals(plugins) + "ALPHA.ZVP  (error:", 0), 0u);
  const std::vector<std::string> rest(boxes.begin() + 1, boxes.end());
  EXPECT_EQ(rest, (std::vector<std::string>{
                      "PlugIn:Plug not opened", "Plugin:Run-time ConnectModule error",
                      "PlugIn:Plug not opened", "Plugin:Run-time ConnectModule error"}));
}

TEST_F(PlugTest, TheTableHoldsAtMost512ModulesAndWarnsOnce) {
  // A log left by an earlier run would be read together with the new one.
  DeleteFileW(L"TROUBLE.LOG");
  Install("ALPHA", "P000.ZVP");
  // The bound is included on purpose: P000 and P001 to P512 make 513 files, exactly one more than
  // the table takes.
  for (int i = 1; i <= kMaxPlugIns; ++i) {
    char file[16];
    std::snprintf(file, sizeof file, "P%03d.ZVP", i);
    ASSERT_TRUE(CopyFileW(win::Wide(plugins + "P000.ZVP").c_str(),
                          win::Wide(plugins + file).c_str(), FALSE));
  }
  PlugMan man(plugins.c_str(), NoMids);
  EXPECT_EQ(man.Count(), kMaxPlugIns);
  const std::string log = ReadBytes("TROUBLE.LOG");
  EXPECT_NE(log.find("Too many plug-in modules"), std::string::npos);
  // Looks for a second warning from one character after the first. Without a first one npos + 1
  // wraps to 0 and this passes, so the check before it is needed as well.
  EXPECT_EQ(log.find("Too many", log.find("Too many") + 1), std::string::npos);
  DeleteFileW(L"TROUBLE.LOG");
}
