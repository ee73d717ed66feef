/*
 * Exercises the language manager, the language list reader, the skin observer and the INI writer
 * over temporary folders. WriteConfig writes a 17-row list whose files alternate between the
 * shipped English and Chinese ones; language tests build a CLanguageManager over it with an
 * optional settings store and paint manager, apply indexes and check the stored id, translated
 * texts and font table. Each test that loads a language ends by loading English again, since the
 * resource manager is one shared instance. Damaged lists and FIFOs check that reading yields empty
 * or neutral rows without blocking.
 */
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "app/IniWriter.h"
#include "app/LanguageManager.h"
#include "app/SkinObserver.h"
#include "platform/qt/SettingsStore.h"
#include "ui/ControlUI.h"
#include "ui/DialogBuilder.h"
#include "ui/PaintManagerUI.h"
#include "ui/ResourceManager.h"

namespace {

using app::CLanguageManager;

// A language list of 17 rows whose files are the shipped ones, so index 15 exists.
std::string WriteConfig(const QTemporaryDir& dir) {
  // Row i gets id 1000+i, name Li and text key ki; even rows use lan_en.xml, odd rows lan_cn.xml,
  // so row 3 is id 1003 with the Chinese file.
  std::string path = dir.path().toStdString() + "/Language.config";
  std::ofstream out(path);
  // The leading // comment requires the reader to accept comments in the list.
  out << "{ // comments are allowed\n \"Language\": [";
  for (int i = 0; i < 17; ++i) {
    out << (i ? "," : "") << "{\"Language_ID\": " << 1000 + i << ", \"Language_name\": \"L" << i
        << "\", \"Language_file\": \"lang/" << (i % 2 ? "lan_cn.xml" : "lan_en.xml")
        << "\", \"Language_text\": \"k" << i << "\"}";
  }
  out << "]}";
  return path;
}

TEST(Language, DetermineTakesTheIndexOfTheStoredId) {
  QTemporaryDir dir;
  std::string config = WriteConfig(dir);
  platform::CSettingsStore store(dir.path().toStdString() + "/settings.json");
  struct Case {
    int stored;  // -1: nothing stored
    int index;
  } cases[] = {{-1, 0}, {1003, 3}, {1016, 16}, {999, 0}, {520, 0}};
  for (const Case& c : cases) {
    if (c.stored >= 0) store.SetInt("LANGUAGE", c.stored);
    CLanguageManager lm(config, &store, nullptr);
    EXPECT_EQ(lm.DetermineLanguage(), c.index) << c.stored;
  }
  // A list that does not exist also gives index 0.
  CLanguageManager noList(dir.path().toStdString() + "/missing.config", &store, nullptr);
  EXPECT_EQ(noList.DetermineLanguage(), 0);
}

TEST(Language, FontRuleTable) {
  struct Case {
    int from, to;
    bool rebuild;
  } cases[] = {{3, 5, false}, {3, 2, true},  {2, 3, true},  {-1, 4, true}, {0, 1, true},
               {1, 0, true},  {15, 4, true}, {4, 15, true}, {1, 3, false}};
  // Only 3 to 5 and 1 to 3 keep the table here; a from of -1 rebuilds it.
  for (const Case& c : cases) EXPECT_EQ(CLanguageManager::NeedsFontRebuild(c.from, c.to), c.rebuild) << c.from << "->" << c.to;
}

TEST(Language, SwitchReloadsResourceTextsStoresIdAndFollowsTheFontRule) {
  QTemporaryDir dir;
  std::string config = WriteConfig(dir);
  platform::CSettingsStore store(dir.path().toStdString() + "/settings.json");
  ui::CPaintManagerUI pm;
  pm.Init();
  ui::CDialogBuilder builder;
  pm.AttachDialog(builder.Create(
      R"(<HorizontalLayout><Label name="str_test" resourcetext="true" visible="false"/>
         <Label name="ok" text="message_confirm" resourcetext="true"/></HorizontalLayout>)",
      nullptr, &pm));
  CLanguageManager lm(config, &store, &pm);

  // Index 0 loads the English file, stores id 1000 and builds the font table: font 3 at 30 pixels,
  // font 50 bold.
  lm.ApplyLanguage(0);
  EXPECT_EQ(pm.FindControl("ok")->GetText(), "OK");
  EXPECT_EQ(store.GetInt("LANGUAGE"), 1000);
  EXPECT_EQ(pm.GetFont(3).pixelSize(), 30);
  EXPECT_TRUE(pm.GetFont(50).bold());

  // Index 3 is odd, so the Chinese file gives the label its words, and the current language reads
  // as the row name L3.
  lm.ApplyLanguage(3);  // from 0: rebuilt
  EXPECT_EQ(pm.FindControl("ok")->GetText(), "确定");
  EXPECT_EQ(ui::CResourceManager::GetInstance()->GetLanguage(), "L3");
  EXPECT_EQ(store.GetInt("LANGUAGE"), 1003);

