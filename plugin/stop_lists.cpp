/*
 * Builds stop list paths and lists hof set folders. A path is the hof folder, the set name, a
 * slash, the CP1252-converted line key and ".txt", so set "Grundorf" with key "0000000" gives the
 * hof folder followed by "Grundorf/0000000.txt"; lookUpStopName reads such a file into the state.
 */
#include "plugin/stop_lists.h"

#include "common/cp1252.h"
#include "common/error.h"
#include "common/value_text.h"

#include <QDir>
#include <QDirIterator>

namespace veska::plugin {

QList<QString> ListFolderEntries(const QString &folder)
{
    // QDirIterator keeps the order in which the system lists the entries.
    QList<QString> names;
    QDirIterator it(folder, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        names.append(it.fileName());
    }
    return names;
}

QString stopListPath(const PluginContext &context, const QString &hofSet, QByteArrayView lineKey)
{
    return context.hofFolder() + hofSet + QLatin1Char('/') + fromCp1252(lineKey) + QStringLiteral(".txt");
}

QString startStopListPath(const PluginContext &context)
{
    return stopListPath(context, QStringLiteral("Grundorf"), "0000000");
}

void lookUpStopName(PluginState &state, const PluginContext &context)
{
    // Line "12" and route "3" give key "123"; the file is loaded only when this key differs from
    // the remembered one.
    const QByteArray lineKey = state.lineText + state.routeText;
    if (lineKey != state.rememberedLineKey) {
        if (state.selectedHofSet < 0 || state.selectedHofSet >= state.hofSets.size())
            throw Error(QStringLiteral("Listenindex \u00fcberschreitet das Maximum (0)"));
        state.firstSetStopList.load(stopListPath(context, state.hofSets[state.selectedHofSet], lineKey));
    }
    state.stopName = state.firstSetStopList.line(toWholeNumber(state.stopIndexText));
}

} // namespace veska::plugin
