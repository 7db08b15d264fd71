/*
 * Pins down how LineFile splits bytes into lines, its CRLF output, its atomic save, the German
 * error texts of failed loads and saves, and the conversions between Windows-1252 bytes, UTF-8
 * text and paths. Each test builds a LineFile with fromBytes, or loads one from a file in a
 * TempDir from the test support. It then checks lines(), toBytes(), the bytes on disk or the
 * folder's entries. The failure tests also check that a failed load or save leaves the object's
 * lines and the folder as they were.
 */
#include "common/error.h"
#include "common/line_file.h"
#include "tests/support/files.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace veska;
using veska::test::TempDir;
using veska::test::entriesOf;
using veska::test::readFile;
using veska::test::writeFile;
namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

// Expected error messages spell paths as UTF-8 through the test support's utf8Of.
std::string text(const fs::path &path) { return veska::test::utf8Of(path); }

} // namespace

TEST(LineFile, LineEnds)
{
    struct Row
    {
        const char *name;
        std::string bytes;
        Lines lines;
    };
    // CR, LF or CRLF each end a line, but LF followed by CR counts as two ends, so "a\n\rb" gets
    // an empty line between. A final break adds an empty last line, and empty input has no lines
    // at all rather than one empty line.
    const Row rows[] = {
        {"crlf", "a\r\nb", {"a", "b"}},
        {"lone cr", "a\rb", {"a", "b"}},
        {"lone lf", "a\nb", {"a", "b"}},
        {"lf cr is two ends", "a\n\rb", {"a", "", "b"}},
        {"final break", "a\r\n", {"a", ""}},
        {"empty", "", {}},
        {"high bytes kept", "K\xfc", {"K\xfc"}},
        {"NUL is an ordinary byte", std::string("a\0b\r\nc", 6), {std::string("a\0b", 3), "c"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(LineFile::fromBytes(row.bytes).lines(), row.lines);
    }
}

TEST(LineFile, FinalLineBreakAddsSettableLine)
{
    LineFile f = LineFile::fromBytes("a\r\nb\r\n");
    EXPECT_EQ(f.toBytes(), "a\r\nb\r\n");
    // The trailing CRLF made a third, empty line, which is why setLine(2) succeeds. toBytes gave
    // the text back unchanged because it puts CRLF between lines, not after each one.
    EXPECT_TRUE(f.setLine(2, "c"));
    EXPECT_EQ(f.toBytes(), "a\r\nb\r\nc");
}

TEST(LineFile, MissingLines)
{
    LineFile f = LineFile::fromBytes("a\nb");
    // Any index past the end, including -1 converted to size_t, reads as an empty string. setLine
    // refuses to grow the file and returns false, so count stays 2.
    EXPECT_EQ(f.line(5), "");
    EXPECT_EQ(f.line(-1), "");
    EXPECT_EQ(f.line(std::size_t(-1)), "");
    EXPECT_FALSE(f.setLine(2, "x"));
    EXPECT_EQ(f.count(), std::size_t(2));
    // The lone LF comes back as CRLF, since toBytes joins with CRLF whatever break was read.
    EXPECT_EQ(f.toBytes(), "a\r\nb");
}

TEST(LineFile, SaveWritesCrLf)
{
    TempDir dir;
    const fs::path path = dir / "x.cfg";
    // Mixed breaks become CRLF on save, and reloading gives an equal LineFile because the breaks
    // are not part of the lines.
    LineFile f = LineFile::fromBytes("a\nb\rc\r\n");
    f.save(path);
    EXPECT_EQ(readFile(path), "a\r\nb\r\nc\r\n");
    LineFile back;
    back.load(path);
    EXPECT_TRUE(back == f);
}

TEST(LineFile, SaveReplacesWholeAndLeavesNothingBeside)
{
    TempDir dir;
    const fs::path path = dir / "VESKA.cfg";
    // A long old file shows the save replaces the whole file rather than overwriting its start.
    // Saving empty text then checks a zero-length result with no temporary file left beside it.
    ASSERT_TRUE(writeFile(path, std::string(10000, 'o')));
    LineFile::fromBytes("new\r\ntext").save(path);
    EXPECT_EQ(readFile(path), "new\r\ntext");
    saveFileAtomically(path, "");
    EXPECT_EQ(readFile(path), "");
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"VESKA.cfg"});
}

