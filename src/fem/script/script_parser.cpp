/*
 * Turns script text into a Script tree by recursive descent over tokens that a Lexer yields on
 * demand into a lookahead queue. Parse drives ParseStatements, which dispatches each statement by
 * its first word. Border, solve and iter bodies recurse, and expressions descend through the or,
 * and, comparison, sum, product, unary and primary levels. Errors go through Fail, which quotes
 * the text from m_statementBegin up to the current token, so every statement and solve line sets
 * that offset first and restores it after nested parts. Nesting depth, node count and an estimate
 * of the tree's bytes are checked as the tree grows, and any breach throws ScriptError.
 */
#include "fem/script/script_parser.h"

#include "fem/script/script_host.h"
#include "fem/script/script_lexer.h"

#include <cstddef>
#include <deque>
#include <utility>
#include <vector>

namespace fem::script {

namespace {

// Each parenthesis or call passes DepthGuard twice (in ParseOr and in ParseUnary), so 99 nested
// parentheses are accepted and the 100th fails; each unary sign or '^' adds one more level.
constexpr int kMaxExpressionDepth = 200;
// Bounds iter blocks nested within iter blocks, counted by m_blockDepth in ParseStatement.
constexpr int kMaxBlockDepth = 32;
// Summarize keeps at most this many characters, the last three being "..." when the text is cut.
constexpr std::size_t kMaxSummary = 120;
// Counted by NewExpr apart from the byte estimate; reaching either limit ends the parse.
constexpr std::size_t kMaxExpressionNodes = 20'000'000;
// Estimated bytes of the syntax tree: a statement or solve line (twice its size, for the
// growth of the lists that hold it), an expression node with its allocation, an operand of a
// chain.
constexpr std::size_t kStatementBytes = 2 * sizeof(Stmt);
constexpr std::size_t kSolveItemBytes = 2 * sizeof(SolveItem);
constexpr std::size_t kExprBytes = sizeof(Expr) + 16;
constexpr std::size_t kOperandBytes = sizeof(ExprPtr) + sizeof(BinaryOp) + 8;

// Names that ParsePrimary refuses as values, so words such as "and", "begin" or "solve" can never
// be read as a variable inside an expression.
bool IsKeyword(std::string_view name) {
    static constexpr std::string_view kKeywords[] = {
        "nowait", "complex", "border", "polygon", "buildmesh", "solve", "onbdy",
        "pde",    "iter",    "begin",  "end",     "save",      "and",   "or"};
    for (std::string_view k : kKeywords) {
        if (name == k)
            return true;
    }
    return false;
}

// Words that only structure a script and never begin a statement.
bool IsKeywordOnly(std::string_view name) {
    return name == "begin" || name == "end" || name == "onbdy" || name == "pde" || name == "and" ||
           name == "or";
}

// One Parser serves one text: ParseScript builds it, calls Parse once and drops it, so a thrown
// error needs no reset of state such as m_failText.
class Parser {
public:
    Parser(std::string_view text, std::size_t memoryLimit)
        : m_text(text), m_lexer(text), m_memoryLimit(memoryLimit) {}

    // The statements may be wrapped in one pair of braces; either way nothing may follow them, so
    // "{ k:=1 } k:=2" fails with "after the end of the script".
    Script Parse() {
        Script script;
        if (Peek().Is("{")) {
            Next();
            script.statements = ParseStatements([](const Token& t) { return t.Is("}"); });
            // Moving the start past the current token leaves CurrentText empty, so an error at the
            // closing brace quotes no statement.
            m_statementBegin = Peek().end;
            Expect("}");
        } else {
            script.statements =
                ParseStatements([](const Token& t) { return t.kind == Token::Kind::End; });
        }
        // Same effect for the trailing-token check: its message gives the line but no statement
        // text.
        m_statementBegin = Peek().end;
        if (Peek().kind != Token::Kind::End)
            Fail("unexpected " + Describe(Peek()) + " after the end of the script");
        return script;
    }

private:
    // Pulls tokens from the lexer only as far as asked; ParseStatement looks one token past the
    // name for ':=' or '=', and solve lines look one past the unknown's name.
    const Token& Peek(std::size_t ahead = 0) {
        while (m_lookahead.size() <= ahead)
            m_lookahead.push_back(m_lexer.Next());
        return m_lookahead[ahead];
    }
    // End is never popped, so once the script is exhausted every later Peek and Next return that
    // same End token; m_lastEnd records where the taken token stops, for statement summaries.
    Token Next() {
        const Token t = Peek();
        if (t.kind != Token::Kind::End)
            m_lookahead.pop_front();
        m_lastEnd = t.end;
        return t;
    }

