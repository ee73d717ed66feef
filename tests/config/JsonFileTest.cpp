/*
 * Tests the JSON file helpers. WriteJsonFile writes styled text, keeps the permissions of the file
 * it replaces, and leaves neither a changed file nor a leftover temporary when the final rename
 * fails. ReadJsonFile and ReadJsonText accept comments and any root value, stop at the first zero
 * byte, and read missing, broken, special or oversized files as null or empty text. A rename hook
 * in jsonfile_testing lets one test make the final step fail. The last tests cover the time-stamp
 * and file-title helpers.
 */
#include "config/JsonFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "TempDataFolder.h"

namespace {

// Mixes UTF-8 text with escaped quotes, keys added out of alphabetical order, an empty array,
// nesting and an array of objects, so the golden file covers each form.
Json::Value SampleValue() {
  Json::Value v;
  v["text"] = "Gr\xc3\xbc\xc3\x9f" "e \"q\"";
  v["b"] = 1;
  v["a"] = "x";
  v["empty"] = Json::Value(Json::arrayValue);
  v["list"].append(1);
  v["list"].append(2);
  v["nested"]["deep"] = true;
  Json::Value o;
  o["k"] = 1;
  v["objs"].append(o);
  return v;
}

// Counts the entries in a folder; the tests use it to show that no temporary file is left behind.
std::size_t FilesIn(const std::string& folder) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++n;
  return n;
}

TEST(JsonFileWrite, WritesStyledTextPlusOneLineEnd) {
  TempDataFolder dir;
  const std::string path = dir / "sample.json";
  ASSERT_TRUE(WriteJsonFile(path, SampleValue()));
  EXPECT_EQ(TempDataFolder::ReadText(path), GoldenText("styled_sample.json"));
  EXPECT_EQ(ReadJsonFile(path), SampleValue());
}

TEST(JsonFileWrite, ReplacesWholeFileAndLeavesNoTemporaryFile) {
  TempDataFolder dir;
  const std::string path = dir / "doc.json";
  // The old text is longer than the new one, so a write that only overwrote the file in place
  // would leave a tail.
  TempDataFolder::WriteText(path, std::string(5000, 'x'));  // longer than the new text
  Json::Value v;
  v["k"] = 2;
  ASSERT_TRUE(WriteJsonFile(path, v));
  // The text ends with two line ends: the one in the styled output plus the one the writer adds.
  EXPECT_EQ(TempDataFolder::ReadText(path), "{\n   \"k\" : 2\n}\n\n");
  EXPECT_EQ(FilesIn(dir.Path()), 1u);
}

