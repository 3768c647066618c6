// File, clock, time-zone and monitor calls of the native build (POSIX). They are the base
// implementations of APlatform, so every test double keeps them unless it overrides one.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "monitor_native.h"
#include "platform.h"
#include "textbound.h"

namespace {

// Stored and given names are DOS-style: '\' separates folders as '/' does.
std::string NativeName(const char* name) {
  // The swap runs on UTF-8, where each byte of a multi-byte character is 0x80 or above, so it only
  // hits real backslashes: DIR\A.DAT becomes DIR/A.DAT.
  std::string path = cp::Utf8From1251(name);
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

int AsFd(APlatform::FileHandle file) { return static_cast<int>(file); }

}  // namespace

APlatform::FileHandle APlatform::FileOpen(const char* name, int mode) {
  if (!name) return kNoFile;
  int flags = O_CLOEXEC;
  if (mode == kFileReadOnly)
    flags |= O_RDONLY;
  else if (mode == kFileCreate)
    flags |= O_RDWR | O_CREAT | O_TRUNC;
  else if (mode == kFileCreateNew)
    flags |= O_RDWR | O_CREAT | O_EXCL;
  else
    flags |= O_RDWR;
  int fd = open(NativeName(name).c_str(), flags, 0666);
  if (fd < 0) return kNoFile;
  // A folder opens only read-only (for writing, open refuses it with EISDIR).
  struct stat info;
  // Asking the open descriptor, not the name, judges the very object that was opened. The refused
  // descriptor must be closed here, since the caller gets only kNoFile.
  if (mode == kFileReadOnly && (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode))) {
    close(fd);
    return kNoFile;
  }
  return fd;
}

bool APlatform::FileClose(FileHandle file) {
  if (file == kNoFile) return false;
  return close(AsFd(file)) == 0;
}

