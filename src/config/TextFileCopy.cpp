/*
 * Copies macro and recoil pattern files as text. ReadTextForCopy reads the source within the
 * document size limit and runs its bytes through ConvertCopiedText. CopyFileAsText then passes the
 * result to the platform writer and maps each read and write status onto a TextCopyResult.
 */
#include "config/TextFileCopy.h"

#include "config/JsonFile.h"
#include "platform/core/StoredFile.h"

std::string ConvertCopiedText(const std::string& source) {
  std::string out;
  // Reserves one extra byte per 16 source bytes for the CR bytes that lone LFs gain.
  out.reserve(source.size() + source.size() / 16);
  for (size_t i = 0; i < source.size(); ++i) {
    const char c = source[i];
    if (c == '\x1A') break;
    // Example: "a\nb\r\nc\rd" becomes "a\r\nb\r\nc\rd". A lone CR is copied unchanged, and
    // "\r\r\n" stays "\r\r\n".
    if (c == '\r' && i + 1 < source.size() && source[i + 1] == '\n') continue;  // the LF writes the pair
    if (c == '\n') {
      out += "\r\n";
      continue;
    }
    out += c;
  }
  return out;
}

TextCopyResult ReadTextForCopy(const std::string& source, std::string& converted) {
  // Cleared first, so a failed read leaves converted empty.
  converted.clear();
  std::string bytes;
  switch (platform::ReadStoredFile(source, bytes, kMaxJsonFileSize)) {
    case platform::FileReadStatus::Ok: break;
    case platform::FileReadStatus::TooLarge: return TextCopyResult::SourceTooLarge;
    default: return TextCopyResult::SourceUnreadable;
  }
  converted = ConvertCopiedText(bytes);
  return TextCopyResult::Copied;
}

TextCopyResult CopyFileAsText(const std::string& source, const std::string& destination) {
  // Empty paths, or a destination ending in '/', fail before anything is read or written.
  if (source.empty() || destination.empty() || destination.back() == '/') return TextCopyResult::SourceUnreadable;
  std::string converted;
  const TextCopyResult read = ReadTextForCopy(source, converted);
  if (read != TextCopyResult::Copied) return read;
  switch (platform::WriteNamedFile(destination, converted)) {
    case platform::NamedFileWrite::Written: return TextCopyResult::Copied;
    case platform::NamedFileWrite::NotAFile: return TextCopyResult::DestinationNotAFile;
    case platform::NamedFileWrite::WriteFailed: break;
  }
  return TextCopyResult::WriteFailed;
}
