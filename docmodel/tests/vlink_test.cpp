// The link folder over real folders: unique names, copies, received files and removal.
#include "vlink.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "link_test_fixture.h"

namespace {

// "Не могу найти файл: {b}", "Ошибка доступа!", "Не могу создать файл: {b}",
// "Ошибка создания!" in code page 1251.
const std::string kCannotFind = "\xCD\xE5 \xEC\xEE\xE3\xF3 \xED\xE0\xE9\xF2\xE8 \xF4\xE0\xE9\xEB: {b}";
const std::string kAccess = "\xCE\xF8\xE8\xE1\xEA\xE0 \xE4\xEE\xF1\xF2\xF3\xEF\xE0!";
// The path follows {b} directly and as the caller spelled it, so the tests build the expected text
// by appending it.
const std::string kCannotCreate =
    "\xCD\xE5 \xEC\xEE\xE3\xF3 \xF1\xEE\xE7\xE4\xE0\xF2\xFC \xF4\xE0\xE9\xEB: {b}";
const std::string kCreation = "\xCE\xF8\xE8\xE1\xEA\xE0 \xF1\xEE\xE7\xE4\xE0\xED\xE8\xFF!";

// Runs RECEIVELINK on a buffer filled with x, so stale zeros cannot pass for an answer. A refusal
// has to write an empty string too: without a terminating zero the conversion to std::string would
// read past the buffer.
std::string Receive(const std::string& file, int* result = nullptr) {
  char out[kLinkPathSize];
  std::memset(out, 'x', sizeof out);
  const int answer = RECEIVELINK(out, file.c_str());
  if (result) *result = answer;
  return out;
}

using LinkFolder = LinkFolderTest;

TEST_F(LinkFolder, UniqueFileMovesATakenNameIntoTheNextUniFolder) {
  // The path is rewritten in place and may grow by a folder name, so the buffer must have the full
  // kLinkPathSize whatever the length of the text in it.
  char path[kLinkPathSize];
  std::strcpy(path, (link + "a.doc").c_str());
  CREATEUNIQUEFILE(path);
  EXPECT_EQ(std::string(path), link + "a.doc") << "a free path stays";
  EXPECT_FALSE(IsFolder(link + "uni0"));

  // CREATEUNIQUEFILE picks a name and makes its folder, but not the file. The test has to create
  // each file itself before the name counts as taken.
  ASSERT_TRUE(PutBytes(link + "a.doc", {1}));
  CREATEUNIQUEFILE(path);
  EXPECT_EQ(std::string(path), link + "uni0\\a.doc");
  EXPECT_TRUE(IsFolder(link + "uni0"));

  ASSERT_TRUE(PutBytes(link + "uni0\\a.doc", {2}));
  // The last call left uni0\a.doc in the buffer, so the plain name is put back before asking
  // again.
  std::strcpy(path, (link + "a.doc").c_str());
  CREATEUNIQUEFILE(path);
  EXPECT_EQ(std::string(path), link + "uni1\\a.doc");

  // A result that would not fit the buffer leaves the path as it was, and makes no folder.
  std::filesystem::create_directories(NativePath(link + "x"));
  std::string climbing = link;
  for (int i = 0; i < 48; ++i) climbing += "x\\..\\";
  const std::string taken = climbing + "a.doc";  // 259 characters naming link\a.doc
  ASSERT_EQ(taken.size(), kLinkPathSize - 1);
  ASSERT_TRUE(IsFile(taken));
  std::strcpy(path, taken.c_str());
  CREATEUNIQUEFILE(path);
  EXPECT_EQ(std::string(path), taken);
  EXPECT_FALSE(IsFolder(link + "uni2"));
  CREATEUNIQUEFILE(nullptr);
}

TEST_F(LinkFolder, CopyTakesTheWholeFileAndReportsWhatFails) {
  const FileBytes data = Pattern(5000);  // two whole blocks and a part
  ASSERT_TRUE(PutBytes(in + "big.bin", data));
  EXPECT_EQ(VCOPYFILE((link + "big.bin").c_str(), (in + "big.bin").c_str()), 1);
  EXPECT_EQ(GetBytes(link + "big.bin"), data);
  // An empty source gives nothing to write, yet the target must still be created and the copy
  // count as done.
  ASSERT_TRUE(PutBytes(in + "empty.bin", {}));
  EXPECT_EQ(VCOPYFILE((link + "empty.bin").c_str(), (in + "empty.bin").c_str()), 1);
  EXPECT_TRUE(IsFile(link + "empty.bin"));

  // Onto itself, however spelled: the file keeps its bytes.
  EXPECT_EQ(VCOPYFILE((in + ".\\big.bin").c_str(), (in + "big.bin").c_str()), 1);
  // Case, separators and the .. step all differ here, so comparing the two texts would not show
  // that they name one file. Opening the target for writing would then empty the source before it
  // was read.
  EXPECT_EQ(VCOPYFILE("LinkWork\\IN\\..\\in\\big.bin", (in + "big.bin").c_str()), 1);
  EXPECT_EQ(GetBytes(in + "big.bin"), data);
  EXPECT_TRUE(boxes.empty());

  // A missing source must not leave an empty target behind, and the box names the source, not the
  // target.
  EXPECT_EQ(VCOPYFILE((link + "x.bin").c_str(), (in + "missing.bin").c_str()), 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].first, kCannotFind + in + "missing.bin");
  EXPECT_EQ(boxes[0].second, kAccess);
  EXPECT_FALSE(IsFile(link + "x.bin"));

