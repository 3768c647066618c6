/*
 * Builds COptions over a "KD.INI" in the fixture's folder, checks the fields it read, then saves
 * and reads the file back through CIniFile. Destroying the object saves it too, so the tests that
 * look at the file afterwards hold it in a unique_ptr and reset that first. The client build picks
 * the section and some defaults, so it has to be set before the object is constructed. The build
 * and the smart-dialogs flag live outside the object and are put back after each test.
 */
#include "coptions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kdini.h"
#include "notekit.h"
#include "owl.h"
#include "shell_fixture.h"

namespace {

class OptionsTest : public ShellTest {
 protected:
  // Reading an ini with SmartDialogs=1 turns on a flag that outlives the options, so without this
  // reset one test would change the start of the next.
  void TearDown() override {
    SetClientBuild(KDBuild::Remote);
    SetSmartDialogs(0);
    ShellTest::TearDown();
  }
  std::string Ini() { return root + "KD.INI"; }
  // A null font fails the expectation and gives a zeroed LOGFONTA, so the caller's checks still
  // run instead of crashing.
  LOGFONTA Font(TFont* font) {
    LOGFONTA f{};
    EXPECT_NE(font, nullptr);
    if (font) font->GetObject(f);
    return f;
  }
};

TEST_F(OptionsTest, AFreshInstallationGetsEachBuildsDefaults) {
  const struct {
    KDBuild build;
    const char* section;
    int mail, mailMode, onStart;
  } builds[] = {{KDBuild::Remote, "OptionsRemote", 5, 2, 0},
                {KDBuild::Network, "OptionsNet", 30, 0, 1}};
  for (const auto& b : builds) {
    // The previous pass saved into the same file; removing it makes the second build start from
    // nothing as well.
    std::filesystem::remove(win::Wide(Ini()));
    SetClientBuild(b.build);
    auto options = std::make_unique<COptions>();
    EXPECT_STREQ(COptions::Section(), b.section);
    EXPECT_EQ(options->CheckMailTimeOut, b.mail);
    EXPECT_EQ(options->CheckMailTimeOutMode, b.mailMode);
    EXPECT_EQ(options->ReceiveOnStart, b.onStart);
    EXPECT_EQ(options->ConfirmDel, 1);
    EXPECT_EQ(options->CheckModifyTimeOut, 3);
    EXPECT_EQ(options->AutoSaveTimeOut, 10);
    EXPECT_EQ(options->InControlTimeOut, 30);
    EXPECT_EQ(options->TreeWidth, 30);
    EXPECT_EQ(options->PlugIns, 1);
    EXPECT_STREQ(options->Caption, "Q7:\xCF\xE0\xEF\xE8\xF0\xE8\xEA\xF1");
    EXPECT_EQ(options->BoldTreeFont, nullptr);
    LOGFONTA font = Font(options->TreeFont);
    EXPECT_EQ(font.lfHeight, 8);
    EXPECT_EQ(font.lfCharSet, RUSSIAN_CHARSET);
    EXPECT_STREQ(font.lfFaceName, "MS Sans Serif");
    options.reset();  // saves
    CIniFile ini(Ini().c_str());
    // The order is height, italic, a third number, weight, charset and face name; 204 is
    // RUSSIAN_CHARSET.
    EXPECT_EQ(ini.GetString(b.section, "TreeFont", "", 128), "8 0 0 0 204 MS Sans Serif");
    EXPECT_EQ(ini.GetInt(b.section, "CheckMailTimeOut", -1), b.mail);
    EXPECT_EQ(ini.GetInt(b.section, "ControlBarPos", -1), 0);
    EXPECT_EQ(ini.GetString(b.section, "PlugInF11", "missing", 128), "");
    // The default of -1 comes back only when the key is absent, so this shows that a save leaves
    // these keys out.
    for (const char* never : {"sys.Debug", "sys.Supervisor", "FastPreview", "CheckModifyTimeOut",
                              "TimeOutInSeconds", "DeleteMailReceiptors", "PlugIns", "PlugInsHook"})
      EXPECT_EQ(ini.GetInt(b.section, never, -1), -1) << never;
    EXPECT_EQ(ini.GetString("Interface", "Caption", "none", 128), "none");
  }
}

TEST_F(OptionsTest, KeysNeverWrittenStayAndRangesHold) {
  WriteBytes(Ini(),
             "[OptionsRemote]\r\nsys.Debug=1\r\nsys.Supervisor=1\r\nControlBarPos=7\r\n"
             "TreeWidth=95\r\nSmartDialogs=1\r\nTotalSendingCount=70000\r\n"
             "[Interface]\r\nCaption=\xCA\xE0\xE4\xF0\xFB \"\xEE\xF4\xE8\xF1\"\r\nSpecialFor=" +
                 std::string(500, '\xC6') + "\r\n");
  // [Interface] is the last section, so this copy runs to the end of the file and can be compared
  // byte for byte after the save.
  const std::string interfaceBefore = ReadBytes(Ini()).substr(ReadBytes(Ini()).find("[Interface]"));
  auto options = std::make_unique<COptions>();
  EXPECT_EQ(options->SysDebug, 1);
  EXPECT_EQ(options->ControlBarPos, 0);
  EXPECT_EQ(options->TreeWidth, 95);  // until the next save
  // The field has 16 bits: 70000 - 65536 = 4464.
  EXPECT_EQ(options->TotalSendingCount, int16_t(70000));
  EXPECT_EQ(GetSmartDialogs(), 1);
  EXPECT_STREQ(options->Caption, "\xCA\xE0\xE4\xF0\xFB \"\xEE\xF4\xE8\xF1\"");
  // Only the field is cut, from 500 characters to 127; the comparison of [Interface] below shows
  // that the file keeps all 500.
  EXPECT_EQ(std::string(options->SpecialFor), std::string(127, '\xC6'));
  options->SysSupervisor = 0;  // the debug menu's toggle is not kept
  // Save limits the field in the object as well as the value in the file, 95 becoming 90.
  options->Save();
  EXPECT_EQ(options->TreeWidth, 90);
  options.reset();
  CIniFile ini(Ini().c_str());
  EXPECT_EQ(ini.GetInt("OptionsRemote", "TreeWidth", 0), 90);
  EXPECT_EQ(ini.GetInt("OptionsRemote", "sys.Supervisor", 0), 1);
  EXPECT_EQ(ini.GetInt("OptionsRemote", "sys.Debug", 0), 1);
  std::string after = ReadBytes(Ini());
  EXPECT_EQ(after.substr(after.find("[Interface]"), interfaceBefore.size()), interfaceBefore);
  options = std::make_unique<COptions>();
  EXPECT_EQ(options->SysSupervisor, 1);
}

TEST_F(OptionsTest, TreeFontReadAndWrittenBack) {
  // The height is stored as an unsigned 16-bit number: 65523 - 65536 = -13. The save must write it
  // back in the same form.
  WriteBytes(Ini(), "[OptionsRemote]\r\nTreeFont=65523 0 0 700 204 Times New Roman Cyr\r\n"
                    "PlugInF11=\xCC\xEE\xE4\xF3\xEB\xFC.zvp\r\n");
  auto options = std::make_unique<COptions>();
  LOGFONTA font = Font(options->TreeFont);
  EXPECT_EQ(font.lfHeight, -13);
  EXPECT_EQ(font.lfWeight, 700);
  EXPECT_EQ(font.lfCharSet, RUSSIAN_CHARSET);
  EXPECT_STREQ(font.lfFaceName, "Times New Roman Cyr");
  EXPECT_STREQ(options->PlugInF11, "\xCC\xEE\xE4\xF3\xEB\xFC.zvp");
  options.reset();
  CIniFile ini(Ini().c_str());
  EXPECT_EQ(ini.GetString("OptionsRemote", "TreeFont", "", 128), "65523 0 0 700 204 Times New Roman Cyr");
  EXPECT_EQ(ini.GetString("OptionsRemote", "PlugInF11", "", 128), "\xCC\xEE\xE4\xF3\xEB\xFC.zvp");
}

TEST_F(OptionsTest, ATreeFontThatDoesNotParseKeepsWhatWasRead) {
  // Parsing stops at "junk": 14 and 1 are taken as height and italic, and the fields after them
  // stay zero or empty.
  WriteBytes(Ini(), "[OptionsRemote]\r\nTreeFont=14 1 junk " + std::string(2000, 'F') + "\r\n");
  COptions options;
  LOGFONTA font = Font(options.TreeFont);
  EXPECT_EQ(font.lfHeight, 14);
  EXPECT_EQ(font.lfItalic, 1);
  EXPECT_EQ(font.lfWeight, 0);
  EXPECT_EQ(font.lfCharSet, 0);
  EXPECT_STREQ(font.lfFaceName, "");
  options.SetDefaultTreeFont();
  EXPECT_STREQ(Font(options.TreeFont).lfFaceName, "MS Sans Serif");
}

// Shut-down releases the settings record first: the options still go to its "KD.INI".
TEST_F(OptionsTest, OptionsSavedAfterTheSettingsRecordGoToItsFile) {
  // A copy left in the working folder by an earlier run would spoil the last check, which proves
  // that the save did not fall back to a relative path.
  std::filesystem::remove("kd.ini");
  auto options = std::make_unique<COptions>();
  options->ConfirmExit = 1;
  // The order is the point of the test: the save in the destructor must run when the global record
  // is already gone.
  DELETEGLOBAL();
  options.reset();
  // The fixture's pointer still refers to the released record, so a new one is set up before
  // anything else uses it.
  SETGLOBAL(new VGlobal((root + "kd.exe").c_str()));
  settings = GETGLOBAL();
  EXPECT_EQ(CIniFile(Ini().c_str()).GetInt("OptionsRemote", "ConfirmExit", 0), 1);
  EXPECT_FALSE(std::filesystem::exists("kd.ini"));
}

// The offsets are counted from the object's own address, so a virtual function or a new member
// ahead of these fields would shift them and fail here.
TEST_F(OptionsTest, TheRecordStartsAtTheObject) {
  COptions options;
  const char* base = reinterpret_cast<const char*>(&options);
  EXPECT_EQ(reinterpret_cast<const char*>(&options.SysSupervisor) - base, 50);
  EXPECT_EQ(reinterpret_cast<const char*>(&options.Caption) - base, 124);
  EXPECT_EQ(reinterpret_cast<const char*>(&options.TreeFont) - base, 768);
}

}  // namespace
