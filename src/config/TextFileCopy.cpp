#include "config/TextFileCopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "config/JsonFile.h"

std::string ConvertCopiedText(const std::string& source) {
  std::string out;
  out.reserve(source.size() + source.size() / 16);
  for (size_t i = 0; i < source.size(); ++i) {
    const char c = source[i];
    if (c == '\x1A') break;
    if (c == '\r' && i + 1 < source.size() && source[i + 1] == '\n') continue;  // the LF writes the pair
    if (c == '\n') {
      out += "\r\n";
      continue;
    }
    out += c;
  }
  return out;
}

TextCopyResult CopyFileAsText(const std::string& source, const std::string& destination) {
  if (source.empty() || destination.empty() || destination.back() == '/') return TextCopyResult::SourceUnreadable;
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return TextCopyResult::SourceUnreadable;
  struct stat st {};
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(in);
    return TextCopyResult::SourceUnreadable;
  }
  if (static_cast<unsigned long long>(st.st_size) > kMaxJsonFileSize) {
    ::close(in);
    return TextCopyResult::SourceTooLarge;
  }
  std::string bytes;
  char buf[8192];
  for (;;) {
    const ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(in);
      return TextCopyResult::SourceUnreadable;
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<size_t>(n));
    if (bytes.size() > kMaxJsonFileSize) {
      ::close(in);
      return TextCopyResult::SourceTooLarge;
    }
  }
  ::close(in);

  if (!WriteFileAtomically(destination, ConvertCopiedText(bytes))) return TextCopyResult::WriteFailed;
  return TextCopyResult::Copied;
}