  // 3 -> 5 keeps the table: a marker font survives.
  pm.AddFont(3, "Marker", 99, false, false, false, true);
  lm.ApplyLanguage(5);
  EXPECT_EQ(pm.GetFont(3).pixelSize(), 99);
  // 5 -> 2 rebuilds it.
  lm.ApplyLanguage(2);
  EXPECT_EQ(pm.GetFont(3).pixelSize(), 30);

  // The current language again does nothing, not even a store.
  store.SetInt("LANGUAGE", 1);
  // With 1 stored beforehand, an unchanged 1 afterwards shows no store was written.
  lm.ApplyLanguage(2);
  EXPECT_EQ(store.GetInt("LANGUAGE"), 1);

  // The hidden label gives the words of a key back.
  auto* probe = pm.FindControl("str_test");
  // Index 2 uses the English file, so the key set as text comes back as the English words.
  probe->SetText("message_text_26");
  EXPECT_EQ(probe->GetText(), "The macro is too long: remove %d events and save again (60 events at most).");
  ui::CResourceManager::GetInstance()->LoadLanguage("lang/lan_en.xml");
}

TEST(Language, TheThaiFaceIsLoadedOnlyWhenThaiIsChosen) {
  QTemporaryDir dir;
  std::string config = WriteConfig(dir);
  ui::CPaintManagerUI pm;
  pm.Init();
  // No settings store is passed; applying a language works without one.
  CLanguageManager lm(config, nullptr, &pm);
  std::vector<std::string> loaded;
  std::string tableFaceWhenLoaded;
  // Records each requested face and the family font 3 had at that moment.
  lm.SetFaceLoader([&](const std::string& face) {
    loaded.push_back(face);
    tableFaceWhenLoaded = pm.GetFont(3).family().toStdString();
  });
  lm.ApplyLanguage(0);
  lm.ApplyLanguage(3);
  // Indexes 0 and 3 each rebuild and ask for the CJK face; 5 keeps the table and asks nothing.
  lm.ApplyLanguage(5);  // keeps the table: nothing asked
  EXPECT_EQ(loaded, (std::vector<std::string>{"Noto Sans CJK SC", "Noto Sans CJK SC"}));
  lm.ApplyLanguage(15);
  ASSERT_EQ(loaded.size(), 3u);
  EXPECT_EQ(loaded.back(), "Loma");
  // Font 3 does not yet use Loma when the loader is called, so loading comes before the table
  // switch.
  EXPECT_NE(tableFaceWhenLoaded, "Loma") << "the face is loaded before the table takes it";
  EXPECT_EQ(pm.GetFont(3).family().toStdString(), "Loma");
  ui::CResourceManager::GetInstance()->LoadLanguage("lang/lan_en.xml");
}

TEST(Language, IndexBeyondTheListKeepsTheStoredChoice) {
  QTemporaryDir dir;
  std::string config = WriteConfig(dir);
  platform::CSettingsStore store(dir.path().toStdString() + "/settings.json");
  store.SetInt("LANGUAGE", 1001);
  CLanguageManager lm(config, &store, nullptr);
  // Row 40 does not exist in a list of 17 rows, so the stored 1001 stays.
  lm.ApplyLanguage(40);
  EXPECT_EQ(store.GetInt("LANGUAGE"), 1001);
  ui::CResourceManager::GetInstance()->LoadLanguage("lang/lan_en.xml");
}

TEST(Language, ShippedFilesCoverTheSameKeys) {
  auto* rm = ui::CResourceManager::GetInstance();
  std::vector<app::LanguageEntry> rows = app::ReadLanguageConfig(VORLANTH_SOURCE_DIR "/DefaultData/Language.config");
  // The shipped list has exactly two rows, English first.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].name, "English");
  const char* keys[] = {"message_text_22", "message_text_26", "UpdateTiShiText", "software_rev_text",
                        "message_confirm", rows[0].textKey.c_str(), rows[1].textKey.c_str()};
  for (const auto& row : rows) {
    ASSERT_TRUE(rm->LoadLanguage(row.file)) << row.file;
    for (const char* k : keys) EXPECT_TRUE(rm->HasText(k)) << row.file << " " << k;
  }
  rm->LoadLanguage("lang/lan_en.xml");
}

