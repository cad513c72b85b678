#pragma once
// Splits a solver script into tokens: numbers, names, quoted file names and punctuation.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace fem::script {

/// One token of a script; text views into the script text, which must outlive it.
struct Token {
    enum class Kind {
        Number, ///< 12, 0.5, 1e-5, .25
        Name,   ///< a name or keyword: border, k, temp17, and
        String, ///< a quoted file name, quotes removed
        Punct,  ///< ( ) { } , ; := = + - * / ^ < > <= >= == !=
        End     ///< after the last token
    };
    Kind kind = Kind::End;
    std::string_view text;
    double number = 0;     ///< the value of a Number
    int line = 1;          ///< 1-based line of the token's first character
    std::size_t begin = 0; ///< offset of the first character in the script
    std::size_t end = 0;   ///< offset one past the last character

    /// True for a Punct token with this text.
    bool Is(std::string_view punct) const { return kind == Kind::Punct && text == punct; }
    /// True for a Name token with this text.
    bool IsName(std::string_view name) const { return kind == Kind::Name && text == name; }
};

/// Reads the tokens of a script one at a time (the script text must outlive it).
class Lexer {
public:
    explicit Lexer(std::string_view text) : m_text(text) {}
    /// The next token; End at the end and ever after. Throws ScriptError as Tokenize does.
    Token Next();

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
    int m_line = 1;
};

/// Tokenises text completely; the last token is End. Blanks, tabs and line ends separate
/// tokens; "//" starts a comment up to the end of the line. Throws ScriptError naming the line
/// on a character that belongs to no token, an unterminated quote or a number out of range.
std::vector<Token> Tokenize(std::string_view text);

/// A token as it should be quoted in a message ("'border'", "the end of the script").
std::string Describe(const Token& token);

} // namespace fem::script
