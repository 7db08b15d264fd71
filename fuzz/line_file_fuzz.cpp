// The line-indexed reading of an outside file: every line end (CR LF, lone
// CR, lone LF) ends one line, no line holds a line end, and what was read
// comes back from toBytes with CR LF, and from that the same lines again.
#include "common/line_file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

// The input with each of its line ends written as CR LF.
std::string withCrLf(std::string_view in)
{
    std::string out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '\r' || in[i] == '\n') {
            out += "\r\n";
            if (in[i] == '\r' && i + 1 < in.size() && in[i + 1] == '\n')
                ++i;
        } else {
            out += in[i];
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    veska::LineFile file;
    file.setBytes("left over\r\nfrom before");
    file.setBytes(input);

    const std::string crlf = withCrLf(input);
    std::size_t ends = 0;
    for (std::size_t i = 0; i + 1 < crlf.size(); ++i)
        ends += crlf[i] == '\r' && crlf[i + 1] == '\n';
    check(file.count() == (input.empty() ? 0 : ends + 1), "one line more than line ends");
    for (const std::string &line : file.lines())
        check(line.find_first_of("\r\n") == std::string::npos, "no line holds a line end");

    const std::string bytes = file.toBytes();
    check(bytes == crlf, "saved with CR LF, nothing else changed");
    check(veska::LineFile::fromBytes(bytes) == file, "what was saved reads back the same");

    // Setting a line changes that line only; a line beyond the end is none.
    if (file.count() > 0) {
        veska::LineFile changed = file;
        const std::size_t at = size % file.count();
        check(changed.setLine(at, "x"), "an existing line can be set");
        check(changed.line(at) == "x" && changed.count() == file.count(), "set changes only that line");
    }
    check(!file.setLine(file.count(), "x") && file.line(file.count()).empty(), "a missing line reads empty");
    return 0;
}
