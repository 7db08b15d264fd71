#pragma once

#include <QLineEdit>
#include <limits>

namespace veska {

// A field whose text is a line of a file takes the line whole: Qt would cut
// the text at 32,767 characters, and the cut line would be saved.
inline void holdWholeLines(QLineEdit *field)
{
    field->setMaxLength(std::numeric_limits<int>::max());
}

} // namespace veska
