#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace veska::creator::fuzzing {

inline std::string_view bytesOf(const std::uint8_t *data, std::size_t size)
{
    return {reinterpret_cast<const char *>(data), size};
}

// A broken property ends the run where the fuzzer sees it.
inline void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

} // namespace veska::creator::fuzzing
