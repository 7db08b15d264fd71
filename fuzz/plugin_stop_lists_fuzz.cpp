// The plugin's stop lists: a stop list file's bytes and the line, route and
// stop index texts from the input, through the stop-name lookup of string
// index 0 and through the update run's own refresh, on real files. Each
// result is checked against a small reading of the file's lines made here.

#include "common/error.h"
#include "common/value_text.h"
#include "plugin/core/client_link.h"
#include "plugin/core/stop_lists.h"
#include "plugin/core/update_worker.h"
#include "plugin/core/variable_map.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace veska;
using namespace veska::plugin;
namespace fs = std::filesystem;

namespace {

fs::path g_root;
PluginContext g_context;

// One worker for the whole run, as in the plugin: it keeps the Grundorf
// list it read and its key from one input to the next.
struct Worker
{
    ClientLink link{0};
    TZezive_Update update{g_context, link};
    std::string loadedKey;
    std::vector<std::string> loadedLines{"Ausgabe der gefundenen Haltestellen..."};
};
Worker *g_worker = nullptr;

void removeRoot()
{
    delete g_worker;
    std::error_code ec;
    fs::remove_all(g_root, ec);
}

// CR LF, a lone CR and a lone LF end a line; after a final line end comes
// one more, empty line; an empty file has none.
std::vector<std::string> linesOf(const std::string &bytes)
{
    std::vector<std::string> lines;
    std::string current;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(current);
            current.clear();
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            current += c;
        }
    }
    if (!bytes.empty())
        lines.push_back(current);
    return lines;
}

std::string lineOf(const std::vector<std::string> &lines, std::int32_t n)
{
    return n >= 0 && std::size_t(n) < lines.size() ? lines[std::size_t(n)] : std::string();
}

void writeFile(const fs::path &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

[[noreturn]] void fail(const char *what, const std::string &got, const std::string &expected)
{
    std::fprintf(stderr, "%s: got \"%s\", expected \"%s\"\n", what, got.c_str(), expected.c_str());
    std::abort();
}

struct Input
{
    const std::uint8_t *data;
    std::size_t size;

    std::uint8_t byte()
    {
        if (!size)
            return 0;
        --size;
        return *data++;
    }
    float number()
    {
        std::uint32_t bits = 0;
        for (int i = 0; i < 4; ++i)
            bits = bits << 8 | byte();
        float v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    std::string text(std::size_t n)
    {
        n = std::min(n, size);
        std::string s(reinterpret_cast<const char *>(data), n);
        data += n;
        size -= n;
        return s;
    }
};

// The run's lookup: one run started as index 0 starts it, waited for.
void runOnce(TZezive_Update &worker, PluginState &state)
{
    if (!worker.callUpdate(state))
        std::abort();
    while (worker.running())
        std::this_thread::yield();
    worker.collect(state);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    const char *tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/veska-stop-lists-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        std::abort();
    g_root = pattern;
    fs::create_directories(g_root / "Plugins" / "Hofdaten" / "Erster");
    fs::create_directories(g_root / "Plugins" / "Hofdaten" / "Grundorf");
    g_context.simulatorFolder = g_root;
    g_worker = new Worker;
    std::atexit(removeRoot);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Input in{data, size};
    const std::uint8_t flags = in.byte();
    const float line = in.number();
    const float route = in.number();
    const float stop = in.number();
    const std::string rawStopIndex = in.text(in.byte() % 24);
    const std::string file = in.text(in.size);

    PluginContext &context = g_context;   // the worker is idle: ours to change
    context.decimalSeparator = flags & 1 ? '.' : ',';

    PluginState state;
    CollectiveLight terms;
    state.hofSets = {"Erster"};
    state.selectedHofSet = 0;
    deliverFloat(state, terms, context, 32, line);
    deliverFloat(state, terms, context, 33, route);
    if (flags & 2)
        deliverFloat(state, terms, context, 32, line);   // the key is remembered
    if (flags & 4)
        state.stopIndexText = rawStopIndex;
    else
        deliverFloat(state, terms, context, 34, stop);

    // Value texts make safe file names: digits, sign, separator, E, INF, NAN.
    const std::string key = std::string(state.lineText.view()) + std::string(state.routeText.view());
    if (key.empty() || key.find_first_not_of("0123456789-,.EINFA") != std::string::npos)
        fail("line key", key, "a value text");
    const fs::path first = stopListPath(context, "Erster", key);
    const fs::path grundorf = stopListPath(context, "Grundorf", key);
    writeFile(first, file);
    writeFile(grundorf, file);

    const std::optional<std::int32_t> n = wholeNumberOf(state.stopIndexText.view());
    const std::vector<std::string> lines = linesOf(file);

    // String index 0: the first listed hof set's file, or the list at
    // creation while the key is the remembered one.
    const std::string before = state.stopName;
    const bool read = key != state.rememberedLineKey.view();
    try {
        lookUpStopName(state, context);
        if (!n)
            fail("lookup without a whole number", state.stopName, "a failure");
        const std::string expected = lineOf(read ? lines : std::vector<std::string>{"Memo1"}, *n);
        if (state.stopName != expected)
            fail("lookup", state.stopName, expected);
    } catch (const Error &) {
        if (n)
            fail("lookup failed", state.stopName, "a stop name");
        if (state.stopName != before)
            fail("failed lookup changed the stop name", state.stopName, before);
    }

    // The update run reads Grundorf when the key differs from the one it
    // read last, and then not again.
    Worker &w = *g_worker;
    if (key != w.loadedKey) {
        w.loadedKey = key;
        w.loadedLines = lines;
    }
    state.powerFlag = flags & 8 ? "1" : "Edit89";
    const std::string kept = state.stopName;
    runOnce(w.update, state);
    const std::string expected = n ? lineOf(w.loadedLines, *n) : kept;
    if (state.stopName != expected)
        fail("run", state.stopName, expected);
    writeFile(grundorf, file + "\nnot read again");
    state.stopName = kept;
    runOnce(w.update, state);
    if (state.stopName != expected)
        fail("second run", state.stopName, expected);

    std::error_code ec;
    fs::remove(first, ec);
    fs::remove(grundorf, ec);
    return 0;
}