    // The statement being parsed, up to and including the current token.
    std::string CurrentText() {
        // Inside a border body the header followed by " {...}" is quoted instead of the raw text.
        if (!m_failText.empty())
            return m_failText;
        const std::size_t end = Peek().end;
        // Empty when the start has been moved past the current token, as Parse and the "cannot
        // begin a statement" error do.
        if (end <= m_statementBegin)
            return {};
        return Summarize(m_text.substr(m_statementBegin, end - m_statementBegin));
    }

    [[noreturn]] void Fail(const std::string& what) {
        std::string text = CurrentText();
        std::string message = "line " + std::to_string(Peek().line) + ": ";
        if (!text.empty())
            message += text + ": ";
        throw ScriptError(message + what);
    }

    Token Expect(std::string_view punct) {
        if (!Peek().Is(punct))
            Fail("expected '" + std::string(punct) + "' but found " + Describe(Peek()));
        return Next();
    }

    std::string ExpectName(const char* what) {
        if (Peek().kind != Token::Kind::Name)
            Fail(std::string("expected ") + what + " but found " + Describe(Peek()));
        return std::string(Next().text);
    }

    // Statements separated by ';' up to (not including) the token that closes the list.
    template <class IsClose> std::vector<Stmt> ParseStatements(IsClose isClose) {
        std::vector<Stmt> statements;
        // Empty statements (";;") are skipped. A statement must be followed by ';' or by the
        // closing token, which is left for the caller to take. Reaching End also returns, so an
        // unclosed block is reported by the caller's check for '}' or 'end'.
        while (true) {
            while (Peek().Is(";"))
                Next();
            if (isClose(Peek()) || Peek().kind == Token::Kind::End)
                return statements;
            statements.push_back(ParseStatement());
            const Stmt& added = statements.back();
            // Charged once the statement is complete, so its strings count at their final
            // capacity; its expressions were already charged node by node.
            Charge(kStatementBytes + added.text.capacity() + added.name.capacity());
            if (Peek().Is(";"))
                Next();
            else if (!isClose(Peek()))
                Fail("expected ';' but found " + Describe(Peek()));
        }
    }