TEST(LineFile, FolderWithUmlauts)
{
    TempDir dir;
    const fs::path folder = dir / "Plugins Köln Ü";
    ASSERT_TRUE(fs::create_directories(folder));
    // The name goes through pathOfUtf8 so the umlaut reaches the disk as UTF-8, while the content
    // keeps its single byte 0xFC.
    const fs::path path = folder / veska::test::pathOfUtf8("Tür.cfg");
    LineFile::fromBytes("T\xfcr").save(path);
    EXPECT_EQ(readFile(path), "T\xfcr");
    LineFile back;
    back.load(path);
    EXPECT_EQ(back.line(0), "T\xfcr");
}

TEST(LineFile, LoadFailures)
{
    struct Row
    {
        const char *name;
        const char *reason;
    };
    // Each row gets a fresh TempDir with a "sub" folder, so opening "sub" tries a folder in place
    // of a file. A missing file and a missing folder report the same reason.
    const Row rows[] = {
        {"none.cfg", "Das System kann die angegebene Datei nicht finden"},        // a missing file
        {"gone/none.cfg", "Das System kann die angegebene Datei nicht finden"},   // a missing folder
        {"sub", "Zugriff verweigert"},                                            // a folder
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        ASSERT_TRUE(fs::create_directory(dir / "sub"));
        const fs::path path = dir / row.name;
        LineFile f = LineFile::fromBytes("kept");
        try {
            f.load(path);
            FAIL() << "no error";
        } catch (const Error &e) {
            // Load messages put the bare path after "Datei", while save messages quote it, and
            // both are compared exactly.
            EXPECT_EQ(e.message(), "Datei " + text(path) + " kann nicht geöffnet werden. " + row.reason);
        }
        // A failed load must leave the lines read before untouched.
        EXPECT_EQ(f.line(0), "kept");
    }
}

TEST(LineFile, TryLoadKeepsLinesOnFailure)
{
    TempDir dir;
    LineFile f = LineFile::fromBytes("kept");
    // tryLoad reports failure through its result instead of throwing and, like load, keeps the old
    // lines.
    EXPECT_FALSE(f.tryLoad(dir / "none"));
    EXPECT_EQ(f.line(0), "kept");
    ASSERT_TRUE(writeFile(dir / "there", "a\nb"));
    EXPECT_TRUE(f.tryLoad(dir / "there"));
    EXPECT_EQ(f.count(), std::size_t(2));
}

TEST(LineFile, SaveFailureLeavesOldFile)
{
    TempDir dir;
    const fs::path path = dir / "sub/x.cfg";
    LineFile f = LineFile::fromBytes("a");
    try {
        f.save(path);
        FAIL() << "no error";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), "Datei \"" + text(path)
                                   + "\" kann nicht erstellt werden. Das System kann die angegebene Datei nicht finden");
    }
    EXPECT_FALSE(fs::exists(path));
    int code = 0;
    // writeFileAtomically returns false with a code instead of throwing. A missing folder gives
    // code 2 here, and a folder standing at the target name gives 5 below.
    EXPECT_FALSE(writeFileAtomically(path, "a", &code));
    EXPECT_EQ(code, 2);

    // A folder where the file should be: it stays, nothing is left beside it.
    ASSERT_TRUE(fs::create_directories(dir / "taken/inner"));
    EXPECT_FALSE(writeFileAtomically(dir / "taken", "a", &code));
    EXPECT_EQ(code, 5);
    EXPECT_TRUE(fs::is_directory(dir / "taken/inner"));
    // Only "taken" remains, so the failed attempt must remove any temporary file it made beside
    // the target.
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"taken"});
}

TEST(LineFile, Cp1252Paths)
{
    // The bytes 0xF6 and 0x80 are read as Windows-1252 and come out as the UTF-8 sequences shown.
    // cp1252FromPath turns the path back into the same bytes.
    const fs::path p = pathFromCp1252("Hofdaten/K\xf6ln \x80.txt");
    EXPECT_EQ(text(p), "Hofdaten/K\xc3\xb6ln \xe2\x82\xac.txt");   // UTF-8
    EXPECT_EQ(cp1252FromPath(p), "Hofdaten/K\xf6ln \x80.txt");
    // Linux keeps its separators in messages.
    EXPECT_EQ(displayPath(fs::path(u8"/a/b c/Ä.cfg")), "/a/b c/\xc3\x84.cfg");
}
