#pragma once

#include "common/line_file.h"
#include "qtshared/qt_text.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>

// A small installation in a temporary folder, laid out as the real one:
// <root>/Plugins/VESKA/Tesselo/ is the program folder, its "Tesselo Files"
// the data folder, <root>/Plugins/ the plugins folder.
struct Installation
{
    QTemporaryDir dir;
    QString plugins;
    QString program;
    QString data;

    Installation()
    {
        plugins = dir.path() + QStringLiteral("/Plugins/");
        program = plugins + QStringLiteral("VESKA/Tesselo/");
        data = program + QStringLiteral("Tesselo Files/");
        QDir().mkpath(data);
    }

    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }
    static QByteArray read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static QByteArray crlfLines(const QList<QByteArray> &lines)
    {
        QByteArray out;
        for (const QByteArray &l : lines)
            out += l + "\r\n";
        return out;
    }

    // 14 header lines "head0" .. "head13", then the records, then blank
    // records; the file ends with a line break.
    static QByteArray lampDatabase(const QList<QList<QByteArray>> &records, int blankRecords = 0)
    {
        QList<QByteArray> lines;
        for (int i = 0; i < 14; ++i)
            lines << "head" + QByteArray::number(i);
        for (const QList<QByteArray> &r : records)
            lines << r;
        for (int i = 0; i < 3 * blankRecords; ++i)
            lines << QByteArray();
        return crlfLines(lines);
    }

    static QList<QList<QByteArray>> standardLamps()
    {
        return {
            {"Left indicator", "Blinker links", "lm_blinker_l"},
            {"Right indicator", "Blinker rechts", "lm_blinker_r"},
            {"Stop brake", "Haltestellenbremse", "bremse_halte"},
            {"Front door", "T\xfcr vorne", "door_0"},
        };
    }

    // Line i of the interface text table reads "L<i>"; line 30 carries an
    // umlaut to show the code page at the widget edge.
    static QByteArray textTable()
    {
        QList<QByteArray> lines;
        for (int i = 0; i < 62; ++i)
            lines << (i == 30 ? QByteArray("L30 m\xf6glich") : "L" + QByteArray::number(i));
        return crlfLines(lines);
    }

    // A plugin settings file of `count` lines "cfg<i>".
    static QByteArray pluginSettings(int count)
    {
        QList<QByteArray> lines;
        for (int i = 0; i < count; ++i)
            lines << "cfg" + QByteArray::number(i);
        return crlfLines(lines);
    }

    void writeStandard()
    {
        write(data + QStringLiteral("OPL Content.db"), lampDatabase(standardLamps(), 2));
        write(data + QStringLiteral("Tesselo.cfg"), textTable());
        write(plugins + QStringLiteral("VESKA.cfg"), pluginSettings(178));
    }
};
