/*
 * Checks a quiz against the files in the current folder, words the snags found, and offers to open
 * the quiz page in the browser. Both the report before a save and the text for a single question
 * build on Snag entries, which name their question by index. For the offer, the folder's pages are
 * read and choosePage picks one of them.
 */
#include "dialogue/before_class.h"

#include <vector>

#include "console/output.h"
#include "dialogue/answers.h"
#include "files/files.h"
#include "files/open_page.h"

namespace {

// Names as the quiz page sees them: the folder's files, and a picture in a folder below it
// ("bilder/kart.png") when it is there.
FolderFiles filesHere(const RecordStore& questions) {
    FolderFiles folder{files::fileNames(), files::namesIgnoreCase};
    for (const quizSpm& q : questions) {
        if (q.pic.find_first_of("/\\") != Text::npos && files::isFile(q.pic)) {
            // Only a picture found on disk is added, and one used by two questions is added twice.
            folder.names.emplace_back(q.pic);
        }
    }
    return folder;
}

// Only `name` is lowered, and only its letters A to Z, so `suffix` must be given in lower case:
// "Side.HTM" matches ".htm".
bool endsWithIgnoringCase(std::string_view name, std::string_view suffix) {
    if (name.size() < suffix.size()) return false;
    std::string_view end = name.substr(name.size() - suffix.size());
    for (size_t i = 0; i < end.size(); ++i) {
        char c = end[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != suffix[i]) return false;
    }
    return true;
}

std::string pageHere() {
    std::vector<PageFile> pages;
    for (std::string& name : files::fileNames()) {
        if (!isPageName(name)) continue;
        std::string text;
        bool read = files::readWhole(name, text) == 0;
        // A page that could not be read stays in the list, but counts as not naming config.js.
        pages.push_back({std::move(name), read && text.find("config.js") != std::string::npos});
    }
    return choosePage(pages);
}

}  // namespace

std::vector<Snag> snagsHere(const RecordStore& questions) {
    return checkQuiz(questions, filesHere(questions));
}

void showSnagsBeforeSave(const Quiz& quiz) {
    std::vector<Snag> snags = snagsHere(quiz.qStore);
    if (snags.empty()) return;
    blank();
    say("Dette bør rettes før quizen brukes:");
    for (const Snag& snag : snags) {
        put("  ");
        say(snagLine(quiz.qStore, snag));
    }
    say("Quizen lagres likevel; åpne den igjen i programmet for å rette det.");
    blank();
}

std::string snagsOfQuestion(std::span<const Snag> snags, size_t index) {
    std::string text;
    for (const Snag& snag : snags) {
        if (snag.question != index) continue;
        // The heading is added with the first snag that belongs to the question, so a question
        // without any gives an empty string.
        if (text.empty()) text = "\nDette bør rettes før quizen brukes:\n";
        text.append("  ").append(snag.reason).push_back('\n');
    }
    return text;
}

bool isPageName(std::string_view name) {
    return endsWithIgnoringCase(name, ".html") || endsWithIgnoringCase(name, ".htm");
}

// One pass keeps the first name in byte order, both among all pages and among those that name
// config.js; the latter wins. With a.html not naming it, and quiz.html and z.html naming it, the
// choice is quiz.html. Capitals sort before small letters, and no pages give an empty string.
std::string choosePage(std::span<const PageFile> pages) {
    const PageFile* first = nullptr;
    const PageFile* firstNamingConfig = nullptr;
    for (const PageFile& page : pages) {
        if (first == nullptr || page.name < first->name) first = &page;
        if (page.namesConfig &&
            (firstNamingConfig == nullptr || page.name < firstNamingConfig->name)) {
            firstNamingConfig = &page;
        }
    }
    if (firstNamingConfig != nullptr) return firstNamingConfig->name;
    return first != nullptr ? first->name : std::string();
}

void offerPage(LineReader& in) {
    std::string page = pageHere();
    if (page.empty()) {
        say("Det ligger ingen quiz-side (.html) i denne mappen: quiz-siden hører hjemme her, "
            "sammen med config.js.");
        return;
    }
    put("Quiz-siden i denne mappen er ");
    put(page);
    say(".");
    // Keys pressed while the quiz was saved answer nothing here.
    dropTypedAhead(in);
    YesNo see = askYesNo(in, "Vil du se quizen i nettleseren nå? (j/n): ");
    if (see == YesNo::ended) blank();  // the question stays unanswered on its line
    if (see != YesNo::yes) return;
    put("Åpner ");
    put(page);
    say(" i nettleseren …");
    // Flushed so that the message is not held back while the browser is being opened.
    flushOutput();
    if (openPage(page)) return;
    put("Nettleseren kunne ikke åpnes herfra. Åpne quizen selv: dobbeltklikk ");
    put(page);
    put(" i mappen ");
    put(files::currentFolder());
    say(", eller dra fila inn i et nettleservindu.");
}
