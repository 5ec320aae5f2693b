/*
 * Writes go to a fresh temporary file beside the target, opened by the constructor, and Commit
 * renames it over the target only when every write, the permission copy, fsync and close
 * succeeded. The path, the descriptor and the failed flag are the state these steps share.
 * Discard, run on any failure and by the destructor, closes and unlinks whatever is left.
 * RemoveStaleTemporaryFiles reads back the pid in these temporary names to clear files left by
 * dead processes.
 */
#include "core/AtomicFileWriter.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <memory>
#include <string_view>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Quorvanta {

namespace {

// Shared by every writer in the process, so two writers of the same target, even on different
// threads, try different names.
std::atomic<unsigned> temporaryCounter{0};

// "<folder>/.<name>.<pid>-<n>.tmp" next to `path`.
std::string TemporaryPathFor(const std::string& path, unsigned attempt) {
  // For "/a/b.xml", pid 42 and attempt 3 this gives "/a/.b.xml.42-3.tmp"; with no slash the folder
  // is empty and the file goes in the current directory.
  const auto slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return folder + "." + name + "." + std::to_string(getpid()) + "-" + std::to_string(attempt) +
         ".tmp";
}

// The process id in a temporary file name ".<name>.<pid>-<n>.tmp", or 0 when `file` has another
// form.
pid_t WriterOf(std::string_view file) {
  constexpr std::string_view suffix = ".tmp";
  if (file.size() <= suffix.size() || file.front() != '.' ||
      file.substr(file.size() - suffix.size()) != suffix)
    return 0;
  // ".b.xml.42-3.tmp" leaves ".b.xml.42-3": the last dot before the pid and the dash after it. A
  // dot below 2 means nothing of the name between it and the leading dot.
  file.remove_suffix(suffix.size());
  const auto dot = file.rfind('.');
  const auto dash = file.rfind('-');
  if (dot == std::string_view::npos || dot < 2 || dash == std::string_view::npos || dash < dot)
    return 0;
  const std::string_view counter = file.substr(dash + 1);
  unsigned attempt = 0;
  if (counter.empty() ||
      std::from_chars(counter.data(), counter.data() + counter.size(), attempt).ptr !=
          counter.data() + counter.size())
    return 0;
  const std::string_view number = file.substr(dot + 1, dash - dot - 1);
  pid_t pid = 0;
  const auto parsed = std::from_chars(number.data(), number.data() + number.size(), pid);
  return !number.empty() && parsed.ec == std::errc() && parsed.ptr == number.data() + number.size()
             ? pid
             : 0;
}

bool ProcessIsGone(pid_t pid) {
  // kill with signal 0 only probes; ESRCH means no such process, while EPERM (alive, another
  // user's) keeps the file. This process's own files are never counted as stale.
  return pid > 0 && pid != getpid() && kill(pid, 0) != 0 && errno == ESRCH;
}

} // namespace

AtomicFileWriter::AtomicFileWriter(std::string target) : path(std::move(target)) {
  // A file that could not be opened for writing in place is not replaced either.
  if (faccessat(AT_FDCWD, path.c_str(), F_OK, AT_EACCESS) == 0 &&
      faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
    return;
  // O_EXCL never reuses an existing file; EEXIST moves on to the next counter, any other error
  // ends the tries.
  for (int tries = 0; tries < 100 && descriptor < 0; ++tries) {
    temporaryPath = TemporaryPathFor(path, temporaryCounter++);
    descriptor = open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0 && errno != EEXIST)
      break;
  }
  // Cleared so that Discard never unlinks a file this writer did not create.
  if (descriptor < 0)
    temporaryPath.clear();
}

AtomicFileWriter::~AtomicFileWriter() {
  Discard();
}

void AtomicFileWriter::Write(std::string_view bytes) {
  while (!failed && IsOpen() && !bytes.empty()) {
    const ssize_t written = write(descriptor, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR)
      continue;
    // A zero-byte write is taken as failure so the loop cannot spin forever.
    if (written <= 0)
      failed = true;
    else
      bytes.remove_prefix(static_cast<size_t>(written));
  }
}

bool AtomicFileWriter::Commit() {
  bool ok = IsOpen() && !failed;
  struct stat existing {};
  // A target that cannot be stat'ed is new and keeps the mode open gave it.
  if (ok && stat(path.c_str(), &existing) == 0)
    ok = fchmod(descriptor, existing.st_mode & 07777) == 0;
  ok = ok && fsync(descriptor) == 0;
  // Closed even after a failure; an error reported by close also fails the commit.
  if (IsOpen())
    ok = close(std::exchange(descriptor, -1)) == 0 && ok;
  ok = ok && rename(temporaryPath.c_str(), path.c_str()) == 0;
  if (!ok) {
    Discard();
    return false;
  }
  // Cleared so that the destructor's Discard unlinks nothing after the rename.
  temporaryPath.clear();
  return true;
}

bool AtomicFileWriter::WriteFile(std::string target, std::string_view contents) {
  AtomicFileWriter writer(std::move(target));
  writer.Write(contents);
  return writer.Commit();
}

int AtomicFileWriter::RemoveStaleTemporaryFiles(const std::string& folder) {
  const std::unique_ptr<DIR, int (*)(DIR*)> directory(opendir(folder.c_str()), &closedir);
  if (!directory)
    return 0;
  const int descriptor = dirfd(directory.get());
  int removed = 0;
  while (const dirent* entry = readdir(directory.get())) {
    if (!ProcessIsGone(WriterOf(entry->d_name)))
      continue;
    struct stat status {};
    // Not following symlinks, only this user's regular files are unlinked.
    if (fstatat(descriptor, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(status.st_mode) && status.st_uid == geteuid() &&
        unlinkat(descriptor, entry->d_name, 0) == 0)
      ++removed;
  }
  return removed;
}

void AtomicFileWriter::Discard() {
  if (descriptor >= 0)
    close(std::exchange(descriptor, -1));
  if (!temporaryPath.empty())
    unlink(temporaryPath.c_str());
  temporaryPath.clear();
  // Later Write and Commit calls then do nothing or fail.
  failed = true;
}

} // namespace Quorvanta
