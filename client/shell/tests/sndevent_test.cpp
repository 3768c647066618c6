/*
 * Tests the registration and playing of sound events and of media files, without needing a sound
 * device. The fixture redirects HKEY_CURRENT_USER to a scratch key and puts a recorder in place of
 * the sound calls. A test then writes registry values, calls the client and compares the recorded
 * paths, commands and beeps. The last test uses no fixture and goes through the real system calls.
 */
#include "sndevent.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell_fixture.h"

namespace {

// Records what would have sounded; the media command fails while `mciFails` is set.
class WatchedSounds : public SoundCalls {
 public:
  bool PlayWave(const std::string& path) override {
    played.push_back(path);
    return false;  // no sound device: the client does not care
  }
  unsigned SendMediaCommand(const std::string& command) override {
    commands.push_back(command);
    // Zero is success; a nonzero answer such as this one makes PlayMediaFile beep.
    return mciFails ? 263 : 0;
  }
  void DefaultBeep() override { ++beeps; }
  std::vector<std::string> played, commands;
  bool mciFails = false;
  int beeps = 0;
};

const std::string kApp = std::string(kSoundAppsKey) + "\\" + kSoundAppKey;

}  // namespace

// HKEY_CURRENT_USER is a private key of the test while it runs.
class SoundTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // A run that was cut short leaves its scratch key behind, so it is removed before use.
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\KdShellSoundTest");
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\KdShellSoundTest", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &user, nullptr),
              ERROR_SUCCESS);
    // From here on the whole process, client code included, finds the scratch key under
    // HKEY_CURRENT_USER, so the user's own sound settings stay untouched. The key had to be opened
    // before this line, while its path still meant the real place.
    ASSERT_EQ(RegOverridePredefKey(HKEY_CURRENT_USER, user), ERROR_SUCCESS);
    // The client appends bare file names to this path, so it must end with a separator.
    settings->MediaPath = (root + "resource\\media\\").c_str();
    SetSoundCalls(&sounds);
  }
  void TearDown() override {
    // The recorder is a member of the fixture and dies with it, so the client is detached from it
    // first.
    SetSoundCalls(nullptr);
    // Null ends the redirection. It must come before the delete below, whose path would otherwise
    // be looked up inside the scratch key itself.
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegCloseKey(user);
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\KdShellSoundTest");
    ShellTest::TearDown();
  }
  std::string Folder() override { return "sound"; }

  // Creates the key with its missing parents, or opens an existing one, and writes one string. A
  // null value name writes the key's default value.
  static void MakeKey(const std::string& key, const char* value, const std::string& text) {
    HKEY made = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, win::Wide(key).c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &made, nullptr),
              ERROR_SUCCESS);
    // REG_SZ data includes its terminator, hence the size + 1 below: an empty text is stored as 2
    // bytes.
    std::wstring data = win::Wide(text);
    RegSetValueExW(made, value ? win::Wide(value).c_str() : nullptr, 0, REG_SZ,
                   reinterpret_cast<const BYTE*>(data.c_str()),
                   DWORD((data.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(made);
  }
  // The value read back through the W functions, in 1251; "(none)" when missing.
  static std::string Value(const std::string& key, const char* value) {
    wchar_t data[1024] = {};
    // The size is in bytes, 2048 here. A value of another type, or one too long for the buffer,
    // also reads as "(none)".
    DWORD size = sizeof data;
    if (RegGetValueW(HKEY_CURRENT_USER, win::Wide(key).c_str(),
                     value ? win::Wide(value).c_str() : nullptr, RRF_RT_REG_SZ, nullptr, data,
                     &size) != ERROR_SUCCESS)
      return "(none)";
    return win::Narrow(data);
  }

  HKEY user = nullptr;
  WatchedSounds sounds;
};

TEST_F(SoundTest, RegistrationWritesTheThreeEventsUnderTheCyrillicNames) {
  // With the system's trash event present, its sound is copied to the client's own trash event and
  // the result is 1. Without it that value stays missing and the result is 0, yet the other two
  // events are still written.
  const struct {
    bool systemEvent;
    int result;
    std::string trash;
  } cases[] = {{true, 1, "C:\\windows\\media\\recycle.wav"}, {false, 0, "(none)"}};
  const std::string media = root + "resource\\media\\";
  for (const auto& c : cases) {
    RegDeleteTreeW(HKEY_CURRENT_USER, L"AppEvents");
    MakeKey(kSoundAppsKey, nullptr, "");
    if (c.systemEvent) MakeKey(kSystemTrashEventKey, ".current", c.trash);
    EXPECT_EQ(RegisterSoundEvents(), c.result);
    EXPECT_EQ(Value(kApp, nullptr), "Q7:\xCF\xE0\xEF\xE8\xF0\xE8\xEA\xF1");
    EXPECT_EQ(Value(kApp + "\\" + kSoundControlEvent, ".current"), media + "INCTRL.WAV");
    EXPECT_EQ(Value(kApp + "\\" + kSoundIncomingEvent, ".current"), media + "INCOMING.WAV");
    EXPECT_EQ(Value(kApp + "\\" + kSoundTrashEvent, ".current"), c.trash);
  }
  // Without "AppEvents\Schemes\Apps" nothing is made.
  RegDeleteTreeW(HKEY_CURRENT_USER, L"AppEvents");
  EXPECT_EQ(RegisterSoundEvents(), 0);
  EXPECT_EQ(Value(kApp, nullptr), "(none)");
}

TEST_F(SoundTest, AnEventPlaysItsWholeCurrentSound) {
  // A media folder 150 characters deep, below a Cyrillic name.
  const std::string deep = "C:\\" + std::string(140, 'm') + "\\\xCC\xE5\xE4\xE8\xE0\\INCOMING.WAV";
  // The length is 3 + 140 + 1 + 5 + 1 + 12 = 162, so a path cut short on its way would differ from
  // the recorded one.
  ASSERT_GT(deep.size(), 150u);
  const std::string event = kApp + "\\" + kSoundIncomingEvent;
  MakeKey(event, ".current", deep);
  MakeKey(kSystemTrashEventKey, ".current", "");
  // This key exists but has no ".current" value, which gives 0 just like a missing key; an empty
  // ".current" still gives 1.
  MakeKey(kApp + "\\" + kSoundControlEvent, "other", "x");
  const struct {
    std::string key;
    int result;
  } cases[] = {{event, 1}, {kSystemTrashEventKey, 1}, {kApp + "\\" + kSoundControlEvent, 0},
               {kApp + "\\missing", 0}};
  for (const auto& c : cases) EXPECT_EQ(PlaySoundEvent(c.key.c_str()), c.result) << c.key;
  EXPECT_EQ(sounds.played, std::vector<std::string>{deep});  // the empty sound plays nothing
}

TEST_F(SoundTest, AMediaFileThatCannotPlayBeeps) {
  EXPECT_EQ(PlayMediaFile("TADA.WAV"), 1);
  EXPECT_EQ(sounds.beeps, 0);
  sounds.mciFails = true;
  // The result stays 1 when the command fails; only the beep tells the two cases apart.
  EXPECT_EQ(PlayMediaFile("TADA.WAV"), 1);
  EXPECT_EQ(sounds.beeps, 1);
  // The bare name is completed with the media path and quoted, which keeps a path with spaces in
  // one piece. Two entries for two calls also show that a failed command is not repeated.
  const std::string command = "PLAY \"" + root + "resource\\media\\TADA.WAV\"";
  EXPECT_EQ(sounds.commands, (std::vector<std::string>{command, command}));
}

TEST(SoundCallsTest, TheSystemCallsFailQuietlyWithoutASoundDevice) {
  // Whatever the machine has, the real calls return and the client goes on.
  SoundCalls system;
  system.PlayWave("C:\\no such folder\\none.wav");
  EXPECT_NE(system.SendMediaCommand("PLAY \"C:\\no such folder\\none.wav\""), 0u);
}
