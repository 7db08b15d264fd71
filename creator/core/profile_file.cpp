#include "creator/core/profile_file.h"

#include "common/error.h"
#include "common/line_file.h"
#include "common/platform_errors.h"

#include <cerrno>
#include <iterator>

namespace veska::creator {
namespace {

namespace fs = std::filesystem;

struct FixedLamp
{
    int slot;
    const char *variable;
};

constexpr FixedLamp kFixedLamps[] = {
    {26, "bremse_halte"}, {28, "door_0"}, {29, "door_2"}, {30, "door_4"}, {32, "cockpit_light_tuerkontrolle"},
};

// Float variables 32 to 54 of the plugin list, buffer lines 37 to 59.
constexpr const char *kFurtherVariables[] = {
    "IBIS_LinieKurs", "IBIS_Route", "IBIS_busstop", "Cabinair_temp", "cockpit_uhr_min", "to_late_min",
    "ticketprinter_ticket_selection", "ticketprinter_ticket_preselection", "waskostetdasticket",
    "GetTicketValue", "bremse_p_Tank01", "bremse_p_Tank02", "engine_temperature", "cockpit_oeldruck",
    "tank_percent", "Velocity", "engine_temperature", "engine_n", "elec_busbar_main",
    "engine_kuehlwasser_freq", "IBIS_busstop_entwerter_ist", "IBIS_TerminusCode", "IBIS_RouteIndex",
};
constexpr int kFirstLampLine = 5;
constexpr int kFirstFurtherLine = 37;
// The older layout keeps the template's lines 37 to 56.
constexpr int kOlderKeptFurther = 20;

constexpr const char *kStringVariables[] = {
    "IBIS_busstop_name", "IBIS_Delay_min", "IBIS_Delay_sec", "IBIS_Delay_state", "ticketprinter_display",
    "IBIS_Complex_Line",
};

} // namespace

bool isFixedSlot(int slot)
{
    for (const FixedLamp &f : kFixedLamps)
        if (f.slot == slot)
            return true;
    return false;
}

void ProfileBuffer::fillTemplate(const SlotTexts &lamps, const LampDatabase &db, Language language)
{
    // The empty lines between the sections belong to the layout: what the
    // older layout left there would put a second section line before the
    // string variables' count.
    for (std::string &l : lines_)
        l.clear();
    set(0, "[dll]");
    set(1, "veska.dll");
    set(3, "[varlist]");
    set(4, "55");
    for (int k = 0; k < kLampSlots; ++k)
        set(kFirstLampLine + k, db.variableOf(lamps[static_cast<std::size_t>(k)], language));
    for (const FixedLamp &f : kFixedLamps)
        set(kFirstLampLine + f.slot - 1, f.variable);
    for (int i = 0; i < int(std::size(kFurtherVariables)); ++i)
        set(kFirstFurtherLine + i, kFurtherVariables[i]);
    set(61, "[stringvarlist]");
    set(62, "6");
    for (int i = 0; i < int(std::size(kStringVariables)); ++i)
        set(63 + i, kStringVariables[i]);
    set(70, "[systemvarlist]");
    set(71, "1");
    set(72, "IBIS_terminus_name");
    set(74, "[triggers]");
    set(75, "1");
    set(76, "bus_doorfront0");
    // A second name beyond the trigger count of 1; the simulator reads
    // only as many names as the count says.
    set(77, "IBIS_busstop");
}

void ProfileBuffer::fillOlderLayout(const SlotTexts &lamps, const LampDatabase &db)
{
    set(0, "[dll]");
    set(1, "veska.dll");
    set(3, "[varlist]");
    set(4, "54");
    for (int k = 0; k < kLampSlots; ++k)
        set(kFirstLampLine + k, db.variableOf(lamps[static_cast<std::size_t>(k)], Language::German));
    for (int i = 0; i < kOlderKeptFurther; ++i)
        set(kFirstFurtherLine + i, kFurtherVariables[i]);
    set(57, "Driver_Seat_VertTransl");
    set(58, "bremse_ABS_selftest");
    set(60, "[stringvarlist]");
    set(61, "5");
    for (int i = 0; i < 5; ++i)
        set(62 + i, kStringVariables[i]);
    set(68, "[systemvarlist]");
    set(69, "1");
    set(70, "IBIS_terminus_name");
    set(72, "[triggers]");
    set(73, "1");
    set(74, "bus_doorfront0");
    set(75, "IBIS_busstop");
}

std::string ProfileBuffer::toBytes() const
{
    std::string out;
    // All 150 lines are written, trailing empty ones included, so the output always has 150 CR LF
    // pairs.
    for (const std::string &l : lines_) {
        out += l;
        out += "\r\n";
    }
    return out;
}

void ProfileBuffer::save(const fs::path &path) const { saveFileAtomically(path, toBytes()); }

fs::path fileInFolder(const Folders::Text &folder, std::string_view name, const char *extension)
{
    std::string typed(name);
    for (char &c : typed)
        if (c == '\\')
            c = '/';
    typed += extension;
    // Joined as text: a name that looks absolute still lies in the folder.
    const fs::path path(folder + pathFromCp1252(typed).native());
    const fs::path inside = path.lexically_normal().lexically_relative(fs::path(folder).lexically_normal());
    if (inside.empty() || *inside.begin() == "..")
        throw Error(fileCreateErrorText(displayPath(path), windowsCodeText(5)));
    return path;
}

} // namespace veska::creator
