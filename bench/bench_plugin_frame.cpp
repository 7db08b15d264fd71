// One whole frame of deliveries on the simulator's thread, the update
// worker running: the plugin core started on the default installation
// (connected to a discarding listener, or with its connection refused),
// beside the bare hand-over model (the baseline) and the same model with a
// worker that also sends. Back to back, and 16.7 ms apart as the simulator
// delivers them, where the worker sleeps between frames and each index 0
// has to wake it.
//
// The subjects take turns within one run, in blocks of frames, so a change
// of load on the machine falls on all of them alike; within its block a
// subject runs alone.

#include "bench_figures.h"
#include "frame_delivery.h"

#include <sys/resource.h>

#include <functional>
#include <thread>

using namespace veska;
using namespace veska::bench;

namespace {

constexpr int kDriveFrames = 600;         // 10 s of drive, played in a loop
constexpr int kBackToBackFrames = 20000;  // per subject
constexpr int kBlockFrames = 1000;
constexpr int kPacedFrames = 600;         // per subject: 10 s
constexpr int kPacedBlock = 60;           // one subject alone for 1 s
constexpr auto kFramePeriod = std::chrono::microseconds(16667);

const std::vector<Frame> &drive()
{
    static const std::vector<Frame> frames = demoFrames(kDriveFrames);
    return frames;
}

// One thing whose frames are timed.
class Subject
{
public:
    virtual ~Subject() = default;
    virtual const char *label() const = 0;
    virtual const char *key() const = 0;   // for counter names
    virtual bool baseline() const { return false; }
    virtual bool ready() const { return true; }
    virtual void index0(const Frame &f) = 0;
    virtual void rest(const Frame &f) = 0;
    virtual bool running() = 0;
    virtual long long bytesAtListener() const { return -1; }
    virtual int failures() const { return 0; }

    void waitIdle()
    {
        const auto deadline = Clock::now() + std::chrono::seconds(1);
        while (running() && Clock::now() < deadline)
            std::this_thread::yield();
    }

