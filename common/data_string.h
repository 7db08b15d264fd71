#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <array>

namespace veska {

// Indicator light field value with every channel off (64 characters).
inline constexpr char kInitPattern[] = "A0B0C0D0E0F0G0H0I0J0K0L0M0N0O0P0Q0R0S0T0U0V0W0X0Y0Z0a0b0c0d0e0f0";
inline constexpr char kForNowDisabled[] = "for now disabled";
inline constexpr char kGaugeLetters[] = "uvwxyzt";
inline constexpr int kLightChannels = 32;
inline constexpr int kGaugeChannels = 7;

// Trigger letter of indicator light channel k: A..Z, then a..f.
constexpr char lightLetter(int k) { return k < 26 ? char('A' + k) : char('a' + (k - 26)); }

QByteArray quoted(QByteArrayView value);

// Gauge field with its quotes: the pairs u, v, w, x, y, z, t in that order.
QByteArray gaugeField(const std::array<QByteArray, kGaugeChannels> &uvwxyzt);
// Indicator light field with its quotes: the pairs of channels 0..31.
QByteArray lightField(const std::array<QByteArray, kLightChannels> &values);

// "BX;" gauge ";" lights ";" f3 ";" f4 ";" f5 ";" endTag; fields 1 to 5 as
// they go on the wire (quoted or bare), the end tag "ZX" or empty.
QByteArray composeDataString(QByteArrayView gauge, QByteArrayView lights, QByteArrayView field3,
                             QByteArrayView field4, QByteArrayView field5, QByteArrayView endTag);

// The reader's split of a received text into its field values: ";" between
// fields, double quotes around a field, blanks (bytes 1 to 32) around bare
// fields; the text ends at its first NUL.
QList<QByteArray> splitFields(QByteArrayView text);

} // namespace veska
