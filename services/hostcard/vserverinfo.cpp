/*
 * Keeps the server's settings in memory and moves them to and from five sections of an ini file.
 * The constructor fills in defaults and builds its paths from the global root, LoadIni overwrites
 * the fields from the file, and SaveIni writes them back. A completed LoadIni sets the flag that
 * makes the destructor save. The active storage file is handled apart from this: InitActiveDWH
 * makes the object, and OpenDWH and CloseDWH pass calls on to it.
 */
#include <cstdio>
#include <cstdlib>

#include "hostcard.h"
#include "owl.h"
#include "postkit.h"
#include "vglobal.h"

namespace {

// Counts the terminating null, so a text value holds at most 254 characters.
constexpr uint kTextBuffer = 255;
constexpr int kReplicationKeys = 10;

// Not owned: the record's holder must withdraw it with null before destroying it.
VServerInfo* published = nullptr;

AString RootFile(const char* name) {
  // The name is appended as it stands, so the root has to end in a separator. Without the global
  // record the path is the bare name.
  AString path(GETGLOBAL() ? GETGLOBAL()->RootPath.Val() : "");
  path += name;
  return path;
}

uint32_t FileSize(const AString& path) {
  AFile16 file(path.Val());
  // A file that cannot be opened counts as size 0, so a missing storage file is no error.
  if (file.Open() != AFile16::kOk) return 0;
  long size = file.Size(0);
  file.Close();
  return size > 0 ? uint32_t(size) : 0;
}

class TIniSection {
 public:
  TIniSection(const AString& file, const char* section) : Profile(section, file.Val()) {}
  int16_t Int(const char* key, int current) const { return int16_t(Profile.GetInt(key, current)); }
  // Goes through text because values above 2147483647 do not fit a signed int. The current value,
  // printed as the default, comes back unchanged when the key is missing; text without leading
  // digits gives 0.
  uint32_t Unsigned(const char* key, uint32_t current) const {
    char text[32];
    std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(current));
    return uint32_t(std::strtoul(Profile.GetString(key, text).c_str(), nullptr, 10));
  }
  AString Text(const char* key, const char* current) const {
    char buffer[kTextBuffer];
    Profile.GetString(key, buffer, kTextBuffer, current);
    return AString(buffer);
  }
  void Put(const char* key, int value) { Profile.WriteInt(key, value); }
  void PutUnsigned(const char* key, uint32_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(value));
    Profile.WriteString(key, text);
  }
  void Put(const char* key, const AString& value) { Profile.WriteString(key, value.Val()); }

 private:
  TProfile Profile;
};

// Paired by index with the sounds arrays in LoadIni and SaveIni, so all three must keep the same
// order.
const char* const kWaveKeys[] = {"Start", "Close", "Error", "Receive", "Scan"};

void ReplicationKey(char* key, size_t size, int n) { std::snprintf(key, size, "Server#%d", n); }

}  // namespace

// Members are initialized in the order the class declares them. StoragePath must stay ahead of
// StartStorageSize, and that ahead of StorageSize, because each is computed from the one before.
VServerInfo::VServerInfo()
    : MRQ(60),
      ActiveDWH(nullptr),
      StoragePath(RootFile("archive\\data0001.dwh")),
      Texts(1),
      Replications(1),
      CheckMessage(0),
      Counter(0),
      StartStorageSize(FileSize(StoragePath)),
      StorageSize(StartStorageSize),
      Counters{0, 0, 0, 0},
      IniPath(RootFile("hc.ini")),
      DiskSpace(5000000),
      DWHSize(100000000),
      UserResource(10),
      GDIResource(10),
      Messages(1000),
      ClientServer(1),
      MessageBeep(1),
      ARQ(3600),
      WriteLog(1),
      Start("start.wav"),
      Close("close.wav"),
      Error("error.wav"),
      Receive("receive.wav"),
      Scan("scan.wav") {}

VServerInfo::~VServerInfo() {
  // Without this condition a record that was never loaded would overwrite the file with
  // constructor defaults.
  if (Loaded) SaveIni();
  delete ActiveDWH;
}

