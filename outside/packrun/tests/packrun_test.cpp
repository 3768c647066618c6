/*
 * Runs RunPacker and RunUnpacker on real files and checks both the returned code and what is left
 * on disk. The fixture gives a test its own directory under the current one, and its helpers build
 * the quoted backslash paths for the command lines. The tests cover a round trip, batch files that
 * must not run, and the difference between a program that did not start and one that failed.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>

#include "packrun.h"

namespace fs = std::filesystem;

namespace {

class PackRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::current_path() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Nothing is cleaned up after a test, so leftovers of an earlier run go first; an old
    // pwned.txt would fail the interpreter test.
    fs::remove_all(dir);
    fs::create_directories(dir / "out dir");
  }
  // Paths in the mail library's form: 1251 with backslashes (ASCII here).
  std::string P(const std::string& name) {
    std::string s = (dir / name).string();
    for (char& c : s) if (c == '/') c = '\\';
    return s;
  }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
  }
  std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static std::string Q(const std::string& s) { return packrun::QuoteArgument(s); }
  fs::path dir;
};

}  // namespace

TEST_F(PackRun, PacksAndUnpacksThroughTheArchiver) {
  std::string text(5000, 'z');
  Write("my file&more.txt", text);
  std::string pack = "q7pack -S -j " + Q(P("arc & x.fil")) + " " + Q(P("my file&more.txt"));
  ASSERT_EQ(RunPacker(0, pack.c_str()), 0) << pack;
  ASSERT_TRUE(fs::exists(dir / "arc & x.fil"));
  std::string unpack = "q7unpack -o " + Q(P("arc & x.fil")) + " " + Q(P("out dir")) + " " + Q("my file&more.txt");
  ASSERT_EQ(RunUnpacker(0, unpack.c_str()), 0) << unpack;
  EXPECT_EQ(Read(dir / "out dir" / "my file&more.txt"), text);
  // The archiver's exit code comes back: no such entry.
  std::string missing = "q7unpack -o " + Q(P("arc & x.fil")) + " " + Q(P("out dir")) + " OTHER.TXT";
  EXPECT_EQ(RunUnpacker(0, missing.c_str()), 5);
  // A full path to the program works as well.
  wchar_t self[MAX_PATH];
  // The tools are expected beside the test executable, so its own path gives their directory.
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::string bin = fs::path(self).parent_path().string();
  std::string full = Q(bin + "\\q7unpack.exe") + " -o " + Q(P("arc & x.fil")) + " " + Q(P("out dir")) + " " +
                     Q("my file&more.txt");
  EXPECT_EQ(RunUnpacker(0, full.c_str()), 0);
}

TEST_F(PackRun, NeverStartsACommandInterpreter) {
  Write("evil.cmd", "echo x > \"" + P("pwned.txt") + "\"\r\n");
  Write("evil.bat", "echo x > \"" + P("pwned.txt") + "\"\r\n");
  // The third path reaches a script only if extensions are tried; in the last line cmd would take
  // & as the start of a second command.
  for (std::string line : {Q(P("evil.cmd")), Q(P("evil.bat")), Q(P("evil")),
                           std::string("q7pack -S -j a b & ") + Q(P("evil.cmd"))}) {
    uint16_t rc = RunPacker(0, line.c_str());
    EXPECT_NE(rc, 0) << line;
  }
  // The codes alone are not enough: a script can run and still return non-zero.
  EXPECT_FALSE(fs::exists(dir / "pwned.txt"));
}

TEST_F(PackRun, ReportsAProgramThatCannotStart) {
  for (const char* line : {"", "   ", "no-such-archiver -S -j a b", "C:\\no\\such\\dir\\tool.exe a"})
    EXPECT_EQ(RunPacker(0, line), packrun::kRunFailed) << line;
  EXPECT_EQ(RunPacker(0, nullptr), packrun::kRunFailed);
  EXPECT_EQ(RunUnpacker(0, nullptr), packrun::kRunFailed);
  // The program's own failure is not the same as a failure to start it.
  EXPECT_EQ(RunPacker(0, "q7pack -S -j"), 1);
}
