/*
 * Places settings.cfg in the program folder and writes the fourteen limit lines into a LineFile,
 * lengthening it when it is shorter.
 */
#include "testsender/sender_settings.h"

namespace veska {

QString senderSettingsPath(const QString &programFolder)
{
    return programFolder + QStringLiteral("/settings.cfg");
}

void putGaugeLimits(LineFile &settings, const std::array<QByteArray, kGaugeChannels> &minima,
                    const std::array<QByteArray, kGaugeChannels> &maxima)
{
    std::vector<std::string> &lines = settings.lines();
    if (lines.size() < std::size_t(kSettingsLines))
        lines.resize(kSettingsLines);
    for (int r = 0; r < kGaugeChannels; ++r) {
        lines[r] = minima[r].toStdString();
        lines[kGaugeChannels + r] = maxima[r].toStdString();
    }
}

} // namespace veska
