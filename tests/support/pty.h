#pragma once

#include <cstddef>
#include <string>

namespace veska::test {

// A pseudo-terminal standing in for a board behind a serial port: the
// program under test opens slavePath() (or a COM port linked to it), the
// test reads what it wrote.
class Pty
{
public:
    Pty();
    ~Pty();
    Pty(const Pty &) = delete;
    Pty &operator=(const Pty &) = delete;

    bool isValid() const { return master_ >= 0; }
    const std::string &slavePath() const { return slavePath_; }
    int masterFd() const { return master_; }
    // Everything written to the slave side so far that has not been taken yet.
    std::string readAvailable();
    // Reads until at least n bytes have come or the time-out has passed.
    std::string readAtLeast(std::size_t n, int timeoutMs = 3000);

private:
    int master_ = -1;
    int slave_ = -1;   // kept open so the master never sees a hang-up
    std::string slavePath_;
};

} // namespace veska::test
