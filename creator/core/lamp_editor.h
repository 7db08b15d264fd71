#pragma once

#include "common/line_file.h"

#include <array>
#include <filesystem>
#include <string>

namespace veska::creator {

// The lamp database editor's own copy and its record position p (the line
// of the shown record's English name).
class LampEditor
{
public:
    using Record = std::array<std::string, 3>;   // English name, German name, variable
    static constexpr int kNewRecordSteps = 1000;

    // Loads the copy once; throws the file-open error and then works on an
    // empty copy that it never writes back.
    void create(const std::filesystem::path &path);

    long long position() const { return p_; }
    Record record() const;

    // To the next record unless its English name is empty.
    void next();
    // False (nothing to show) when already on the first record.
    bool previous();
    // From the shown fields on, to the first record whose English name is
    // empty, at most 1000 records further; false when it stays.
    bool newRecord(const std::string &shownEnglishName);
    // Store the fields where the copy has lines, then write the whole
    // file. Throws the file-create error; the copy keeps the change.
    void save(const Record &fields);
    // Remove the record's lines and write the whole file; then step back
    // unless on the first record.
    void remove();

    const LineFile &copy() const { return copy_; }

private:
    void write() const;

    std::filesystem::path path_;
    LineFile copy_;
    std::string loadError_;
    long long p_ = 14;
};

} // namespace veska::creator
