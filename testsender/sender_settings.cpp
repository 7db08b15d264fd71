#include "testsender/sender_settings.h"

namespace veska {

QString senderSettingsPath(const QString &programFolder)
{
    return programFolder + QStringLiteral("/settings.cfg");
}

void putGaugeLimits(LineFile &settings, const std::array<QByteArray, kGaugeChannels> &minima,
                    const std::array<QByteArray, kGaugeChannels> &maxima)
{
    QList<QByteArray> &lines = settings.lines();
    while (lines.size() < kSettingsLines)
        lines.append(QByteArray());
    for (int r = 0; r < kGaugeChannels; ++r) {
        lines[r] = minima[r];
        lines[kGaugeChannels + r] = maxima[r];
    }
}

} // namespace veska
