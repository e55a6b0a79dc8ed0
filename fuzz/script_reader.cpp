/*
 * A recursive descent reader that consumes its input from the front: each successful read shortens
 * the view, and what is left tells the caller what follows. The first character selects the kind
 * of value, and a list calls back into the reading of values, so lists may nest. Nothing is
 * skipped or tolerated, so a stray space or a different spelling makes a read fail. After a
 * failure the view and the results may be half changed and are not to be used.
 */
#include "script_reader.h"

bool readQuoted(std::string_view& in, std::string& text) {
    if (in.empty() || in[0] != '"') return false;
    text.clear();
    for (size_t i = 1; i < in.size(); ++i) {
        char c = in[i];
        if (c == '"') {
            in.remove_prefix(i + 1);
            return true;
        }
        if (c == '\n' || c == '\r') return false;  // a JavaScript string cannot span lines
        if (c != '\\') {
            text.push_back(c);
            continue;
        }
        // Steps onto the escaped character, so that an escaped quote is not taken for the closing
        // one; a backslash at the very end has nothing to escape.
        if (++i == in.size()) return false;
        switch (in[i]) {
            case '\\':
                text.push_back('\\');
                break;
            case '"':
                text.push_back('"');
                break;
            case 'n':
                text.push_back('\n');
                break;
            case 'r':
                text.push_back('\r');
                break;
            default:
                return false;
        }
    }
    return false;  // no closing quote
}

namespace {

bool take(std::string_view& in, std::string_view word) {
    if (!in.starts_with(word)) return false;
    in.remove_prefix(word.size());
    return true;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

// Leaves `end` itself in the view for the caller to take. After a separator a value must follow,
// so "1, ]" fails, as does input that runs out before `end`.
bool readValues(std::string_view& in, char end, std::vector<ScriptValue>& values) {
    values.clear();
    if (!in.empty() && in[0] == end) return true;
    for (;;) {
        ScriptValue value;
        if (!readValue(in, value)) return false;
        values.push_back(std::move(value));
        if (!in.empty() && in[0] == end) return true;
        if (!take(in, ", ")) return false;
    }
}

bool readValue(std::string_view& in, ScriptValue& value) {
    value.items.clear();
    value.text.clear();
    if (in.empty()) return false;
    if (in[0] == '"') {
        value.kind = ScriptValue::Kind::text;
        return readQuoted(in, value.text);
    }
    if (in[0] == '[') {
        value.kind = ScriptValue::Kind::list;
        in.remove_prefix(1);
        return readValues(in, ']', value.items) && take(in, "]");
    }
    for (std::string_view word : {"true", "false"}) {
        // Only the prefix is matched: "truex" reads as true and leaves "x", which readValues then
        // rejects as neither separator nor end.
        if (take(in, word)) {
            value.kind = ScriptValue::Kind::flag;
            value.text = word;
            return true;
        }
    }
    value.kind = ScriptValue::Kind::integer;
    // Counts the sign and the digits without converting them, so no value can overflow. For "-12,
    // 3" it goes from 1 to 3, the text is "-12", and ", 3" remains.
    size_t length = in[0] == '-' ? 1 : 0;
    size_t firstDigit = length;
    while (length < in.size() && isDigit(in[length]))
        ++length;
    if (length == firstDigit) return false;
    // No leading zeros, and no "-0".
    if (in[firstDigit] == '0' && (length - firstDigit > 1 || firstDigit == 1)) return false;
    value.text = in.substr(0, length);
    in.remove_prefix(length);
    return true;
}

bool bracketsBalance(std::string_view line) {
    std::string open;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c == '"') {
            std::string_view rest = line.substr(i);
            std::string ignored;
            if (!readQuoted(rest, ignored)) return false;
            // `rest` is a tail of `line`, so this is the index of the closing quote, which the
            // loop then steps past. In ("a") the text opens at 1 and one character is left after
            // it: 5 - 1 - 1 = 3.
            i = line.size() - rest.size() - 1;
        } else if (c == '(' || c == '[') {
            open.push_back(c);
        } else if (c == ')' || c == ']') {
            if (open.empty() || open.back() != (c == ')' ? '(' : '[')) return false;
            open.pop_back();
        }
    }
    return open.empty();
}
