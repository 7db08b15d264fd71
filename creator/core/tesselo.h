#pragma once

#include "common/line_file.h"
#include "creator/core/folders.h"
#include "creator/core/lamp_database.h"
#include "creator/core/lamp_editor.h"
#include "creator/core/language.h"
#include "creator/core/profile_file.h"

#include <filesystem>
#include <string>
#include <vector>

// The profile creator's five windows as state and event handlers. The
// windows show this state, hand user input to it and route their events to
// the handlers. Texts the windows show are Windows-1252; messages UTF-8.
// A failing step throws veska::Error: the handler's remaining steps are
// skipped, what earlier steps did stays done.
namespace veska::creator {

inline constexpr const char *kProgramTitle = "Tesselo for VESKA";

struct MainWindowState
{
    Folders folders;
    Language language = Language::German;
    // Menus and items, headings.
    std::string File1, Profilladen1, Profilspeichern1, Profilaktivieren1, Beenden1;
    std::string LeuchtmelderDatenbank1, Bearbeiten1, Sprache1, Deutsch1, Englisch1;
    std::string Label1, Label2;
    SlotTexts slots;
    std::vector<std::string> lampList;
    int lampSelected = -1;
    std::string status;
    bool activateEnabled = false;
    bool enabled = true;
    // Hidden state.
    LineFile textTable;
    LampDatabase lampDatabase;
    ProfileBuffer profileBuffer;
};

struct NameDialogState
{
    bool shown = false;
    std::string Label37, Label2, Button1, Button2;
    std::string name;   // Edit11
};

struct LoadDialogState
{
    bool shown = false;
    std::string Label37, Label1, Label2, Label3, CheckBox1, Button1, Button2;
    std::vector<std::filesystem::path> entries;   // ListBox1
    int selected = -1;
    bool activate = false;   // CheckBox1
    // Hidden state.
    std::filesystem::path selectedPath;
    Folders::Text dataFolder, pluginsFolder;
    LineFile buffer;
};

struct ActivationDialogState
{
    bool shown = false;
    std::string Label37, Label2, Label1, Label3, Button2;
};

struct EditorState
{
    bool shown = false;
    std::string Label37, Label1, Label2, Label3, Button3;
    LampEditor::Record fields;   // Edit1 to Edit3
    LampEditor copy;
};

class Tesselo
{
public:
    // Messages go to the program's modal message box (common/boxes.h).
    explicit Tesselo(const std::filesystem::path &programFolder);

    MainWindowState main;
    NameDialogState nameDialog;
    EditorState editor;
    ActivationDialogState activationDialog;
    LoadDialogState loadDialog;

    // Creation steps, run in the windows' order of creation.
    void mainFormCreate();
    void editorFormCreate();

    // Main window.
    bool slotTakesDrop(int slot) const;
    void dropOnSlot(int slot);   // slot 1..32
    void languageSwitch(Language target);
    void Deutsch1Click() { languageSwitch(Language::German); }
    void Englisch1Click() { languageSwitch(Language::English); }
    void Profilladen1Click();
    void Profilspeichern1Click();
    void Profilaktivieren1Click();
    void Bearbeiten1Click();
    void Button1Click();
    void Button2Click() {}

    // Name dialog.
    void nameSaveClick();
    void nameCancelClick();

    // Load dialog.
    void loadListClick(int index);
    void loadClick();
    void loadCancelClick();
    void loadOffWindowClick();

    // Activation dialog.
    void activationOkClick();
    void activationCancelClick();

    // Lamp database editor.
    void editorPreviousClick();
    void editorNextClick();
    void editorSaveClick();
    void editorNewClick();
    void editorDeleteClick();
    void editorCancelClick();

    std::filesystem::path textTablePath() const { return inFolder(main.folders.data, "Tesselo.cfg"); }
    std::filesystem::path lampDatabasePath() const { return inFolder(main.folders.data, "OPL Content.db"); }

private:
    bool german() const { return main.language == Language::German; }
    // A secondary window is left: the main window takes input again.
    void leaveDialog(bool &shown)
    {
        main.enabled = true;
        shown = false;
    }
    void fillSlotsFrom(const std::filesystem::path &profile);
};

} // namespace veska::creator
