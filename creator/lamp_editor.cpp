#include "creator/lamp_editor.h"

#include "common/error.h"
#include "creator/lamp_database.h"

namespace veska::creator {

void LampEditor::create(const QString &path)
{
    path_ = path;
    p_ = LampDatabase::kFirstRecord;
    try {
        copy_.load(path);
    } catch (const Error &e) {
        loadError_ = e.message();
        throw;
    }
}

LampEditor::Record LampEditor::record() const
{
    return {copy_.line(p_), copy_.line(p_ + 1), copy_.line(p_ + 2)};
}

LampEditor::Record LampEditor::next()
{
    const qsizetype q = p_ + LampDatabase::kRecordLines;
    if (!copy_.line(q).isEmpty())
        p_ = q;
    return record();
}

bool LampEditor::previous()
{
    if (p_ == LampDatabase::kFirstRecord)
        return false;
    p_ -= LampDatabase::kRecordLines;
    return true;
}

bool LampEditor::newRecord(const QByteArray &shownEnglishName)
{
    QByteArray english = shownEnglishName;
    int steps = 0;
    for (; steps < kNewRecordSteps && !english.isEmpty(); ++steps) {
        p_ += LampDatabase::kRecordLines;
        english = copy_.line(p_);
    }
    return steps > 0;
}

void LampEditor::write() const
{
    // A copy that never loaded would replace the database with an empty file.
    if (!loadError_.isEmpty())
        throw Error(loadError_);
    copy_.save(path_);
}

void LampEditor::save(const Record &fields)
{
    for (int i = 0; i < 3; ++i)
        copy_.setLine(p_ + i, fields[i]);
    write();
}

LampEditor::Record LampEditor::remove()
{
    QList<QByteArray> &lines = copy_.lines();
    if (p_ < lines.size())
        lines.remove(p_, std::min<qsizetype>(3, lines.size() - p_));
    write();
    if (p_ != LampDatabase::kFirstRecord)
        p_ -= LampDatabase::kRecordLines;
    return record();
}

} // namespace veska::creator
