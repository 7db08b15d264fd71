#pragma once

#include <QByteArray>
#include <QString>
#include <exception>
#include <utility>

namespace veska {

// A failed step: carries the message the user sees in the error box.
class Error : public std::exception
{
public:
    explicit Error(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}
    const QString &message() const { return message_; }
    const char *what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

void showError(const QString &text);

// Runs one event handler: a failing step shows the error box and skips the
// handler's remaining steps; what earlier steps did stays done.
template<typename F>
void guarded(F &&handler)
{
    try {
        handler();
    } catch (const Error &e) {
        showError(e.message());
    } catch (const std::exception &e) {
        showError(QString::fromUtf8(e.what()));
    }
}

} // namespace veska
