/*
 * Creates the main window first and then the four dialogs, which each take it by reference. Only
 * when all of them exist does it hand their pointers to the main window.
 */
#include "creator/tesselo.h"

#include "qtshared/message_box.h"

namespace veska::creator {

Tesselo::Tesselo(const QString &programFolder)
{
    setProgramTitle(QString::fromUtf8(kProgramTitle));
    // The main window must exist before the dialogs, which keep a reference to it. Members are
    // destroyed in reverse order, so the dialogs go before it.
    main = std::make_unique<MainWindow>(programFolder);
    name = std::make_unique<NameDialog>(*main);
    editor = std::make_unique<LampEditorWindow>(*main);
    activation = std::make_unique<ActivationDialog>(*main);
    load = std::make_unique<LoadDialog>(*main);
    main->setDialogs(name.get(), editor.get(), activation.get(), load.get());
}

} // namespace veska::creator
