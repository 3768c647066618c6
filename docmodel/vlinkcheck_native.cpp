// Natively no share modes exist: the file must open for reading; errno is mapped to
// the Windows numbers that the question tells apart.
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "textbound.h"
#include "vlinkcheck.h"

namespace dmsys {

unsigned long TryOpenDenyWrite(const char* path) {
  std::string name = cp::Utf8From1251(path ? path : "");
  for (char& c : name)
    if (c == '\\') c = '/';
  const int fd = open(name.c_str(), O_RDONLY);
  if (fd >= 0) {
    struct stat info;
    const bool folder = fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
    close(fd);
    return folder ? 5 : 0;  // a folder is refused, as Windows refuses to open one
  }
  switch (errno) {
    case ENOENT: {
      // Windows tells a missing folder (3) from a missing file (2).
      const size_t slash = name.find_last_of('/');
      const std::string folder = slash == std::string::npos ? "." : name.substr(0, slash + 1);
      struct stat info;
      return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? 2 : 3;
    }
    case ENOTDIR: return 3;
    case EACCES:
    case EPERM: return 5;
    default: return static_cast<unsigned long>(errno);
  }
}

}  // namespace dmsys
