#pragma once

#include "common/data_string.h"
#include "common/line_file.h"

#include <QByteArray>
#include <QString>
#include <array>

namespace veska {

// settings.cfg beside the test sender: lines 0 to 6 the minima of t to z,
// lines 7 to 13 their maxima; later lines belong to nobody and are kept.
inline constexpr int kSettingsLines = 14;

QString senderSettingsPath(const QString &programFolder);

// Sets lines 0 to 13, adding those the text lacks; later lines stay.
void putGaugeLimits(LineFile &settings, const std::array<QByteArray, kGaugeChannels> &minima,
                    const std::array<QByteArray, kGaugeChannels> &maxima);

} // namespace veska
