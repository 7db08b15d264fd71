/*
 * Edits a loaded copy of the lamp database one three-line record at a time, with p_ holding the
 * first line of the shown record. create must run first: it sets the path and the start record and
 * keeps any load failure, which then blocks every write. save and remove write the whole copy back
 * at once.
 */
#include "creator/lamp_editor.h"

#include "common/error.h"
#include "creator/lamp_database.h"
#include "qtshared/qt_text.h"

namespace veska::creator {

void LampEditor::create(const QString &path)
{
    path_ = path;
    p_ = LampDatabase::kFirstRecord;
    try {
        copy_.load(toPath(path));
    } catch (const Error &e) {
        loadError_ = e.message();
        throw;
    }
}

LampEditor::Record LampEditor::record() const
{
    const auto at = [this](qsizetype i) { return toByteArray(copy_.line(static_cast<long long>(i))); };
    return {at(p_), at(p_ + 1), at(p_ + 2)};
}

LampEditor::Record LampEditor::next()
{
    // The position moves only when the next record's first line is not empty, so at the end of the
    // data it stays put.
    const qsizetype q = p_ + LampDatabase::kRecordLines;
    if (!copy_.line(static_cast<long long>(q)).empty())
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
    // Moves on record by record until an empty English name is met, at most kNewRecordSteps times;
    // an empty shown name moves nothing and returns false.
    for (; steps < kNewRecordSteps && !english.isEmpty(); ++steps) {
        p_ += LampDatabase::kRecordLines;
        english = toByteArray(copy_.line(static_cast<long long>(p_)));
    }
    return steps > 0;
}

void LampEditor::write() const
{
    // A copy that never loaded would replace the database with an empty file.
    if (!loadError_.empty())
        throw Error(loadError_);
    copy_.save(toPath(path_));
}

void LampEditor::save(const Record &fields)
{
    for (int i = 0; i < 3; ++i)
        copy_.setLine(std::size_t(p_ + i), bytesView(fields[i]));
    write();
}

LampEditor::Record LampEditor::remove()
{
    std::vector<std::string> &lines = copy_.lines();
    const auto at = std::size_t(p_);
    if (at < lines.size())
        lines.erase(lines.begin() + qsizetype(at), lines.begin() + qsizetype(std::min<std::size_t>(at + 3, lines.size())));
    write();
    // After a removal the position steps back one record unless it is at the first, so some record
    // stays shown.
    if (p_ != LampDatabase::kFirstRecord)
        p_ -= LampDatabase::kRecordLines;
    return record();
}

} // namespace veska::creator
