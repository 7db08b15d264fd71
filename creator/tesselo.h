#pragma once

#include "creator/activation_dialog.h"
#include "creator/lamp_editor_window.h"
#include "creator/load_dialog.h"
#include "creator/main_window.h"
#include "creator/name_dialog.h"

#include <memory>

namespace veska::creator {

inline constexpr char kProgramTitle[] = "Tesselo for VESKA";

// The program's five windows, created in their order and kept to the end.
struct Tesselo
{
    explicit Tesselo(const QString &programFolder);

    std::unique_ptr<MainWindow> main;
    std::unique_ptr<NameDialog> name;
    std::unique_ptr<LampEditorWindow> editor;
    std::unique_ptr<ActivationDialog> activation;
    std::unique_ptr<LoadDialog> load;
};

} // namespace veska::creator