void VServerInfo::LoadIni() {
  if (!GETGLOBAL()) return;
  TIniSection options(IniPath, "Options");
  MRQ = options.Int("MRQ", 60);
  StoragePath = options.Text("ADWH", StoragePath.Val());
  // Missing keys here fall back to fixed values, whatever the field held before. StoragePath, the
  // limits and the sounds pass their current value as the default and so keep it.
  ClientServer = options.Int("ClientServer", 0);
  MessageBeep = options.Int("MessageBeep", 1);
  ARQ = options.Int("ARQ", 3600);
  WriteLog = options.Int("WriteLog", 1);
  // The list is read whole each time, so every load gives the same ten entries.
  Replications.RemoveAll();
  TIniSection replications(IniPath, "Replications");
  for (int n = 0; n < kReplicationKeys; ++n) {
    char key[16];
    ReplicationKey(key, sizeof key, n);
    Replications.Add(new AString(replications.Text(key, "")));
  }
  CheckMessage = TIniSection(IniPath, "Quest").Int("CheckMessage", 0);
  TIniSection limits(IniPath, "ServerLimits");
  DiskSpace = limits.Unsigned("DiskSpace", DiskSpace);
  DWHSize = limits.Unsigned("DWHSize", DWHSize);
  UserResource = limits.Int("UserResource", UserResource);
  GDIResource = limits.Int("GDIResource", GDIResource);
  Messages = limits.Int("Messages", Messages);
  TIniSection waves(IniPath, "Waves");
  AString* sounds[] = {&Start, &Close, &Error, &Receive, &Scan};
  for (int i = 0; i < 5; ++i) *sounds[i] = waves.Text(kWaveKeys[i], sounds[i]->Val());
  Loaded = true;
}

void VServerInfo::SaveIni() {
  if (!GETGLOBAL()) return;
  TIniSection options(IniPath, "Options");
  options.Put("MRQ", MRQ);
  options.Put("ADWH", StoragePath);
  options.Put("ClientServer", ClientServer);
  options.Put("MessageBeep", MessageBeep);
  options.Put("ARQ", ARQ);
  options.Put("WriteLog", WriteLog);
  TIniSection replications(IniPath, "Replications");
  // The list's length decides how many keys are written: three entries give Server#0 to Server#2.
  for (int n = 0; n < Replications.Count(); ++n) {
    char key[16];
    ReplicationKey(key, sizeof key, n);
    replications.Put(key, Replications[short(n)]);
  }
  TIniSection(IniPath, "Quest").Put("CheckMessage", CheckMessage);
  TIniSection limits(IniPath, "ServerLimits");
  limits.PutUnsigned("DiskSpace", DiskSpace);
  limits.PutUnsigned("DWHSize", DWHSize);
  limits.Put("UserResource", UserResource);
  limits.Put("GDIResource", GDIResource);
  limits.Put("Messages", Messages);
  TIniSection waves(IniPath, "Waves");
  const AString* sounds[] = {&Start, &Close, &Error, &Receive, &Scan};
  for (int i = 0; i < 5; ++i) waves.Put(kWaveKeys[i], *sounds[i]);
}

void VServerInfo::InitActiveDWH() {
  // Lets the call be repeated after StoragePath changes; pointers to the earlier object are
  // invalid from here on.
  delete ActiveDWH;
  ActiveDWH = new ADWH(StoragePath.Val());
  // Only a missing file is created, so existing storages are kept.
  if (!AFile16::FileExists(StoragePath.Val())) ActiveDWH->CreateNew();
}

int VServerInfo::OpenDWH(ADWH* dwh) { return dwh ? dwh->Open("") : 0; }

int VServerInfo::CloseDWH(ADWH* dwh) { return dwh ? dwh->Close() : 0; }

void VServerInfo::CreatePersonalStorageName(AString& name, PKAddressInfo& addressee) {
  name += "(";
  name += addressee.Address;
  name += ")";
}

void VServerInfo::CreatePrivateStorageName(AString& name, PKAddressInfo& addressee) {
  name += "<";
  name += addressee.Address;
  name += ">";
}

VServerInfo* SETSERVERINFO(VServerInfo* info) {
  published = info;
  return info;
}

VServerInfo* GETSERVERINFO() { return published; }
