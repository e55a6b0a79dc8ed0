// Reading back what the quiz script writer produced, strictly, for the fuzz targets: a quoted
// text, an integer, a flag, or a list of them, in exactly the shapes that config.js uses.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct ScriptValue {
    enum class Kind { text, integer, flag, list } kind;
    std::string text;  // a text decoded, an integer's digits, or "true"/"false"
    std::vector<ScriptValue> items;

    bool operator==(const ScriptValue&) const = default;
};

// Decodes the quoted text at the front of `in` and moves past it. Only the escapes \\, \", \n
// and \r are accepted, and no line end or unescaped double quote may stand inside. Returns false
// if `in` does not start with such a text.
bool readQuoted(std::string_view& in, std::string& text);

// Reads one value, or values separated by ", " up to `end`, from the front of `in`.
bool readValue(std::string_view& in, ScriptValue& value);
bool readValues(std::string_view& in, char end, std::vector<ScriptValue>& values);

// Whether, outside quoted texts, every bracket and parenthesis closes the one last opened, and
// all are closed at the end.
bool bracketsBalance(std::string_view line);
