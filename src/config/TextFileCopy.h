#pragma once
#include <string>

// How macro and recoil pattern files are imported and exported: copied as
// text, without parsing. Line ends become CR LF (a CR LF pair or a lone LF),
// a 0x1A byte ends the file, every other byte is copied as it is.

enum class TextCopyResult {
  Copied,
  SourceUnreadable,  // missing, a folder, or not readable: the destination is left alone
  SourceTooLarge,    // larger than any document the program reads
  WriteFailed,       // the destination is left as it was
  DestinationNotAFile,  // the destination is a folder, FIFO, device node or dangling link: left alone
};

// The destination is replaced whole through a temporary file in its folder.
// A destination that is a link to a regular file is written through: the file
// the link names gets the copy, the link stays.
TextCopyResult CopyFileAsText(const std::string& source, const std::string& destination);

// The source read and converted as CopyFileAsText would write it; Copied when
// it could be read.
TextCopyResult ReadTextForCopy(const std::string& source, std::string& converted);

// The bytes CopyFileAsText writes for the given source bytes.
std::string ConvertCopiedText(const std::string& source);
