/*
 * Words the mending hint for a shell user, with the restart as a typed command.
 */
#include "console/advice.h"

#include "text/decimal.h"

std::string mendingAdvice(std::string_view file, size_t line) {
    std::string text = "Slik retter du det: åpne ";
    text.append(file).append(" i et tekstprogram og gå til linje ").append(decimalText(line));
    return text.append(". Eller start quizkonfig med quizens svar.txt: quizkonfig svar.txt");
}
