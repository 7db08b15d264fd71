// The atomic save against what a user's folder can hold: a write-protected
// file, a link, the leftovers of a save that was killed halfway.
#include "common/error.h"
#include "common/line_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace veska;

namespace {

std::string readAll(const fs::path &p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeAll(const fs::path &p, const std::string &bytes) { std::ofstream(p, std::ios::binary) << bytes; }

std::vector<std::string> names(const fs::path &folder)
{
    std::vector<std::string> out;
    for (const auto &e : fs::directory_iterator(folder))
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

void age(const fs::path &p) { fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::hours(1)); }

class FileSave : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/veska-save-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(FileSave, SavesThroughLinksToTheirTargets)
{
    const fs::path outside = dir / "outside";
    fs::create_directory(outside);
    const struct
    {
        const char *label;
        fs::path link;
        fs::path pointsTo;   // as the link holds it
        fs::path target;
    } cases[] = {
        {"absolute", dir / "a.cfg", outside / "a.cfg", outside / "a.cfg"},
        {"relative", dir / "r.cfg", "outside/r.cfg", outside / "r.cfg"},
        {"chain", dir / "c.cfg", "c2.cfg", outside / "c.cfg"},
        {"to a file not made yet", dir / "n.cfg", outside / "n.cfg", outside / "n.cfg"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        if (std::string(c.label) == "chain")
            fs::create_symlink(c.target, dir / "c2.cfg");
        if (std::string(c.label) != "to a file not made yet")
            writeAll(c.target, "old");
        fs::create_symlink(c.pointsTo, c.link);
        saveFileAtomically(c.link, "new\r\n");
        EXPECT_TRUE(fs::is_symlink(c.link));
        EXPECT_EQ(readAll(c.target), "new\r\n");
    }
    // Nothing but the links and their targets.
    EXPECT_EQ(names(dir), (std::vector<std::string>{"a.cfg", "c.cfg", "c2.cfg", "n.cfg", "outside", "r.cfg"}));
    EXPECT_EQ(names(outside), (std::vector<std::string>{"a.cfg", "c.cfg", "n.cfg", "r.cfg"}));
}

TEST_F(FileSave, KeepsThePermissions)
{
    const fs::path file = dir / "VESKA.cfg";
    writeAll(file, "old");
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    saveFileAtomically(file, "new");
    struct stat st{};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(readAll(file), "new");
}

// As a user who may create files in the folder but not write the file:
// root writes any file, so the save runs in a child without root's rights.
TEST_F(FileSave, AFileThatCannotBeWrittenStaysAsItWas)
{
    const fs::path file = dir / "VESKA.cfg";
    writeAll(file, "old");
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    ASSERT_EQ(chmod(dir.c_str(), 0777), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(3);
        int code = 0;
        const bool saved = writeFileAtomically(file, "new", &code);
        _exit(saved ? 1 : code == 5 ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: saved over it, 2: another code, 3: no other user";
    EXPECT_EQ(readAll(file), "old");
    EXPECT_EQ(names(dir), std::vector<std::string>{"VESKA.cfg"});

    try {
        saveFileAtomically(dir / "missing" / "VESKA.cfg", "x");
        ADD_FAILURE() << "saved into a missing folder";
    } catch (const Error &e) {
        EXPECT_NE(std::string(e.what()).find("kann nicht erstellt werden"), std::string::npos) << e.what();
    }
}

TEST_F(FileSave, RemovesTheLeftoversOfKilledSaves)
{
    const fs::path file = dir / "VESKA.cfg";
    writeAll(file, "old");
    // A real killed save: a child saving a large text again and again.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const std::string big(32 << 20, 'x');
        for (;;)
            writeFileAtomically(file, big);
    }
    std::string leftover;
    for (int i = 0; i < 20000 && leftover.empty(); ++i) {
        for (const std::string &n : names(dir))
            if (n != "VESKA.cfg" && fs::file_size(dir / n) > 0)
                leftover = n;
        if (leftover.empty())
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    ASSERT_FALSE(leftover.empty());
    // The kill may land after that one was renamed: take what is left.
    std::vector<std::string> left;
    for (const std::string &n : names(dir))
        if (n != "VESKA.cfg")
            left.push_back(n);
    ASSERT_FALSE(left.empty()) << "the child was never caught inside a save";
    for (const std::string &n : left) {
        EXPECT_EQ(n.size(), std::string("VESKA.cfg.12345678.tmp").size()) << n;
        age(dir / n);
    }

    // Beside them: what is not a leftover of this file, and a fresh one that
    // may be a save still going on in another program.
    const char *kept[] = {"VESKA.cfg.1234567.tmp", "VESKA.cfg.1234567g.tmp", "VESKA.cfg.12345678.bak",
                          "VESKA.cfgx.12345678.tmp", "Other.cfg.12345678.tmp", "VESKA.cfg.abcdef01.tmp"};
    for (const char *n : kept) {
        writeAll(dir / n, "x");
        if (std::string(n) != "VESKA.cfg.abcdef01.tmp")
            age(dir / n);
    }
    saveFileAtomically(file, "new");
    EXPECT_EQ(readAll(file), "new");
    std::vector<std::string> expected(std::begin(kept), std::end(kept));
    expected.push_back("VESKA.cfg");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names(dir), expected);
}

} // namespace