// A damaged language list never stops the program: it reads as no rows (or
// rows with neutral values), and the first language applies.
TEST(Language, DamagedListsReadWithoutStopping) {
  // rows is the count expected and firstId the first row's id; each row present has an empty file.
  const struct {
    const char* name;
    std::string text;
    std::size_t rows;
    int firstId;
  } cases[] = {
      {"deep nesting", "{\"Language\":" + std::string(30000, '['), 0, 0},
      {"id beyond 64 bits", R"({"Language":[{"Language_ID":1e19,"Language_name":"X"}]})", 1, 0},
      {"id as huge integer", R"({"Language":[{"Language_ID":18446744073709551615}]})", 1, 0},
      {"names of the wrong type", R"({"Language":[{"Language_ID":7,"Language_name":[1],"Language_file":{}}]})", 1, 7},
      {"list of the wrong type", R"({"Language":{"a":1}})", 0, 0},
      {"not an object", "[1,2,3]", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/Language.config";
    std::ofstream(path) << c.text;
    const std::vector<app::LanguageEntry> rows = app::ReadLanguageConfig(path);
    ASSERT_EQ(rows.size(), c.rows);
    if (!rows.empty()) {
      EXPECT_EQ(rows[0].id, c.firstId);
      EXPECT_TRUE(rows[0].file.empty());
    }
    CLanguageManager lm(path, nullptr, nullptr);
    EXPECT_EQ(lm.DetermineLanguage(), 0);
  }
  // A FIFO in its place is not waited on.
  QTemporaryDir dir;
  const std::string fifo = dir.path().toStdString() + "/Language.config";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Reading a FIFO returns no rows instead of blocking on the open.
  EXPECT_TRUE(app::ReadLanguageConfig(fifo).empty());
}

struct Probe : app::CSkinReceiver {
  std::vector<std::string>* log;
  std::string name;
  Probe(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
  int Receive(app::SkinChangedParam p) override {
    // Logs name:bkcolor for colour changes and name:bkimage otherwise.
    log->push_back(name + ":" + (p.colorFlag ? std::to_string(p.bkcolor) : p.bkimage));
    return 1;
  }
};

TEST(SkinObserver, ReceiversHearInRegistrationOrderUntilTheyLeave) {
  app::CSkinObserver observer;
  std::vector<std::string> log;
  // b registers before a, so b hears first; gone leaves when destroyed, and after RemoveObserver
  // only b hears the third broadcast.
  Probe b(&log, "b"), a(&log, "a");
  observer.AddReceiver(&b);
  observer.AddReceiver(&a);
  {
    Probe gone(&log, "gone");
    observer.AddReceiver(&gone);
  }  // leaves on destruction
  observer.Broadcast({0, 0, "common/background.png"});
  observer.Broadcast({1, 0xFF112233u, ""});
  a.RemoveObserver();
  observer.Broadcast({0, 0, "x.png"});
  EXPECT_EQ(log, (std::vector<std::string>{"b:common/background.png", "a:common/background.png",
                                           "b:" + std::to_string(0xFF112233u), "a:" + std::to_string(0xFF112233u),
                                           "b:x.png"}));
}

TEST(IniWriter, UpdatesOneKeyAndKeepsTheRest) {
  QTemporaryDir dir;
  std::string path = dir.path().toStdString() + "/main.ini";
  std::ofstream(path) << "; user comment\r\n[OTHER]\r\nA=1\r\n\r\n[SkinImage]\r\nflags=0\r\n";
  // Section names match regardless of case: [SkinImage] is found by SKINIMAGE, and flags is
  // rewritten as FLAGS=1 keeping CRLF.
  ASSERT_TRUE(app::WriteIniString(path, "SKINIMAGE", "FLAGS", "1"));
  ASSERT_TRUE(app::WriteIniString(path, "SKINIMAGE", "IMAGE", "common/background.png"));
  // A new key goes to the end of its section, a new section to the end of the file, and the
  // comment and other sections stay as they were.
  ASSERT_TRUE(app::WriteIniString(path, "NEW", "K", "v"));
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text,
            "; user comment\r\n[OTHER]\r\nA=1\r\n\r\n[SkinImage]\r\nFLAGS=1\r\nIMAGE=common/background.png\r\n"
            "[NEW]\r\nK=v\r\n");
  // A value holding a line break is refused, so it cannot add a line of its own.
  EXPECT_FALSE(app::WriteIniString(path, "SKINIMAGE", "IMAGE", "a\nEVIL=1"));
  EXPECT_FALSE(app::WriteIniString(dir.path().toStdString() + "/no/dir/main.ini", "S", "K", "v"));
  // A FIFO in its place neither blocks the writer nor is replaced.
  const std::string fifo = dir.path().toStdString() + "/fifo.ini";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // The FIFO is neither opened for blocking writes nor swapped for a regular file; stat still
  // reports a FIFO.
  EXPECT_FALSE(app::WriteIniString(fifo, "S", "K", "v"));
  struct stat st {};
  ASSERT_EQ(stat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

}  // namespace
