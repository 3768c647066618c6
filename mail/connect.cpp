// EMLConnect, EMLDisconnect, EMLGetConnectionType, EMLWhoAmI, the lock file and the
// merge of the records others left for the user.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "q7boxfmt.h"
#include "q7config.h"
#include "q7connect.h"
#include "q7debug.h"
#include "q7files.h"
#include "q7lines.h"
#include "q7platform.h"
#include "q7session.h"
#include "q7text.h"

namespace q7 {
namespace {

// Process-wide, not per session. It can be true while lockFile is null, because EMLConnect also
// accepts a failed MailEnter when the mail program's window class exists.
bool connected = false;
std::FILE* lockFile = nullptr;
// Changes on each attempt in MailEnter and may name a lock that was never obtained. heldPath is
// set only on success, so MailLeave deletes nothing but the file this process created.
std::string lockPath;  // the last file the lock routine named
std::string heldPath;  // the lock file held

bool Exists(const std::string& path) {
  for (const FoundFile& found : Sys().Find(path))
    if (!found.directory) return true;
  return false;
}

// Opens a file to hold, retrying as the shared open does while another holds it.
std::FILE* OpenHeldShared(const std::string& path, const char* mode, int share) {
  // ENOENT ends the loop at once, since waiting is meant for a file that is busy. Otherwise the
  // wait lasts until the seconds counter moves on from its value before the open, so a pause may
  // be much shorter than a second; the last attempt does not wait.
  for (int attempt = 1; attempt <= kOpenAttempts; ++attempt) {
    uint32_t started = Sys().Seconds();
    int error = 0;
    std::FILE* file = Sys().OpenHeld(path, mode, share, &error);
    LANOPENERROR(path.c_str(), mode, static_cast<int16_t>(share),
                 static_cast<uint16_t>(attempt),
                 static_cast<uint16_t>(file ? kOpenSucceeded : error));
    if (file) return file;
    if (error == ENOENT) return nullptr;
    if (attempt < kOpenAttempts)
      while (Sys().Seconds() == started) Sys().Pause();
  }
  return nullptr;
}

// Adding the separator twice is harmless, so MergeAdditions can take the base that MailEnter has
// already completed. An empty directory becomes "\", which is why EMLConnect refuses an empty post
// office path first.
std::string WithSeparator(std::string directory) {
  if (directory.empty() || (directory.back() != '\\' && directory.back() != '/'))
    directory += '\\';
  return directory;
}

}  // namespace

// Builds the line in fixed columns and converts it to code page 866 once, at the end. The name is
// padded to seven characters but not cut, so "IVAN" takes eight columns with its blank. A null
// channel or count leaves its part out altogether.
std::string LockLine(const std::string& name, int kind, const std::tm& when,
                     const char* channel, int channelNumber, const long* count) {
  char buffer[96];
  std::string line;
  std::snprintf(buffer, sizeof buffer, "%-7s ", name.c_str());
  line += buffer;
  switch (kind) {
    case kWorkRemote: line += Ru("УДАЛЕННЫЙ "); break;
    case kWorkFax: line += Ru("ФАКС      "); break;
    case kWorkExchange: line += Ru("МХО       "); break;
    default: line += Ru("ЛОКАЛЬНЫЙ "); break;
  }
  if (channel) {
    line += Ru("Канал ");
    std::snprintf(buffer, sizeof buffer, "%-8s [", RemoveBlanks(channel).c_str());
    line += buffer;
    // Channel number 0 gives empty brackets, "[]", while 3 gives "[ 3]".
    if (channelNumber != 0) {
      std::snprintf(buffer, sizeof buffer, "%2d", channelNumber);
      line += buffer;
    }
    line += "]";
  }
  if (count) {
    std::snprintf(buffer, sizeof buffer, "%4ld", *count);
    line += buffer;
  }
  // tm_year counts from 1900, so 2024 arrives as 124 and is printed as 24. With "%2d" the year
  // 2005 shows as a blank and a 5, unlike the zero-filled day and month.
  int year = when.tm_year;
  if (year >= 100) year -= 100;
  std::snprintf(buffer, sizeof buffer, "%02d/%02d/%2d %02d:%02d:%02d ", when.tm_mday,
                when.tm_mon + 1, year, when.tm_hour, when.tm_min, when.tm_sec);
  line += buffer;
  line += "\r\n";
  return To866(line);
}

// Appends the whole records of NAME.ADD to NAME.BOX and then deletes NAME.ADD. True means there is
// nothing left to merge; false leaves the additions for a later connection. MailEnter calls this
// only after it holds the user's lock.
bool MergeAdditions(const std::string& directory, const std::string& name) {
  std::string additions = WithSeparator(directory) + name + ".ADD";
  std::string boxPath = WithSeparator(directory) + name + ".BOX";
  if (!Exists(additions)) return true;
  // Denying others both reading and writing until the file is removed keeps a sender from adding a
  // record between the read and the deletion, where it would be lost.
  std::FILE* held = OpenHeldShared(additions, "rb", kShareDenyRW);
  if (!held) {
    LineF("    %s: не удалось занять, записи останутся до следующего подключения",
          additions.c_str());
    return false;
  }
  std::string data;
  char block[4096];
  size_t got;
  while ((got = std::fread(block, 1, sizeof block, held)) > 0) data.append(block, got);
  if (std::ferror(held)) {
    Sys().Close(held);
    LineF("    %s: ошибка чтения", additions.c_str());
    return false;
  }
  // Integer division rounds down to complete records: if a record were 100 bytes, 250 bytes would
  // give 200 and the last 50 would be dropped. A partial record in the box would shift every
  // record appended after it.
  size_t whole = data.size() / box::kUserBoxSize * box::kUserBoxSize;
  if (whole != data.size())
    LineF("    %s: %u байт после последней целой записи отброшены", additions.c_str(),
          static_cast<unsigned>(data.size() - whole));
  if (whole == 0) {
    if (!Sys().RemoveHeld(held)) LineF("    %s: не удалось удалить", additions.c_str());
    return true;
  }

  std::FILE* out = OpenShared(boxPath, "ab", kShareDenyWR);
  if (!out) {
    Sys().Close(held);
    LineF("    %s: не открыт, записи остались в %s", boxPath.c_str(), additions.c_str());
    return false;
  }
  // In append mode the position before the first write need not be the end of the file, so the
  // seek makes ftell return the true old length. That length is what the box is cut back to on
  // failure.
  std::fseek(out, 0, SEEK_END);
  long before = std::ftell(out);
  // The flush belongs to the test: fwrite may only have filled the buffer, and a full disk would
  // otherwise show up after NAME.ADD was gone.
  bool written = before >= 0 && std::fwrite(data.data(), 1, whole, out) == whole &&
                 std::fflush(out) == 0;
  // NAME.ADD goes only once the box holds its records; otherwise the box is cut
  // back, so that the records are neither lost nor merged twice.
  bool removed = written && Sys().RemoveHeld(held);
  if (!removed) {
    // held is closed here only if RemoveHeld was not called; once called, that routine has charge
    // of the handle, whatever its result.
    if (!written) Sys().Close(held);
    if (before >= 0 && !Sys().Truncate(out, before))
      LineF("    %s: не удалось восстановить длину", boxPath.c_str());
    Sys().Close(out);
    LineF("    %s: ошибка записи, записи остались в %s", boxPath.c_str(), additions.c_str());
    return false;
  }
  Sys().Close(out);
  return true;
}

// Checks the mail program's lock first, then the user's own. Deleting is the test of ownership: a
// leftover file disappears, while one that is still there afterwards counts as held. Every failure
// leaves lockFile null, and a second call while the lock is held changes nothing.
int16_t MailEnter(const std::string& directory, const std::string& name) {
  if (lockFile) return kLockAlready;
  std::string base = WithSeparator(directory);
  lockPath = base + kMailProgramLock;
  if (Exists(lockPath)) {
    Sys().Remove(lockPath);
    if (Exists(lockPath)) return kLockMailProgram;
  }
  lockPath = base + name + ".LOC";
  if (Exists(lockPath)) {
    Sys().Remove(lockPath);
    if (Exists(lockPath)) return kLockTaken;
  }
  // Created and kept open in one step: once the file exists it is held, so two
  // workstations can never both create it, and a holder's file cannot be deleted.
  int error = 0;
  std::FILE* file = Sys().Open(lockPath, "w+b", kShareDenyWR, &error);
  if (!file) return kLockNotCreated;
  std::string line = LockLine(name, kWorkLocal, Sys().LocalTime());
  // The flush puts the line on disk while the file stays open, so that others can read who holds
  // the lock. If writing fails, the file is closed and removed so that it does not remain as a
  // lock without an owner.
  if (std::fwrite(line.data(), 1, line.size(), file) != line.size() || std::fflush(file) != 0) {
    Sys().Close(file);
    Sys().Remove(lockPath);
    return kLockNotCreated;
  }
  lockFile = file;
  heldPath = lockPath;
  // The result is ignored on purpose of the lock: a failed merge keeps its records in NAME.ADD and
  // does not undo the connection.
  MergeAdditions(base, name);
  return kLockHeld;
}

// Does nothing without a lock, so it can also be called for a connection that was made while the
// mail program had the access.
void MailLeave() {
  if (!lockFile) return;
  // Whoever creates the file after it is closed holds it at once, and a held
  // file is not deleted here.
  Sys().Close(lockFile);
  lockFile = nullptr;
  Sys().Remove(heldPath);
}

bool LockHeld() { return lockFile != nullptr; }
bool Connected() { return connected; }

// Drops the lock and the flag only; the states of the sessions are left as they are.
void ResetConnection() {
  MailLeave();
  connected = false;
}

}  // namespace q7

