#pragma once
// A platform for tests: the real files, a clock that moves only when waited on,
// scripted message-box answers, a captured debug list and a fixed local date.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "q7platform.h"

namespace q7test {

class FakePlatform : public q7::Platform {
 public:
  FakePlatform() { q7::SetPlatform(this); }
  ~FakePlatform() override { q7::SetPlatform(nullptr); }

  q7::Platform& real = q7::DefaultPlatform();
  uint32_t seconds = 1000;
  int pauses = 0;
  std::tm today{};  // tm_year 0 means the real local time
  std::vector<q7::MessageBoxRequest> boxes;
  std::vector<int> answers;  // given in order; then each box times out
  bool debugPresent = true;
  bool logging = false;
  std::vector<std::string> lines;
  // When set, decides the file of an open (null: fail with *error).
  std::function<std::FILE*(const std::string&, const char*, int, int*)> openHook;

  std::FILE* Open(const std::string& path, const char* mode, int share, int* error) override {
    if (openHook) return openHook(path, mode, share, error);
    return real.Open(path, mode, share, error);
  }
  void Close(std::FILE* file) override;
  bool Remove(const std::string& path) override { return real.Remove(path); }
  bool Rename(const std::string& from, const std::string& to) override {
    return real.Rename(from, to);
  }
  bool MakeDirectory(const std::string& path) override { return real.MakeDirectory(path); }
  std::vector<q7::FoundFile> Find(const std::string& pattern) override {
    return real.Find(pattern);
  }
  bool DriveMissing(const std::string& root) override { return real.DriveMissing(root); }
  int EnterDirectory(const std::string& path) override { return real.EnterDirectory(path); }
  std::string CurrentDrive() override { return drive; }
  std::string drive = "Q:";
  uint32_t Seconds() override { return seconds; }
  void Pause() override {
    ++pauses;
    ++seconds;
  }
  std::tm LocalTime() override { return today.tm_year ? today : real.LocalTime(); }
  std::string ProfileString(const std::string& file, const std::string& section,
                            const std::string& key, const std::string& fallback) override {
    return real.ProfileString(file, section, key, fallback);
  }
  bool WriteProfileString(const std::string& file, const std::string& section,
                          const std::string& key, const std::string& value) override {
    return real.WriteProfileString(file, section, key, value);
  }
  int ShowBox(const q7::MessageBoxRequest& request) override {
    boxes.push_back(request);
    if (answers.empty()) return request.timeoutResult;
    int answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  }
  std::string LoadText(unsigned id) override { return real.LoadText(id); }
  std::function<std::FILE*(const std::string&, const char*, int, int*)> openHeldHook;
  std::FILE* OpenHeld(const std::string& path, const char* mode, int share,
                      int* error) override {
    if (openHeldHook) return openHeldHook(path, mode, share, error);
    return real.OpenHeld(path, mode, share, error);
  }
  // When set, decides whether a held file is deleted (it is closed either way).
  std::function<bool(std::FILE*)> removeHeldHook;
  bool RemoveHeld(std::FILE* file) override {
    if (removeHeldHook) return removeHeldHook(file);
    return real.RemoveHeld(file);
  }
  bool Truncate(std::FILE* file, int64_t size) override;

  // Opens the real file, but lets only `allowed` more bytes be written to it; then
  // every write fails as on a full disk. (On Windows no byte is taken.) For openHook.
  std::FILE* OpenFilling(const std::string& path, const char* mode, int share, int* error,
                         size_t allowed);
  std::map<std::FILE*, std::FILE*> filling;  // the file handed out -> the real one

  // When set, WIN.INI is this profile file instead of the system's.
  std::string winIni;
  std::string WinIniString(const std::string& section, const std::string& key,
                           const std::string& fallback) override {
    if (!winIni.empty()) return real.ProfileString(winIni, section, key, fallback);
    return real.WinIniString(section, key, fallback);
  }
  bool WriteWinIniString(const std::string& section, const std::string& key,
                         const std::string& value) override {
    if (!winIni.empty()) return real.WriteProfileString(winIni, section, key, value);
    return real.WriteWinIniString(section, key, value);
  }

  struct Sent {
    void* window;
    unsigned message;
    uintptr_t wParam;
    intptr_t lParam;
  };
  std::vector<Sent> sent;  // every message, then passed on
  // When set, answers the messages in place of the windows.
  std::function<intptr_t(const Sent&)> answer;
  intptr_t SendToWindow(void* window, unsigned message, uintptr_t wParam,
                        intptr_t lParam) override {
    sent.push_back({window, message, wParam, lParam});
    if (answer) return answer(sent.back());
    return real.SendToWindow(window, message, wParam, lParam);
  }
  std::vector<std::string> windowClasses;  // present besides the real windows
  bool WindowClassExists(const std::string& className) override {
    for (const std::string& name : windowClasses)
      if (name == className) return true;
    return real.WindowClassExists(className);
  }
  int waitCursor = 0, waitCursorShown = 0;
  void WaitCursor(bool on) override {
    waitCursor += on ? 1 : -1;
    if (on) ++waitCursorShown;
  }
  std::vector<std::string> debugListsOpened;
  void OpenDebugList(void*, const std::string& settingsFile) override {
    debugListsOpened.push_back(settingsFile);
  }

  // When set, decides an exclusive create.
  std::function<std::FILE*(const std::string&, int, int*)> createHook;
  std::FILE* CreateNew(const std::string& path, int share, int* error) override {
    if (createHook) return createHook(path, share, error);
    return real.CreateNew(path, share, error);
  }
  bool RemoveFolder(const std::string& path) override { return real.RemoveFolder(path); }
  // When set, the free space of every directory, each asked for kept in freeSpaceAsked.
  std::optional<uint64_t> freeSpace;
  std::vector<std::string> freeSpaceAsked;
  uint64_t FreeSpace(const std::string& directory) override {
    freeSpaceAsked.push_back(directory);
    return freeSpace ? *freeSpace : real.FreeSpace(directory);
  }
  std::vector<unsigned> waits;  // every wait asked for; none is taken
  void Wait(unsigned milliseconds) override { waits.push_back(milliseconds); }
  // When set, runs the archiver's command lines in place of the platform.
  std::function<uint16_t(const std::string&)> packer;
  uint16_t RunPacker(const std::string& line) override {
    return packer ? packer(line) : real.RunPacker(line);
  }
  uint16_t RunUnpacker(const std::string& line) override {
    return packer ? packer(line) : real.RunUnpacker(line);
  }

  bool DebugPresent() override { return debugPresent; }
  void DebugAdd(const std::string& line) override { lines.push_back(line); }
  bool DebugLogging() override { return logging; }
};

// Reads or writes a whole file in the test's working folder.
std::string ReadAll(const std::string& path);
void WriteAll(const std::string& path, const std::string& bytes);

}  // namespace q7test
