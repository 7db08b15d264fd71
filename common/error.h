#pragma once

#include <exception>
#include <string>
#include <utility>

namespace veska {

// A failed step: carries the message the user sees in the error box, UTF-8.
class Error : public std::exception
{
public:
    explicit Error(std::string utf8Message) : message_(std::move(utf8Message)) {}
    const std::string &message() const noexcept { return message_; }
    const char *what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// Runs one event handler: a failing step goes to `show` (the toolkit's error
// box) and the handler's remaining steps are skipped; what earlier steps did
// stays done.
template<typename Handler, typename Show>
void guarded(Handler &&handler, Show &&show)
{
    try {
        handler();
    } catch (const Error &e) {
        show(e.message());
    } catch (const std::exception &e) {
        show(std::string(e.what()));
    }
}

// An error box text gets a "." when its last character sorts after ".".
std::string withFullStop(std::string utf8Text);

} // namespace veska
