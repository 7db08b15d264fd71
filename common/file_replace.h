#pragma once

#include <filesystem>

// The platform's part of an atomic save: where it writes, whether it may,
// and the one-step replace. Errors come as Windows codes.
namespace veska {

// The file a save of `requested` really writes: a link's final target, so the
// link stays. False with the code a direct write would fail with when that
// file exists and cannot be written (read-only, in use, no access); nothing
// is changed then.
bool prepareSaveTarget(const std::filesystem::path &requested, std::filesystem::path &target, int &windowsCode);

// Puts the written temporary file in the target's place in one step, with the
// old file's attributes, flushed to the disk.
bool replaceWithTemporary(const std::filesystem::path &temporary, const std::filesystem::path &target,
                          int &windowsCode);

} // namespace veska
