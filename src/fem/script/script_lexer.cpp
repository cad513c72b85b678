/*
 * Splits script text into tokens, each tagged with its kind, line and byte range: numbers (parsed
 * to a double), names, quoted strings and punctuation. Lexer::Next skips blanks and // comments,
 * counting newlines in m_line, then chooses the token kind from the first remaining character.
 * Tokenize calls Next repeatedly, so an End token is always the last element. Malformed input
 * throws ScriptError prefixed with "line N: ", and Describe renders a token for such messages.
 */
#include "fem/script/script_lexer.h"

#include "fem/script/script_host.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

namespace fem::script {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsNameStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool IsNameChar(char c) {
    return IsNameStart(c) || IsDigit(c);
}
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

[[noreturn]] void Fail(int line, const std::string& what) {
    throw ScriptError("line " + std::to_string(line) + ": " + what);
}

// Printable ASCII is shown quoted; any other byte is shown in hex, so a tab becomes "byte 0x09".
std::string ShowChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7f)
        return std::string("'") + c + "'";
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "0x%02x", u);
    return std::string("byte ") + buffer;
}

// Length of the number starting at text[i]: digits with an optional fraction and exponent.
std::size_t NumberLength(std::string_view text, std::size_t i) {
    std::size_t j = i;
    while (j < text.size() && IsDigit(text[j]))
        ++j;
    if (j < text.size() && text[j] == '.') {
        ++j;
        while (j < text.size() && IsDigit(text[j]))
            ++j;
    }
    // The exponent is taken only when a digit follows, so "2e+" yields the number "2", leaving "e"
    // to be read as a name and "+" as punctuation.
    if (j < text.size() && (text[j] == 'e' || text[j] == 'E')) {
        std::size_t k = j + 1;
        if (k < text.size() && (text[k] == '+' || text[k] == '-'))
            ++k;
        if (k < text.size() && IsDigit(text[k])) {
            while (k < text.size() && IsDigit(text[k]))
                ++k;
            j = k;
        }
    }
    return j - i;
}

} // namespace

Token Lexer::Next() {
    static constexpr std::string_view kTwoCharPuncts[] = {":=", "<=", ">=", "==", "!="};
    static constexpr std::string_view kOneCharPuncts = "(){},;=+-*/^<>";
    const std::string_view text = m_text;
    std::size_t& i = m_pos;
    int& line = m_line;
    while (true) {
        while (i < text.size() && IsBlank(text[i])) {
            if (text[i] == '\n')
                ++line;
            ++i;
        }
        // The comment is skipped up to its newline but not past it, so the blank loop still counts
        // that line.
        if (i + 1 < text.size() && text[i] == '/' && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n')
                ++i;
            continue;
        }
        break;
    }
    Token token;
    token.line = line;
    token.begin = i;
    if (i >= text.size()) {
        token.kind = Token::Kind::End;
        token.end = i;
        return token;
    }
    const char c = text[i];
    // A leading dot starts a number only when a digit follows, as in ".5"; a lone "." falls
    // through to punctuation and fails there.
    if (IsDigit(c) || (c == '.' && i + 1 < text.size() && IsDigit(text[i + 1]))) {
        const std::size_t length = NumberLength(text, i);
        token.kind = Token::Kind::Number;
        token.text = text.substr(i, length);
        const auto [end, error] =
            std::from_chars(token.text.data(), token.text.data() + length, token.number);
        // from_chars must consume the whole lexeme and give a finite value; "1e999" is out of
        // range and is reported with at most 40 of its characters.
        if (error != std::errc() || end != token.text.data() + length ||
            !std::isfinite(token.number))
            Fail(line, "the number " + std::string(token.text.substr(0, 40)) + " is out of range");
        i += length;
    } else if (IsNameStart(c)) {
        std::size_t j = i;
        while (j < text.size() && IsNameChar(text[j]))
            ++j;
        token.kind = Token::Kind::Name;
        token.text = text.substr(i, j - i);
        i = j;
    } else if (c == '\'' || c == '"') {
        std::size_t j = i + 1;
        // Quotes have no escapes and must close with the same quote character on the same line;
        // the token text excludes both quotes.
        while (j < text.size() && text[j] != c && text[j] != '\n')
            ++j;
        if (j >= text.size() || text[j] != c)
            Fail(line, "a quoted name is not closed on its line");
        token.kind = Token::Kind::String;
        token.text = text.substr(i + 1, j - i - 1);
        i = j + 1;
    } else {
        token.kind = Token::Kind::Punct;
        // Two-character operators are tried first, so "<=" is never split into "<" and "=".
        for (std::string_view p : kTwoCharPuncts) {
            if (text.substr(i, 2) == p)
                token.text = p;
        }
        if (token.text.empty()) {
            if (kOneCharPuncts.find(c) == std::string_view::npos)
                Fail(line, "unexpected character " + ShowChar(c));
            token.text = text.substr(i, 1);
        }
        i += token.text.size();
    }
    token.end = i;
    return token;
}

std::vector<Token> Tokenize(std::string_view text) {
    Lexer lexer(text);
    std::vector<Token> tokens;
    do {
        tokens.push_back(lexer.Next());
    } while (tokens.back().kind != Token::Kind::End);
    return tokens;
}

std::string Describe(const Token& token) {
    if (token.kind == Token::Kind::End)
        return "the end of the script";
    // Text longer than 40 characters is cut, and "..." is placed inside the closing quote.
    return "'" + std::string(token.text.substr(0, 40)) + (token.text.size() > 40 ? "...'" : "'");
}

} // namespace fem::script
