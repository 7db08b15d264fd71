/*
 * Holds the state of the creator's windows (main window, name, load and activation dialogs, and
 * lamp editor) and the handlers that change it. mainFormCreate loads the text table and lamp
 * database, and languageSwitch relabels from the table and reloads both. Saving fills
 * main.profileBuffer and writes it to the data folder, and the file name becomes main.status.
 * Activation resolves that name again, copies the file over the plugin list and writes the lamp
 * names into the settings. The editor works on its own database copy; cancelling it reloads the
 * main window's copy.
 */
#include "creator/core/tesselo.h"

#include "common/boxes.h"
#include "common/cp1252.h"
#include "common/error.h"
#include "common/platform_errors.h"
#include "creator/core/interface_text.h"
#include "creator/core/profile_activation.h"
#include "creator/core/profile_loading.h"

namespace veska::creator {
namespace {

namespace fs = std::filesystem;

// Literals are written as UTF-8 and held as the windows' Windows-1252.
std::string cp(const char *utf8) { return utf8ToCp1252(utf8); }

std::string freeText(Language language) { return language == Language::German ? "Frei" : "free"; }

} // namespace

Tesselo::Tesselo(const fs::path &programFolder)
{
    main.folders = Folders::fromProgramFolder(programFolder);
    // The window design's captions; the table is applied by a language switch.
    main.File1 = "Datei";
    main.Profilladen1 = "Profil laden";
    main.Profilspeichern1 = "OPL Datei erstellen";
    main.Profilaktivieren1 = "Profil aktivieren";
    main.Beenden1 = "Beenden";
    main.LeuchtmelderDatenbank1 = "Leuchtmelder Datenbank";
    main.Bearbeiten1 = "Bearbeiten";
    main.Sprache1 = "Sprache";
    main.Deutsch1 = "Deutsch";
    main.Englisch1 = "Englisch";
    main.Label1 = cp("mögliche Leuchtmelder");
    main.Label2 = "verwendete Leuchtmelder";
    // Slots 26, 28, 29, 30 and 32 start as "Fix"; all others start as "Frei".
    for (int k = 1; k <= kLampSlots; ++k)
        main.slots[static_cast<std::size_t>(k - 1)] = isFixedSlot(k) ? "Fix" : "Frei";

    nameDialog.Label37 = "OPL Datei erstellen";
    nameDialog.Label2 = cp("Bitte geben Sie einen Namen für die zu erstellende Opl Datei ein. "
                           "Bestätigen Sie Ihre Eingabe danach mit Speichern.");
    nameDialog.Button1 = "Speichern";
    nameDialog.Button2 = "Abbrechen";
    nameDialog.name = "Enter name";

    loadDialog.Label37 = "Opl Datei laden";
    loadDialog.Label1 = cp("Ausgewählte OPL Datei laden und für die Nutzung in OMSI aktivieren?");
    loadDialog.Label2 = "Vorsicht! ";
    loadDialog.Label3 = cp("Sollte eine OPL bereits im Verzeichnis Plugins liegen, wird diese überschrieben!");
    loadDialog.CheckBox1 = "Aktion aktivieren?";
    loadDialog.Button1 = "Laden";
    loadDialog.Button2 = "Abbrechen";

    activationDialog.Label37 = cp("Profil für OMSI aktivieren");
    activationDialog.Label2 = cp("Möchten Sie das aktuelle Profil für OMSI aktivieren?");
    activationDialog.Label1 = "Vorsicht!";
    activationDialog.Label3 = cp("Sollte eine OPL bereits im Verzeichnis Plugins liegen, wird diese überschrieben!");
    activationDialog.Button2 = "Abbrechen";

    editor.Label37 = "Leuchtmelder verwalten";
    editor.Label1 = "Bezeichnung Leuchtmelder - Englisch";
    editor.Label2 = "Bezeichnung Leuchtmelder - Deutsch";
    editor.Label3 = "Bezeichnung Variable - OMSI Skriptdatei";
    editor.Button3 = "Abbrechen";
}

void Tesselo::mainFormCreate()
{
    main.textTable.load(textTablePath());
    main.lampDatabase.load(lampDatabasePath());
    // Startup lists up to 979 German names, while a language switch lists up to 179.
    main.lampList = main.lampDatabase.listNames(Language::German, LampDatabase::kStartCap);
    main.lampSelected = -1;
}

void Tesselo::editorFormCreate()
{
    // If create throws, fields keep their previous values and the copy stays empty, and write
    // refuses to save it.
    editor.copy.create(lampDatabasePath());
    editor.fields = editor.copy.record();
}

bool Tesselo::slotTakesDrop(int slot) const { return slot >= 1 && slot <= kLampSlots && !isFixedSlot(slot); }

void Tesselo::dropOnSlot(int slot)
{
    if (!slotTakesDrop(slot))
        return;
    // The slot check comes first, so a drop on a fixed or out-of-range slot is ignored even with
    // nothing selected.
    if (main.lampSelected < 0 || main.lampSelected >= static_cast<int>(main.lampList.size()))
        throw Error(listIndexText(-1));
    main.slots[static_cast<std::size_t>(slot - 1)] = main.lampList[static_cast<std::size_t>(main.lampSelected)];
}

void Tesselo::languageSwitch(Language target)
{
    // Captions change only when the language differs. The reloads below run on every call, and
    // editorCancelClick relies on that.
    if (main.language != target) {
        main.language = target;
        const bool de = german();
        main.LeuchtmelderDatenbank1 = de ? "Leuchtmelder Datenbank" : "Indicatorlights database";
        main.Bearbeiten1 = de ? "Bearbeiten" : "Edit";
        main.Profilaktivieren1 = de ? "Profil aktivieren" : "Profile activate";
        const LineFile &table = main.textTable;
        main.File1 = tableText(table, target, text::File1);
        main.Profilladen1 = tableText(table, target, text::Profilladen1);
        main.Profilspeichern1 = tableText(table, target, text::Profilspeichern1);
        main.Beenden1 = tableText(table, target, text::Beenden1);
        main.Sprache1 = tableText(table, target, text::Sprache1);
        main.Deutsch1 = tableText(table, target, text::Deutsch1);
        main.Englisch1 = tableText(table, target, text::Englisch1);
        main.Label1 = tableText(table, target, text::LampListHeading);
        main.Label2 = tableText(table, target, text::SlotsHeading);
        // Every slot, fixed ones included, is reset to the free text, so lamps chosen before a
        // switch are cleared.
        main.slots.fill(freeText(target));
    }
    main.textTable.load(textTablePath());
    main.lampDatabase.load(lampDatabasePath());
    // The selection is cleared along with the rebuilt list, so a later drop needs a new selection.
    main.lampList = main.lampDatabase.listNames(target, LampDatabase::kSwitchCap);
    main.lampSelected = -1;
}

void Tesselo::Profilspeichern1Click()
{
    // The buffer is filled from the slots as they are when the dialog opens, and nameSaveClick
    // writes it unchanged.
    main.profileBuffer.fillTemplate(main.slots, main.lampDatabase, main.language);
    nameDialog.shown = true;
    main.enabled = false;
    const LineFile &table = main.textTable;
    nameDialog.Label2 = tableText(table, main.language, text::NameInstruction);
    nameDialog.Button1 = tableText(table, main.language, text::NameSave);
    nameDialog.Button2 = tableText(table, main.language, text::NameCancel);
    nameDialog.Label37 = tableText(table, main.language, text::NameTitle);
}

void Tesselo::Button1Click()
{
    // Works only while German is active, and the older layout always matches slot texts as German
    // names.
    if (german())
        main.profileBuffer.fillOlderLayout(main.slots, main.lampDatabase);
}

void Tesselo::nameSaveClick()
{
    // fileInFolder can throw before the dialog closes. The status name plus ".opl" is what
    // activationOkClick later resolves to this same file.
    main.profileBuffer.save(profilePath(main.folders.data, nameDialog.name));
    leaveDialog(nameDialog.shown);
    main.status = nameDialog.name + ".opl";
    main.activateEnabled = true;
}

void Tesselo::nameCancelClick()
{
    leaveDialog(nameDialog.shown);
    main.status = german() ? "Verarbeitung wurde abgebrochen" : "aborted processing";
}

void Tesselo::Profilladen1Click()
{
    LoadDialogState &d = loadDialog;
    d.shown = true;
    d.entries.clear();
    d.selected = -1;
    main.enabled = false;
    const bool de = german();
    const LineFile &table = main.textTable;
    d.Label37 = de ? "Opl Datei laden" : "Load Opl File";
    d.Label1 = tableText(table, main.language, text::LoadQuestion);
    d.Label2 = tableText(table, main.language, text::LoadWarningHead);
    d.Label3 = tableText(table, main.language, text::LoadWarning);
    d.CheckBox1 = tableText(table, main.language, text::LoadCheckBox);
    d.Button1 = de ? "Laden" : "Load";
    d.Button2 = de ? "Abbrechen" : "Cancel";
    const Folders folders = Folders::fromProgramFolder(main.folders.program);
    // Only names are listed, folders matching "*.opl" included; loadListClick puts the data folder
    // in front of them.
    d.entries = ListFolderEntries(folders.data, "*.opl", true, true, false);
    d.pluginsFolder = folders.plugins;
    d.dataFolder = folders.data;
    // With no entries the list-index error is thrown; the dialog stays shown with selected at -1.
    if (d.entries.empty())
        throw Error(listIndexText(-1));
    d.selected = 0;
    loadListClick(0);
}

void Tesselo::loadListClick(int index)
{
    LoadDialogState &d = loadDialog;
    if (index < 0 || index >= static_cast<int>(d.entries.size()))
        return;
    d.selected = index;
    // The path is joined as text, since the entry is a bare name.
    d.selectedPath = fs::path(d.dataFolder + d.entries[static_cast<std::size_t>(index)].native());
}

void Tesselo::fillSlotsFrom(const fs::path &profile)
{
    // The file is read whole before anything is assigned, so a failed open leaves buffer and slots
    // as they were.
    SlotFill fill = lampSlotFill(profile, main.lampDatabase, main.language);
    loadDialog.buffer = std::move(fill.file);
    main.slots = std::move(fill.lamps);
}

void Tesselo::loadClick()
{
    LoadDialogState &d = loadDialog;
    // Activation is enabled before any step that can throw.
    main.activateEnabled = true;
    // The plugin list is replaced first, then the same file is read into the slots, and the
    // designation write last uses the names just read.
    if (d.activate)
        pluginListCopy(d.selectedPath, d.pluginsFolder);
    fillSlotsFrom(d.selectedPath);
    showMessage(loadMessage(main.language));
    if (d.selected < 0 || d.selected >= static_cast<int>(d.entries.size()))
        throw Error(listIndexText(-1));
    // The bare file name with ".opl" becomes the status, which activationOkClick resolves in the
    // data folder.
    main.status = cp1252FromPath(d.entries[static_cast<std::size_t>(d.selected)]);
    if (d.activate) {
        designationWrite(d.pluginsFolder, main.slots);
        showMessage(designationMessage(main.language));
    }
    leaveDialog(d.shown);
}

void Tesselo::loadCancelClick()
{
    leaveDialog(loadDialog.shown);
}

// Fills the slots without copying the plugin list or closing the dialog.
void Tesselo::loadOffWindowClick() { fillSlotsFrom(loadDialog.selectedPath); }

void Tesselo::Profilaktivieren1Click()
{
    ActivationDialogState &d = activationDialog;
    d.shown = true;
    main.enabled = false;
    const bool de = german();
    d.Label37 = cp(de ? "Profil für OMSI aktivieren" : "activate the profile for OMSI");
    d.Label2 = cp(de ? "Möchten Sie das aktuelle Profil für OMSI aktivieren?"
                     : "Would you like to activate the current profile for OMSI?");
    d.Label1 = de ? "Vorsicht!" : "Caution!";
    d.Label3 = cp(de ? "Sollte eine OPL bereits im Verzeichnis Plugins liegen, wird diese überschrieben!"
                     : "Should OPL are already in the directory plugins, it will be overwritten!");
    d.Button2 = de ? "Abbrechen" : "Cancel";
}

void Tesselo::activationOkClick()
{
    // The status name is resolved inside the data folder, with no extension added, since it
    // already ends in ".opl".
    const fs::path profile = fileInFolder(main.folders.data, main.status);
    // Same order as loadClick with activation enabled. A throw at any step skips leaveDialog, so
    // the dialog stays open.
    pluginListCopy(profile, main.folders.plugins);
    fillSlotsFrom(profile);
    showMessage(loadMessage(main.language));
    designationWrite(main.folders.plugins, main.slots);
    showMessage(designationMessage(main.language));
    leaveDialog(activationDialog.shown);
}

void Tesselo::activationCancelClick()
{
    leaveDialog(activationDialog.shown);
}

void Tesselo::Bearbeiten1Click()
{
    EditorState &e = editor;
    e.shown = true;
    main.enabled = false;
    const bool de = german();
    e.Label37 = de ? "Leuchtmelder verwalten" : "manage indicator";
    e.Label1 = de ? "Bezeichnung Leuchtmelder - Englisch" : "name indicator lights - english";
    e.Label2 = de ? "Bezeichnung Leuchtmelder - Deutsch" : "name indicator lights - german";
    e.Label3 = de ? "Bezeichnung Variable - OMSI Skriptdatei" : "name variable - OMSI script file";
    e.Button3 = de ? "Abbrechen" : "Cancel";
}

void Tesselo::editorPreviousClick()
{
    // previous gives false on the first record, so the fields keep any unsaved edits there.
    if (editor.copy.previous())
        editor.fields = editor.copy.record();
}

void Tesselo::editorNextClick()
{
    // Fields are reloaded even when next stays, which drops unsaved edits.
    editor.copy.next();
    editor.fields = editor.copy.record();
}

void Tesselo::editorNewClick()
{
    // The shown English name, possibly edited, decides the search; when it is empty the position
    // stays.
    if (editor.copy.newRecord(editor.fields[0]))
        editor.fields = editor.copy.record();
}

void Tesselo::editorSaveClick()
{
    // Only the editor's copy is written; the main window's database is reloaded on cancel.
    editor.copy.save(editor.fields);
    showMessage("Änderungen wurden übernommen.");
}

void Tesselo::editorDeleteClick()
{
    editor.copy.remove();
    // After remove, p_ is on the previous record, or still on the first one, which now holds what
    // followed.
    editor.fields = editor.copy.record();
    showMessage("Datensatz wurde gelöscht.");
}

void Tesselo::editorCancelClick()
{
    main.enabled = true;
    // Switching to the other language and back rebuilds captions and the lamp list in the current
    // language. Each switch reloads again, and the first one resets all slots to the free text.
    main.lampDatabase.load(lampDatabasePath());
    const Language before = main.language;
    languageSwitch(before == Language::German ? Language::English : Language::German);
    languageSwitch(before);
    editor.shown = false;
}

} // namespace veska::creator