using namespace q7;

// Returns 0 on success and 1 on error. Only the first connection enters the post office; later
// sessions share it and merely have their state set.
int16_t EMLConnect(int16_t handle, int16_t) {
  const MailSettings& settings = Settings();
  if (settings.postOfficeDir.empty()) {
    Line("    Res => Error");
    Line("    Неизвестен путь к почтовому отделению");
    return 1;
  }
  Line("==> EMLConnect( )");
  if (!SessionValid(handle)) {
    Line("    Res => Error");
    Line("    Недействительный handle почтовой сессии");
    return 1;
  }
  LineF("    User Type %i", SessionUserType(handle));
  // The window is notified even when the session was already connected, so a repeated call still
  // gets its answer.
  if (connected) {
    if (SessionState(handle) != 0)
      Line("    Res => Попытка повторного подключения к узлу");
    else
      SetSessionState(handle, PO_TYPE_LAN);
    if (EmWindow window = SessionWindow(handle))
      Sys().SendToWindow(window, UWM_EML_CONNECT, PO_TYPE_LAN, 0);
    return 0;
  }
  std::string directory = WithSeparator(settings.postOfficeDir);
  int16_t result = MailEnter(directory, settings.userName);
  LineF("    Mail_Enter( %s,%s )", directory.c_str(), settings.userName.c_str());
  // A negative result is fatal only if the mail program's window class is absent. If it exists,
  // the session counts as connected although this process holds no lock.
  if (result < 0) {
    if (!Sys().WindowClassExists(kMailProgramClass)) {
      if (result == kLockTaken) Line("    В системе два пользователя с одним именем");
      Line("    Res => Error!");
      return 1;
    }
    Line("    Доступ принадлежит программе Q7WMAIL");
  }
  connected = true;
  SetSessionState(handle, PO_TYPE_LAN);
  if (EmWindow window = SessionWindow(handle))
    Sys().SendToWindow(window, UWM_EML_CONNECT, PO_TYPE_LAN, 0);
  Line("=== Res => EMLConnect => Ok!");
  return 0;
}

