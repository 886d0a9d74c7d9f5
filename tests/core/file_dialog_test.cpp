// The file dialogs through the scripted host: the requests they make and the answers.
#include <gtest/gtest.h>

#include <string>

#include "core/appfolders.h"
#include "core/file_dialog.h"
#include "core/files.h"
#include "core/folders.h"
#include "core/scratch.h"
#include "core/slots.h"
#include "support/files_fixture.h"

namespace orv {
namespace {

class FileDialogTest : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    // Every dialog now goes to the scripted host, which keeps each request it is given.
    g_files.dialogs = &host_;
  }
  ScriptedFileDialogs host_;
};

TEST_F(FileDialogTest, AnswersFromTheScriptElseCancels) {
  // Two answers are scripted: a path, then a cancel; the third dialog finds the script used up and
  // cancels too, but its request is still kept, so three are counted.
  host_.Answer("C:\\data\\x.txt");
  host_.Cancel();
  EXPECT_EQ(S(FileDialog(false, ""_v, "*.txt"_v, "Text (*.txt),*.txt,All,*.*"_v)),
            "C:\\data\\x.txt");
  EXPECT_EQ(S(FileDialog(true, "TXT"_v, ""_v, ""_v)), "");
  EXPECT_EQ(S(FileDialog(false, ""_v, ""_v, ""_v)), "");  // the script is used up
  ASSERT_EQ(host_.requests().size(), 3u);
  const FileDialogRequest& r = host_.requests()[0];
  EXPECT_FALSE(r.save);
  // The third argument becomes the initial name; the filter list is read as description and
  // pattern pairs, two pairs here.
  EXPECT_EQ(r.initial_name, "*.txt");
  ASSERT_EQ(r.filters.size(), 2u);
  EXPECT_EQ(r.filters[0].description, "Text (*.txt)");
  EXPECT_EQ(r.filters[1].pattern, "*.*");
  EXPECT_TRUE(host_.requests()[1].save);
  g_files.dialogs = nullptr;
  // With no host at all the dialog cancels.
  EXPECT_EQ(S(FileDialog(false, ""_v, ""_v, ""_v)), "");  // no host: cancelled
}

TEST_F(FileDialogTest, TypeDialogsBuildFiltersAndNames) {
  struct Case {
    bool save;
    uint16_t kind_flags;
    const char* description;  // of the kind's own filter
    const char* pattern;
    const char* initial;
    const char* ext;
  } cases[] = {
      {false, 3, "Ficheros de Plantilla de Impresi\xf3n (*.PDC)", "*.PDC", "*.PDC", ""},
      {true, 3 | kDialogPrefix, "Ficheros de Plantilla de Impresi\xf3n (*.PDC)", "*.PDC", "GE*.PDC",
       "PDC"},
      {false, 1, "Ficheros de Estructura (*.DAT)", "*.DAT", "??DICC.DAT", ""},
      {false, 1 | kDialogPrefix, "Ficheros de Estructura (*.DAT)", "*.DAT", "GEDICC.DAT", ""},
      {true, 6 | kDialogPrefix, "Ficheros de Men\xfa (*.PPN)", "*.PPN", "GEMENU.PPN", "PPN"},
      {false, 10, "Ficheros de Estructura (*.DAT)", "*.DAT", "*.DAT", ""},
      {false, 7, "Ficheros PDF (*.PDF)", "*.PDF", "*.PDF", ""},
  };
  EXPECT_EQ(SlotSet(kSlotGroupSettings, kSettingAppName, "GESTION"_v), 0);
  for (const Case& c : cases) {
    FileTypeDialog(c.save, c.kind_flags);
    const FileDialogRequest& r = host_.requests().back();
    ASSERT_EQ(r.filters.size(), 2u) << c.kind_flags;
    EXPECT_EQ(r.filters[0].description, c.description);
    EXPECT_EQ(r.filters[0].pattern, c.pattern);
    EXPECT_EQ(r.filters[1].description, "Todos (*.*)");
    EXPECT_EQ(r.filters[1].pattern, "*.*");
    EXPECT_EQ(r.initial_name, c.initial) << c.kind_flags;
    // Only the save cases carry a default extension; the open cases have none.
    EXPECT_EQ(r.default_ext, c.ext) << c.kind_flags;
    EXPECT_EQ(r.save, c.save);
  }
  // Kind 9 has no filter of its own, leaving "all files" as the single one.
  FileTypeDialog(false, 9);  // no such kind: only "all files"
  EXPECT_EQ(host_.requests().back().filters.size(), 1u);
}

// A host that wanders off to another folder, as a real dialog may.
class WanderingHost : public FileDialogHost {
 public:
  Status Ask(const FileDialogRequest&, std::string* path) override {
    // The folder changes while the dialog is up, as a real one may.
    EXPECT_EQ(FolderChange("elsewhere"_v), 0);
    *path = "chosen.prx";
    return 0;
  }
};

TEST_F(FileDialogTest, FolderIsSetBackOnlyWhenAsked) {
  Put("elsewhere/.keep", "");
  WanderingHost wander;
  g_files.dialogs = &wander;
  std::string start = S(FolderCurrent());
  // kDialogRestoreFolder sets the start folder back after the answer; without it the change stays,
  // as the next call shows.
  EXPECT_EQ(S(FileTypeDialog(false, 4 | kDialogRestoreFolder)), "chosen.prx");
  EXPECT_EQ(S(FolderCurrent()), start);
  FileTypeDialog(false, 4);
  EXPECT_EQ(S(FolderCurrent()), start + "\\elsewhere");
}

}  // namespace
}  // namespace orv
