#pragma once

#include <string>
#include <vector>

// A program started by a native test, its standard input and output on
// pipes; its standard error goes where the test's goes unless taken too.
namespace veska::test {

class ChildProcess
{
public:
    ChildProcess() = default;
    ~ChildProcess();   // ends a program still running
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    // Starts `program` with `args`; false when it cannot be started.
    bool start(const std::string &program, const std::vector<std::string> &args, bool takeErrors = false);
    bool write(const std::string &bytes);
    // The next line of its output (without the line end), waiting up to
    // `ms`; false when none came, `line` then holds what did.
    bool readLine(std::string &line, int ms);
    // Waits up to `ms` for the program to end and takes the rest of its output.
    bool waitForExit(int ms);
    bool running();
    // The exit code once it ended normally; -1 when a signal ended it.
    int exitCode() const { return exitCode_; }
    int process() const { return pid_; }
    const std::string &output() const { return out_; }
    const std::string &errors() const { return err_; }
    // SIGTERM, then SIGKILL after `ms`.
    void stop(int ms = 10000);

private:
    void readPipes(int ms);
    int pid_ = -1;
    int in_ = -1;
    int outFd_ = -1;
    int errFd_ = -1;
    int exitCode_ = -1;
    bool ended_ = false;
    std::string out_;
    std::string err_;
};

} // namespace veska::test