    std::vector<double> frames;   // the whole frame
    std::vector<double> starts;   // its index 0, which starts the run
    long long preempted = 0;      // involuntary switches of this thread during its frames
};

class CoreSubject : public Subject
{
public:
    explicit CoreSubject(bool connected) : connected_(connected), sp_(connected) {}
    const char *label() const override { return connected_ ? "core, connected" : "core, connection refused"; }
    const char *key() const override { return connected_ ? "core_connected_" : "core_refused_"; }
    bool ready() const override { return sp_.ok(); }
    void index0(const Frame &f) override { failures_ += deliverIndex0(sp_.plugin, f); }
    void rest(const Frame &f) override { failures_ += deliverRest(sp_.plugin, f); }
    bool running() override { return sp_.plugin.worker().running(); }
    long long bytesAtListener() const override { return connected_ ? sp_.bytesAtListener() : -1; }
    int failures() const override { return failures_; }

private:
    bool connected_;
    StartedPlugin sp_;
    int failures_ = 0;
};

class BareSubject : public Subject
{
public:
    explicit BareSubject(bool sending)
        : sending_(sending), listener_(sending ? std::make_unique<DiscardingListener>() : nullptr),
          socket_(sending ? connectTo(listener_->port()) : -1),
          model_(std::make_unique<BareHandOver>(defaultBareSettings(), socket_))
    {
    }
    ~BareSubject() override
    {
        model_.reset();
        if (socket_ >= 0)
            ::close(socket_);
    }
    const char *label() const override { return sending_ ? "bare model, sending" : "bare hand-over model"; }
    const char *key() const override { return sending_ ? "bare_sending_" : "bare_"; }
    bool baseline() const override { return !sending_; }
    bool ready() const override { return !sending_ || socket_ >= 0; }
    void index0(const Frame &f) override { failures_ += deliverIndex0(*model_, f); }
    void rest(const Frame &f) override { failures_ += deliverRest(*model_, f); }
    bool running() override { return model_->running(); }
    long long bytesAtListener() const override { return listener_ ? listener_->bytes() : -1; }
    int failures() const override { return failures_; }

private:
    bool sending_;
    int failures_ = 0;
    std::unique_ptr<DiscardingListener> listener_;
    int socket_;
    std::unique_ptr<BareHandOver> model_;
};

long long involuntarySwitches()
{
    rusage r{};
    ::getrusage(RUSAGE_THREAD, &r);
    return r.ru_nivcsw;
}

double timeFrame(Subject &s, const Frame &f)
{
    const auto t0 = Clock::now();
    s.index0(f);
    const auto t1 = Clock::now();
    s.rest(f);
    const auto t2 = Clock::now();
    s.frames.push_back(secondsBetween(t0, t2));
    s.starts.push_back(secondsBetween(t0, t1));
    return secondsBetween(t0, t2);
}

std::vector<std::unique_ptr<Subject>> makeSubjects(benchmark::State &st)
{
    std::vector<std::unique_ptr<Subject>> subjects;
    subjects.push_back(std::make_unique<BareSubject>(false));
    subjects.push_back(std::make_unique<BareSubject>(true));
    subjects.push_back(std::make_unique<CoreSubject>(true));
    subjects.push_back(std::make_unique<CoreSubject>(false));
    for (auto &s : subjects) {
        if (!s->ready()) {
            st.SkipWithError((std::string(s->label()) + ": no start").c_str());
            return {};
        }
        // One frame first: the texts take their sizes, the first run its stop list.
        s->index0(drive()[0]);
        s->rest(drive()[0]);
        s->waitIdle();
    }
    return subjects;
}

void fileSubjects(benchmark::State &st, std::vector<std::unique_ptr<Subject>> &subjects, bool paced)
{
    const char *group = paced ? "frame 16.7 ms apart" : "frame back to back";
    const char *startGroup = paced ? "index 0, 16.7 ms apart" : "index 0, back to back";
    const double goal = paced ? 1.5 : 1.3;
    for (auto &s : subjects) {
        const bool core = std::string(s->key()).starts_with("core");
        const std::string key = s->key();
        if (s->failures())
            st.SkipWithError((std::string(s->label()) + ": a delivery failed").c_str());
        st.counters[key + "preempted_per_frame"] = double(s->preempted) / double(s->frames.size());
        if (s->bytesAtListener() >= 0)
            st.counters[key + "bytes_at_listener"] = double(s->bytesAtListener());
        fileFigure(st, group, s->label(), s->baseline(), std::move(s->frames), "us", core ? goal : 0, key);
        fileFigure(st, startGroup, s->label(), s->baseline(), std::move(s->starts), "us", 0, key + "index0_");
    }
}

// Back to back: each subject in turn delivers a block of frames without a
// pause; its worker takes each run it can.
void BM_FramesBackToBack(benchmark::State &st)
{
    const std::vector<Frame> &d = drive();
    for (auto _ : st) {
        auto subjects = makeSubjects(st);
        if (subjects.empty())
            return;
        double total = 0;
        for (int done = 0; done < kBackToBackFrames; done += kBlockFrames) {
            for (auto &s : subjects) {
                const long long before = involuntarySwitches();
                for (int n = done; n < done + kBlockFrames; ++n)
                    total += timeFrame(*s, d[std::size_t(n % kDriveFrames)]);
                s->preempted += involuntarySwitches() - before;
                s->waitIdle();
            }
        }
        st.SetIterationTime(total);
        fileSubjects(st, subjects, false);
    }
}
BENCHMARK(BM_FramesBackToBack)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The real rhythm: one subject alone delivers a block of frames 16.7 ms
// apart while the others rest, as one plugin inside a simulator would; the
// subjects take turns block by block. Only the frames are timed.
void BM_FramesPaced(benchmark::State &st)
{
    const std::vector<Frame> &d = drive();
    for (auto _ : st) {
        auto subjects = makeSubjects(st);
        if (subjects.empty())
            return;
        double total = 0;
        for (int done = 0; done < kPacedFrames; done += kPacedBlock) {
            for (auto &s : subjects) {
                auto next = Clock::now();
                for (int n = done; n < done + kPacedBlock; ++n) {
                    next += kFramePeriod;
                    std::this_thread::sleep_until(next);
                    const long long before = involuntarySwitches();
                    total += timeFrame(*s, d[std::size_t(n % kDriveFrames)]);
                    s->preempted += involuntarySwitches() - before;
                }
                s->waitIdle();
            }
        }
        st.SetIterationTime(total);
        fileSubjects(st, subjects, true);
    }
}
BENCHMARK(BM_FramesPaced)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return runAndSummarize(argc, argv); }