  // The target's folder does not exist and VCOPYFILE does not make it, so this time the box names
  // the target.
  EXPECT_EQ(VCOPYFILE((link + "no\\such\\x.bin").c_str(), (in + "big.bin").c_str()), 0);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].first, kCannotCreate + link + "no\\such\\x.bin");
  EXPECT_EQ(boxes[1].second, kCreation);
  EXPECT_EQ(VCOPYFILE(nullptr, "x"), 0);
}

TEST_F(LinkFolder, ReceivedFilesLandUnderTheirPlainNameInTheLinkFolder) {
  ASSERT_TRUE(PutBytes(in + "plan.txt", {'p', 'l'}));
  int result = 0;
  EXPECT_EQ(Receive(in + "plan.txt", &result), link + "plan.txt");
  EXPECT_EQ(result, 1);
  // The same source received again gets a copy of its own each time: first the link folder itself,
  // then uni0, then uni1.
  EXPECT_EQ(Receive(in + "plan.txt"), link + "uni0\\plan.txt");
  EXPECT_EQ(Receive(in + "plan.txt"), link + "uni1\\plan.txt");
  EXPECT_EQ(GetBytes(link + "uni1\\plan.txt"), FileBytes({'p', 'l'}));

  // A name another receiver created first is never shared.
  ASSERT_TRUE(PutBytes(link + "report.doc", {9}));
  ASSERT_TRUE(PutBytes(in + "report.doc", {1, 2, 3}));
  EXPECT_EQ(Receive(in + "report.doc"), link + "uni0\\report.doc");
  EXPECT_EQ(GetBytes(link + "report.doc"), FileBytes({9}));

  // Only the last component counts, however the received name climbs.
  EXPECT_EQ(Receive("linkwork\\in\\..\\in\\report.doc"), link + "uni1\\report.doc");
  // Cyrillic letters and blanks are plain.
  const std::string cyrillic = "\xEF\xEB\xE0\xED \xED\xE0 \xE3\xEE\xE4.txt";  // "план на год.txt"
  ASSERT_TRUE(PutBytes(in + cyrillic, {7}));
  EXPECT_EQ(Receive(in + cyrillic), link + cyrillic);

  // A link folder removed by hand comes back.
  std::filesystem::remove_all(NativePath(link));
  EXPECT_EQ(Receive(in + "plan.txt"), link + "plan.txt");
}