    Stmt ParseStatement() {
        const Token first = Peek();
        // Every error inside this statement quotes text from here; nested bodies move this offset
        // and must restore it.
        m_statementBegin = first.begin;
        Stmt s;
        s.line = first.line;
        if (first.kind != Token::Kind::Name || IsKeywordOnly(first.text)) {
            // Moving the start to the token's end makes CurrentText empty, so the message holds
            // only the token's description.
            m_statementBegin = first.end;
            Fail(Describe(first) + " cannot begin a statement");
        }
        const std::string_view word = first.text;
        std::size_t headerEnd = 0; // for statements with a body: where the header ends
        if (word == "nowait" || word == "complex") {
            Next();
            s.kind = Stmt::Kind::Option;
            s.name = std::string(word);
        } else if (word == "border") {
            Next();
            s.kind = Stmt::Kind::Border;
            Expect("(");
            // A border header takes exactly four comma-separated expressions.
            for (int i = 0; i < 4; ++i) {
                if (i > 0)
                    Expect(",");
                s.args.push_back(ParseExpression(false));
            }
            headerEnd = Expect(")").end;
            ParseBorderBody(s);
        } else if (word == "polygon") {
            Next();
            s.kind = Stmt::Kind::Polygon;
            Expect("(");
            s.args.push_back(ParseExpression(false));
            Expect(",");
            s.name = ExpectFileName();
            Expect(")");
        } else if (word == "buildmesh") {
            Next();
            s.kind = Stmt::Kind::BuildMesh;
            Expect("(");
            s.args.push_back(ParseExpression(false));
            Expect(")");
        } else if (word == "solve") {
            Next();
            s.kind = Stmt::Kind::Solve;
            Expect("(");
            s.name = ExpectName("the name of the unknown");
            headerEnd = Expect(")").end;
            ParseSolveBody(s);
        } else if (word == "iter") {
            Next();
            s.kind = Stmt::Kind::Iter;
            Expect("(");
            s.args.push_back(ParseExpression(false));
            headerEnd = Expect(")").end;
            if (!Peek().IsName("begin"))
                Fail("expected 'begin' but found " + Describe(Peek()));
            Next();
            // The count is raised only after 'begin' is taken and lowered when the body returns,
            // so only nesting is bounded, not a sequence of blocks.
            if (++m_blockDepth > kMaxBlockDepth)
                Fail("iter blocks are nested too deeply");
            // The nested statements overwrite m_statementBegin; restoring it keeps the summary
            // below and the missing-'end' error quoting this iter header.
            const std::size_t begin = m_statementBegin;
            s.body = ParseStatements([](const Token& t) { return t.IsName("end"); });
            m_statementBegin = begin;
            --m_blockDepth;
            if (!Peek().IsName("end"))
                Fail("the iter block has no 'end'");
            Next();
        } else if (word == "save") {
            Next();
            s.kind = Stmt::Kind::Save;
            Expect("(");
            s.name = ExpectFileName();
            Expect(",");
            s.args.push_back(ParseExpression(false));
            Expect(")");
        } else if (Peek(1).Is(":=") || Peek(1).Is("=")) {
            Next();
            // The first Next took the name and this one takes the operator: ':=' gives
            // ScalarAssign, '=' gives FunctionAssign.
            s.kind = Next().Is(":=") ? Stmt::Kind::ScalarAssign : Stmt::Kind::FunctionAssign;
            s.name = std::string(word);
            s.args.push_back(ParseExpression(false));
        } else {
            Fail("unknown statement '" + std::string(word) + "'");
        }
        const std::size_t end = m_lastEnd;
        // A statement with a body is summarized by its header alone, so "iter(10) begin ... end"
        // becomes "iter(10) begin...end". Any other statement uses all its text up to the last
        // token taken.
        if (headerEnd != 0) {
            s.text = Summarize(m_text.substr(m_statementBegin, headerEnd - m_statementBegin));
            s.text += s.kind == Stmt::Kind::Iter ? " begin...end" : " {...}";
        } else {
            s.text = Summarize(m_text.substr(m_statementBegin, end - m_statementBegin));
        }
        return s;
    }

    std::string ExpectFileName() {
        if (Peek().kind != Token::Kind::String)
            Fail("expected a quoted file name but found " + Describe(Peek()));
        return std::string(Next().text);
    }

    // { x:=...; y:=... } with each coordinate given once.
    void ParseBorderBody(Stmt& s) {
        // While the body is parsed, errors quote the header followed by " {...}" rather than the
        // body read so far; this is cleared only after the closing '}' is taken.
        m_failText =
            Summarize(m_text.substr(m_statementBegin, Peek().begin - m_statementBegin)) + " {...}";
        Expect("{");
        while (true) {
            while (Peek().Is(";"))
                Next();
            if (Peek().Is("}"))
                break;
            const std::string name = ExpectName("x:= or y:=");
            if (name != "x" && name != "y")
                Fail("a border defines only x and y, not '" + name + "'");
            // Both ':=' and '=' are accepted here.
            if (!Peek().Is(":=") && !Peek().Is("="))
                Fail("expected ':=' but found " + Describe(Peek()));
            Next();
            ExprPtr& target = name == "x" ? s.borderX : s.borderY;
            // A second x or y definition is refused rather than replacing the first.
            if (target)
                Fail("the border defines " + name + " twice");
            target = ParseExpression(false);
            // A definition must be followed by ';' or '}'; the loop head skips the separators.
            if (!Peek().Is(";") && !Peek().Is("}"))
                Fail("expected ';' or '}' but found " + Describe(Peek()));
        }
        // With neither coordinate defined, the message names x.
        if (!s.borderX || !s.borderY)
            Fail(std::string("the border does not define ") + (s.borderX ? "y" : "x"));
        Expect("}");
        m_failText.clear();
    }

