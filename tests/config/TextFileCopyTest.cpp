/*
 * Tests the text copy behind pattern files: the byte rules of ConvertCopiedText, and the result
 * CopyFileAsText gives for a readable, missing, directory, unwritable or oversized source, with
 * the destination keeping its old content in each failure.
 */
#include "config/TextFileCopy.h"

#include <gtest/gtest.h>

#include "TempDataFolder.h"
#include "config/JsonFile.h"

namespace {

TEST(TextFileCopy, LineEndsBecomeCrLfAndCtrlZEndsTheFile) {
  struct Case {
    std::string in;
    std::string out;
  };
  // Only an LF with no CR in front becomes CRLF. Everything from the first Ctrl-Z (0x1A) on is
  // dropped, so "ab\x1Acd\n" yields "ab", while NUL bytes and multibyte UTF-8 pass through.
  const Case cases[] = {
      {"", ""},
      {"a\nb\n", "a\r\nb\r\n"},
      {"a\r\nb", "a\r\nb"},
      {"a\rb", "a\rb"},              // a lone CR is an ordinary byte
      {"a\r\r\nb", "a\r\r\nb"},
      {"\n\n", "\r\n\r\n"},
      {"ab\x1A" "cd\n", "ab"},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
      {"\xE4\xB8\xAD\n", "\xE4\xB8\xAD\r\n"},  // UTF-8 passes unchanged
  };
  for (const auto& c : cases) EXPECT_EQ(ConvertCopiedText(c.in), c.out);
}

TEST(TextFileCopy, ReplacesTheDestinationOnlyWhenTheSourceIsReadable) {
  TempDataFolder tmp;
  const std::string dst = tmp / "dst.Shoot";
  TempDataFolder::WriteText(tmp / "src", "x\ny");
  TempDataFolder::WriteText(dst, "keep");
  ASSERT_EQ(CopyFileAsText(tmp / "src", dst), TextCopyResult::Copied);
  EXPECT_EQ(TempDataFolder::ReadText(dst), "x\r\ny");

  TempDataFolder::WriteText(dst, "keep");
  std::filesystem::create_directory(tmp / "folder");
  EXPECT_EQ(CopyFileAsText(tmp / "missing", dst), TextCopyResult::SourceUnreadable);
  EXPECT_EQ(CopyFileAsText(tmp / "folder", dst), TextCopyResult::SourceUnreadable);
  EXPECT_EQ(CopyFileAsText(tmp / "src", tmp / "no/such/folder/dst"), TextCopyResult::WriteFailed);
  EXPECT_EQ(TempDataFolder::ReadText(dst), "keep");
  // No temporary file is left behind.
  size_t files = 0;
  // The folder should hold exactly src, dst and the subfolder, so a leftover temporary file would
  // push the count above 3.
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(tmp.Path())) ++files;
  EXPECT_EQ(files, 3u);
}

TEST(TextFileCopy, RefusesSourcesLargerThanAnyDocument) {
  TempDataFolder tmp;
  const std::string big = tmp / "big.mac";
  // The comma operator writes an empty file first and then hands its path to resize_file, which
  // makes the file one byte over kMaxJsonFileSize.
  std::filesystem::resize_file((TempDataFolder::WriteText(big, ""), big), kMaxJsonFileSize + 1);
  TempDataFolder::WriteText(tmp / "dst", "keep");
  EXPECT_EQ(CopyFileAsText(big, tmp / "dst"), TextCopyResult::SourceTooLarge);
  EXPECT_EQ(TempDataFolder::ReadText(tmp / "dst"), "keep");
}

}  // namespace
