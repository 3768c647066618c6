/*
 * Writes the client's sound events to the user's registry and plays sounds from there or from the
 * media folder. RegisterSoundEvents creates the application key and fills each event through
 * SetEvent; PlaySoundEvent reads such a value back and passes it on as a wave file. Registry
 * handles live in Key objects, so an early return closes them too. Sound output goes through the
 * `calls` pointer, which SetSoundCalls can redirect.
 */
#include "sndevent.h"

#include <windows.h>
#include <mmsystem.h>

#include "vglobal.h"
#include "wintext.h"

namespace {

// `calls` is never null: it points to this object until a replacement is set. A replacement is not
// owned here and must outlive its use.
SoundCalls systemCalls;
SoundCalls* calls = &systemCalls;

// An open registry key, closed with its scope.
class Key {
 public:
  Key() = default;
  ~Key() {
    if (key) RegCloseKey(key);
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  // A Key holds one handle and does not close an earlier one, so Open or Create is to be called
  // once per object.
  bool Open(HKEY parent, const char* name) {
    return RegOpenKeyExW(parent, win::Wide(name).c_str(), 0, KEY_READ | KEY_WRITE, &key) ==
           ERROR_SUCCESS;
  }
  bool Create(HKEY parent, const char* name) {
    return RegCreateKeyExW(parent, win::Wide(name).c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE,
                           nullptr, &key, nullptr) == ERROR_SUCCESS;
  }
  // A null value name writes the key's default value. The size is in bytes and includes the
  // terminator, as REG_SZ requires: "AB" is stored as 6 bytes.
  bool Set(const char* value, const std::string& text) {
    std::wstring name = value ? win::Wide(value) : std::wstring();
    std::wstring data = win::Wide(text);
    return RegSetValueExW(key, value ? name.c_str() : nullptr, 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(data.c_str()),
                          DWORD((data.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
  }
  // The whole text value; false when it is missing or no text.
  bool Get(const char* value, std::string& text) {
    std::wstring name = win::Wide(value);
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
      return false;
    // Stored text need not end with a terminator, so one extra zero character is allocated: 10
    // bytes give room for 6 characters. If the value grows between the two queries, the second
    // fails and Get returns false.
    std::wstring data(size / sizeof(wchar_t) + 1, L'\0');
    if (RegQueryValueExW(key, name.c_str(), nullptr, nullptr,
                         reinterpret_cast<BYTE*>(data.data()), &size) != ERROR_SUCCESS)
      return false;
    data.resize(size / sizeof(wchar_t));
    text = win::Narrow(data.c_str());  // up to the terminator
    return true;
  }
  HKEY key = nullptr;
};

std::string MediaFolder() {
  VGlobal* settings = GETGLOBAL();
  return settings ? settings->MediaPath.Val() : "";
}

// The event name is relative to the application key, whereas PlaySoundEvent expects a path from
// HKEY_CURRENT_USER.
bool SetEvent(HKEY app, const char* event, const std::string& sound) {
  Key key;
  return key.Create(app, event) && key.Set(".current", sound);
}

}  // namespace

bool SoundCalls::PlayWave(const std::string& path) {
  return sndPlaySoundW(win::FileName(path).c_str(), SND_ASYNC) != FALSE;
}

unsigned SoundCalls::SendMediaCommand(const std::string& command) {
  // The reply text is of no interest; only the returned error code is used.
  wchar_t answer[1];
  return mciSendStringW(win::Wide(command).c_str(), answer, 1, nullptr);
}

void SoundCalls::DefaultBeep() { MessageBeep(0xFFFFFFFF); }

void SetSoundCalls(SoundCalls* replacement) { calls = replacement ? replacement : &systemCalls; }

int RegisterSoundEvents() {
  Key app;
  {
    // The parent key is needed only to create the application key, which stays usable after the
    // parent is closed at the end of this block.
    Key apps;
    if (!apps.Open(HKEY_CURRENT_USER, kSoundAppsKey) || !app.Create(apps.key, kSoundAppKey))
      return 0;
  }
  // "Q7:Папирикс"
  if (!app.Set(nullptr, "Q7:\xCF\xE0\xEF\xE8\xF0\xE8\xEA\xF1")) return 0;
  // File names are appended directly, so the media path must bring its own trailing backslash.
  const std::string media = MediaFolder();
  if (!SetEvent(app.key, kSoundControlEvent, media + "INCTRL.WAV") ||
      !SetEvent(app.key, kSoundIncomingEvent, media + "INCOMING.WAV"))
    return 0;
  // The system's sound is read last, so when it is missing the two events above are already
  // written although the result is 0.
  std::string trash;
  {
    Key system;
    if (!system.Open(HKEY_CURRENT_USER, kSystemTrashEventKey) || !system.Get(".current", trash))
      return 0;
  }
  return SetEvent(app.key, kSoundTrashEvent, trash) ? 1 : 0;
}

int PlaySoundEvent(const char* eventKey) {
  // The inner block closes the key before playing starts.
  std::string sound;
  {
    Key key;
    if (!eventKey || !key.Open(HKEY_CURRENT_USER, eventKey) || !key.Get(".current", sound))
      return 0;
  }
  if (!sound.empty()) calls->PlayWave(sound);  // a sound that cannot play stays silent
  return 1;
}

int PlayMediaFile(const char* file) {
  // The name is quoted so that blanks in the folder, or words in the name, stay part of it.
  const std::string command = "PLAY \"" + MediaFolder() + (file ? file : "") + "\"";
  // Any nonzero code counts as failure and is answered by the beep; the caller gets 1 either way.
  if (calls->SendMediaCommand(command) != 0) calls->DefaultBeep();
  return 1;
}
