// マルポ: makes the picture of a round date stamp and puts it on the clipboard.
#include <iostream>

#include "widgets/clipboard.h"
#include "widgets/program.h"
#include "settings/settings_file.h"
#include "ui/marupo_main.h"

int main(int argc, char** argv) {
    marupo::TProgram program(argc, argv, "marupo", "マルポ");
    try {
        const auto clipboard = marupo::NewSystemClipboard();
        marupo::FormServices services;
        services.settingsPath = marupo::WindowSettingsPath();
        services.clipboard = clipboard.get();
        marupo::TForm1 form(std::move(services));
        form.Show();
        return program.Run();
    } catch (const std::exception& e) {
        std::cerr << "marupo: " << e.what() << '\n';
        marupo::ShowStartupFailure(e.what());
        return 1;
    }
}
