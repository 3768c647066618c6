/*
 * Checks three separate pieces of start-up: the argument table and its limit, the work folders
 * made on the real disk, and the lock name derived from a folder's path.
 */
#include "startup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "link_test_files.h"

TEST(CmdLine, KeepsAtMost64ArgumentsWithoutCopyingThem) {
  std::vector<std::string> texts;
  for (int i = 0; i < 70; ++i) texts.push_back("arg" + std::to_string(i));
  std::vector<char*> table;
  for (std::string& t : texts) table.push_back(t.data());
  for (int given : {0, 1, 64, 65, 70}) {
    CmdLine line(given, table.data());
    // With 65 or 70 arguments the count is 64. The loop compares pointers, not texts, which proves
    // that nothing is copied, and it expects null in the unused places.
    EXPECT_EQ(line.count, std::min(given, 64)) << given;
    for (int i = 0; i < kMaxArguments; ++i)
      EXPECT_EQ(line.arguments[i], i < std::min(given, 64) ? table[i] : nullptr) << given << " " << i;
  }
}

TEST(DirectoryTable, MakesThe18FoldersAndLeavesWhatIsThere) {
  const std::string root = "dirtable\\";
  std::filesystem::remove_all(NativePath(root));
  std::filesystem::create_directories(NativePath(root + "link"));
  ASSERT_TRUE(PutBytes(root + "link\\keep.txt", {1}));
  ASSERT_TRUE(PutBytes(root + "storage", {2}));  // a file where a folder belongs
  BuildDirectoryTable(root.c_str());
  for (const char* name : kWorkDirectories) {
    if (std::string(name) == "storage") continue;
    EXPECT_TRUE(std::filesystem::is_directory(NativePath(root + name))) << name;
  }
  EXPECT_EQ(GetBytes(root + "link\\keep.txt"), FileBytes({1}));
  EXPECT_EQ(GetBytes(root + "storage"), FileBytes({2}));
  // A second run over finished folders must add nothing. The count below takes top-level names
  // only, the file "storage" included, so nested folders do not raise it.
  BuildDirectoryTable(root.c_str());
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(NativePath(root)),
                          std::filesystem::directory_iterator()), 10) << "the top-level names";
  std::filesystem::remove_all(NativePath(root));
}

TEST(InstanceLock, OneNamePerFolderWhateverItsCaseOrTrailingSeparator) {
  EXPECT_EQ(InstanceLockName("C:\\KD\\Work"), InstanceLockName("c:\\kd\\WORK\\"));
  EXPECT_EQ(InstanceLockName("C:\\KD\\Work"), InstanceLockName("C:/KD/Work"));
  EXPECT_NE(InstanceLockName("C:\\KD\\Work"), InstanceLockName("C:\\KD\\Work2"));
  // A path of 5000 characters still gives a short name, so the name cannot simply contain the
  // path. Windows reserves the backslash in names of kernel objects for the namespace prefix.
  const std::string name = InstanceLockName(std::string(5000, 'x'));
  EXPECT_LT(name.size(), 64u);
  EXPECT_EQ(name.find('\\'), std::string::npos);
}
