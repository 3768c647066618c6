// The last error, the log file, the monitor channel and the heap self-test.
#include <gtest/gtest.h>

#include <string>

#include "a_file16.h"
#include "a_pack.h"
#include "a_str.h"
#include "file_helpers.h"
#include "platform_capture.h"
#include "platform_faults.h"
#include "test_bytes.h"

#if !defined(_WIN32)
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "monitor_native.h"
#endif

namespace {

using Sent = std::vector<std::pair<std::string, std::string>>;

// Runs first: the log file of the process does not exist yet.
TEST(LogFile, WritingBeforeCreatingDoesNothing) {
  AFaultPlatform faults;
  // The fault platform counts file calls, so zero opens shows that the line was dropped before the
  // file system was reached.
  WRITETOLOGFILE("lost\r\n");
  EXPECT_EQ(faults.opens, 0);
  EXPECT_EQ(faults.writes, 0);
}

TEST(LogFile, LinesAreAppendedInOrderAndCreateEmpties) {
  CREATELOGFILE("run.log");
  WRITETOLOGFILE("first line\r\n");
  WRITETOLOGFILE("second line\r\n");
  EXPECT_EQ(ReadWhole("run.log"), Text("first line\r\nsecond line\r\n"));

  // The log is closed between lines: another writer's bytes stay in order.
  {
    AFile16 other("run.log", 1);
    // Moves to the end of the file first; otherwise these three bytes would overwrite the start of
    // "first line".
    other.Seek(0, 2);
    other.Put("x\r\n", 3);
  }
  WRITETOLOGFILE("third\r\n");
  EXPECT_EQ(ReadWhole("run.log"), Text("first line\r\nsecond line\r\nx\r\nthird\r\n"));

  // Creating a log under an existing name empties it. Creating one under another name moves all
  // later lines there and leaves the old file alone.
  CREATELOGFILE("run.log");
  EXPECT_TRUE(ReadWhole("run.log").empty());
  CREATELOGFILE("other.log");
  WRITETOLOGFILE("moved\r\n");
  EXPECT_TRUE(ReadWhole("run.log").empty());
  EXPECT_EQ(ReadWhole("other.log"), Text("moved\r\n"));
}

TEST(LastError, SetResetAndRead) {
  AFaultPlatform faults;
  SETLASTERROR(103, "cannot create");
  EXPECT_EQ(GETLASTERRORCODE(), 103);
  EXPECT_STREQ(GETLASTERRORINFO(), "cannot create");
  // A null text is stored as an empty one, so GETLASTERRORINFO still returns a readable string.
  SETLASTERROR(-5, nullptr);
  EXPECT_EQ(GETLASTERRORCODE(), -5);
  EXPECT_STREQ(GETLASTERRORINFO(), "");
  RESETLASTERROR();
  EXPECT_EQ(GETLASTERRORCODE(), 0);
  EXPECT_STREQ(GETLASTERRORINFO(), "");
  SETLASTERROR(7, "x");
  INITLASTERROR();
  // The monitor line is the text, a comma and the code as an unsigned 32-bit number, so -5 appears
  // as 4294967296 - 5 = 4294967291. There are three entries for three SETLASTERROR calls:
  // resetting and initialising send nothing.
  EXPECT_EQ(GETLASTERRORCODE(), 0) << "a new record";
  // Every error went to the monitor, whether monitoring is on or not.
  EXPECT_EQ(faults.monitored, Sent({{"REDEzirare", "cannot create, 103"},
                                    {"REDEzirare", ", 4294967291"},
                                    {"REDEzirare", "x, 7"}}));
}

TEST(LastError, LongTextsAreCutToTheMonitorBuffer) {
  AFaultPlatform faults;
  std::string huge(5000, 'e');
  SETLASTERROR(55, huge.c_str());
  EXPECT_EQ(std::string(GETLASTERRORINFO()), huge) << "the record keeps the whole text";
  ASSERT_EQ(faults.monitored.size(), 1u);
  // The text alone fills the 254 characters, so the code at the end of the line is lost. The empty
  // text below shows the code arriving when there is room.
  EXPECT_EQ(faults.monitored[0].second, std::string(254, 'e'));

  faults.monitored.clear();
  SETLASTERROR(55, "");
  EXPECT_EQ(faults.monitored, Sent({{"REDEzirare", ", 55"}}));
}

TEST(LastError, PackedAndFileForms) {
  // Four different bytes make the byte order visible: the code is packed low byte first, then a
  // 16-bit length of 2, then the letters without a terminator.
  ALastError error(0x01020304, "ab");
  EXPECT_EQ(error.GetClassId(), 0);
  AMemPack pack;
  error.Pack(&pack);
  EXPECT_EQ(Contents(pack), Bytes({4, 3, 2, 1, 2, 0, 'a', 'b'}));
  ALastError back;
  back.UnPack(&pack);
  EXPECT_EQ(back.GetCode(), 0x01020304);
  EXPECT_STREQ(back.GetText(), "ab");

  {
    AFile16 file("error.bin", 0);
    file.Create();
    file.Open();
    error.Save(&file);
  }
  EXPECT_EQ(ReadWhole("error.bin"), Bytes({4, 3, 2, 1})) << "the file form is the code alone";
  AFile16 file("error.bin", 1);
  ALastError loaded;
  loaded.Load(&file, 0);
  EXPECT_EQ(loaded.GetCode(), 0x01020304);
  EXPECT_TRUE(loaded.IsValid());
  // The first Load used up the file's four bytes. The second finds none, and the record turns
  // invalid although it was valid a moment before.
  loaded.Load(&file, 0);
  EXPECT_FALSE(loaded.IsValid()) << "nothing left to read";

  // Copies own their texts.
  ALastError copy(error);
  error.Set(1, "changed");
  EXPECT_STREQ(copy.GetText(), "ab");
  copy = error;
  EXPECT_STREQ(copy.GetText(), "changed");
  EXPECT_EQ(copy.GetCode(), 1);
}

TEST(Monitor, SendsOnlyWhileOn) {
  AFaultPlatform faults;
  MONITOR("Run_Macro", "before");
  ENABLEMONITORING(1);
  MONITOR("Run_Macro", "step 1");
  // A call without a title is dropped even while monitoring is on.
  MONITOR(nullptr, "no title");
  ENABLEMONITORING(0);
  MONITOR("Run_Macro", "after");
  EXPECT_EQ(faults.monitored, Sent({{"Run_Macro", "step 1"}}));
}

#if !defined(_WIN32)
// The native channel: a receiver listening under the title gets the texts.
// A runtime folder of this test's own keeps other tests' errors out of its receivers.
void UsePrivateRuntimeFolder() {
  std::string folder = std::filesystem::current_path().string() + "/runtime";
  std::filesystem::create_directory(folder);
  setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
}

TEST(Monitor, TextsReachANativeReceiver) {
  UsePrivateRuntimeFolder();
  // The listeners must be open before anything is sent, since they are what the texts are
  // delivered to.
  amonitor::Listener errors("REDEzirare");
  amonitor::Listener macro("Run_Macro");
  ASSERT_TRUE(errors.IsOpen());
  ASSERT_TRUE(macro.IsOpen());
  // Errors are sent while monitoring is still off; only the MONITOR texts depend on the switch.
  // That is why "off" is missing from the macro receiver.
  SETLASTERROR(55, "");
  SETLASTERROR(104, "\xCE\xF8\xE8\xE1\xEA\xE0");  // "Ошибка"
  ENABLEMONITORING(1);
  MONITOR("Run_Macro", "line 3");
  MONITOR("Other", "nobody listens");
  ENABLEMONITORING(0);
  MONITOR("Run_Macro", "off");
  EXPECT_EQ(errors.Receive(200),
            std::vector<std::string>({", 55", "\xCE\xF8\xE8\xE1\xEA\xE0, 104"}));
  EXPECT_EQ(macro.Receive(200), std::vector<std::string>({"line 3"}));
}

TEST(Monitor, TheSocketFolderIsTheUsersOwn) {
  UsePrivateRuntimeFolder();
  std::string folder = amonitor::SocketFolder();
  ASSERT_FALSE(folder.empty());
  std::string path = amonitor::SocketPath("REDEzirare");
  // rfind with position 0 can match only at the start, so this tests that the path begins with the
  // folder.
  EXPECT_EQ(path.rfind(folder + "/", 0), 0u);
  EXPECT_NE(amonitor::SocketPath("Run_Macro"), path);
  // A folder that others can reach carries nothing.
  chmod(folder.c_str(), 0755);
  EXPECT_EQ(amonitor::SocketPath("REDEzirare"), "");
  chmod(folder.c_str(), 0700);
}
#endif

TEST(CheckMem, AllocatesAndFreesOrReportsARefusal) {
  ACapturePlatform capture;
  EXPECT_EQ(CHECKMEM(), 1);
  EXPECT_TRUE(capture.reports.empty());
  // With the allocation refused, CHECKMEM answers 0 and reports code 2 once; the successful run
  // before it reported nothing.
  capture.refuseAllocations = true;
  EXPECT_EQ(CHECKMEM(), 0);
  EXPECT_EQ(capture.Codes(), std::vector<int>({2}));
}

}  // namespace