    // { onbdy(L,...) u=f; onbdy(L) id(u)*I*k+dnu(u)=0; pde(u) laplace(u)+id(u)*g*g=0; }
    void ParseSolveBody(Stmt& s) {
        Expect("{");
        // Each solve line moves m_statementBegin to its own first token, so errors and item.text
        // quote only that line; the solve statement's start is restored after the closing '}'.
        const std::size_t statementBegin = m_statementBegin;
        while (true) {
            while (Peek().Is(";"))
                Next();
            if (Peek().Is("}"))
                break;
            m_statementBegin = Peek().begin;
            SolveItem item;
            item.line = Peek().line;
            if (Peek().IsName("onbdy")) {
                Next();
                Expect("(");
                item.labels.push_back(ParseExpression(false));
                while (Peek().Is(",")) {
                    Next();
                    item.labels.push_back(ParseExpression(false));
                }
                Expect(")");
                // The value form needs the unknown's own name followed by a single '=' ('==' is a
                // different token). "onbdy(1) u=0" gives a Value item, while "onbdy(1) dnu(u)=0"
                // falls through to an equation.
                if (Peek().kind == Token::Kind::Name && Peek().text == s.name && Peek(1).Is("=")) {
                    Next();
                    Next();
                    item.kind = SolveItem::Kind::Value;
                    item.value = ParseExpression(false);
                } else {
                    ParseEquation(item);
                }
            } else if (Peek().IsName("pde")) {
                Next();
                Expect("(");
                // pde must repeat the unknown named in the header: solve(u) needs pde(u).
                if (ExpectName("the unknown") != s.name)
                    Fail("pde must name the unknown " + s.name);
                Expect(")");
                item.isPde = true;
                ParseEquation(item);
            } else {
                Fail("a solve block holds onbdy(...) and pde(...) lines, not " + Describe(Peek()));
            }
            // m_lastEnd is the end of the line's last taken token, so the text stops before the
            // ';' or '}' that follows.
            item.text = Summarize(m_text.substr(m_statementBegin, m_lastEnd - m_statementBegin));
            Charge(kSolveItemBytes + item.text.capacity());
            s.items.push_back(std::move(item));
            if (!Peek().Is(";") && !Peek().Is("}"))
                Fail("expected ';' but found " + Describe(Peek()));
        }
        Expect("}");
        m_statementBegin = statementBegin;
    }

    void ParseEquation(SolveItem& item) {
        item.kind = SolveItem::Kind::Equation;
        // Only the left side may hold id, dnu or laplace; the right side is parsed with them
        // refused.
        item.value = ParseExpression(true);
        Expect("=");
        item.rhs = ParseExpression(false);
    }

    ExprPtr ParseExpression(bool unknownsAllowed) {
        // The flag is restored on return. Parenthesized parts and call arguments go through
        // ParseOr directly and so inherit it.
        const bool saved = m_unknownsAllowed;
        m_unknownsAllowed = unknownsAllowed;
        ExprPtr e = ParseOr();
        m_unknownsAllowed = saved;
        return e;
    }

    // Guards every level of recursion, so that "((((..." cannot exhaust the stack.
    struct DepthGuard {
        explicit DepthGuard(Parser& p) : parser(p) {
            if (++parser.m_depth > kMaxExpressionDepth)
                parser.Fail("the expression is nested too deeply");
        }
        ~DepthGuard() { --parser.m_depth; }
        Parser& parser;
    };