// Copies of one name go on from the folder after the last one taken, not from uni0 again;
// a hint the folder no longer bears out is dropped.
TEST_F(LinkFolder, CopiesOfOneNameGoOnFromTheLastFolderTaken) {
  ASSERT_TRUE(PutBytes(in + "scan.pdf", {5}));
  EXPECT_EQ(Receive(in + "scan.pdf"), link + "scan.pdf");
  // The first receipt took the link folder itself, so n = 0 to 3 fills uni0 to uni3.
  for (int n = 0; n < 4; ++n) EXPECT_EQ(Receive(in + "scan.pdf"), link + "uni" + std::to_string(n) + "\\scan.pdf");
  ASSERT_TRUE(std::filesystem::remove(NativePath(link + "uni1\\scan.pdf")));
  // The hint stands at uni3, which still holds its copy, so the search starts at uni4 and never
  // looks at the gap in uni1.
  EXPECT_EQ(Receive(in + "scan.pdf"), link + "uni4\\scan.pdf") << "the hole is passed over";
  ASSERT_TRUE(std::filesystem::remove(NativePath(link + "uni4\\scan.pdf")));
  // The hint now points at uni4, where the file is gone, so it is dropped. The search from the
  // start finds the link folder and uni0 taken and stops at uni1, although uni2 and uni3 are still
  // in use.
  EXPECT_EQ(Receive(in + "scan.pdf"), link + "uni1\\scan.pdf") << "the last folder taken is empty again";
  std::filesystem::remove_all(NativePath(link + "uni0"));
  std::filesystem::remove_all(NativePath(link + "uni1"));
  EXPECT_EQ(Receive(in + "scan.pdf"), link + "uni0\\scan.pdf") << "emptied by hand: from uni0 again";
}

TEST_F(LinkFolder, NamesThatAreNotPlainAreRefused) {
  const std::string names[] = {
      "CON", "con.txt", "LPT1.doc", "a:b.txt", "x.", "x ", "a*b", "a?b", "a\"b", "a<b",
      "a|b",  "..", ".", "", "bad\x01name", std::string(256, 'n'), "dir\\", "c:",
  };
  for (const std::string& name : names) {
    // Starting from 1 makes sure that the 0 below is the function's answer and not a leftover.
    int result = 1;
    const std::string out = Receive(in + name, &result);
    EXPECT_EQ(result, 0) << name;
    EXPECT_EQ(out, "") << name;
  }
  EXPECT_EQ(EntryCount(link), 0) << "nothing was copied or made";
  // A copy whose path would not fit the caller's buffer.
  settings->LinkPath = (link + std::string(150, 'l') + "\\").c_str();
  std::filesystem::create_directories(NativePath(settings->LinkPath.Val()));
  const std::string longName = std::string(96, 'n') + ".txt";
  ASSERT_TRUE(PutBytes(in + longName, {1}));
  int result = 1;
  EXPECT_EQ(Receive(in + longName, &result), "");
  EXPECT_EQ(result, 0);
  EXPECT_EQ(RECEIVELINK(nullptr, "x"), 0);
}

TEST_F(LinkFolder, AFailedReceiptLeavesNothingBehind) {
  // The name is taken in the link folder, so the receipt turns to uni0 before it finds that the
  // source is missing.
  ASSERT_TRUE(PutBytes(link + "gone.txt", {1}));
  int result = 1;
  EXPECT_EQ(Receive(in + "gone.txt", &result), "");
  EXPECT_EQ(result, 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].first, kCannotFind + in + "gone.txt");
  EXPECT_FALSE(IsFolder(link + "uni0")) << "the folder made for the copy goes again";
  EXPECT_EQ(GetBytes(link + "gone.txt"), FileBytes({1}));
  EXPECT_EQ(EntryCount(link), 1);
}

