/*
 * Runs a program through fork and execvp, with pipes on its standard input and output and
 * optionally its standard error, and collects what it prints. start sets up the pipes and makes
 * the parent's read ends non-blocking. readPipes drains whatever poll reports into out_ and err_
 * and closes a pipe at end of file. readLine and waitForExit call it in short slices until a line,
 * an exit or the time limit comes. running reaps the child once with waitpid and keeps its exit
 * code; stop and the destructor build on it, so a started child is ended when the object goes.
 */
#include "tests/support/child_process.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace veska::test {

namespace {

using Clock = std::chrono::steady_clock;

int msLeft(Clock::time_point end)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    return left < 0 ? 0 : int(left);
}

void closeFd(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

ChildProcess::~ChildProcess()
{
    stop();
    closeFd(in_);
    closeFd(outFd_);
    closeFd(errFd_);
}

bool ChildProcess::start(const std::string &program, const std::vector<std::string> &args, bool takeErrors)
{
    // Unused ends stay -1, so closeAll and closeFd may run on every slot whichever pipes were
    // made.
    int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
    const auto closeAll = [&] {
        for (int *pair : {in, out, err})
            for (int i : {0, 1})
                closeFd(pair[i]);
    };
    // O_CLOEXEC keeps these ends out of other programs started later; without takeErrors err stays
    // -1 and the child keeps the test's standard error.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || (takeErrors && ::pipe2(err, O_CLOEXEC) != 0)) {
        closeAll();
        return false;
    }
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(program.c_str()));
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    pid_ = ::fork();
    // In the child the pipe ends become descriptors 0, 1 and 2; the originals close at exec
    // through O_CLOEXEC, and 127 is the exit code when exec fails.
    if (pid_ == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        if (takeErrors)
            ::dup2(err[1], 2);
        ::execvp(program.c_str(), argv.data());
        ::_exit(127);
    }
    if (pid_ < 0) {
        closeAll();
        return false;
    }
    // The parent closes the child's ends, so a read sees end of file once the child and its copies
    // are gone.
    closeFd(in[0]);
    closeFd(out[1]);
    closeFd(err[1]);
    in_ = in[1];
    outFd_ = out[0];
    errFd_ = err[0];
    ::fcntl(outFd_, F_SETFL, O_NONBLOCK);
    if (errFd_ >= 0)
        ::fcntl(errFd_, F_SETFL, O_NONBLOCK);
    // A write to a program that has ended fails instead of ending the test.
    ::signal(SIGPIPE, SIG_IGN);
    return true;
}

bool ChildProcess::write(const std::string &bytes)
{
    std::size_t done = 0;
    while (in_ >= 0 && done < bytes.size()) {
        const ssize_t n = ::write(in_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return done == bytes.size();
}

void ChildProcess::readPipes(int ms)
{
    pollfd p[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
    // poll skips descriptors that are -1, so closed or untaken pipes are simply not waited on.
    if (::poll(p, 2, ms) <= 0)
        return;
    char buffer[4096];
    for (int i = 0; i < 2; ++i) {
        int &fd = i == 0 ? outFd_ : errFd_;
        std::string &to = i == 0 ? out_ : err_;
        if (fd < 0 || !p[i].revents)
            continue;
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0) {
                to.append(buffer, std::size_t(n));
                continue;
            }
            // End of file or a real error closes the descriptor; readLine and waitForExit take a
            // closed descriptor as the end of that stream.
            if (n == 0 || (errno != EAGAIN && errno != EINTR))
                closeFd(fd);
            break;
        }
    }
}

bool ChildProcess::readLine(std::string &line, int ms)
{
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        const std::size_t at = out_.find('\n');
        if (at != std::string::npos) {
            line = out_.substr(0, at);
            out_.erase(0, at + 1);
            return true;
        }
        // On timeout or closed output the partial text is handed back but left in out_.
        if (outFd_ < 0 || msLeft(end) == 0) {
            line = out_;
            return false;
        }
        // Waits in slices of at most 50 ms so a line is seen soon after it arrives.
        readPipes(std::min(msLeft(end), 50));
    }
}

bool ChildProcess::running()
{
    if (pid_ <= 0 || ended_)
        return false;
    int status = 0;
    // WNOHANG only checks; once the child is reaped, ended_ keeps waitpid from being called on its
    // pid again.
    const pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
        ended_ = true;
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return !ended_;
}

bool ChildProcess::waitForExit(int ms)
{
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (running()) {
        if (msLeft(end) == 0)
            return false;
        readPipes(10);
    }
    // What it wrote last; a grandchild that keeps a pipe open is not waited for.
    for (int i = 0; i < 100 && (outFd_ >= 0 || errFd_ >= 0); ++i)
        readPipes(10);
    return true;
}

void ChildProcess::stop(int ms)
{
    if (!running())
        return;
    ::kill(pid_, SIGTERM);
    // SIGKILL only when SIGTERM did not end the program within ms.
    if (!waitForExit(ms)) {
        ::kill(pid_, SIGKILL);
        waitForExit(ms);
    }
}

} // namespace veska::test