namespace {

// Repeats a read step (given the bytes done so far) until length bytes, the end or an error.
template <class Step>
long ReadFully(long length, Step step) {
  // Short steps are added up: of 100 bytes wanted, steps of 60 and 0 give 60. An error after the
  // first 60 gives -1 instead, so bytes already in the buffer are not reported.
  long done = 0;
  while (done < length) {
    ssize_t n = step(done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    done += n;
  }
  return done;
}

}  // namespace

long APlatform::FileRead(FileHandle file, void* buffer, long length) {
  if (file == kNoFile || length < 0) return -1;
  char* bytes = static_cast<char*>(buffer);
  return ReadFully(length, [&](long done) { return read(AsFd(file), bytes + done, length - done); });
}

long APlatform::FileReadAt(FileHandle file, long position, void* buffer, long length) {
  if (file == kNoFile || length < 0 || position < 0) return -1;
  char* bytes = static_cast<char*>(buffer);
  return ReadFully(length, [&](long done) {
    // pread leaves the file's position alone, so each repeat must add the bytes done to the offset
    // itself. The cast comes first so that the sum is made in off_t.
    return pread(AsFd(file), bytes + done, length - done, static_cast<off_t>(position) + done);
  });
}

long APlatform::FileWrite(FileHandle file, const void* data, long length) {
  if (file == kNoFile || length < 0) return -1;
  long done = 0;
  while (done < length) {
    ssize_t n = write(AsFd(file), static_cast<const char*>(data) + done, length - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Unlike a read, a write that fails midway reports what reached the file. A caller must
      // compare the result with its length, as -1 only means that nothing was written.
      return done > 0 ? done : -1;
    }
    if (n == 0) break;
    done += n;
  }
  return done;
}

long APlatform::FileWriteAt(FileHandle file, long position, const void* data, long length) {
  if (file == kNoFile || length < 0 || position < 0) return -1;
  long done = 0;
  while (done < length) {
    ssize_t n = pwrite(AsFd(file), static_cast<const char*>(data) + done, length - done,
                       static_cast<off_t>(position) + done);
    // The same partial-count rule as in FileWrite: if 40 of 100 bytes went out before the error,
    // the answer is 40.
    if (n < 0) {
      if (errno == EINTR) continue;
      return done > 0 ? done : -1;
    }
    if (n == 0) break;
    done += n;
  }
  return done;
}

long APlatform::FileSeek(FileHandle file, long offset, int origin) {
  if (file == kNoFile || origin < 0 || origin > 2) return -1;
  static const int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  // The origin was checked above because it indexes the table. The descriptor moves before the new
  // position is judged, so after a -1 for a position above 0x7FFFFFFF the file stands at that
  // position.
  off_t now = lseek(AsFd(file), offset, whence[origin]);
  // Positions are 32-bit signed in the callers' interface.
  if (now < 0 || now > 0x7FFFFFFF) return -1;
  return static_cast<long>(now);
}

bool APlatform::FileExists(const char* name) {
  if (!name) return false;
  struct stat info;
  // stat follows symbolic links, so a link to a file counts as existing, and one to a folder or to
  // nothing does not.
  return stat(NativeName(name).c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool APlatform::FileRename(const char* from, const char* to) {
  if (!from || !to) return false;
  return std::rename(NativeName(from).c_str(), NativeName(to).c_str()) == 0;
}

// POSIX rename already replaces an existing target in one step, so both calls do the same here.
// The call is virtual, so an override of FileRename is reached through this too.
bool APlatform::FileReplace(const char* from, const char* to) { return FileRename(from, to); }

bool APlatform::FileDelete(const char* name) {
  if (!name) return false;
  return unlink(NativeName(name).c_str()) == 0;
}

bool APlatform::FolderMake(const char* name) {
  if (!name) return false;
  const std::string path = NativeName(name);
  if (mkdir(path.c_str(), 0777) == 0) return true;
  struct stat info;
  // errno is tested before stat can overwrite it. EEXIST also comes when a plain file has the
  // name, hence the check for a folder.
  return errno == EEXIST && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool APlatform::FolderRemove(const char* name) {
  if (!name) return false;
  return rmdir(NativeName(name).c_str()) == 0;
}

bool APlatform::DiskSpace(std::uint64_t& freeClusters, std::uint32_t& sectorsPerCluster,
                          std::uint32_t& bytesPerSector, const char* folder) {
  struct statvfs info;
  if (statvfs(folder && *folder ? NativeName(folder).c_str() : ".", &info) != 0) return false;
  // f_bavail counts the blocks open to ordinary users, in units of f_frsize. Each block is passed
  // off as a cluster of one sector, so 1000 blocks of 4096 bytes multiply out to 4096000 bytes.
  freeClusters = info.f_bavail;
  sectorsPerCluster = 1;
  bytesPerSector = static_cast<std::uint32_t>(info.f_frsize);
  return true;
}

std::uint32_t APlatform::TickCount() {
  timespec now;
  // This clock also runs while the system is suspended. The cast below wraps after about 49.7
  // days, so intervals need unsigned 32-bit subtraction.
  clock_gettime(CLOCK_BOOTTIME, &now);
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                                    static_cast<std::uint64_t>(now.tv_nsec) / 1000000u);
}

std::int64_t APlatform::CalendarTime() { return static_cast<std::int64_t>(std::time(nullptr)); }

void APlatform::TimeZone(long& secondsWest, bool& summerTime) {
  // tzset sets both globals read below. A zone three hours east of Greenwich gives -10800, and
  // daylight tells that the zone has summer time rules, not that summer time is in force now.
  tzset();
  secondsWest = timezone;
  summerTime = daylight != 0;
}

void APlatform::SendMonitor(const char* title, const char* text) {
  if (!title || !text) return;
  // The listener gets its path from the same function, so equal titles meet at one socket.
  // SocketPath also guarantees that the path and its final null fit the copy below.
  std::string path = amonitor::SocketPath(title);
  if (path.empty()) return;
  int s = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (s < 0) return;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  // No receiver: the send fails at once and nothing more happens.
  sendto(s, text, std::strlen(text), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&address),
         sizeof address);
  close(s);
}

namespace amonitor {

std::string SocketFolder() {
  std::string folder;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime)
    folder = std::string(runtime) + "/kd-monitor";
  else
    folder = "/tmp/kd-monitor-" + std::to_string(getuid());
  // The result is ignored because the folder usually exists already; the check that follows
  // decides in either case.
  mkdir(folder.c_str(), 0700);
  // Only a folder of our own, reached by nobody else, carries the texts.
  struct stat info;
  // lstat does not follow a symbolic link, so a link planted under this name fails the folder
  // test. Any permission bit for group or others also rules the folder out.
  if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid() ||
      (info.st_mode & 077) != 0)
    return std::string();
  return folder;
}

std::string SocketPath(const char* title) {
  std::string folder = SocketFolder();
  if (folder.empty() || !title) return std::string();
  // Titles may hold any bytes: the socket is named by a 64-bit FNV-1a hash of the title.
  std::uint64_t hash = 1469598103934665603ULL;
  for (const char* p = title; *p; ++p) {
    hash ^= static_cast<unsigned char>(*p);
    hash *= 1099511628211ULL;
  }
  char name[32];
  std::snprintf(name, sizeof name, "/%016llx", static_cast<unsigned long long>(hash));
  std::string path = folder + name;
  // The >= keeps one byte for the final null. A longer path is refused, not cut, because a cut one
  // would name another socket.
  if (path.size() >= sizeof(sockaddr_un{}.sun_path)) return std::string();
  return path;
}

Listener::Listener(const char* title) : path_(SocketPath(title)) {
  if (path_.empty()) return;
  socket_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (socket_ < 0) return;
  // A socket file left by an earlier listener would make bind fail. If a listener for this title
  // still lives, new texts go to this one from here on.
  unlink(path_.c_str());
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path_.c_str(), path_.size() + 1);
  // bind creates the socket file with permissions limited by the umask, so 077 keeps it to the
  // user. The umask belongs to the whole process and is put back right after.
  mode_t old = umask(077);
  int bound = bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  umask(old);
  if (bound != 0) {
    close(socket_);
    // Marks the listener as closed, so Receive returns nothing and the destructor neither closes
    // twice nor removes the path.
    socket_ = -1;
  }
}

Listener::~Listener() {
  if (socket_ < 0) return;
  close(socket_);
  unlink(path_.c_str());
}

std::vector<std::string> Listener::Receive(int waitMs) {
  std::vector<std::string> texts;
  if (socket_ < 0) return texts;
  for (;;) {
    pollfd ready{socket_, POLLIN, 0};
    // The wait starts anew for each datagram, so a steady sender can hold the loop beyond waitMs.
    // Zero takes only what is queued, and a negative value waits without limit. A timeout or an
    // error ends the loop with the texts gathered so far.
    if (poll(&ready, 1, waitMs) <= 0) break;
    // The whole length of the next datagram first, then the datagram itself.
    ssize_t size = recv(socket_, nullptr, 0, MSG_PEEK | MSG_TRUNC);
    if (size < 0) break;
    std::string text(static_cast<size_t>(size), '\0');
    // This call takes the datagram off the queue, which the peek did not. An empty datagram is
    // taken too and adds an empty text.
    ssize_t n = recv(socket_, text.data(), text.size(), 0);
    if (n < 0) break;
    text.resize(static_cast<size_t>(n));
    texts.push_back(std::move(text));
  }
  return texts;
}

}  // namespace amonitor
