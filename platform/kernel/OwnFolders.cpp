#include "platform/kernel/OwnFolders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/base/Base.h"
#include "platform/kernel/DeviceRoot.h"

namespace {

// Empties the folder open as `fd` (owned by the call): entries are removed by name, so a
// link goes itself and what it names stays; a folder inside is entered only when it is a
// real folder of the user's own. True when the folder was left empty.
bool EmptyFolder(int fd) {
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return false;
  }
  bool empty = true;
  while (dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    if (::fstatat(::dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISDIR(st.st_mode)) {
      if (::unlinkat(::dirfd(dir), name.c_str(), 0) != 0) empty = false;
      continue;
    }
    const int inner = ::openat(::dirfd(dir), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat innerStat {};
    if (inner < 0 || ::fstat(inner, &innerStat) != 0 || innerStat.st_uid != ::geteuid()) {
      if (inner >= 0) ::close(inner);
      empty = false;
      continue;
    }
    if (!EmptyFolder(inner) || ::unlinkat(::dirfd(dir), name.c_str(), AT_REMOVEDIR) != 0) empty = false;
  }
  ::closedir(dir);
  return empty;
}

// The Linux path of a device folder without a separator at its end: a link named with one
// would be followed.
std::filesystem::path FolderPath(std::u16string_view devicePath) {
  while (devicePath.size() > 1 && (devicePath.back() == u'\\' || devicePath.back() == u'/')) devicePath.remove_suffix(1);
  std::string path = platform::MapDevicePath(devicePath).string();
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

namespace platform {

bool IsOwnFolder(std::u16string_view devicePath) {
  struct stat st {};
  return ::lstat(FolderPath(devicePath).c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

std::u16string MakeFreshFolder(std::u16string_view parent, std::u16string_view prefix) {
  std::string pattern = (MapDevicePath(parent) / (ToUtf8(prefix) + "XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) {
    SetLastError(ErrorFromErrno(errno));
    return {};
  }
  std::u16string folder = ToDevicePath(pattern);
  if (folder.empty()) return {};
  return folder + u"\\";
}

bool RemoveOwnFolder(std::u16string_view devicePath) {
  const std::filesystem::path folder = FolderPath(devicePath);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid()) {
    ::close(fd);
    return false;
  }
  return EmptyFolder(fd) && ::rmdir(folder.c_str()) == 0;
}

}  // namespace platform
