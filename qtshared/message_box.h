#pragma once

#include "common/error.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <string>
#include <utility>

namespace veska {
// Apart from the standard programs' boxes of common/boxes.h, which share
// some of these names.
inline namespace qt {

// The caption of every box of a program.
void setProgramTitle(const QString &title);
QString programTitle();

enum class BoxMode { Modal, NonBlocking };

// Where the boxes of a program go: real message boxes, or a recorder in tests.
class MessageBoxes
{
public:
    virtual ~MessageBoxes() = default;
    virtual void error(const QString &caption, const QString &text, BoxMode mode) = 0;
    virtual void message(const QString &caption, const QString &text, BoxMode mode) = 0;
};

// Installs a sink and returns the one it replaces (nullptr: the real boxes).
MessageBoxes *installMessageBoxes(MessageBoxes *boxes);

// The platform's error box: caption, OK button, the full-stop rule.
void showError(const QString &text, BoxMode mode = BoxMode::Modal);
// A plain message box with an OK button; its text stands as given.
void showMessage(const QString &text, BoxMode mode = BoxMode::Modal);

// Runs one event handler of a Qt program: a failing step shows the error
// box and skips the handler's remaining steps.
template<typename Handler>
void guarded(Handler &&handler)
{
    veska::guarded(std::forward<Handler>(handler),
                   [](const std::string &utf8) { showError(QString::fromStdString(utf8)); });
}

// Records every box instead of showing it, for tests. Installs itself for
// its lifetime.
class RecordingBoxes : public MessageBoxes
{
public:
    struct Box
    {
        bool isError;
        QString caption;
        QString text;
        BoxMode mode;
    };

    RecordingBoxes();
    ~RecordingBoxes() override;
    RecordingBoxes(const RecordingBoxes &) = delete;
    RecordingBoxes &operator=(const RecordingBoxes &) = delete;

    void error(const QString &caption, const QString &text, BoxMode mode) override;
    void message(const QString &caption, const QString &text, BoxMode mode) override;

    QList<Box> boxes;
    QStringList errors() const;
    QStringList messages() const;
    void clear() { boxes.clear(); }

private:
    MessageBoxes *previous_;
};

} // namespace qt
} // namespace veska
