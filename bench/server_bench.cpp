// The server's read path: from a data string's arrival on TCP to its last
// byte readable at three boards (rows 1, 2 and 6 on pseudo-terminals), and
// how many data strings one core gets through.
#include "common/data_string.h"
#include "qtshared/message_box.h"
#include "server/server_core.h"
#include "tests/support/pty.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

using namespace veska;

namespace {

// One fixed data string, sent unchanged in every iteration so each board receives the same output
// each time.
const QByteArray kDataString =
    "BX;\"u12v80w7x55y0z80t0\";\"A1B0C0D0E0F1G0H0I0J0K0L0M0N0O0P0Q0R0S0T0U0V0W0X0Y0Z0a0b0c0d0e0f2\";"
    "\"for now disabled\";\"for now disabled\";\"for now disabled\";ZX";
// The byte counts the timed loop waits for per data string: row 1 gets kLights, row 2 kGauges and
// row 6 both together (82).
constexpr qsizetype kLights = 64, kGauges = 18;

struct Boards
{
    Boards()
    {
        // Port names are set before the rows are switched on; the bytes each row gets on switching
        // on are then read off (64 on row 1, 72 on rows 2 and 6) so that no iteration counts them.
        core.setPortName(1, row1.slavePath());
        core.setPortName(2, row2.slavePath());
        core.setPortName(6, row6.slavePath());
        for (int row : {1, 2, 6})
            core.switchRow(row, true);
        row1.readAtLeast(64);
        row2.readAtLeast(72);
        row6.readAtLeast(72);
    }
    void drain()
    {
        row1.readAvailable();
        row2.readAvailable();
        row6.readAvailable();
    }
    QTemporaryDir dir;
    RecordingBoxes boxes;
    test::Pty row1, row2, row6;
    // Declared last, so the folder and terminals it uses are built before it and destroyed after
    // it.
    ServerCore core{dir.path(), 0};
};

// Sorts in place. The median is the upper middle for even counts (4 samples give index 2), and the
// p99 index is size*99/100 clamped to the last (100 samples give index 99, the maximum).
void setPercentiles(benchmark::State &state, std::vector<double> &us)
{
    if (us.empty())
        return;
    std::sort(us.begin(), us.end());
    state.counters["median_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
}

void BM_TcpArrivalToThreeBoards(benchmark::State &state)
{
    Boards boards;
    boards.core.startListening();
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, boards.core.listeningPort());
    if (!client.waitForConnected(5000)) {
        state.SkipWithError("no connection");
        return;
    }
    client.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    std::vector<double> us;
    us.reserve(100000);
    QElapsedTimer t;
    for (auto _ : state) {
        qsizetype got1 = 0, got2 = 0, got6 = 0;
        t.start();
        client.write(kDataString);
        client.flush();
        // processEvents lets the server take the data from its socket; the sums grow until every
        // board has received its full share.
        while (got1 < kLights || got2 < kGauges || got6 < kLights + kGauges) {
            QCoreApplication::processEvents();
            got1 += boards.row1.readAvailable().size();
            got2 += boards.row2.readAvailable().size();
            got6 += boards.row6.readAvailable().size();
        }
        const double elapsed = double(t.nsecsElapsed()) / 1000.0;
        // The manual time is given in seconds, while the microsecond value is kept for the
        // percentiles.
        state.SetIterationTime(elapsed / 1e6);
        us.push_back(elapsed);
    }
    state.SetItemsProcessed(state.iterations());
    setPercentiles(state, us);
}
BENCHMARK(BM_TcpArrivalToThreeBoards)->UseManualTime()->MinTime(2.0);

// The read path alone: split, control monitor, three synchronous writes.
void BM_ReadPathThreeBoards(benchmark::State &state)
{
    Boards boards;
    for (auto _ : state) {
        boards.core.readDataString(kDataString);
        boards.drain();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadPathThreeBoards)->MinTime(2.0);

// The split as the server does it: one FieldSplit, reused.
void BM_FieldSplit(benchmark::State &state)
{
    const std::string_view text(kDataString.constData(), std::size_t(kDataString.size()));
    FieldSplit split;
    for (auto _ : state) {
        split.split(text);
        // Keeps the split from being optimized away, since its result is otherwise unused.
        benchmark::DoNotOptimize(split.fields().data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FieldSplit);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
