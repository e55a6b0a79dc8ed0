/*
 * Words the mending hint for Notepad, with the restart as a file dropped on the program.
 */
#include "console/advice.h"

#include "text/decimal.h"

std::string mendingAdvice(std::string_view file, size_t line) {
    std::string text = "Slik retter du det: åpne ";
    // The number comes last because it is what the person types after Ctrl+G: "skriv 12".
    text.append(file).append(" i Notisblokk, trykk Ctrl+G og skriv ").append(decimalText(line));
    return text.append(". Eller dra quizens svar.txt over quizkonfig.exe.");
}
