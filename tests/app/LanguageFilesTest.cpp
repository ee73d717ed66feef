// The shipped language files against everything that looks words up in them:
// the language list, the key function catalogue, the effect list and the layouts.
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/LanguageManager.h"
#include "config/JsonFile.h"
#include "config/KeyFunctionCatalogue.h"
#include "pages/UserNotice.h"
#include "ui/ContainerUI.h"
#include "ui/ControlUI.h"
#include "ui/DialogBuilder.h"
#include "ui/PaintManagerUI.h"
#include "ui/ResourceManager.h"

namespace {

// Base folder that the file names from the language list are resolved against.
const std::string kSkin = VORLANTH_SOURCE_DIR "/skin/";

// texts keeps the first value of each key; duplicates lists every later repeat; error stays empty
// when the file was read to its end.
struct LanguageFile {
  std::string file;  // as named in the language list
  std::map<std::string, std::string> texts;
  std::vector<std::string> duplicates;
  std::string error;
};

// Our own reading of a file, independent of the resource manager, so that
// duplicates (where the later one silently wins) can be seen.
LanguageFile ReadLanguageFile(const std::string& file) {
  LanguageFile out{file, {}, {}, {}};
  QFile f(QString::fromStdString(kSkin + file));
  // An unopenable file yields no texts and the error "cannot open", which the test reports per
  // file.
  if (!f.open(QIODevice::ReadOnly)) {
    out.error = "cannot open";
    return out;
  }
  QXmlStreamReader xml(&f);
  while (!xml.atEnd()) {
    // Only start elements named Text count; a Text without a key attribute gives an empty key,
    // which the first test flags.
    if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"Text") continue;
    std::string key = xml.attributes().value("key").toString().toStdString();
    std::string value = xml.attributes().value("value").toString().toStdString();
    // emplace never overwrites: for Text a=x then a=y, texts["a"] is "x" and duplicates is {"a"}.
    if (!out.texts.emplace(key, value).second) out.duplicates.push_back(key);
  }
  // On a parse error the texts read before it remain, and error carries the reader's message.
  if (xml.hasError()) out.error = xml.errorString().toStdString();
  return out;
}

// Order follows the language list; the first test takes files[0] as the English reference.
std::vector<LanguageFile> ShippedFiles() {
  std::vector<LanguageFile> files;
  for (const app::LanguageEntry& row : app::ReadLanguageConfig(VORLANTH_SOURCE_DIR "/DefaultData/Language.config"))
    files.push_back(ReadLanguageFile(row.file));
  return files;
}

// Every name key the key function catalogue can hand to a page, from all its lists.
std::set<std::string> CatalogueNameKeys() {
  std::set<std::string> keys;
  // The set merges names that occur in several lists, so each key is checked once.
  auto add = [&](std::string_view k) { keys.emplace(k); };
  for (std::string_view k : KeyNameTable()) add(k);
  for (std::string_view k : MouseKeyNames()) add(k);
  for (std::string_view k : ShootSlotNames()) add(k);
  for (const auto& e : KeyboardList()) add(e.nameKey);
  for (const auto& r : MouseActionTable()) add(r.nameKey);
  for (auto list : {MouseButtonList(), MouseFunctionList(), ResolutionStepList(), SystemList(), MediaList(),
                    CombinationKeyList(), EditCommandList()})
    for (const auto& e : list) add(e.nameKey);
  return keys;
}

std::set<std::string> EffectNameKeys() {
  std::set<std::string> keys;
  // DefaultLightName holds rows, each holding effects; every effect's LightName is a key the
  // effect list looks up.
  Json::Value doc = ReadJsonFile(VORLANTH_SOURCE_DIR "/DefaultData/default_light.json");
  for (const Json::Value& row : doc["DefaultLightName"])
    for (const Json::Value& effect : row) keys.insert(effect["LightName"].asString());
  return keys;
}

