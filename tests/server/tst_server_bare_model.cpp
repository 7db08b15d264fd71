// The benchmark's bare model of the read path must do the core's whole work:
// the same monitor texts and the same three writes for every kind of text.
#include "bench/bare_server_read.h"
#include "common/boxes.h"
#include "server/core/null_platform.h"
#include "server/core/server_core.h"

#include <gtest/gtest.h>

using namespace veska;
using namespace veska::server;
using namespace std::string_literals;

TEST(ServerBareModel, GivesWhatTheCoreGives)
{
    const std::string texts[] = {
        "BX;\"u109v117w138x122y10z106t57\";\"A0B1C0D0E0F1\";\"for now disabled\";\"for now disabled\";\"Rathaus\";ZX",
        "BX;\"u1\";\"A0B1\";L12;Drucker;\"Am Markt\";",
        ";;;",
        ";;;;;;",
        "  a ; b ;\"c\"\"d\";e f;g;\"h;i\";j;k",
        "BX;\"u1\";\"A1;\"x",
        "\"a\"b;c;d;e;f;g;\"h",
        "a;b\0;c;d;e;f;g"s,
        "BX;\"u1\";\"A1\";i;p;\"d\";ZXBX;\"u2\";\"A2\";i;p;\"d\";ZX",
        "K\xfc\x01;\x80;x;y;z;w;v",
    };
    for (const std::string &text : texts) {
        SCOPED_TRACE(text);
        RecordingBoxes boxes;
        NullPlatform platform;
        ServerCore core(platform, ".");
        for (int row : {1, 2, 6})
            core.switchRow(row, true);
        core.ServerClientRead(text);
        bench::BareReadPath bare;
        // The callback keeps the last text written to each row, indexed by row number, so row 6
        // needs seven slots.
        std::string written[7];
        // A return of at least 7 from the model counts as an accepted text.
        const int n = bare.read(text, [&](int row, std::string_view t) { written[row] = t; });
        const bool accepted = n >= 7;
        // Port 0 has already taken row 1's switch-on write, so an accepted text must add exactly
        // one more write there and a refused text none.
        EXPECT_EQ(platform.ports[0]->writes, accepted ? 2 : 1);
        if (!accepted)
            continue;
        // Monitor f and the model's field f must match for f from 1 to 5, the fields between the
        // start and end tags.
        for (int f = 1; f <= 5; ++f)
            EXPECT_EQ(core.monitor(f), bare.fields[std::size_t(f)]);
        // Ports 0, 1 and 4 are paired with rows 1, 2 and 6, each compared with the last text the
        // model wrote for that row.
        EXPECT_EQ(platform.ports[0]->last, written[1]);
        EXPECT_EQ(platform.ports[1]->last, written[2]);
        EXPECT_EQ(platform.ports[4]->last, written[6]);
    }
}
