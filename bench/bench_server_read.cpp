// The server core's read path for one plugin data string (split, five
// control monitor texts, three channel writes into a null sink), beside the
// bare model of bare_server_read.h. Timed in batches; a sample is one
// batch's time per data string.
#include "bare_server_read.h"
#include "batch_timing.h"
#include "common/boxes.h"
#include "common/data_string.h"
#include "server/core/server_core.h"

using namespace veska;
using namespace veska::bench;
using namespace veska::server;

namespace {

// The 1000 data strings in a batch are timed as one sample, and the benchmark is pinned to 3000
// batches.
constexpr int kBatch = 1000;
constexpr int kBatches = 3000;


// A port that takes the bytes and keeps only their count: the null sink.
struct NullSink
{
    long long bytes = 0;
    void take(std::string_view text)
    {
        // The text is marked as used, so the write cannot be optimised away.
        benchmark::DoNotOptimize(text.data());
        bytes += static_cast<long long>(text.size());
    }
};

// A serial port that is always available: open and close only flip a flag, and every write goes to
// the shared NullSink.
class SinkPort : public SerialPort
{
public:
    explicit SinkPort(NullSink &sink) : sink_(sink) {}
    void open(std::string_view) override { open_ = true; }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    void write(std::string_view bytes) override { sink_.take(bytes); }

private:
    NullSink &sink_;
    bool open_ = false;
};

class SinkPlatform : public ServerPlatform
{
public:
    // Every serial port created by the core writes into the platform's one sink.
    std::unique_ptr<SerialPort> makeSerialPort() override { return std::make_unique<SinkPort>(sink); }
    Listener &listener() override { return listener_; }
    // Timers and program starts do nothing, so the core runs only its read path and no timed work.
    void setTimer(TimerId, bool, int) override {}
    void startProgram(std::string_view, std::string_view, const std::filesystem::path &) override {}
    NullSink sink;

private:
    // A listener that never opens, so no client connects during the benchmark.
    class : public Listener
    {
        void open(std::uint16_t, int) override {}
        void close() override {}
        bool isOpen() const override { return false; }
    } listener_;
};

void BM_CoreReadPath(benchmark::State &st)
{
    RecordingBoxes boxes;
    SinkPlatform platform;
    ServerCore core(platform, ".");
    // Rows 1, 2 and 6 are switched on before the read path is timed.
    for (int row : {1, 2, 6})
        core.switchRow(row, true);
    // Zeroed after setup, so the check below counts only bytes written by ServerClientRead.
    platform.sink.bytes = 0;
    const std::string &text = dataString();
    std::vector<double> samples = timeBatches(st, kBatch, kBatches, [&] {
        std::string_view view = text;
        // The view is hidden from the optimiser, so the read cannot be hoisted out of the batch.
        benchmark::DoNotOptimize(view);
        core.ServerClientRead(view);
    });
    // Each data string must write exactly 2 × (64 + 26) = 180 bytes. For 3000 iterations of 1000
    // strings that is 540,000,000 bytes; any other total skips the figure.
    if (platform.sink.bytes != (long long)(st.iterations()) * kBatch * 2 * (64 + 26))
        st.SkipWithError("the core wrote something else");
    fileFigure(st, "server read path", "ServerCore::ServerClientRead", false, std::move(samples), "ns", 1.5);
}
BENCHMARK(BM_CoreReadPath)->UseManualTime()->Iterations(kBatches);

void BM_BareReadPath(benchmark::State &st)
{
    BareReadPath bare;
    NullSink sink;
    const std::string &text = dataString();
    std::vector<double> samples = timeBatches(st, kBatch, kBatches, [&] {
        std::string_view view = text;
        benchmark::DoNotOptimize(view);
        // The channel number is ignored; only the written text reaches the sink.
        bare.read(view, [&](int, std::string_view t) { sink.take(t); });
    });
    if (sink.bytes != (long long)(st.iterations()) * kBatch * 2 * (64 + 26))
        st.SkipWithError("the bare model wrote something else");
    // Filed as the baseline of the "server read path" group, with no goal ratio.
    fileFigure(st, "server read path", "bare model", true, std::move(samples), "ns");
}
BENCHMARK(BM_BareReadPath)->UseManualTime()->Iterations(kBatches);

} // namespace

int main(int argc, char **argv) { return runAndSummarize(argc, argv); }