TEST_F(LinkFolder, RemoveDeletesOnlyPlainFilesOfTheLinkFolder) {
  std::filesystem::create_directories(NativePath("linkwork\\storage"));
  std::filesystem::create_directories(NativePath(link + "sub"));
  std::filesystem::create_directories(NativePath(link + "uni3\\deeper"));
  std::filesystem::create_directories(NativePath("linkwork\\link2"));
  // What decides is the folder the path resolves to, not how it begins: only the link folder
  // itself or a uniN folder directly in it will do. So link\..\storage is kept out, link2 does not
  // pass as link, and uni3\deeper is one level too deep, while link/sub/../four.txt, other letter
  // case and forward slashes are accepted.
  const struct {
    const char* removed;  // the path given to REMOVELINK
    const char* file;     // the file it names
    bool deleted;
  } cases[] = {
      {"linkwork\\link\\..\\storage\\DOCUMENT.DWH", "linkwork\\storage\\DOCUMENT.DWH", false},
      {"linkwork/link/../storage/DOCUMENT.DWH", "linkwork\\storage\\DOCUMENT.DWH", false},
      {"linkwork\\link\\uni0\\..\\..\\storage\\DOCUMENT.DWH", "linkwork\\storage\\DOCUMENT.DWH", false},
      {"linkwork\\link\\sub\\a.txt", "linkwork\\link\\sub\\a.txt", false},
      {"linkwork\\link\\uni3\\deeper\\a.txt", "linkwork\\link\\uni3\\deeper\\a.txt", false},
      {"linkwork\\link2\\a.txt", "linkwork\\link2\\a.txt", false},
      {"linkwork\\in\\a.txt", "linkwork\\in\\a.txt", false},
      {"linkwork\\a.txt", "linkwork\\a.txt", false},
      {"linkwork\\link\\one.txt", "linkwork\\link\\one.txt", true},
      {"linkwork\\link\\.\\two.txt", "linkwork\\link\\two.txt", true},
      {"LINKWORK\\Link\\three.txt", "linkwork\\link\\three.txt", true},
      {"linkwork/link/sub/../four.txt", "linkwork\\link\\four.txt", true},
      {"linkwork\\link\\UNI5\\five.txt", "linkwork\\link\\uni5\\five.txt", true},
  };
  // All files are made before the first removal, because three cases name the same DOCUMENT.DWH
  // and it has to outlive each of them.
  for (const auto& c : cases) {
    const auto folder = NativePath(c.file).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder);
    ASSERT_TRUE(PutBytes(c.file, {1})) << c.file;
  }
  for (const auto& c : cases) {
    REMOVELINK(c.removed);
    EXPECT_EQ(IsFile(c.file), !c.deleted) << c.removed;
  }
  EXPECT_FALSE(IsFolder(link + "uni5")) << "an emptied uniN folder goes";
  EXPECT_TRUE(IsFolder(link + "sub"));
  EXPECT_TRUE(IsFolder(link + "uni3"));
  REMOVELINK((link + "uni3").c_str());  // a folder is not a file
  EXPECT_TRUE(IsFolder(link + "uni3"));
  REMOVELINK(nullptr);
}

TEST_F(LinkFolder, RemovingTheLastFilesKeepsTheLinkFolder) {
  ASSERT_TRUE(PutBytes(in + "plan.txt", {1}));
  const std::string first = Receive(in + "plan.txt");
  const std::string second = Receive(in + "plan.txt");
  const std::string third = Receive(in + "plan.txt");
  ASSERT_EQ(second, link + "uni0\\plan.txt");
  ASSERT_TRUE(PutBytes(link + "uni1\\other.txt", {2}));
  REMOVELINK(second.c_str());
  EXPECT_FALSE(IsFolder(link + "uni0"));
  // third is uni1\plan.txt; removing it leaves other.txt, so the folder may not go with it.
  REMOVELINK(third.c_str());
  EXPECT_TRUE(IsFolder(link + "uni1")) << "it still holds a file";
  REMOVELINK(first.c_str());
  EXPECT_FALSE(IsFile(first));
  EXPECT_TRUE(IsFolder(link)) << "the link folder itself stays, empty or not";
  // The last folder taken, uni1, no longer holds plan.txt, so the search begins again at the plain
  // name.
  EXPECT_EQ(Receive(in + "plan.txt"), link + "plan.txt");

  // Without a settings record nothing is deleted.
  DELETEGLOBAL();
  // The receipt just above put this file back, so it is there to be deleted if the missing
  // settings were ignored.
  REMOVELINK(first.c_str());
  EXPECT_TRUE(IsFile(first));
  // The old record is gone, so the fixture's pointer is set to a new one instead of being left
  // dangling.
  settings = new VGlobal("kd.exe");
  SETGLOBAL(settings);
}

}  // namespace
