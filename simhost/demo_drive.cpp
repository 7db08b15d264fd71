#include "simhost/demo_drive.h"

#include <cmath>
#include <numbers>

namespace veska::simhost {
namespace {

// 0..1..0 over the given period.
double wave(double t, double period) { return 0.5 - 0.5 * std::cos(2 * std::numbers::pi * t / period); }

constexpr std::u16string_view kStopNames[DemoDrive::kStops] = {
    u"Lindenhain", u"Am Kornspeicher", u"Rathausbogen", u"Weidenstieg", u"Gerberplatz", u"Hafenmole",
};

} // namespace

int DemoDrive::stopIndex() const { return int(t_ / kSecondsPerStop) % kStops; }

bool DemoDrive::doorsOpen() const { return std::fmod(t_, kSecondsPerStop) < 2.5; }

float DemoDrive::floatValue(std::string_view name, int index) const
{
    const bool atStop = doorsOpen();
    if (name == "elec_busbar_main")
        return 1;
    if (name == "IBIS_LinieKurs")
        return 101;
    if (name == "IBIS_Route")
        return 2;
    if (name == "IBIS_busstop")
        return float(stopIndex());
    if (name == "Cabinair_temp")
        return 21.5f;
    if (name == "cockpit_uhr_min")
        return float(std::fmod(7 * 60 + 42 + t_, 1440.0));   // one minute a second
    if (name == "bremse_p_Tank01" || name == "bremse_p_Tank02")
        return float(6.5e5 + 3.5e5 * wave(t_, 20));
    if (name == "engine_temperature")
        return float(70 + 20 * wave(t_, 60));
    if (name == "cockpit_oeldruck")
        return float(atStop ? 1.5 : 4.0);
    if (name == "tank_percent")
        return float(0.8 - 0.3 * wave(t_, 120));
    if (name == "Velocity")
        return float(atStop ? 0.0 : 50 * wave(std::fmod(t_, kSecondsPerStop) - 2.5, kSecondsPerStop - 2.5));
    if (name == "engine_n")
        return float(atStop ? 650 : 650 + 1400 * wave(t_, 5));
    if (name == "bremse_halte")
        return atStop ? 1 : 0;
    if (name == "door_0" || name == "door_2" || name == "door_4")
        return atStop ? 1 : 0;
    if (name == "cockpit_light_tuerkontrolle")
        return atStop ? 1 : 0;
    if (name == "IBIS_busstop_entwerter_ist")
        return 1;
    if (name == "IBIS_TerminusCode")
        return 15;
    if (name == "IBIS_RouteIndex")
        return 2;
    if (index >= 0 && index < 32)
        return (int(t_ * 2) + index) % 5 == 0 ? 1 : 0;
    return 0;
}

std::u16string_view DemoDrive::stringValue(std::string_view name) const
{
    if (name == "IBIS_busstop_name")
        return kStopNames[stopIndex()];
    if (name == "IBIS_Delay_min")
        return u"2";
    if (name == "IBIS_Delay_sec")
        return u"30";
    if (name == "IBIS_Delay_state")
        return u"+";
    if (name == "ticketprinter_display")
        return u"Einzelfahrt 2,50 \u20ac";
    if (name == "IBIS_Complex_Line")
        return u"10102";
    return {};
}

float DemoDrive::systemValue(std::string_view) const { return 0; }

bool DemoDrive::trigger(std::string_view name) const { return name == "bus_doorfront0" && doorsOpen(); }

} // namespace veska::simhost
