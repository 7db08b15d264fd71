#pragma once

#include "installation.h"

#include <sstream>
#include <string>

namespace veska::creator::testing {

// The expected file: the given lines, CR LF after each, padded with empty
// lines to 150.
inline std::string profileBytes(const char *text)
{
    Lines lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    lines.resize(150);
    return crlfLines(lines);
}

// The template for a German fill with "Blinker links" in slots 1 and 31 and
// "Blinker rechts" in slot 2, every other slot free or fixed.
inline const char *const kGermanProfile = R"([dll]
veska.dll

[varlist]
55
lm_blinker_l
lm_blinker_r
head0
head0
head0
head0
head0
head0
head0
head0
head0
head0
head0
head0
head0
head0
head0
head0
head0
head0
head0
head0
head0
head0
head0
bremse_halte
head0
door_0
door_2
door_4
lm_blinker_l
cockpit_light_tuerkontrolle
IBIS_LinieKurs
IBIS_Route
IBIS_busstop
Cabinair_temp
cockpit_uhr_min
to_late_min
ticketprinter_ticket_selection
ticketprinter_ticket_preselection
waskostetdasticket
GetTicketValue
bremse_p_Tank01
bremse_p_Tank02
engine_temperature
cockpit_oeldruck
tank_percent
Velocity
engine_temperature
engine_n
elec_busbar_main
engine_kuehlwasser_freq
IBIS_busstop_entwerter_ist
IBIS_TerminusCode
IBIS_RouteIndex

[stringvarlist]
6
IBIS_busstop_name
IBIS_Delay_min
IBIS_Delay_sec
IBIS_Delay_state
ticketprinter_display
IBIS_Complex_Line

[systemvarlist]
1
IBIS_terminus_name

[triggers]
1
bus_doorfront0
IBIS_busstop)";

} // namespace veska::creator::testing
