#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace veska {

// Indicator light field value with every channel off (64 characters).
inline constexpr std::string_view kInitPattern = "A0B0C0D0E0F0G0H0I0J0K0L0M0N0O0P0Q0R0S0T0U0V0W0X0Y0Z0a0b0c0d0e0f0";
inline constexpr std::string_view kForNowDisabled = "for now disabled";
inline constexpr std::string_view kQuotedForNowDisabled = "\"for now disabled\"";
inline constexpr std::string_view kGaugeLetters = "uvwxyzt";
inline constexpr int kLightChannels = 32;
inline constexpr int kGaugeChannels = 7;

// Trigger letter of indicator light channel k: A..Z, then a..f.
constexpr char lightLetter(int k) { return k < 26 ? char('A' + k) : char('a' + (k - 26)); }

std::string quoted(std::string_view value);
void appendQuoted(std::string &out, std::string_view value);

// Gauge field with its quotes: the pairs u, v, w, x, y, z, t in that order.
void appendGaugeField(std::string &out, const std::array<std::string_view, kGaugeChannels> &uvwxyzt);
std::string gaugeField(const std::array<std::string_view, kGaugeChannels> &uvwxyzt);
// Indicator light field with its quotes: the pairs of channels 0..31.
void appendLightField(std::string &out, const std::array<std::string_view, kLightChannels> &values);
std::string lightField(const std::array<std::string_view, kLightChannels> &values);

// "BX;" gauge ";" lights ";" f3 ";" f4 ";" f5 ";" endTag; fields 1 to 5 as
// they go on the wire (quoted or bare), the end tag "ZX" or empty. The
// append form writes into `out` after clearing it, keeping its capacity.
void composeDataString(std::string &out, std::string_view gauge, std::string_view lights, std::string_view field3,
                       std::string_view field4, std::string_view field5, std::string_view endTag);
std::string composeDataString(std::string_view gauge, std::string_view lights, std::string_view field3,
                              std::string_view field4, std::string_view field5, std::string_view endTag);

// The reader's split of a received text into its field values: ";" between
// fields, double quotes around a field (a doubled quote inside stands for
// one), blanks (bytes 1 to 32) around bare fields; the text ends at its
// first NUL. The fields are views into the text or into the split's own
// scratch buffer, valid until the next split; a split that reuses one
// FieldSplit allocates nothing once its buffers have grown.
class FieldSplit
{
public:
    void split(std::string_view text);
    std::size_t size() const { return fields_.size(); }
    std::string_view operator[](std::size_t i) const { return fields_[i]; }
    const std::vector<std::string_view> &fields() const { return fields_; }

private:
    std::vector<std::string_view> fields_;
    std::string scratch_;
};

// The same, as owned texts.
std::vector<std::string> splitFields(std::string_view text);

} // namespace veska