int16_t EMLDisconnect(int16_t handle) {
  Line("==> EMLDisconnect( )");
  if (!SessionValid(handle)) {
    Line("    Недействительный handle почтовой сессии");
    Line("==> Res => EMLDisconnect => Error");
    return 1;
  }
  if (SessionState(handle) == 0) {
    Line("    Нет подключения к почтовому узлу");
    Line("==> Res => EMLDisconnect => Error");
    return 1;
  }
  // The count is taken before this session goes offline, so it still includes it: 1 means the last
  // session is leaving and the lock can be released.
  if (ConnectedSessions() <= 1) {
    MailLeave();
    connected = false;
  }
  SetSessionState(handle, PO_TYPE_OFFLINE);
  Line("==> Res => EMLDisconnect => Ok");
  return 0;
}

// Answers for the process as a whole, from the shared flag, and not for one session.
int16_t EMLGetConnectionType() {
  Line("--> EMLGetConnectionType( )");
  Line(connected ? "    Res => PO_TYPE_LAN" : "    Res => PO_TYPE_OFFLINE");
  Line("--- End => EMLGetConnectionType( )");
  return connected ? PO_TYPE_LAN : PO_TYPE_OFFLINE;
}

int16_t EMLWhoAmI(char* buffer, uint16_t length) {
  LineF("==> EMLWhoAmI( Buff, %u )", static_cast<unsigned>(length));
  const MailSettings& settings = Settings();
  std::string me = settings.userName + "." + settings.host;
  if (buffer && length > 0) {
    // One byte is kept for the terminator, and the length test above keeps the subtraction from
    // wrapping. With length 5, "IVAN.HOST" becomes "IVAN"; the cut is not reported, as the result
    // is 0 either way.
    size_t chars = std::min<size_t>(me.size(), length - 1u);
    std::memcpy(buffer, me.data(), chars);
    buffer[chars] = '\0';
  }
  LineF("=== Res => EMLWhoAmI => Buff = %s", buffer && length > 0 ? buffer : "");
  return 0;
}
