// The session table, EMLGlobalStart and EMLGlobalStop, and the configuration load.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "q7adrdict.h"
#include "q7config.h"
#include "q7connect.h"
#include "q7dbf.h"
#include "q7files.h"
#include "q7lines.h"
#include "q7mailfile.h"
#include "q7msgbox.h"
#include "q7platform.h"
#include "q7pocnf.h"
#include "q7session.h"
#include "q7strings.h"
#include "q7text.h"

namespace q7 {
namespace {

// The entry at index i serves handle i + 1, so a handle is checked by looking at one place, with
// no search. The handle field marks whether the entry is in use.
struct EmlSession {
  int16_t handle = 0;  // 1..15 while open; 0 never used, -1 stopped
  EmWindow window = nullptr;
  int16_t userType = 0;
  int16_t state = 0;
  // Keeps a null directory apart from an empty one: SessionDirectory returns null for the first
  // and "" for the second.
  bool hasDirectory = false;
  std::string directory;
};

EmlSession sessions[kSessionCount];
// Starting at -1 makes the first search in EMLGlobalStart begin at index 0, which gives handle 1.
int lastHandedOut = -1;  // index of the entry handed out last
TAdrDictionary* dictionary = nullptr;

const char kSection[] = "Q7WMail";
const char kArcSection[] = "ArcParam";
const char kDefaultExtensions[] = "ARC;ARJ;ICE;LHA;LZH;ZIP;ZOO;HI;";
constexpr size_t kValueChars = 255;
constexpr size_t kExtensionChars = 99;
constexpr int32_t kPackMinimumFloor = 128;

// The range test comes first because the handle indexes the array. The entry must also still hold
// the same number: a stopped one holds -1, so its old handle yields null until the entry is handed
// out again.
EmlSession* Find(int16_t handle) {
  if (handle < 1 || handle > kSessionCount) return nullptr;
  EmlSession& entry = sessions[handle - 1];
  return entry.handle == handle ? &entry : nullptr;
}

// Uses -1 and not 0, since ConnectedSessions skips entries whose handle is 0 and must still see a
// stopped one.
void Free(EmlSession& entry) {
  entry.handle = -1;
  entry.window = nullptr;
  entry.hasDirectory = false;
  entry.directory.clear();
}

bool FileExists(const std::string& path) {
  for (const FoundFile& found : Sys().Find(path))
    if (!found.directory) return true;
  return false;
}

std::string Cut(std::string text, size_t chars) {
  if (text.size() > chars) text.resize(chars);
  return text;
}

// The fallback covers a missing or empty value only. Text without leading digits gives 0, and
// "12x" gives 12.
int ProfileInt(const std::string& file, const char* section, const char* key, int fallback) {
  std::string text = Sys().ProfileString(file, section, key, "");
  if (text.empty()) return fallback;
  return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

void Wipe(std::string& text) {
  std::fill(text.begin(), text.end(), '\0');
  text.clear();
}

void Wipe(void* bytes, size_t size) {
  // Writing through a volatile pointer keeps the compiler from dropping stores to a buffer that is
  // not read again.
  volatile unsigned char* p = static_cast<volatile unsigned char*>(bytes);
  while (size--) *p++ = 0;
}

void InitError(unsigned textId) { LibraryMessageRes(kBoxIconStop, kStrInitCaption, textId); }

// The settings file: the caller's when it exists, else q7wmail.ini in the WIN.INI
// directory, else the bare name. Empty when WIN.INI names no usable directory.
std::string SettingsFileOf(const char* settingsPath) {
  if (settingsPath && *settingsPath && FileExists(settingsPath)) return settingsPath;
  std::string directory = Cut(MailIniDirectory(), kValueChars);
  if (CanEnterDirectory(directory) < 0) {
    InitError(kStrNeedMailIni);
    Sys().WriteWinIniString(kSection, "MailINI", directory);
    return std::string();
  }
  std::string path = MailSettingsIn(directory);
  return FileExists(path) ? path : "q7wmail.ini";
}

}  // namespace

bool SessionValid(int16_t handle) { return Find(handle) != nullptr; }

EmWindow SessionWindow(int16_t handle) {
  EmlSession* entry = Find(handle);
  return entry ? entry->window : nullptr;
}

int16_t SessionUserType(int16_t handle) {
  EmlSession* entry = Find(handle);
  return entry ? entry->userType : 0;
}

int16_t SessionState(int16_t handle) {
  EmlSession* entry = Find(handle);
  return entry ? entry->state : 0;
}

void SetSessionState(int16_t handle, int16_t state) {
  if (EmlSession* entry = Find(handle)) entry->state = state;
}

// Tests for a handle other than 0, not for an open one, so a stopped entry counts for as long as
// its state is nonzero.
int ConnectedSessions() {
  int count = 0;
  for (const EmlSession& entry : sessions)
    if (entry.handle != 0 && entry.state != 0) ++count;
  return count;
}

// The pointer refers to the entry's own string, so it must not be used after the session is
// stopped or the table is reset.
const char* SessionDirectory(int16_t handle) {
  EmlSession* entry = Find(handle);
  return entry && entry->hasDirectory ? entry->directory.c_str() : nullptr;
}

TAdrDictionary* Dictionary() { return dictionary; }

// Missing values set a flag instead of returning at once, so one run reports each of them. A false
// return can leave the settings partly filled; the loaded flag is set by EMLGlobalStart, not here.
bool LoadConfiguration(EmWindow window, const char* settingsPath) {
  std::string file = SettingsFileOf(settingsPath);
  if (file.empty()) return false;
  MailSettings& settings = Settings();
  // Clears the shared settings through the reference, so values from an earlier failed load cannot
  // mix with this one.
  settings = MailSettings();
  settings.settingsFile = file;
  auto read = [&](const char* key) {
    return Cut(Sys().ProfileString(file, kSection, key, ""), kValueChars);
  };
  auto write = [&](const char* key, const std::string& value) {
    Sys().WriteProfileString(file, kSection, key, value);
  };

  if (ProfileInt(file, "Debug", "DebugWindow", 0) == 1) Sys().OpenDebugList(window, file);

  bool failed = false;
  std::string local = read("LocalMailDir");
  if (local.empty()) {
    InitError(kStrNeedLocalMailDir);
    write("LocalMailDir", " ");
    failed = true;
  } else {
    settings.localMailDir = local;
    settings.localMailFileDir = JoinPath(local, "MAILFIL");
    // The empty name stands for the local directory itself, which is made before its three
    // subdirectories.
    for (const char* sub : {"", "MAILFIL", "WORK", "TMP"})
      MakeDirectoryTree(*sub ? JoinPath(local, sub) : local);
  }

  std::string name = read("Name");
  if (name.empty()) {
    InitError(kStrNeedName);
    write("Name", " ");
    failed = true;
  } else {
    settings.userName = Normalise(name);
  }

  std::string host = read("Host");
  if (host.empty()) {
    InitError(kStrNeedHost);
    write("Host", "");
    failed = true;
  } else {
    settings.host = Normalise(host);
  }

  std::string password = read("PName");
  if (password.empty()) {
    InitError(kStrNeedPassword);
    write("PName", " ");
    failed = true;
  } else {
    // Raised in place, so that no other copy of it is left to clear.
    while (!password.empty() && std::strchr(" \t\r\n", password.back())) password.pop_back();
    for (char& c : password)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }

  // A missing IsCnfDir is not a failure: the load goes on with the Host value from the settings
  // file, and no login check is made.
  std::string cnfDir = read("IsCnfDir");
  if (cnfDir.empty()) {
    write("IsCnfDir", " ");
  } else {
    settings.cnfDir = cnfDir;
    PostOfficeConfig& office = PostOffice();
    // Only 1 means the configuration was read. 0 brings the message for a missing file, any other
    // value the one for a bad file.
    int16_t state = ReadPostOfficeConfig(JoinPath(cnfDir, kPostOfficeConfigName), &office);
    if (state == 1) {
      settings.postOfficeDir = office.mailDir;
      settings.postOfficeMailFileDir = JoinPath(office.mailDir, "MAILFIL");
      // The node id replaces the Host read above and is written back to the settings file. An
      // empty Host has already failed this load, but the next one reads the stored id.
      settings.host = office.nodeId;
      write("Host", office.nodeId);
    } else {
      InitError(state == 0 ? kStrNoCnfFile : kStrBadCnfFile);
      failed = true;
    }
    // Without a name or password the load has failed already, with its message.
    if (!settings.userName.empty() && !password.empty()) {
      char record[kLoginRecordSize];
      Sys().WaitCursor(true);
      // Only whether the result is null is kept, so the record buffer can be wiped straight after
      // the call.
      bool admitted = CheckMailLogin(JoinPath(cnfDir, kRegisterName).c_str(),
                                     settings.userName.c_str(), password.c_str(),
                                     kRegLoginKind, record, sizeof record) != nullptr;
      Sys().WaitCursor(false);
      Wipe(record, sizeof record);
      if (!admitted) {
        InitError(kStrBadLogin);
        failed = true;
      }
    }
  }
  // Stands before the failure return so that both outcomes pass through it.
  Wipe(password);

  if (failed) {
    Line("Проблемы...");
    return false;
  }

  settings.packing = ProfileInt(file, kArcSection, "ARC", 1);
  settings.archiveExtensions = UpperLatin(
      Cut(Sys().ProfileString(file, kArcSection, "ARCEXT", kDefaultExtensions), kExtensionChars));
  // A missing ARCMIN gives 512. Smaller numbers are raised to the floor: 100 becomes 128, and so
  // does text that is no number, which parses as 0.
  long minimum = std::strtol(Sys().ProfileString(file, kArcSection, "ARCMIN", "512").c_str(),
                             nullptr, 10);
  settings.packMinimum = static_cast<int32_t>(std::max<long>(minimum, kPackMinimumFloor));
  settings.packCommand = Sys().ProfileString(file, kArcSection, "PACK", kDefaultPackCommand);
  settings.unpackCommand = Sys().ProfileString(file, kArcSection, "UNPACK", kDefaultUnpackCommand);

  // An existing dictionary is kept, so a repeated load does not leak it or invalidate pointers
  // that Dictionary() gave out.
  if (!settings.localMailDir.empty() && !dictionary) dictionary = new TAdrDictionary();
  return true;
}

// Ends all sessions at once. Pointers obtained from Dictionary() or SessionDirectory() are dead
// afterwards, and dictionary is set to null so that the next load creates a new one.
void ResetLibraryState() {
  for (EmlSession& entry : sessions) entry = EmlSession();
  lastHandedOut = -1;
  ResetConnection();
  delete dictionary;
  dictionary = nullptr;
  Settings() = MailSettings();
  PostOffice() = PostOfficeConfig();
  ResetMailFileCounters();
}

}  // namespace q7

using namespace q7;

// Returns a handle from 1 to 15, or 0 when the table is full or the configuration cannot be
// loaded.
int16_t EMLGlobalStart(EmWindow window, const char* settingsPath, int16_t userType,
                       const char* directory) {
  int index = -1;
  // The search starts after the entry handed out last and wraps round, so a stopped handle is not
  // reused at once. If handle 3 was the last given and is then stopped, index 3 is tried first,
  // giving handle 4, and index 2 comes last.
  for (int step = 1; step <= kSessionCount && index < 0; ++step) {
    int candidate = (lastHandedOut + step) % kSessionCount;
    if (sessions[candidate].handle <= 0) index = candidate;
  }
  if (index < 0) return 0;  // fifteen sessions are open
  lastHandedOut = index;
  EmlSession& entry = sessions[index];
  // Also clears the state a stopped session left here, which ends its part in the
  // ConnectedSessions count.
  entry = EmlSession();
  entry.handle = static_cast<int16_t>(index + 1);
  entry.window = window;
  entry.userType = userType;
  if (directory) {
    entry.hasDirectory = true;
    entry.directory = directory;
    // C:\MAIL\ is kept as C:\MAIL; a root such as C:\ keeps its separator.
    if (entry.directory.size() >= 4 &&
        (entry.directory.back() == '\\' || entry.directory.back() == '/'))
      entry.directory.pop_back();
  }
  // The configuration is shared by all sessions, so once it is loaded, settingsPath is ignored in
  // later calls.
  if (!Settings().loaded) {
    if (!LoadConfiguration(window, settingsPath)) {
      // The entry is released but lastHandedOut has moved on: if the very first start fails on
      // handle 1, the retry gets handle 2.
      Free(entry);
      return 0;
    }
    Settings().loaded = true;
  }
  return entry.handle;
}

// Returns 1 when the handle is not open, as on a second stop. The settings and the dictionary stay
// loaded even when the last session ends.
int16_t EMLGlobalStop(int16_t handle) {
  EmlSession* entry = Find(handle);
  if (!entry) return 1;
  // The state is kept: a stopped session that was connected still holds the
  // connection for the others until its entry is handed out again.
  Free(*entry);
  return 0;
}

// A result of 0 can mean either an open session with state 0 or a handle that is not open.
int16_t EMLGetTaskConnectionType(int16_t handle) { return SessionState(handle); }
