/*
 * Builds the Win32 windows of the four dialogs and keeps them in step with the core state in
 * program_.core. Each pull copies what the user typed or ticked into that state. Each refresh
 * writes the state's texts, list, selection and visibility back into the controls. Each command
 * turns a click or a list selection into a core call run through program_.handle. Focus is set
 * only when refresh sees a window go from hidden to shown.
 */
#include "creator/win32/windows.h"

#include "win32/controls.h"
#include "win32/text.h"

namespace veska::creator::win32 {

using namespace veska::win32;

namespace {

// The secondary windows: a fixed frame with a title bar but no buttons in
// it, owned by the main window.
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION;

// Used by the two textColour overrides to mark one warning label red.
constexpr COLORREF kRed = RGB(255, 0, 0);

} // namespace

// ---- TForm2, the name dialog

NameDialog::NameDialog(Program &program) : Window(program)
{
    // Passing the main window's handle makes the dialog an owned window of it.
    createTopLevel(L"TForm2", L"", kDialogStyle, program.main->handle(), 336, 210);
    HFONT font = program.sansSerif;
    // Tab order: save button, cancel button, name field.
    button(idButton1, L"Speichern", 70, 168, 100, 25, font);
    button(idButton2, L"Abbrechen", 166, 168, 100, 25, font);
    // The edit is placed 6,8 inside the lower frame, which starts at 19,122 and is 34 high.
    createEdit(hwnd_, idEdit11, 19 + 6, 128 + 8, 282, 16, font, ES_AUTOHSCROLL | WS_CLIPSIBLINGS, 0);
    label(idLabel37, L"OPL Datei erstellen", 19, 15 + 13, 294, 20, program.gothicTitle, SS_CENTER);
    label(idDialogLabel2, L"", 24, 69, 287, 50, program.gothicText, SS_CENTER);
    groupBox(19, 15, 294, 43);
    groupBox(19, 128 - 6, 294, 28 + 6);
}

void NameDialog::pull() { program_.core.nameDialog.name = ansi(item(idEdit11)); }

void NameDialog::refresh()
{
    const NameDialogState &d = program_.core.nameDialog;
    setText(hwnd_, L"");
    setText(item(idLabel37), wide(d.Label37));
    setText(item(idDialogLabel2), wide(d.Label2));
    setText(item(idButton1), wide(d.Button1));
    setText(item(idButton2), wide(d.Button2));
    setText(item(idEdit11), wide(d.name));
    // Focus and selection are set only on the hidden-to-shown step, so a later refresh while the
    // user types leaves the caret alone.
    const bool opening = d.shown && !shown_;
    showWindow(d.shown, nullptr);
    if (opening) {
        // Typing replaces the name shown.
        SetFocus(item(idEdit11));
        // The range 0 to -1 selects the whole text.
        SendMessageW(item(idEdit11), EM_SETSEL, 0, -1);
    }
}

void NameDialog::command(int id, int code)
{
    // Only button clicks count; an edit's change notifications are ignored here.
    if (code != BN_CLICKED)
        return;
    if (id == idButton1)
        program_.handle([this] { program_.core.nameSaveClick(); });
    else if (id == idButton2)
        program_.handle([this] { program_.core.nameCancelClick(); });
}

// ---- TForm3, the lamp database editor

EditorWindow::EditorWindow(Program &program) : Window(program)
{
    createTopLevel(L"TForm3", L"VESKA - Die Verbindelwerk für OMSI", kDialogStyle, program.main->handle(), 437,
                   295);
    HFONT font = program.sansSerif;
    constexpr int left = 19, top = 64;
    const int fieldY[] = {35, 83, 128};
    // Label i heads edit idDialogEdit1 + i and sits 16 px above it: for the first pair, the label
    // is at y 83 and the field at y 99.
    const int labels[] = {idDialogLabel1, idDialogLabel2, idDialogLabel3};
    for (int i = 0; i < 3; ++i) {
        label(labels[i], L"", left + 11, top + fieldY[i] - 16, 260, 14, font);
        createEdit(hwnd_, idDialogEdit1 + i, left + 11, top + fieldY[i], 260, 21, font,
                   ES_AUTOHSCROLL | WS_BORDER | WS_CLIPSIBLINGS, 0);
    }
    button(idButton3, L"Abbrechen", 304 + 8, top + 68, 97, 25, font);
    constexpr int bottom = 232, buttonY = bottom + 9;
    // The "-" button steps to the previous database entry and "+" to the next one, as command
    // shows.
    button(idButton1, L"-", left + 8, buttonY, 33, 25, program.heavy);
    button(idButton4, L"+", left + 40, buttonY, 33, 25, program.heavy);
    button(idButton2, L"Save", left + 143, buttonY, 76, 25, font);
    button(idButton5, L"New", left + 219, buttonY, 76, 25, font);
    // A 2-pixel etched line separates Del from Save and New.
    child(0, L"STATIC", L"", SS_ETCHEDVERT, left + 301, bottom + 6, 2, 31, nullptr);
    button(idButton6, L"Del", left + 307, buttonY, 76, 25, font);
    label(idLabel37, L"Leuchtmelder verwalten", left, 15 + 13, 398, 20, program.gothicTitle, SS_CENTER);
    groupBox(left, 15, 398, 43);
    groupBox(left, top, 280, 161);
    groupBox(304, top, 113, 161);
    groupBox(left, bottom, 398, 43);
}

void EditorWindow::pull()
{
    // This relies on the three edit ids being consecutive, as the constructor's loop creates them.
    for (int i = 0; i < 3; ++i)
        program_.core.editor.fields[static_cast<std::size_t>(i)] = ansi(item(idDialogEdit1 + i));
}

void EditorWindow::refresh()
{
    const EditorState &e = program_.core.editor;
    setText(item(idLabel37), wide(e.Label37));
    setText(item(idDialogLabel1), wide(e.Label1));
    setText(item(idDialogLabel2), wide(e.Label2));
    setText(item(idDialogLabel3), wide(e.Label3));
    setText(item(idButton3), wide(e.Button3));
    for (int i = 0; i < 3; ++i)
        setText(item(idDialogEdit1 + i), wide(e.fields[static_cast<std::size_t>(i)]));
    const bool opening = e.shown && !shown_;
    showWindow(e.shown, program_.main->handle());
    if (opening)
        SetFocus(item(idDialogEdit1));
}

void EditorWindow::command(int id, int code)
{
    if (code != BN_CLICKED)
        return;
    Tesselo &core = program_.core;
    switch (id) {
    case idButton1:
        program_.handle([&] { core.editorPreviousClick(); });
        break;
    case idButton4:
        program_.handle([&] { core.editorNextClick(); });
        break;
    case idButton2:
        program_.handle([&] { core.editorSaveClick(); });
        break;
    case idButton5:
        program_.handle([&] { core.editorNewClick(); });
        break;
    case idButton6:
        program_.handle([&] { core.editorDeleteClick(); });
        break;
    case idButton3:
        program_.handle([&] { core.editorCancelClick(); });
        break;
    default:
        break;
    }
}

// ---- TForm5, the activation dialog

ActivationDialog::ActivationDialog(Program &program) : Window(program)
{
    createTopLevel(L"TForm5", L"", kDialogStyle, program.main->handle(), 332, 223);
    button(idButton1, L"Ok", 70, 181, 100, 26, program.sansSerif);
    button(idButton2, L"Abbrechen", 169, 181, 100, 26, program.sansSerif);
    label(idLabel37, L"", 19, 15 + 13, 293, 20, program.gothicTitle, SS_CENTER);
    label(idDialogLabel2, L"", 24, 69, 287, 28, program.gothicText);
    // This label is drawn bold and, through textColour, red.
    label(idDialogLabel1, L"", 24, 108, 125, 18, program.sansSerifBold);
    label(idDialogLabel3, L"", 24, 127, 289, 42, program.gothicText);
    groupBox(19, 15, 294, 43);
}

void ActivationDialog::refresh()
{
    const ActivationDialogState &d = program_.core.activationDialog;
    setText(item(idLabel37), wide(d.Label37));
    setText(item(idDialogLabel2), wide(d.Label2));
    setText(item(idDialogLabel1), wide(d.Label1));
    setText(item(idDialogLabel3), wide(d.Label3));
    // Only the cancel text comes from the state; "Ok" keeps its fixed caption.
    setText(item(idButton2), wide(d.Button2));
    const bool opening = d.shown && !shown_;
    showWindow(d.shown, program_.main->handle());
    // Focus goes to Ok, so Enter confirms at once.
    if (opening)
        SetFocus(item(idButton1));
}

void ActivationDialog::command(int id, int code)
{
    if (code != BN_CLICKED)
        return;
    if (id == idButton1)
        program_.handle([this] { program_.core.activationOkClick(); });
    else if (id == idButton2)
        program_.handle([this] { program_.core.activationCancelClick(); });
}

COLORREF ActivationDialog::textColour(int id) const { return id == idDialogLabel1 ? kRed : RGB(0, 0, 0); }

// ---- TForm4, the load dialog

LoadDialog::LoadDialog(Program &program) : Window(program)
{
    createTopLevel(L"TForm4", L"Profil laden und aktivieren", kDialogStyle, program.main->handle(), 483, 304);
    HFONT font = program.sansSerif;
    // Tab order: list, "Laden", "Abbrechen", activation box, the off-window button.
    HWND list = child(idListBox1, L"LISTBOX", L"", LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP | LBS_NOINTEGRALHEIGHT,
                      18 + 4, 55 + 9, 293, 220, program.gothicText);
    // Every row is 14 pixels high, since no integral height is set.
    SendMessageW(list, LB_SETITEMHEIGHT, 0, 14);
    button(idButton1, L"Laden", 322 + 8, 55 + 11, 125, 25, font);
    button(idButton2, L"Abbrechen", 322 + 8, 55 + 35, 125, 25, font);
    child(idCheckBox1, L"BUTTON", L"", BS_AUTOCHECKBOX | BS_LEFTTEXT | BS_MULTILINE | WS_TABSTOP, 322 + 7,
          123 + 136, 127, 25, font);
    // At y 312 the button lies below the 304-pixel client height, so it is not visible.
    button(idButton3, L"Button3", 200, 312, 177, 49, font);
    label(idLabel37, L"", 19, 15 + 13, 445, 20, program.gothicTitle, SS_CENTER);
    label(idDialogLabel1, L"", 322 + 8, 123 + 14, 128, 42, font);
    label(idDialogLabel2, L"", 322 + 7, 123 + 64, 125, 18, program.sansSerifBold, SS_CENTER);
    label(idDialogLabel3, L"", 322 + 7, 123 + 87, 132, 46, font);
    groupBox(19, 15, 445, 43);
    groupBox(18, 55, 302, 233);
    groupBox(322, 55, 142, 68);
    groupBox(322, 123, 142, 165);
}

void LoadDialog::pull()
{
    // Only the tick box is read back; the list selection reaches the core through command.
    program_.core.loadDialog.activate = SendMessageW(item(idCheckBox1), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void LoadDialog::refresh()
{
    const LoadDialogState &d = program_.core.loadDialog;
    setText(item(idLabel37), wide(d.Label37));
    setText(item(idDialogLabel1), wide(d.Label1));
    setText(item(idDialogLabel2), wide(d.Label2));
    setText(item(idDialogLabel3), wide(d.Label3));
    setText(item(idCheckBox1), wide(d.CheckBox1));
    setText(item(idButton1), wide(d.Button1));
    setText(item(idButton2), wide(d.Button2));
    HWND list = item(idListBox1);
    // The list is cleared and refilled only when the entries differ from the copy last shown, so a
    // plain refresh leaves its contents as they are.
    if (shownEntries_ != d.entries) {
        SendMessageW(list, LB_RESETCONTENT, 0, 0);
        for (const std::filesystem::path &entry : d.entries)
            SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.wstring().c_str()));
        shownEntries_ = d.entries;
    }
    // The selection is set only when it differs. A state value of -1 becomes the all-ones WPARAM,
    // which clears the selection.
    if (SendMessageW(list, LB_GETCURSEL, 0, 0) != d.selected)
        SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(d.selected), 0);
    // The tick is written from the state on every refresh, so what pull read back is shown again.
    SendMessageW(item(idCheckBox1), BM_SETCHECK, d.activate ? BST_CHECKED : BST_UNCHECKED, 0);
    const bool opening = d.shown && !shown_;
    showWindow(d.shown, nullptr);
    if (opening)
        SetFocus(list);
}

void LoadDialog::command(int id, int code)
{
    Tesselo &core = program_.core;
    if (id == idListBox1) {
        // Selection changes arrive only because the list has LBS_NOTIFY. They are handled before
        // the click filter, whose code they would fail.
        if (code == LBN_SELCHANGE) {
            // LB_GETCURSEL gives -1 when no row is selected, and that value is passed on
            // unchanged.
            const int index = static_cast<int>(SendMessageW(item(idListBox1), LB_GETCURSEL, 0, 0));
            program_.handle([&] { core.loadListClick(index); });
        }
        return;
    }
    if (code != BN_CLICKED)
        return;
    switch (id) {
    case idButton1:
        program_.handle([&] { core.loadClick(); });
        break;
    case idButton2:
        program_.handle([&] { core.loadCancelClick(); });
        break;
    case idButton3:
        program_.handle([&] { core.loadOffWindowClick(); });
        break;
    default:
        break;
    }
}

// Only the middle label of the right frame is red; every other control uses black text.
COLORREF LoadDialog::textColour(int id) const { return id == idDialogLabel2 ? kRed : RGB(0, 0, 0); }

} // namespace veska::creator::win32
