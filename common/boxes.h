#pragma once

#include <string>
#include <vector>

// The error and message boxes of every program. The platform layer installs
// the real boxes (caption: the program's title, an OK button); tests install
// a recorder. Texts are UTF-8.
namespace veska {

// Modal: the box runs its own loop on the calling thread until it is closed
// (window handlers). NonBlocking: the calling thread goes on at once
// (failures inside the plugin's exports and socket events).
enum class BoxMode { Modal, NonBlocking };

class Boxes
{
public:
    virtual ~Boxes() = default;
    virtual void error(const std::string &text, BoxMode mode) = 0;
    virtual void message(const std::string &text, BoxMode mode) = 0;
};

// Installs the sink and returns the one it replaces; with none installed,
// boxes are written to standard error.
Boxes *installBoxes(Boxes *boxes);

// The platform's error box: the full-stop rule applied to the text.
void showError(const std::string &text, BoxMode mode = BoxMode::Modal);
// A plain message box; its text stands as given.
void showMessage(const std::string &text, BoxMode mode = BoxMode::Modal);

// Records every box instead of showing it; installs itself for its lifetime.
class RecordingBoxes : public Boxes
{
public:
    struct Box
    {
        bool isError;
        std::string text;
        BoxMode mode;
    };

    RecordingBoxes();
    ~RecordingBoxes() override;
    RecordingBoxes(const RecordingBoxes &) = delete;
    RecordingBoxes &operator=(const RecordingBoxes &) = delete;

    void error(const std::string &text, BoxMode mode) override;
    void message(const std::string &text, BoxMode mode) override;

    std::vector<Box> boxes;
    std::vector<std::string> errors() const;
    std::vector<std::string> messages() const;
    void clear() { boxes.clear(); }

private:
    Boxes *previous_;
};

} // namespace veska