// The printf conversions of a text, in order ("%d", "%s", ...; "%%" is no conversion).
std::vector<std::string> Conversions(const std::string& text) {
  std::vector<std::string> out;
  // "%%" is the first alternative, so its second percent sign never starts a conversion: "%-5.2f
  // of %d%%" gives {"%-5.2f", "%d"}.
  static const QRegularExpression re("%%|%[-+ #0]*\\d*(?:\\.\\d+)?[a-zA-Z]");
  auto it = re.globalMatch(QString::fromStdString(text));
  while (it.hasNext()) {
    QString m = it.next().captured();
    if (m != "%%") out.push_back(m.toStdString());
  }
  return out;
}

TEST(LanguageFiles, ParseWithoutDuplicatesAndShareOneKeySetWithWordsForEveryKey) {
  std::vector<LanguageFile> files = ShippedFiles();
  // At least two files, so the cross-language comparison below has something to compare.
  ASSERT_GE(files.size(), 2u);
  for (const LanguageFile& f : files) {
    EXPECT_EQ(f.error, "") << f.file;
    // The streamed message is built only when the expectation fails, so front() is reached only
    // with a non-empty list.
    EXPECT_TRUE(f.duplicates.empty()) << f.file << " repeats " << f.duplicates.front();
    EXPECT_GT(f.texts.size(), 300u) << f.file;
    // Each file must also load through the resource manager, not only through the reader above.
    ASSERT_TRUE(ui::CResourceManager::GetInstance()->LoadLanguage(f.file)) << f.file;
    for (const auto& [key, text] : f.texts) {
      EXPECT_FALSE(key.empty()) << f.file;
      // A text made only of spaces and tabs counts as having no words.
      EXPECT_NE(text.find_first_not_of(" \t"), std::string::npos) << f.file << ": no words for " << key;
    }
  }
  // The comparison runs both ways: every English key must exist elsewhere with the same
  // conversions, and no other file may have a key English lacks.
  const LanguageFile& english = files[0];
  for (const LanguageFile& other : files) {
    for (const auto& [key, text] : english.texts) {
      auto it = other.texts.find(key);
      if (it == other.texts.end()) {
        ADD_FAILURE() << other.file << " lacks " << key;
        continue;
      }
      // The program formats some texts with numbers: every translation must take the same arguments.
      EXPECT_EQ(Conversions(it->second), Conversions(text)) << other.file << ": " << key;
    }
    for (const auto& entry : other.texts)
      EXPECT_TRUE(english.texts.count(entry.first)) << other.file << " has " << entry.first << ", English has not";
  }
  // The resource manager is one shared instance, so English is loaded again for the tests that
  // follow.
  ui::CResourceManager::GetInstance()->LoadLanguage("lang/lan_en.xml");
}

