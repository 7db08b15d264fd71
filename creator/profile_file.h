#pragma once

#include "creator/lamp_database.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>

namespace veska::creator {

inline constexpr int kLampSlots = 32;
using SlotTexts = std::array<QByteArray, kLampSlots>;

// Slot numbers 1..32 that always carry their fixed variable.
bool isFixedSlot(int slot);

// The hidden buffer a profile file is built in: 150 lines, all empty at
// first. The template fill writes all 150 lines; the older layout only its
// own, the rest keep their text.
class ProfileBuffer
{
public:
    static constexpr int kLines = 150;

    ProfileBuffer();

    // The plugin list layout: lamp variables through the lamp database,
    // the fixed channels, gauges, IBIS and power variables.
    void fillTemplate(const SlotTexts &lamps, const LampDatabase &db, Language language);
    // The older layout with 54 float variables, every slot looked up.
    void fillOlderLayout(const SlotTexts &lamps, const LampDatabase &db);

    const QByteArray &line(int i) const { return lines_[i]; }
    // Every line followed by CR LF.
    QByteArray toBytes() const;
    // Throws the file-create error; an existing file stays whole.
    void save(const QString &path) const;

private:
    void set(int line, const char *text) { lines_[line] = text; }
    QList<QByteArray> lines_;
};

// The file a typed profile name is saved as: data folder + name + ".opl".
// "\" and "/" in the name lead into subfolders of the data folder; a name
// that would lead out of it is refused with the file-create error.
QString profilePath(const QString &dataFolder, const QString &name);

} // namespace veska::creator
