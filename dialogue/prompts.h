// The texts of the dialogue's steps that the editor asks with too (a new question's kind, the
// change of one part): a part is asked again with the prompt that first asked it.
#pragma once

#include <string_view>

constexpr std::string_view kindPrompt =
    "Hvilken type spørsmål er dette? (s: single choice / m: multiple choice / t: text): ";
constexpr std::string_view questionPrompt = "Skriv inn spørsmålet: ";
constexpr std::string_view choiceListIntro =
    "Skriv inn alle svaralternativene til spørsmålet. Ett alternativ per linje.";
constexpr std::string_view textListIntro =
    "Skriv inn alle svaralternativene som skal gi rett svar. Ett alternativ per linje.";
constexpr std::string_view listEnd = "Skriv ett enkelt punkum på en linje når du er ferdig.";
constexpr std::string_view markIntro =
    "Velg hvilke alternativer som er riktige og hvilke som er feil.";
constexpr std::string_view markHow = "Skriv r for riktig og f for feil:";
constexpr std::string_view singlePointsIntro = "Angi hvor mange poeng hvert riktige alternativ er:";
constexpr std::string_view multiplePointsIntro = "Angi hvor mange poeng hvert alternativ gir.";
constexpr std::string_view multiplePointsAdvice =
    "Svaralternativer som er feil bør ha negative poeng, slik at det straffer seg å velge feil "
    "svar.";
constexpr std::string_view levelsIntro = "Angi kommentarer for hvert poengnivå:";
constexpr std::string_view rightCommentPrompt = "Kommentar ved riktig svar: ";
constexpr std::string_view wrongCommentPrompt = "Kommentar ved feil svar: ";
constexpr std::string_view picturePrompt =
    "Hvis du vil ha et bilde på dette spørsmålet, skriv inn filnavnet: ";
constexpr std::string_view perLinePrompt = "Angi antall svaralternativer per linje: ";
constexpr std::string_view textPointsPrompt = "Hvor mange poeng gir rett svar?: ";

// The example of a number that a slip at each number prompt is told.
constexpr std::string_view singlePointsExample = "5";
constexpr std::string_view multiplePointsExample = "2 eller -1";
constexpr std::string_view perLineExample = "2";
constexpr std::string_view textPointsExample = "5";
