#include "app/arguments.h"

Command readArguments(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return {};
    if (arguments.size() > 1) return {Command::usage, {}, "for mange argumenter"};
    const std::string& only = arguments[0];
    if (only == "--help" || only == "-h") return {Command::help, {}, {}};
    if (only == "--version") return {Command::version, {}, {}};
    // A name that starts with "-" is taken for an option: "./-fil.txt" names such a file.
    if (only.starts_with("-")) return {Command::usage, {}, "ukjent valg " + only};
    return {Command::dialogue, only, {}};
}

std::string helpText() {
    return "Bruk: quizkonfig [SVARFIL]\n"
           "\n"
           "Lager config.js og bildeliste.txt til en quiz. Uten SVARFIL stiller programmet\n"
           "spørsmålene i vinduet og skriver filene i mappen det startes fra. Svarene du\n"
           "skriver, tas vare på i svar.txt (underveis i svar-uferdig-DATO.txt).\n"
           "\n"
           "Med SVARFIL leses svarene fra fila, ett per linje, og filene skrives i mappen\n"
           "der SVARFIL ligger. Slutter fila før quizen er ferdig, spør programmet videre i\n"
           "vinduet. Å slippe en svarfil på programmet gjør det samme.\n"
           "\n"
           "  -h, --help   viser denne teksten\n"
           "  --version    viser versjonen\n";
}

std::string usageText(std::string_view problem) {
    std::string text = "quizkonfig: ";
    text.append(problem).append("\n");
    text.append("Bruk: quizkonfig [SVARFIL]   (quizkonfig --help forteller mer)\n");
    return text;
}

std::string versionText(std::string_view version) {
    std::string text = "quizkonfig ";
    return text.append(version).append("\n");
}