TEST(LanguageFiles, EveryKeyTheProgramAndItsDataLookUpHasWords) {
  std::map<std::string, std::set<std::string>> groups = {
      {"key function catalogue", CatalogueNameKeys()},
      {"default_light.json", EffectNameKeys()},
      {"message box",
       {"message_title", "message_confirm", "message_cancel", "message_text_2", "message_text_4", "message_text_5",
        "message_text_6", "message_text_7", "message_text_16", "message_text_22", "message_text_25",
        "message_text_26", "message_text_32", "message_text_33", "message_text_34", "message_text_35",
        "UpdateTiShi", "UpdateTiShiText", "software_rev_text"}},
      {"update list",
       {"LessUpdateText", "NeedUpdateText", "DownloadWaitText", "DownloadIngText", "DownloadOkText", "UpdateIngText",
        "UpdateOkText", "UpdateFailText", "GetUpdateInfoText", "HaveUpdateInfoText", "NoUpdateInfoText",
        "ISUpdateINGText", "UpdateIsLastText"}},
      {"device list",
       {"kb_device_name_text", "ms_device_name_text", "hard_mp_device_name_text", "soft_mp_device_name_text",
        "hd_device_name_text", "hub_device_name_text", "unknow_device_name_text", "Phone_type_iphone",
        "Phone_type_samsung", "Phone_type_other", "Phone_type_no_device", "Repeat_Delay_Time", "Repeat_input_text"}},
      {"notices", {std::begin(pages::kNoticeKeys), std::end(pages::kNoticeKeys)}},
      {"no-device notice", {"main_no_device_text", "main_no_device_hint", "main_asleep_text", "main_asleep_hint"}},
      {"lighting directions",
       {"light_set_right_to_left_text", "light_set_left_to_right_text", "light_set_clockwise_text",
        "light_set_anticlockwise_text", "light_set_down_to_up_text", "light_set_up_to_down_text",
        "light_set_outside_to_inside_text", "light_set_inside_to_outside_text"}},
  };
  // The data sources really delivered: a broken enumeration must not pass as "nothing to check".
  EXPECT_GE(groups["key function catalogue"].size(), 200u);
  // Lower bounds on the sizes, so an empty enumeration cannot pass as nothing to check.
  EXPECT_GE(groups["default_light.json"].size(), 12u);

  auto* rm = ui::CResourceManager::GetInstance();
  std::vector<app::LanguageEntry> rows = app::ReadLanguageConfig(VORLANTH_SOURCE_DIR "/DefaultData/Language.config");
  ASSERT_GE(rows.size(), 2u);
  // Each language must hold the display name key of every listed language, as the language list
  // shows all names in the current language.
  for (const app::LanguageEntry& language : rows) {
    ASSERT_TRUE(rm->LoadLanguage(language.file)) << language.file;
    for (const app::LanguageEntry& listed : rows)
      EXPECT_TRUE(rm->HasText(listed.textKey)) << language.file << ": language name " << listed.textKey;
    for (const auto& [group, keys] : groups)
      for (const std::string& key : keys) EXPECT_TRUE(rm->HasText(key)) << language.file << " (" << group << "): " << key;
  }
  // Back to English for later tests sharing the resource manager.
  rm->LoadLanguage("lang/lan_en.xml");
}

// Walks the control tree depth first, gathering raw texts and tooltips of controls marked as
// resource texts.
void CollectResourceKeys(ui::CControlUI* control, std::set<std::string>* keys) {
  if (!control) return;
  if (control->IsResourceText()) {
    if (!control->GetRawText().empty()) keys->insert(control->GetRawText());
    // The tooltip is a key too; read it as stored, then restore the flag.
    control->SetResourceText(false);
    std::string tip = control->GetToolTip();
    control->SetResourceText(true);
    if (!tip.empty()) keys->insert(tip);
  }
  // Only controls answering to the Container interface are descended into.
  if (auto* box = static_cast<ui::CContainerUI*>(control->GetInterface("Container")))
    for (int i = 0; i < box->GetCount(); ++i) CollectResourceKeys(box->GetItemAt(i), keys);
}

TEST(LanguageFiles, LayoutTextsMarkedAsKeysHaveWords) {
  auto* rm = ui::CResourceManager::GetInstance();
  // Each layout gets its own paint manager, so controls of one layout never mix into another's key
  // set.
  for (const char* layout : {"gallery.xml", "msgwnd.xml", "AboutWnd.xml", "skin.xml"}) {
    ui::CPaintManagerUI pm;
    pm.Init();
    ui::CDialogBuilder builder;
    ui::CControlUI* root = builder.Create(layout, nullptr, &pm);
    ASSERT_NE(root, nullptr) << layout << ": " << builder.GetLastErrorMessage();
    pm.AttachDialog(root);
    std::set<std::string> keys;
    CollectResourceKeys(root, &keys);
    // A layout with no marked text would make the check below pass without checking anything.
    EXPECT_FALSE(keys.empty()) << layout;
    // Only the English and Chinese files are checked here.
    for (const char* file : {"lang/lan_en.xml", "lang/lan_cn.xml"}) {
      ASSERT_TRUE(rm->LoadLanguage(file));
      for (const std::string& key : keys) EXPECT_TRUE(rm->HasText(key)) << layout << " in " << file << ": " << key;
    }
  }
  // Back to English for later tests sharing the resource manager.
  rm->LoadLanguage("lang/lan_en.xml");
}

}  // namespace