    // Every expression node is counted, so that the tree stays within a bound however long
    // the script.
    ExprPtr NewExpr() {
        // Both the node count and the byte charge are checked before the node is allocated.
        if (++m_nodes > kMaxExpressionNodes)
            Fail("the script is too large (more than " + std::to_string(kMaxExpressionNodes) +
                 " terms)");
        Charge(kExprBytes);
        return std::make_unique<Expr>();
    }

    // Counts bytes of the syntax tree; beyond the limit the script is refused.
    void Charge(std::size_t bytes) {
        m_bytes += bytes;
        // Throws directly rather than through Fail, so this message carries neither a line nor a
        // statement. The limit is shown in whole MiB: 256 for the default limit.
        if (m_bytes > m_memoryLimit)
            throw ScriptError("the script is too large to be read (more than " +
                              std::to_string(m_memoryLimit >> 20) + " MiB for its statements)");
    }

    // Wraps a first operand in a Chain node; callers append one op and one operand at a time, so
    // ops stays one shorter than operands.
    ExprPtr MakeChain(ExprPtr first, int line) {
        auto chain = NewExpr();
        chain->kind = Expr::Kind::Chain;
        chain->line = line;
        chain->operands.push_back(std::move(first));
        return chain;
    }

    // A left-associative level: operand (op operand)*, kept flat.
    template <class Sub, class Match> ExprPtr ParseLevel(Sub sub, Match match) {
        // For "a - b + c" this yields one Chain with operands a, b, c and ops Sub, Add; a lone
        // operand is returned as it is, with no Chain node. match writes op even when it returns
        // false, but op is read only after a match.
        ExprPtr first = (this->*sub)();
        BinaryOp op;
        if (!match(Peek(), op))
            return first;
        ExprPtr chain = MakeChain(std::move(first), Peek().line);
        while (match(Peek(), op)) {
            Next();
            Charge(kOperandBytes);
            chain->ops.push_back(op);
            chain->operands.push_back((this->*sub)());
        }
        return chain;
    }

    ExprPtr ParseOr() {
        // One of the two guarded levels. The levels between here and ParseUnary call only
        // downward, so guarding here and in ParseUnary bounds every recursion through '(' or a
        // call.
        DepthGuard guard(*this);
        return ParseLevel(&Parser::ParseAnd, [](const Token& t, BinaryOp& op) {
            op = BinaryOp::Or;
            return t.IsName("or");
        });
    }
    ExprPtr ParseAnd() {
        return ParseLevel(&Parser::ParseComparison, [](const Token& t, BinaryOp& op) {
            op = BinaryOp::And;
            return t.IsName("and");
        });
    }
    ExprPtr ParseComparison() {
        return ParseLevel(&Parser::ParseSum, [](const Token& t, BinaryOp& op) {
            static constexpr std::pair<std::string_view, BinaryOp> kOps[] = {
                {"<", BinaryOp::Lt},  {">", BinaryOp::Gt},  {"<=", BinaryOp::Le},
                {">=", BinaryOp::Ge}, {"==", BinaryOp::Eq}, {"!=", BinaryOp::Ne}};
            for (const auto& [text, o] : kOps) {
                if (t.Is(text)) {
                    op = o;
                    return true;
                }
            }
            return false;
        });
    }
    ExprPtr ParseSum() {
        return ParseLevel(&Parser::ParseProduct, [](const Token& t, BinaryOp& op) {
            op = t.Is("+") ? BinaryOp::Add : BinaryOp::Sub;
            return t.Is("+") || t.Is("-");
        });
    }
    ExprPtr ParseProduct() {
        return ParseLevel(&Parser::ParseUnary, [](const Token& t, BinaryOp& op) {
            op = t.Is("*") ? BinaryOp::Mul : BinaryOp::Div;
            return t.Is("*") || t.Is("/");
        });
    }

