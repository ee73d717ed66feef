#pragma once
#include <cstddef>
#include <string>

namespace platform {

// Reading and writing the files the program keeps, whole. Shared by the
// settings store, the configuration files and the lab's state file, so every
// one of them gets the same guards: only regular files are read (a FIFO or a
// device node in place of a file must not block or flood the caller), a size
// limit, and writes through a temporary file and a rename so a failure at any
// point leaves the old file whole.

// No file the program stores comes near this; a runaway file is not read.
constexpr std::size_t kMaxStoredFileSize = 16u * 1024u * 1024u;

enum class FileReadStatus {
  Ok,
  Missing,     // no such file
  NotAFile,    // a folder, FIFO, device node or socket
  TooLarge,    // larger than the limit
  Unreadable,  // no permission, or an I/O error
};

// Reads the whole file into bytes (emptied on any failure).
FileReadStatus ReadStoredFile(const std::string& path, std::string& bytes,
                              std::size_t maxSize = kMaxStoredFileSize);
// A short text for messages: "missing", "not a regular file"...
const char* FileReadStatusText(FileReadStatus status);

// Writes bytes as the whole file: a temporary file in the same folder, flushed,
// then renamed over the path. On failure the old file stays as it was and no
// temporary file is left. The replaced file's permissions are kept.
bool WriteFileAtomically(const std::string& path, const std::string& bytes);

// The two halves of WriteFileAtomically, for changes of several files that
// must happen together: every new file is written beside its target first,
// and only when all are written are they switched in.
// Writes the temporary file; its path goes to tmpPath. False leaves nothing.
bool WriteFileBeside(const std::string& path, const std::string& bytes, std::string& tmpPath);
// Renames the temporary file over the path; false leaves both as they were.
bool SwitchFileIn(const std::string& tmpPath, const std::string& path);

enum class NamedFileWrite {
  Written,
  NotAFile,     // the name is taken by something other than a regular file
  WriteFailed,  // the folder or the file cannot be written
};

// Writes into the file a person named (an export, a state file given on the
// command line): a new name becomes a new regular file; an existing regular
// file, or a symbolic link to one, is replaced in place of the file it names
// (the link stays a link). Folders, FIFOs, device nodes and dangling links are
// refused and left alone.
NamedFileWrite WriteNamedFile(const std::string& path, const std::string& bytes);

// Moves a damaged file out of the way before it is rebuilt: path + ".broken",
// or path + ".broken.2", ".broken.3"... when earlier copies are there, so an
// earlier copy is never overwritten. Returns the new name, or empty when
// nothing was moved (no regular file there, or no free name).
std::string SetFileAside(const std::string& path);
// The same, but the file stays where it is and the copy gets the bytes given
// (what was read from it). Returns the copy's name, or empty on failure.
std::string KeepCopyAside(const std::string& path, const std::string& bytes);

namespace storedfile_testing {
// Replaces the final rename of a write (nullptr restores rename(2)), so tests
// can interrupt a write at its last step.
using RenameFn = int (*)(const char* from, const char* to);
void SetRenameFunction(RenameFn fn);
// Skips the flushes to disk; for tests that write many files and do not test
// durability. On by default.
void SetDurableWrites(bool durable);
// Every temporary file written and every switch is one step. Makes step n
// (counted from 1, from this call on) fail; 0 makes none fail. Tests fail each
// step of an operation in turn and check that nothing changed.
void FailStep(int n);
// Steps taken since the last FailStep call.
int StepsTaken();
}  // namespace storedfile_testing

}  // namespace platform
