/*
 * Tests LampEditor on a database written to disk: create opens the file, newRecord jumps ahead,
 * next and previous step, and save writes fields at the current position. The position counts
 * lines from 14, three per record.
 */
#include "creator/core/lamp_editor.h"
#include "installation.h"

#include <gtest/gtest.h>

using namespace veska::creator;
using namespace veska::creator::testing;

// The first jump stops after 1000 records although 200 more follow; the second jump reaches the
// empty place after record 1199.
TEST(LampEditor, NewStopsAfter1000Records)
{
    Installation inst;
    Records records;
    for (int r = 0; r < 1200; ++r)
        records.push_back({"en" + std::to_string(r), "de", "v"});
    const auto path = inst.data / "db";
    write(path, lampDatabase(records, 1));
    LampEditor editor;
    editor.create(path);
    EXPECT_TRUE(editor.newRecord("en0"));
    EXPECT_EQ(editor.position(), 14 + 3 * 1000);
    EXPECT_EQ(editor.record()[0], "en1000");
    EXPECT_TRUE(editor.newRecord("en1000"));
    EXPECT_EQ(editor.record()[0], "");
    EXPECT_EQ(editor.position(), 14 + 3 * 1200);
    EXPECT_FALSE(editor.newRecord(""));   // an empty field stays
    EXPECT_EQ(editor.position(), 14 + 3 * 1200);
}

TEST(LampEditor, SaveAfterFinalBreakStoresOnlyExistingLines)
{
    Installation inst;
    const auto path = inst.data / "db";
    const std::string bytes = lampDatabase({{"a", "b", "c"}});
    write(path, bytes);
    LampEditor editor;
    editor.create(path);
    EXPECT_TRUE(editor.newRecord("a"));
    EXPECT_EQ(editor.position(), 17);   // the empty line after the final break
    editor.save({"new", "neu", "var"});
    EXPECT_EQ(read(path), bytes + "new");
    EXPECT_TRUE(editor.newRecord("new"));   // further out nothing is stored
    editor.save({"x", "y", "z"});
    EXPECT_EQ(read(path), bytes + "new");
}

TEST(LampEditor, BlankRecordStopsPlusButNotNew)
{
    Installation inst;
    const auto path = inst.data / "db";
    write(path, lampDatabase({{"a", "b", "c"}, {"", "", ""}, {"d", "e", "f"}}));
    LampEditor editor;
    editor.create(path);
    editor.next();
    EXPECT_EQ(editor.record()[0], "a");
    EXPECT_TRUE(editor.newRecord("a"));
    EXPECT_EQ(editor.position(), 17);
    editor.next();
    EXPECT_EQ(editor.record()[0], "d");
    EXPECT_TRUE(editor.previous());
    EXPECT_TRUE(editor.previous());
    EXPECT_FALSE(editor.previous());
    EXPECT_EQ(editor.position(), 14);
}
