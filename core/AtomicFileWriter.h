#pragma once

#include <string>
#include <string_view>

namespace Quorvanta {

// Replaces a file's contents without ever leaving it half written: the bytes go to a new
// temporary file in the target's folder, which is flushed to disk, closed, checked and only then
// renamed over the target. Any failure removes the temporary file and leaves the old file as it
// was. A target that exists but is not writable is refused, as an in-place write would be. An
// existing target's permission bits are kept; a new file gets the usual ones (0666 less
// the umask). Paths are UTF-8. Not copyable; one writer per thread.
//
//   AtomicFileWriter writer(path);
//   writer.Write(header);
//   writer.Write(body);
//   if (!writer.Commit()) ... report the failure ...
class AtomicFileWriter {
public:
  // Creates the temporary file; IsOpen() tells whether that worked.
  explicit AtomicFileWriter(std::string path);
  // Removes the temporary file unless Commit succeeded.
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  bool IsOpen() const { return descriptor >= 0; }
  // Appends bytes. A failure is remembered and makes Commit fail.
  void Write(std::string_view bytes);
  // Flushes, closes and renames over the target. True when the target now holds exactly the
  // bytes written; false (and the old file untouched) otherwise. Call at most once.
  bool Commit();

  // The whole sequence for contents already in memory.
  static bool WriteFile(std::string path, std::string_view contents);

  // Removes from `folder` the temporary files that writers of processes no longer running left
  // behind (a save interrupted by a kill): regular files of this user named like this class's
  // temporary files. Files of running processes and everything else stay. Returns how many went.
  // Reads the folder once.
  static int RemoveStaleTemporaryFiles(const std::string& folder);

private:
  void Discard();

  std::string path;
  std::string temporaryPath;
  int descriptor = -1;
  bool failed = false;
};

} // namespace Quorvanta
