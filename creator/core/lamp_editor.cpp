/*
 * Keeps its own line copy of the lamp database and a position p_ on the shown record's English
 * name, moving in three-line records. create stores the path and position before loading, so a
 * failed load leaves an empty copy and a remembered error that write then refuses on. save and
 * remove change the copy first and write the whole file afterwards.
 */
#include "creator/core/lamp_editor.h"

#include "common/error.h"
#include "creator/core/lamp_database.h"

#include <algorithm>

namespace veska::creator {

void LampEditor::create(const std::filesystem::path &path)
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

LampEditor::Record LampEditor::record() const { return {copy_.line(p_), copy_.line(p_ + 1), copy_.line(p_ + 2)}; }

void LampEditor::next()
{
    const long long q = p_ + LampDatabase::kRecordLines;
    if (!copy_.line(q).empty())
        p_ = q;
}

bool LampEditor::previous()
{
    if (p_ == LampDatabase::kFirstRecord)
        return false;
    p_ -= LampDatabase::kRecordLines;
    return true;
}

bool LampEditor::newRecord(const std::string &shownEnglishName)
{
    bool empty = shownEnglishName.empty();
    int steps = 0;
    // With an empty shown name the loop never runs and false comes back. If no empty name turns up
    // within 1000 records, p_ still ends 3000 lines further on.
    for (; steps < kNewRecordSteps && !empty; ++steps) {
        p_ += LampDatabase::kRecordLines;
        empty = copy_.line(p_).empty();
    }
    return steps > 0;
}

void LampEditor::write() const
{
    // A copy that never loaded would replace the database with an empty file.
    if (!loadError_.empty())
        throw Error(loadError_);
    copy_.save(path_);
}

void LampEditor::save(const Record &fields)
{
    for (std::size_t i = 0; i < fields.size(); ++i)
        copy_.setLine(static_cast<std::size_t>(p_) + i, fields[i]);
    write();
}

void LampEditor::remove()
{
    std::vector<std::string> &lines = copy_.lines();
    const auto at = static_cast<std::size_t>(p_);
    // The erase stops at the end of the file when the record is cut short; a position past the end
    // erases nothing but still writes.
    if (at < lines.size())
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at),
                    lines.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(at + 3, lines.size())));
    write();
    if (p_ != LampDatabase::kFirstRecord)
        p_ -= LampDatabase::kRecordLines;
}

} // namespace veska::creator
