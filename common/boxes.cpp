/*
 * Keeps one process-wide sink for error and message boxes. installBoxes swaps the sink and returns
 * the old one. showError and showMessage pass their text to the sink, or to standard error when
 * none is installed. RecordingBoxes installs itself when built and puts back its predecessor when
 * destroyed.
 */
#include "common/boxes.h"

#include "common/error.h"

#include <cstdio>

namespace veska {
namespace {

Boxes *&sink()
{
    static Boxes *current = nullptr;
    return current;
}

} // namespace

Boxes *installBoxes(Boxes *boxes)
{
    Boxes *old = sink();
    sink() = boxes;
    return old;
}

// Only errors go through withFullStop; showMessage passes its text unchanged.
void showError(const std::string &text, BoxMode mode)
{
    const std::string shown = withFullStop(text);
    if (Boxes *b = sink())
        b->error(shown, mode);
    else
        std::fprintf(stderr, "%s\n", shown.c_str());
}

void showMessage(const std::string &text, BoxMode mode)
{
    if (Boxes *b = sink())
        b->message(text, mode);
    else
        std::fprintf(stderr, "%s\n", text.c_str());
}

RecordingBoxes::RecordingBoxes() : previous_(installBoxes(this)) {}
// Restores the sink that was current at construction, so nested recorders must end in the reverse
// order of their creation.
RecordingBoxes::~RecordingBoxes() { installBoxes(previous_); }

void RecordingBoxes::error(const std::string &text, BoxMode mode) { boxes.push_back({true, text, mode}); }
void RecordingBoxes::message(const std::string &text, BoxMode mode) { boxes.push_back({false, text, mode}); }

std::vector<std::string> RecordingBoxes::errors() const
{
    std::vector<std::string> out;
    for (const Box &b : boxes)
        if (b.isError)
            out.push_back(b.text);
    return out;
}

std::vector<std::string> RecordingBoxes::messages() const
{
    std::vector<std::string> out;
    for (const Box &b : boxes)
        if (!b.isError)
            out.push_back(b.text);
    return out;
}

} // namespace veska