    ExprPtr ParseUnary() {
        DepthGuard guard(*this);
        // A leading '+' makes no node: "+ + 3" parses as 3.
        if (Peek().Is("+")) {
            Next();
            return ParseUnary();
        }
        // The operand is a full unary, so "-2^2" is -(2^2), that is -4, and "- -x" nests two
        // Negate nodes.
        if (Peek().Is("-")) {
            auto e = NewExpr();
            e->kind = Expr::Kind::Negate;
            e->line = Next().line;
            e->operands.push_back(ParseUnary());
            return e;
        }
        ExprPtr base = ParsePrimary();
        // The exponent may carry its own sign: "2^-1" parses with Negate(1) as the exponent.
        if (!Peek().Is("^"))
            return base;
        ExprPtr chain = MakeChain(std::move(base), Next().line);
        chain->ops.push_back(BinaryOp::Pow);
        chain->operands.push_back(ParseUnary()); // right-associative: 2^3^2 = 2^9
        return chain;
    }

    ExprPtr ParsePrimary() {
        const Token t = Peek();
        // The node is made before the token is examined, so it is counted and charged even when
        // the primary is a parenthesized expression and the node is not returned.
        auto e = NewExpr();
        e->line = t.line;
        if (t.kind == Token::Kind::Number) {
            e->kind = Expr::Kind::Number;
            e->number = Next().number;
            return e;
        }
        if (t.Is("(")) {
            Next();
            ExprPtr inner = ParseOr();
            Expect(")");
            // Parentheses make no node of their own; the inner tree is returned directly.
            return inner;
        }
        if (t.kind != Token::Kind::Name)
            Fail("expected a value but found " + Describe(t));
        // Keywords such as 'and' or 'end' cannot stand as values.
        if (IsKeyword(t.text))
            Fail("expected a value but found " + Describe(t));
        e->name = std::string(Next().text);
        Charge(e->name.capacity());
        if (!Peek().Is("(")) {
            e->kind = Expr::Kind::Name;
            return e;
        }
        // id, dnu and laplace followed by '(' apply to the unknown and take exactly one name, as
        // in laplace(u). Any other name followed by '(' is a Call with zero or more arguments.
        const bool isUnknown = e->name == "id" || e->name == "dnu" || e->name == "laplace";
        if (isUnknown && !m_unknownsAllowed)
            Fail(e->name + "(...) may stand only in an equation of a solve block");
        Next();
        if (isUnknown) {
            e->kind = Expr::Kind::Unknown;
            e->unknownOp = e->name == "id"    ? UnknownOp::Id
                           : e->name == "dnu" ? UnknownOp::Dnu
                                              : UnknownOp::Laplace;
            e->name = ExpectName("the unknown");
            Expect(")");
            return e;
        }
        e->kind = Expr::Kind::Call;
        if (!Peek().Is(")")) {
            e->operands.push_back(ParseOr());
            while (Peek().Is(",")) {
                Next();
                e->operands.push_back(ParseOr());
            }
        }
        Expect(")");
        return e;
    }

    std::string_view m_text;
    Lexer m_lexer;
    std::deque<Token> m_lookahead;
    std::size_t m_lastEnd = 0; ///< end of the last token taken
    std::size_t m_nodes = 0;   ///< expression nodes made so far
    std::size_t m_memoryLimit;
    std::size_t m_bytes = 0; ///< estimated bytes of the syntax tree so far
    std::size_t m_statementBegin = 0;
    int m_depth = 0;
    int m_blockDepth = 0;
    bool m_unknownsAllowed = false;
    std::string m_failText; ///< replaces the statement text in messages while not empty
};

} // namespace

// Runs of blanks collapse to one, and blanks at either end are dropped, because a blank is written
// only before a following character and only once out is non-empty. When out reaches 121
// characters it is cut to 117 and "..." is appended, giving 120.
std::string Summarize(std::string_view text) {
    std::string out;
    bool blank = false;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
            blank = !out.empty();
            continue;
        }
        if (blank)
            out += ' ';
        blank = false;
        out += c;
        if (out.size() > kMaxSummary) {
            out.resize(kMaxSummary - 3);
            out += "...";
            break;
        }
    }
    return out;
}

// Each call builds a fresh Parser, so nothing carries over from one script, or from a failed
// parse, to the next.
Script ParseScript(std::string_view text, std::size_t memoryLimit) {
    return Parser(text, memoryLimit).Parse();
}

} // namespace fem::script
