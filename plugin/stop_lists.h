#pragma once

#include "plugin/plugin_state.h"

#include <QList>
#include <QString>

namespace veska::plugin {

// The folders inside a folder, in the order the file system lists them,
// without "." and "..". A missing folder has none.
QList<QString> ListFolderEntries(const QString &folder);

// The stop list file of a line key in a hof set.
QString stopListPath(const PluginContext &context, const QString &hofSet, QByteArrayView lineKey);
// The stop list the plugin loads at start, in the hof set Grundorf.
QString startStopListPath(const PluginContext &context);

// The stop name of string index 0 from the first listed hof set. The caller
// holds the state lock; throws veska::Error when the file cannot be read or
// the stop index is no whole number, and the stop name keeps its value.
void lookUpStopName(PluginState &state, const PluginContext &context);

} // namespace veska::plugin
