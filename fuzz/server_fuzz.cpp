// The reader's field split and the core's whole read path of one read event,
// rows 1 and 2 on and row 6 ticked with a port that did not open: what the
// ports get must be exactly the field values the split gives.
#include "common/boxes.h"
#include "common/data_string.h"
#include "common/error.h"
#include "server/core/null_platform.h"
#include "server/core/server_core.h"

#include <cstdio>
#include <cstdlib>

using namespace veska;
using namespace veska::server;

namespace {

void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

struct Bench
{
    Bench()
    {
        core.switchRow(1, true);
        core.switchRow(2, true);
        core.switchRow(6, true);
        // Row 6's port gone: its write fails, last of all.
        platform.ports[4]->close();
    }
    RecordingBoxes boxes;
    NullPlatform platform;
    ServerCore core{platform, "."};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Bench bench;
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const std::string_view text = input.substr(0, input.find('\0'));
    const std::vector<std::string> fields = splitFields(input);
    check(fields == splitFields(text), "the text ends at its first NUL");
    for (const std::string &f : fields)
        check(f.size() <= text.size() && f.find('\0') == std::string::npos, "a field is part of the text");
    // A split that is reused gives the same fields as a fresh one.
    static FieldSplit reused;
    reused.split(input);
    check(reused.size() == fields.size(), "reused split: field count");
    for (std::size_t i = 0; i < fields.size(); ++i)
        check(reused[i] == fields[i], "reused split: fields");

    const std::string before = bench.core.monitor(2);
    const long long writes1 = bench.platform.ports[0]->writes;
    bench.core.ServerClientRead(input);
    check(bench.core.lastRawDataString() == text, "last raw data string");
    if (fields.size() < 7) {
        check(bench.core.monitor(2) == before, "short strings change nothing");
        check(bench.platform.ports[0]->writes == writes1, "short strings write nothing");
        return 0;
    }
    for (int i = 1; i <= 5; ++i)
        check(bench.core.monitor(i) == fields[i], "control monitor shows fields 1 to 5");
    check(bench.platform.ports[0]->last == fields[2], "row 1 gets the lights");
    check(bench.platform.ports[1]->last == fields[1], "row 2 gets the gauges");
    check(bench.boxes.boxes.empty(), "a failed read-path write shows nothing");
    return 0;
}
