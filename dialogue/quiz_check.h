// The quiz checked for what a student would trip on when the page shows it: a question that no
// answer can get right, a score level that no answer reaches, a picture that is not there.
// Pure functions: the caller gives the names of the files in the quiz's folder, and shows the
// lines where the author decides (the editor's overview and `vis N`, before a save). The check
// never changes the quiz, and never keeps it from being saved.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/quiz.h"

// The files in the quiz's folder that a picture name may name.
struct FolderFiles {
    // The names of its files; a picture name with a folder in it ("bilder/kart.png") is here
    // when the file is there.
    std::vector<std::string> names;
    // Names are the same whatever the case of their letters (Windows): "Kart.PNG" finds kart.png.
    bool ignoreCase = false;
};

// One thing in one question that a student would trip on.
struct Snag {
    size_t question = 0;  // its index in the quiz, from 0
    std::string reason;   // what is wrong, in Norwegian, without the question's name
};

// Everything that a student would trip on, question by question in the quiz's order:
// - a single-choice question with no right alternative, or whose right alternatives all give no
//   points; a choice question with no alternatives at all;
// - a multiple-choice question whose best possible score (the sum of its positive points)
//   cannot reach one of its thresholds, or whose thresholds do not rise;
// - a text answer with no accepted answer;
// - a question without text;
// - the same alternative twice in a choice question;
// - a picture named that is not in `folder`;
// - a question of an unknown kind, which the page does not show while bildeliste.txt has a line
//   for it (nothing else is said of such a question).
// An empty list for a quiz that has none of these.
std::vector<Snag> checkQuiz(const RecordStore& questions, const FolderFiles& folder);

// The snag as one line that names its question: "Spørsmål 2 «Hovedstaden i Norge?»: ingen av
// alternativene er merket riktig" (the question's text shortened; none when it has none).
std::string snagLine(const RecordStore& questions, const Snag& snag);

// Whether the snags name question `index` (from 0).
bool hasSnag(std::span<const Snag> snags, size_t index);