TEST(JsonFileWrite, KeepsPermissionsOfReplacedFile) {
  TempDataFolder dir;
  const std::string path = dir / "doc.json";
  TempDataFolder::WriteText(path, "{}");
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  ASSERT_TRUE(WriteJsonFile(path, Json::Value(3)));
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A write interrupted before its last step must leave the old file whole.
class JsonFileCrashSafety : public ::testing::Test {
 protected:
  // Restores the normal rename so that the failing hook does not reach later tests.
  void TearDown() override { jsonfile_testing::SetRenameFunction(nullptr); }
  // Fails every rename with EIO, as if the final step of the write were interrupted.
  static int FailingRename(const char*, const char*) {
    errno = EIO;
    return -1;
  }
};

TEST_F(JsonFileCrashSafety, FailedRenameKeepsOldFileAndRemovesTemporary) {
  TempDataFolder dir;
  const std::string path = dir / "profile.Json";
  const std::string old = "{\n   \"old\" : 1\n}\n\n";
  TempDataFolder::WriteText(path, old);
  jsonfile_testing::SetRenameFunction(&FailingRename);
  Json::Value v;
  v["new"] = 2;
  EXPECT_FALSE(WriteJsonFile(path, v));
  EXPECT_EQ(TempDataFolder::ReadText(path), old);
  // Only the original file remains, so the temporary copy was removed after the failure.
  EXPECT_EQ(FilesIn(dir.Path()), 1u);
}

TEST_F(JsonFileCrashSafety, MissingFolderOrFolderPathIsRefused) {
  TempDataFolder dir;
  EXPECT_FALSE(WriteJsonFile(dir / "no/such/folder/x.json", Json::Value(1)));
  // A folder path cannot be replaced by a file, so the write fails and creates nothing.
  EXPECT_FALSE(WriteJsonFile(dir.Path(), Json::Value(1)));
  EXPECT_FALSE(WriteJsonFile("", Json::Value(1)));
  EXPECT_EQ(FilesIn(dir.Path()), 0u);
}

TEST(JsonFileRead, AcceptsCommentsAndAnyRoot) {
  TempDataFolder dir;
  const std::string path = dir / "c.json";
  TempDataFolder::WriteText(path, "// head\n{ /* inline */ \"a\" : [1, 2] // tail\n}\n");
  const Json::Value v = ReadJsonFile(path);
  ASSERT_TRUE(v.isObject());
  EXPECT_EQ(v["a"][1].asInt(), 2);
  TempDataFolder::WriteText(path, "[1, \"two\"]");
  EXPECT_TRUE(ReadJsonFile(path).isArray());
  TempDataFolder::WriteText(path, "42");
  EXPECT_EQ(ReadJsonFile(path).asInt(), 42);
}

TEST(JsonFileRead, TextStopsAtFirstZeroByte) {
  TempDataFolder dir;
  const std::string path = dir / "z.json";
  // The explicit length of 15 keeps the zero byte and the text after it, which a plain literal
  // would cut off.
  TempDataFolder::WriteText(path, std::string("{\"a\":1}\0garbage", 15));
  EXPECT_EQ(ReadJsonText(path), "{\"a\":1}");
  EXPECT_EQ(ReadJsonFile(path)["a"].asInt(), 1);
}

struct BadFileCase {
  const char* name;
  std::string content;  // written as the file unless missing
  bool missing;
};

class JsonFileBadInput : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(JsonFileBadInput, ReadsAsNull) {
  TempDataFolder dir;
  const std::string path = dir / "bad.json";
  if (!GetParam().missing) TempDataFolder::WriteText(path, GetParam().content);
  EXPECT_TRUE(ReadJsonFile(path).isNull());
}

// A leading zero byte ends the text before any JSON is seen, and 100000 open brackets must also
// read as null rather than as a value.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonFileBadInput,
    ::testing::Values(BadFileCase{"Missing", "", true}, BadFileCase{"Empty", "", false},
                      BadFileCase{"Truncated", "{\n   \"Device\" : [\n      {\n         \"LightInfo\" : {", false},
                      BadFileCase{"NotJson", "Profile1 = yes", false},
                      BadFileCase{"LeadingZeroByte", std::string("\0{}", 3), false},
                      BadFileCase{"DeepNesting", std::string(100000, '['), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JsonFileRead, FolderFifoAndOversizedFileReadAsEmpty) {
  TempDataFolder dir;
  EXPECT_EQ(ReadJsonText(dir.Path()), "");
  ASSERT_EQ(::mkfifo((dir / "fifo.json").c_str(), 0600), 0);
  // A FIFO with no writer must not block the reader; it reads as empty text.
  EXPECT_EQ(ReadJsonText(dir / "fifo.json"), "");  // returns at once, no writer needed
  const std::string big = dir / "big.json";
  TempDataFolder::WriteText(big, "{}");
  // Sparse: costs no disk, but its length is over the limit.
  std::filesystem::resize_file(big, kMaxJsonFileSize + 1);
  EXPECT_EQ(ReadJsonText(big), "");
  EXPECT_TRUE(ReadJsonFile(big).isNull());
  // Shrinking the file back to two bytes leaves the original {} readable again, so only the length
  // caused the refusal.
  std::filesystem::resize_file(big, 2);
  EXPECT_TRUE(ReadJsonFile(big).isObject());
}

// Comments are kept, but a line comment ending in a blank once swallowed the
// next closing bracket when written, and a zero byte in a comment cut the
// file short on reading: either way a saved profile no longer read back.
TEST(JsonFileWrite, DocumentsWithOddCommentsReadBackAfterWriting) {
  // Each text is parsed, written and read back. The result must equal what was parsed, still
  // contain a comment and hold no zero byte. The explicit lengths 31 and 29 keep the zero bytes
  // inside the comments.
  const std::string texts[] = {
      "{ \"a\" : [1, 2] // ends in a blank \n}",
      "{ \"a\" : [1, \"x\" // tab\t\t\n] }",
      std::string("{ /* zero \0 inside */ \"a\" : 1 }", 31),
      std::string("{ /* *\0/ \"b\" : 2 */ \"a\" : 1 }", 29),  // not a comment's end until written
      "// before \n{ \"a\" : { \"b\" : 2 } // after \n} // at the end \n",
  };
  TempDataFolder dir;
  for (const std::string& text : texts) {
    const Json::Value read = ParseJsonText(text);
    ASSERT_TRUE(read.isObject()) << text;
    ASSERT_TRUE(WriteJsonFile(dir / "c.json", read));
    const Json::Value again = ReadJsonFile(dir / "c.json");
    EXPECT_EQ(again, read) << TempDataFolder::ReadText(dir / "c.json");
    const std::string written = TempDataFolder::ReadText(dir / "c.json");
    EXPECT_NE(written.find('/'), std::string::npos) << "comments are kept";
    EXPECT_EQ(written.find('\0'), std::string::npos);
  }
}

TEST(JsonFileNames, TimeStampHasSevenNumberFields) {
  const std::string stamp = MakeTimeStamp();
  // Year, then six zero-padded fields of 2, 2, 2, 2, 2 and 3 digits.
  const std::string shape = "dddd_dd_dd_dd_dd_dd_ddd";
  ASSERT_EQ(stamp.size(), shape.size()) << stamp;
  for (size_t i = 0; i < shape.size(); ++i) {
    if (shape[i] == 'd')
      EXPECT_TRUE(stamp[i] >= '0' && stamp[i] <= '9') << stamp;
    else
      EXPECT_EQ(stamp[i], '_') << stamp;
  }
}

// Both kinds of slash separate folders, and only the last extension is dropped. A dot in a folder
// name does not count, a leading dot belongs to the name, and a path ending in a slash has an
// empty title.
TEST(JsonFileNames, FileTitleOf) {
  const struct {
    const char* path;
    const char* title;
  } cases[] = {
      {"/home/u/Game.json", "Game"},   {"Game.json", "Game"},       {"/a/b.c/Game", "Game"},
      {"/a/Game.backup.json", "Game.backup"}, {"C:\\x\\Pro.json", "Pro"}, {"/a/.hidden", ".hidden"},
      {"/a/b/", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FileTitleOf(c.path), c.title) << c.path;
}

}  // namespace
