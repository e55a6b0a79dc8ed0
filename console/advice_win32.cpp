#include "console/advice.h"

std::string mendingAdvice(std::string_view file, size_t line) {
    std::string text = "Slik retter du det: åpne ";
    text.append(file).append(" i Notisblokk, trykk Ctrl+G og skriv ").append(std::to_string(line));
    return text.append(". Eller dra quizens svar.txt over quizkonfig.exe.");
}
