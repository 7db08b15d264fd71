#pragma once

#include <string_view>

namespace veska::simhost {

// A short drive on line 101, route 2, with the power on: lamps switching,
// gauges moving, doors opening at each stop. Values are looked up by the
// simulator variable's name; a name the drive does not know gets a
// blinking lamp in the lamp positions and 0 elsewhere.
class DemoDrive
{
public:
    static constexpr int kStops = 6;   // the stops of Grundorf/1012.txt in data/
    static constexpr double kSecondsPerStop = 8.0;

    void setTime(double seconds) { t_ = seconds; }

    float floatValue(std::string_view name, int index) const;
    std::u16string_view stringValue(std::string_view name) const;
    float systemValue(std::string_view name) const;
    bool trigger(std::string_view name) const;

private:
    int stopIndex() const;
    bool doorsOpen() const;
    double t_ = 0;
};

} // namespace veska::simhost
