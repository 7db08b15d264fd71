/*
 * Tests the steps of profile activation. Folders finds the data and plugins folders from the
 * program folder, pluginListCopy copies a profile over VESKA.opl in the plugins folder, and
 * designationWrite puts the slot texts into VESKA.cfg there. Each test works in its own
 * Installation on disk.
 */
#include "common/error.h"
#include "common/line_file.h"
#include "creator/core/folders.h"
#include "creator/core/profile_activation.h"
#include "installation.h"

#include <gtest/gtest.h>

using namespace veska;
using namespace veska::creator;
using namespace veska::creator::testing;
namespace fs = std::filesystem;

namespace {

// Slot k holds lampk, except that slot 4 holds a name with a non-ASCII byte and slot 5 holds
// nothing, so each written line traces back to one slot.
SlotTexts namedSlots()
{
    SlotTexts s;
    for (int k = 0; k < kLampSlots; ++k)
        s[static_cast<std::size_t>(k)] = "lamp" + std::to_string(k + 1);
    s[3] = "T\xfcr";
    s[4] = "";
    return s;
}

} // namespace

TEST(ProfileActivation, Folders)
{
    const struct
    {
        std::string program, data, plugins;
    } cases[] = {
        {"C:\\Sim\\Plugins\\Tool\\Bin\\", "C:\\Sim\\Plugins\\Tool\\Bin/Tesselo Files/", "C:\\Sim\\Plugins\\"},
        {"C:\\Tool\\", "C:\\Tool/Tesselo Files/", "C:"},
        {"C:\\", "C:/Tesselo Files/", "C:"},
        {"/opt/OMSI/Plugins/VESKA/Tesselo", "/opt/OMSI/Plugins/VESKA/Tesselo/Tesselo Files/", "/opt/OMSI/Plugins/"},
    };
    for (const auto &c : cases) {
        const Folders f = Folders::fromProgramFolder(c.program);
        EXPECT_EQ(f.data, c.data) << c.program;
        EXPECT_EQ(f.plugins, c.plugins) << c.program;
    }
}

TEST(ProfileActivation, CopyReplacesPluginList)
{
    Installation inst;
    const auto profile = inst.data / "p.opl";
    // The length 23 keeps the bytes after the zero byte. The copy must match them exactly, create
    // a missing target and replace a longer one completely.
    const std::string bytes("[dll]\r\nveska.dll\r\n\r\n\xe4\x00z", 23);
    write(profile, bytes);
    pluginListCopy(profile, folderText(inst.plugins));   // created when missing
    EXPECT_EQ(read(inst.plugins / "VESKA.opl"), bytes);
    write(inst.plugins / "VESKA.opl", std::string(5000, 'o'));
    pluginListCopy(profile, folderText(inst.plugins));   // replaced without a question
    EXPECT_EQ(read(inst.plugins / "VESKA.opl"), bytes);
}

TEST(ProfileActivation, CopyFailures)
{
    const struct
    {
        const char *source, *plugins, *message;
    } cases[] = {
        {"Verarbeitung wurde abgebrochen", "",
         "Systemfehler.  Code: 2.\nDas System kann die angegebene Datei nicht finden"},
        {"p.opl", "missing", "Systemfehler.  Code: 3.\nDas System kann den angegebenen Pfad nicht finden"},
        {"dir.opl", "", "Systemfehler.  Code: 5.\nZugriff verweigert"},
    };
    // Each case gets a fresh Installation. A missing source gives code 2, a missing plugins
    // subfolder gives 3, and a folder as source gives 5; in each case the old VESKA.opl stays.
    for (const auto &c : cases) {
        Installation inst;
        write(inst.data / "p.opl", "new");
        fs::create_directories(inst.data / "dir.opl");
        write(inst.plugins / "VESKA.opl", "old");
        try {
            pluginListCopy(inst.data / c.source, folderText(inst.plugins / c.plugins));
            ADD_FAILURE() << c.source << ": the copy must fail";
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), c.message);
        }
        EXPECT_EQ(read(inst.plugins / "VESKA.opl"), "old");
    }
}

TEST(ProfileActivation, DesignationsGoToLines18To49)
{
    Installation inst;
    const auto cfg = inst.plugins / "VESKA.cfg";
    write(cfg, pluginSettings(178));
    designationWrite(folderText(inst.plugins), namedSlots());
    const LineFile after = LineFile::fromBytes(read(cfg));
    EXPECT_EQ(after.count(), 179u);   // 178 lines and the empty one after the final break
    EXPECT_EQ(after.line(17), "cfg17");
    EXPECT_EQ(after.line(18), "lamp1");
    EXPECT_EQ(after.line(21), "T\xfcr");
    EXPECT_EQ(after.line(22), "");
    EXPECT_EQ(after.line(43), "lamp26");
    EXPECT_EQ(after.line(49), "lamp32");
    EXPECT_EQ(after.line(50), "cfg50");
    EXPECT_EQ(after.line(177), "cfg177");
    EXPECT_TRUE(read(cfg).ends_with("cfg177\r\n"));
}

TEST(ProfileActivation, ShortSettingsFileGetsNoLines)
{
    Installation inst;
    const auto cfg = inst.plugins / "VESKA.cfg";
    std::string bytes = pluginSettings(30);
    bytes.resize(bytes.size() - 2);   // no final line break: lines 0 to 29
    write(cfg, bytes);
    designationWrite(folderText(inst.plugins), namedSlots());
    const std::string after = read(cfg);
    EXPECT_EQ(LineFile::fromBytes(after).count(), 30u);
    EXPECT_TRUE(after.ends_with("cfg17\r\nlamp1\r\nlamp2\r\nlamp3\r\nT\xfcr\r\n\r\nlamp6\r\nlamp7\r\nlamp8\r\nlamp9\r\n"
                                "lamp10\r\nlamp11\r\nlamp12"));
}

// The open failure is reported, and no file is left behind.
TEST(ProfileActivation, MissingSettingsFileIsNotCreated)
{
    Installation inst;
    try {
        designationWrite(folderText(inst.plugins), namedSlots());
        FAIL() << "a missing settings file must fail";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().starts_with("Datei " + displayPath(inst.plugins / "VESKA.cfg")
                                            + " kann nicht geöffnet werden."))
            << e.message();
    }
    EXPECT_FALSE(fs::exists(inst.plugins / "VESKA.cfg"));
}
