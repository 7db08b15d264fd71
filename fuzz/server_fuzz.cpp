// The reader's field split and the whole read path of one read event, with
// two boards behind pseudo-terminals: what the boards get must be exactly
// the field values the split gives.
#include "common/data_string.h"
#include "common/error.h"
#include "qtshared/message_box.h"
#include "qtshared/qt_text.h"
#include "server/server_core.h"
#include "tests/support/pty.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

using namespace veska;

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
        lights.readAvailable();
        core.setPortName(1, lights.slavePath());
        core.setPortName(2, gauges.slavePath());
        core.switchRow(1, true);
        core.switchRow(2, true);
        lights.readAtLeast(64);
        gauges.readAtLeast(72);
        // Ticked with a port that does not open: its write fails, last of all.
        try {
            core.switchRow(6, true);
        } catch (const Error &) {
        }
    }
    QTemporaryDir dir;
    RecordingBoxes boxes;
    test::Pty lights, gauges;
    ServerCore core{dir.path(), 0};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_server";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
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

    const QByteArray before = bench.core.monitor(2);
    bench.core.readDataString(QByteArrayView(input.data(), qsizetype(input.size())));
    check(bench.core.lastRawDataString() == toByteArray(text), "last raw data string");
    if (fields.size() < 7) {
        check(bench.core.monitor(2) == before, "short strings change nothing");
        return 0;
    }
    for (int i = 1; i <= 5; ++i)
        check(bench.core.monitor(i) == toByteArray(fields[i]), "control monitor shows fields 1 to 5");
    if (!fields[2].empty())
        check(bench.lights.readAtLeast(qsizetype(fields[2].size())) == toByteArray(fields[2]), "row 1 gets the lights");
    if (!fields[1].empty())
        check(bench.gauges.readAtLeast(qsizetype(fields[1].size())) == toByteArray(fields[1]), "row 2 gets the gauges");
    return 0;
}
