/*
 * Turns the command line into a Command and builds the texts that answer it. In readArguments the
 * first test that matches returns, so the order of the tests is part of the rules. It opens no
 * file and prints nothing: a wrong command line comes back as a usage Command, whose problem fits
 * the first line of usageText.
 */
#include "app/arguments.h"

Command readArguments(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return {};
    const std::string& first = arguments[0];
    // Tested before the general count, which would refuse the two arguments of "--svar FILE". The
    // name after it is not tested for a dash, so "--svar -rar.txt" names a file.
    if (first == "--svar") {
        if (arguments.size() == 1) return {Command::usage, {}, "--svar trenger en fil"};
        if (arguments.size() > 2) return {Command::usage, {}, "for mange argumenter"};
        return {Command::answers, arguments[1], {}};
    }
    // Counted before the other options are looked at: "--help a.txt" is a usage error, not a
    // request for help.
    if (arguments.size() > 1) return {Command::usage, {}, "for mange argumenter"};
    if (first == "--help" || first == "-h") return {Command::help, {}, {}};
    if (first == "--version") return {Command::version, {}, {}};
    // A name that starts with "-" is taken for an option: "./-fil.txt" names such a file.
    if (first.starts_with("-")) return {Command::usage, {}, "ukjent valg " + first};
    // An empty argument gets here too, and gives the same Command as no argument.
    return {Command::dialogue, first, {}};
}

std::string helpText() {
    return "Bruk: quizkonfig [FIL]\n"
           "       quizkonfig --svar FIL\n"
           "\n"
           "Lager config.js og bildeliste.txt til en quiz. Uten FIL stiller programmet\n"
           "spørsmålene i vinduet og skriver filene i mappen det startes fra. Svarene du\n"
           "skriver, tas vare på underveis i svar-uferdig-DATO.txt, og når quizen er lagret,\n"
           "ligger svarene som lager den, i svar.txt.\n"
           "\n"
           "FIL kan være en svarfil (svar.txt) eller en quiz (config.js). Fra en svarfil\n"
           "leses svarene, ett per linje; fra en quiz leses svarene som lager den. Filene\n"
           "skrives i mappen der FIL ligger. Slutter svarene før quizen er ferdig, spør\n"
           "programmet videre i vinduet. Å slippe en fil på programmet gjør det samme.\n"
           "\n"
           "  --svar FIL   skriver svarene som lager quizen i FIL, og lagrer ingenting\n"
           "  -h, --help   viser denne teksten\n"
           "  --version    viser versjonen\n";
}

std::string usageText(std::string_view problem) {
    std::string text = "quizkonfig: ";
    text.append(problem).append("\n");
    text.append("Bruk: quizkonfig [FIL]   (quizkonfig --help forteller mer)\n");
    return text;
}

std::string versionText(std::string_view version) {
    std::string text = "quizkonfig ";
    return text.append(version).append("\n");
}
