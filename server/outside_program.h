#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace veska {

// Starts a program detached, never through a shell, with each argument as
// one Windows-1252 text: the program gets the same bytes (on Windows the
// same characters through the wide API). Whether it starts goes unnoticed.
void startDetached(const QString &program, const QList<QByteArray> &cp1252Arguments, const QString &workingFolder);

} // namespace veska
