#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace veska::plugin {

// A short text in a buffer of its own: value texts live here, so storing
// and handing them over never touches the heap. Longer texts are cut.
template<std::size_t N>
class FixedText
{
public:
    static constexpr std::size_t kCapacity = N;

    constexpr FixedText() = default;
    FixedText(std::string_view text) { assign(text); }

    void assign(std::string_view text)
    {
        size_ = std::min(text.size(), N);
        std::memcpy(data_, text.data(), size_);
    }
    FixedText &operator=(std::string_view text)
    {
        assign(text);
        return *this;
    }
    // For formatting in place: write up to N bytes at data(), then resize.
    char *data() { return data_; }
    void resize(std::size_t n) { size_ = std::min(n, N); }

    std::string_view view() const { return {data_, size_}; }
    operator std::string_view() const { return view(); }
    std::string str() const { return std::string(view()); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    friend bool operator==(const FixedText &a, std::string_view b) { return a.view() == b; }

private:
    char data_[N] = {};
    std::size_t size_ = 0;
};

// Value texts: at most 48 bytes; a user's edit of one is kept up to 64.
using ValueText = FixedText<64>;

// A line key: the line text followed directly by the route text.
using LineKey = FixedText<2 * ValueText::kCapacity>;
inline LineKey lineKeyOf(std::string_view line, std::string_view route)
{
    LineKey key;
    std::memcpy(key.data(), line.data(), line.size());
    std::memcpy(key.data() + line.size(), route.data(), route.size());
    key.resize(line.size() + route.size());
    return key;
}

} // namespace veska::plugin
