// Scripts that must fail, with a message that names the line and the statement, and hostile
// input that must fail without crashing, hanging or exhausting memory.

#include "script_examples.h"
#include "script_mock_host.h"

#include "fem/script/point_file.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fem {
namespace {

using testing::MockHost;
using testing::RunText;

#define KW_MESH "border(1,0,2*pi,20){x:=cos(t); y:=sin(t)};\n\tbuildmesh(3000);\n\t"
#define KW_PDE "pde(u) laplace(u)+id(u)*g*g=0;\n\t"

// One row of the table of failing scripts: the script text and the error the run must report.
struct BadScript {
    const char* script;
    const char* message; ///< the whole message, or its start when it ends in "..."
};

class BadScriptTest : public ::testing::TestWithParam<BadScript> {};

// Each script must fail with an error, not a cancellation, and the error must match the row's
// message exactly, or only its start when the message ends in "...".
TEST_P(BadScriptTest, FailsNamingTheStatement) {
    const BadScript& c = GetParam();
    MockHost host;
    script::InterpreterOptions options;
    // This folder is not created here, so polygon(2,'sphere1.dta') fails while reading the point
    // file; the row matches only the start of that message because the rest comes from the file
    // system.
    options.workFolder = std::filesystem::temp_directory_path() / "kw-no-such-folder";
    // With at most 3 saved values, the iter(4) save loop fails on its fourth round, and the
    // message quotes the limit "(3)".
    options.saveLimit = 3;
    // The iter(1000000000) row expects exactly this number in "more than 100000 operations".
    options.operationLimit = 100000;
    const auto outcome = RunText(c.script, host, options);
    EXPECT_FALSE(outcome.status.ok());
    EXPECT_FALSE(outcome.status.cancelled());
    std::string expected = c.message;
    if (expected.ends_with("...")) {
        // Drops the three dots, so "point file 'sphere1.dta'..." compares the first 37 characters
        // of the error.
        expected.resize(expected.size() - 3);
        // substr takes the whole error when it is shorter than the prefix, and the comparison then
        // fails.
        EXPECT_EQ(outcome.status.error().substr(0, expected.size()), expected)
            << outcome.status.error();
    } else {
        EXPECT_EQ(outcome.status.error(), expected);
    }
}

const BadScript kBadScripts[] = {
    // geometry
    {"nowait;\n\tcomplex;\n\tborder(2,0,1,1) {x:=t; y:=0};\n\t",
     "line 3: border(2,0,1,1) {...}: a border needs at least 2 points"},
    {"border(1,0,1,5) { x:=1/t; y:=0 };",
     "line 1: border(1,0,1,5) {...}: the border point at t = 0 is not finite"},
    {"border(1.5,0,1,5) { x:=t; y:=0 };",
     "line 1: border(1.5,0,1,5) {...}: a label must be a whole number from 0 to 1000000"},
    {"border(1,0,1,5) { x:=x; y:=0 };",
     "line 1: border(1,0,1,5) {...}: a border is a curve of t; x has no value in it"},
    {"border(1,0,1,5) { x:=t };", "line 1: border(1,0,1,5) {...}: the border does not define y"},
    {"border(1,0,1,5) { x:=t; y:=0; x:=1 };",
     "line 1: border(1,0,1,5) {...}: the border defines x twice"},
    {"border(1,0,1,5) { x:=t; z:=0 };",
     "line 1: border(1,0,1,5) {...}: a border defines only x and y, not 'z'"},
    {"polygon(2,'sphere1.dta');", "line 1: polygon(2,'sphere1.dta'): point file 'sphere1.dta'..."},
    {"polygon(2,'../sphere1.dta');",
     "line 1: polygon(2,'../sphere1.dta'): point file '../sphere1.dta': the name must not leave "
     "the work folder"},
    {"polygon(2,'/etc/passwd');",
     "line 1: polygon(2,'/etc/passwd'): point file '/etc/passwd': the name must be relative to "
     "the work folder"},
    {"buildmesh(0);", "line 1: buildmesh(0): the mesh size must be at least 1"},
    // names and values
    {"k:=foo;", "line 1: k:=foo: unknown name 'foo'"},
    {"border(1,0,1,5) { x:=-nan+(1.000000)*t; y:=0 };",
     "line 1: border(1,0,1,5) {...}: 'nan' is not a finite number"},
    {"k:=x;", "line 1: k:=x: x has no single value here: a number is needed"},
    {"g=x;\n\tk:=g;", "line 2: k:=g: 'g' depends on x and y: a number is needed here"},
    {"g=t;", "line 1: g=t: t has a value only inside a border"},
    {"x:=1;", "line 1: x:=1: 'x' cannot be assigned"},
    {"pi=3;", "line 1: pi=3: 'pi' cannot be assigned"},
    {"g=sqrt(x,y);", "line 1: g=sqrt(x,y): sqrt(...) takes one value"},
    {"g=foo(x);", "line 1: g=foo(x): unknown function 'foo'"},
    {"pos:=u(1,2);", "line 1: pos:=u(1,2): unknown function 'u'"},
    {"save('temp.dta',pos);", "line 1: save('temp.dta',pos): unknown name 'pos'"},
    {"g=id(u);", "line 1: g=id(: id(...) may stand only in an equation of a solve block"},
    // syntax
    {"g=1+;", "line 1: g=1+;: expected a value but found ';'"},
    {"g=(1+2;", "line 1: g=(1+2;: expected ')' but found ';'"},
    {"k:=1\n\tg=2;", "line 2: k:=1 g: expected ';' but found 'g'"},
    {"plot(u);", "line 1: plot: unknown statement 'plot'"},
    {"{nowait;\n\tcomplex;\n\t", "line 3: expected '}' but found the end of the script"},
    {"nowait;}", "line 1: '}' cannot begin a statement"},
    {"{nowait;}}", "line 1: unexpected '}' after the end of the script"},
    {"k:=1e999;", "line 1: the number 1e999 is out of range"},
    {"k:=#;", "line 1: unexpected character '#'"},
    {"k:=1;\n\tsave('temp.dta,k);", "line 2: a quoted name is not closed on its line"},
    {"iter(3) begin k:=1;", "line 1: iter(3) begin k:=1;: the iter block has no 'end'"},
    {"end;", "line 1: 'end' cannot begin a statement"},
    // the solve block
    {"k:=1;\n\tg=k;\n\tsolve(u) {\n\tpde(u) laplace(u)+id(u)*g*g=0;\n\t};",
     "line 3: solve(u) {...}: solve needs a buildmesh(...) before it"},
    {KW_MESH "k:=1;\n\tg=k;\n\tsolve(u) {\n\tonbdy(9) u=0;\n\t" KW_PDE "};",
     "line 6: onbdy(9) u=0: no border has label 9"},
    {KW_MESH "k:=1;\n\tg=k;\n\tsolve(u) {\n\tonbdy(1) u=0;\n\tonbdy(1) u=1;\n\t" KW_PDE "};",
     "line 7: onbdy(1) u=1: label 1 has a condition already"},
    {KW_MESH "k:=1;\n\tg=k;\n\tsolve(u) {\n\tonbdy(1) u=0;\n\t};",
     "line 5: solve(u) {...}: the solve block has no pde(u) line"},
    {KW_MESH "k:=1;\n\tg=k;\n\tsolve(u) {\n\tpde(u) laplace(u)+id(u)*g*g=1;\n\t};",
     "line 6: pde(u) laplace(u)+id(u)*g*g=1: the right side of the equation must be 0"},
    {KW_MESH "k:=1;\n\tg=k;\n\tsolve(u) {\n\tonbdy(1) id(u)*x+dnu(u)=0;\n\t" KW_PDE "};",
     "line 6: onbdy(1) id(u)*x+dnu(u)=0: the factors of id(u) and dnu(u) must be numbers"},
    {KW_MESH "k:=1;\n\tg=k;\n\tsolve(u) {\n\tonbdy(1) id(u)*I*k=0;\n\t" KW_PDE "};",
     "line 6: onbdy(1) id(u)*I*k=0: the condition needs dnu(u)"},
    {KW_MESH "k:=1;\n\tg=k;\n\tsolve(u) {\n\tonbdy(1) id(u)*I*k+dnu(u)=0;\n\t"
             "pde(u) laplace(u)+id(u)*g*g+3=0;\n\t};",
     "line 7: pde(u) laplace(u)+id(u)*g*g+3=0: every term of the equation must hold id(u), "
     "dnu(u) or laplace(u)"},
    {KW_MESH "k:=1;\n\tg=k;\n\tsolve(u) {\n\tpde(u) id(u)*laplace(u)=0;\n\t};",
     "line 6: pde(u) id(u)*laplace(u)=0: a term may hold only one of id, dnu and laplace"},
    {KW_MESH "k:=1;\n\tg=k;\n\tsolve(u) {\n\tpde(u) laplace(v)+id(u)=0;\n\t};",
     "line 6: pde(u) laplace(v)+id(u)=0: the unknown is u, not v"},
    {KW_MESH "k:=1;\n\tg=k;\n\tsolve(u) {\n\tonbdy(1) id(u)*I*k/0+dnu(u)=0;\n\t" KW_PDE "};",
     "line 6: onbdy(1) id(u)*I*k/0+dnu(u)=0: the coefficient of the condition is not finite"},
    {KW_MESH "k:=1;\n\tg=k;\n\tsolve(u) {\n\tk:=2;\n\t" KW_PDE "};",
     "line 6: k: a solve block holds onbdy(...) and pde(...) lines, not 'k'"},
    // bounds
    {"v:=1;\n\titer(4) begin\n\tsave('temp.dta',v);\n\tend;",
     "line 3: save('temp.dta',v): more values are saved than the output holds (3)"},
    {"iter(1000000000) begin\n\tend;",
     "line 1: iter(1000000000) begin...end: the script runs too long (more than 100000 "
     "operations)"},
    {"iter(-1) begin end;",
     "line 1: iter(-1) begin...end: the number of rounds must be at least 0"},
};

// Runs FailsNamingTheStatement once for each row of kBadScripts.
INSTANTIATE_TEST_SUITE_P(Table, BadScriptTest, ::testing::ValuesIn(kBadScripts));

// Each script nests 100,000 parentheses, 100,000 unary minuses or 10,000 iter blocks, and each
// must fail with "nested too deeply" under the default options.
TEST(HostileScriptTest, DeepNestingIsRefusedNotOverflowed) {
    // No ';' follows the parentheses, so the depth error must come before any syntax error.
    const std::string parens = "k:=" + std::string(100000, '(') + "1" + std::string(100000, ')');
    const std::string minus = "k:=" + std::string(100000, '-') + "1;";
    std::string iters;
    // The 10,000 iter blocks never get an 'end', so the depth error must also come before the
    // missing-'end' error.
    for (int i = 0; i < 10000; ++i)
        iters += "iter(1) begin ";
    for (const std::string& s : {parens, minus, iters}) {
        MockHost host;
        const auto outcome = RunText(s, host);
        EXPECT_FALSE(outcome.status.ok());
        EXPECT_NE(outcome.status.error().find("nested too deeply"), std::string::npos)
            << outcome.status.error();
    }
}

// Length alone must not fail a script: only depth and the work and memory bounds do.
TEST(HostileScriptTest, LongFlatScriptsAreNotTruncated) {
    // A sum of 100,000 terms and 20,000 statements: flat, so no depth limit applies.
    std::string sum = "v:=0";
    // v becomes 0 plus 100,000 ones, which is the value the test expects to be saved.
    for (int i = 0; i < 100000; ++i)
        sum += "+1";
    sum += ";\n\t";
    // Each statement lengthens g by one term of x, 20,000 times in all, and the default node limit
    // must let this through.
    for (int i = 0; i < 20000; ++i)
        sum += "g=g+x*" + std::to_string(i) + ";\n\t";
    sum += "save('temp.dta',v);\n\t";
    MockHost host;
    // "g=0;" comes first so that the first "g=g+x*0" reads a defined g.
    const auto outcome = RunText("g=0;\n\t" + sum, host);
    ASSERT_TRUE(outcome.status.ok()) << outcome.status.error();
    // at(0) throws if nothing was saved, so an empty output also fails the test.
    EXPECT_EQ(outcome.saved.at(0), Complex(100000, 0));
}

TEST(HostileScriptTest, GrowingFunctionsInLoopsAreBounded) {
    MockHost host;
    script::InterpreterOptions options;
    options.nodeLimit = 10000;
    const auto outcome = RunText("g=x;\n\titer(1000000) begin\n\tg=g+y;\n\tend;", host, options);
    EXPECT_FALSE(outcome.status.ok());
    EXPECT_NE(
        outcome.status.error().find("line 3: g=g+y: the functions of the script grow too large"),
        std::string::npos)
        << outcome.status.error();
}

// Work and memory that the counts of statements and nodes let through: each is bounded by the
// operations evaluated or by the run's memory, with its own message.
struct BoundCase {
    // Shown by SCOPED_TRACE so that a failure names its case.
    const char* name;
    std::string script;
    // Limits for this case only; fields that WithLimits leaves alone keep their defaults.
    script::InterpreterOptions options;
    std::vector<Point> evaluateAt; ///< where the host evaluates the functions
    const char* message;           ///< part of the message
};

// Concatenates count copies of piece; a count of 0 or less gives an empty string.
std::string Repeat(const std::string& piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

// Sets the three work and memory bounds and leaves every other option, such as the save limit, at
// its default.
script::InterpreterOptions WithLimits(std::uint64_t operations, std::uint64_t pointOperations,
                                      std::size_t memory) {
    script::InterpreterOptions options;
    options.operationLimit = operations;
    options.pointOperationLimit = pointOperations;
    options.memoryLimit = memory;
    return options;
}

// Each case is built to pass the statement and node counts, so only the bound it targets can stop
// it, and the message shows which bound that was.
TEST(HostileScriptTest, WorkAndMemoryAreBoundedWithTheirOwnMessages) {
    // A function of 3000 instructions of x.
    std::string longFunction = "g=x";
    // Builds "g=x+x*2+x*3+..." with 3000 added terms, ending in "+x*3001".
    for (int i = 0; i < 3000; ++i)
        longFunction += "+x*" + std::to_string(i + 2);
    const BoundCase cases[] = {
        // 100,000 additions per round: the statement count alone would allow 100 million
        // rounds (days of work).
        {"long sums in a loop",
         "iter(1e8) begin a:=1" + Repeat("+1", 100000) + "; end;",
         WithLimits(2'000'000, 1'000'000, 1 << 20),
         {},
         "...: the script runs too long (more than 2000000 operations)"},
        {"point searches",
         KW_MESH "k:=1;\n\tg=k;\n\tsolve(u) {\n\tonbdy(1) u=0;\n\t" KW_PDE
                 "};\n\titer(1e9) begin p:=u(0.5,0.5); end;",
         WithLimits(1'000'000, 1'000'000, 1 << 20),
         {},
         "line 9: p:=u(0.5,0.5): the script runs "
         "too long (more than 1000000 operations)"},
        {"a long function at many points",
         KW_MESH + longFunction + ";\n\tsolve(u) {\n\tonbdy(1) u=0;\n\t" KW_PDE "};",
         WithLimits(1'000'000, 100'000, 64 << 20), std::vector<Point>(100, Point{0.5, 0.5}),
         "the functions take too long to evaluate (more than 100000 point operations)"},
        {"long borders in a loop",
         "iter(1e6) begin border(0,0,1,1000) {x:=t" + Repeat("+t*t", 200) + "; y:=t}; end;",
         WithLimits(1'000'000'000, 1'000'000, 256 << 20),
         {},
         "the functions take too long to evaluate (more than 1000000 point operations)"},
        {"saved values",
         "iter(1e7) begin save('temp.dta',1); end;",
         [] {
             // The memory limit is 1 MiB.
             auto o = WithLimits(1'000'000'000, 1'000'000, 1 << 20);
             // Raises the save limit to 100 million so that the 10 million saves are stopped by
             // the 1 MiB memory bound and not by the save count.
             o.saveLimit = 100'000'000;
             return o;
         }(),
         {},
         "the script needs too much memory (more than 1 MiB for its functions, borders and "
         "values)"},
        {"border points",
         "iter(1e6) begin border(0,0,1,1000) {x:=t; y:=t}; end;",
         WithLimits(1'000'000'000, 1'000'000'000, 16 << 20),
         {},
         "the script needs too much memory (more than 16 MiB"},
    };
    // Every case must fail with an error, not a cancellation, and with its own message.
    for (const BoundCase& c : cases) {
        SCOPED_TRACE(c.name);
        MockHost host;
        // Only the "a long function at many points" case evaluates anything: 100 points times the
        // roughly 3000 terms of g is about 300,000 point operations, more than its 100,000.
        host.evaluateAt = c.evaluateAt;
        const auto outcome = RunText(c.script, host, c.options);
        EXPECT_FALSE(outcome.status.ok());
        EXPECT_FALSE(outcome.status.cancelled());
        EXPECT_NE(outcome.status.error().find(c.message), std::string::npos)
            << outcome.status.error();
        // The reported memory may pass the limit by at most 1 MiB, so the bound must be checked as
        // memory grows and not only at the end.
        EXPECT_LE(outcome.memory, c.options.memoryLimit + (1u << 20));
    }
}

// 2,000,000 copies of the 5 characters "a:=1;" make 10 MB of text, and the reader must refuse it
// before the statements pass 256 MiB.
TEST(HostileScriptTest, HugeScriptsAreRefusedWhileTheyAreRead) {
    // 10 MB of "a:=1;" would make a syntax tree of about 5 GB.
    const std::string script = Repeat("a:=1;", 2'000'000);
    MockHost host;
    const auto outcome = RunText(script, host);
    EXPECT_FALSE(outcome.status.ok());
    EXPECT_NE(
        outcome.status.error().find("the script is too large to be read (more than 256 MiB for its "
                                    "statements)"),
        std::string::npos)
        << outcome.status.error().substr(0, 300);
}

// Both scripts must succeed while using under 1% of the operation and memory bounds and under 0.1%
// of the point-operation bound.
TEST(HostileScriptTest, ScriptsAsTheWorkbenchWritesThemStayFarBelowTheBounds) {
    // The sampling loops of a 52 x 39 grid, the borders and a thousand evaluations of each
    // function use a small share of every bound.
    const auto folder =
        std::filesystem::temp_directory_path() / ("kw-script-bounds-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // Two equal points, the fewest that a polygon accepts; kPointSourceScript reads them with
    // polygon(2,'sphere1.dta').
    std::ofstream(folder / "sphere1.dta") << "2  1.5\n2  1.5\n";
    for (const char* text : {testing::kPointSourceScript, testing::kPlaneWaveScript}) {
        MockHost host;
        // 1000 evaluations of each function at one point.
        host.evaluateAt = std::vector<Point>(1000, Point{0.5, 0.5});
        script::InterpreterOptions options;
        options.workFolder = folder;
        // 52 * 39 = 2028, one saved value for each round of the two nested sampling loops.
        options.saveLimit = 52 * 39;
        const auto outcome = RunText(text, host, options);
        ASSERT_TRUE(outcome.status.ok()) << outcome.status.error();
        EXPECT_LT(outcome.operations, options.operationLimit / 100);
        EXPECT_LT(outcome.pointOperations, options.pointOperationLimit / 1000);
        EXPECT_LT(outcome.memory, options.memoryLimit / 100);
    }
    // Runs only when every ASSERT_TRUE passed, since a failed ASSERT_TRUE returns from the test.
    std::filesystem::remove_all(folder);
}

// Each border alone is allowed, but 1000 rounds of 1,000,000 points make 1,000,000,000 points in
// all, which must fail with its own message under the default options.
TEST(HostileScriptTest, BorderPointsAreBoundedInAll) {
    MockHost host;
    const auto outcome = RunText("iter(1000) begin border(0,0,1,1000000) {x:=t; y:=t}; end;", host);
    EXPECT_FALSE(outcome.status.ok());
    EXPECT_NE(outcome.status.error().find("the borders hold too many points"), std::string::npos)
        << outcome.status.error();
}

TEST(HostileScriptTest, NonFiniteCoefficientsAreReportedWhenEvaluated) {
    MockHost host;
    host.evaluateAt = {{0.5, 0}, {1, 0}};
    const auto outcome = RunText(KW_MESH "k:=1;\n\tg=k/sqrt(x-1);\n\tsolve(u) {\n\tonbdy(1) u=0;"
                                         "\n\t" KW_PDE "};",
                                 host);
    EXPECT_FALSE(outcome.status.ok());
    EXPECT_EQ(outcome.status.error(),
              "line 7: pde(u) laplace(u)+id(u)*g*g=0: the coefficient is not finite at (1, 0)");
}

// One text for ParsePointFile, with the number of points it must give or, when points is 0, the
// message it must throw.
struct PointFileCase {
    const char* text;
    std::size_t points; ///< 0: refused
    const char* message;
};

// Blank lines are skipped, "\r\n" endings, tabs, signs and a last line without a newline are
// accepted, and every refused case names the file and, where one exists, the line.
TEST(PointFileTest, ParsesLinesOfTwoNumbersAndRefusesTheRest) {
    const PointFileCase cases[] = {
        {"2  1.5\n2  1.5\n", 2, ""},
        {"0 0\n\n1 0\r\n1 1\n", 3, ""},
        {"-1e-3\t+2.5\n3 4", 2, ""},
        {"2  1.5\n", 0, "point file 'p.dta': a polygon needs at least 2 points, the file holds 1"},
        {"", 0, "point file 'p.dta': a polygon needs at least 2 points, the file holds 0"},
        {"2 1.5\n2 abc\n", 0,
         "point file 'p.dta': line 2 holds a value that is not a finite number"},
        {"2 1.5\n2 nan\n", 0,
         "point file 'p.dta': line 2 holds a value that is not a finite number"},
        {"2 1.5\n2 1e999\n", 0,
         "point file 'p.dta': line 2 holds a value that is not a finite number"},
        {"2 1.5\n2\n", 0, "point file 'p.dta': line 2 holds x without y"},
        {"2 1.5 3\n", 0, "point file 'p.dta': line 1 holds more than two numbers"},
    };
    for (const PointFileCase& c : cases) {
        // An accepted text only has its number of points checked.
        if (c.points > 0) {
            EXPECT_EQ(script::ParsePointFile(c.text, "p.dta").size(), c.points) << c.text;
            continue;
        }
        // ParsePointFile's message names the file but no script line; the interpreter puts "line
        // N: statement:" in front, as the polygon rows of the table show.
        try {
            script::ParsePointFile(c.text, "p.dta");
            // Reached only when the text was accepted although it should have been refused.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const ScriptError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

// A file just over kMaxPointFileBytes, a folder, and a name with "..", even one that comes back
// inside the work folder, must each throw ScriptError, while a plain file in a subfolder is read.
TEST(PointFileTest, RefusesFilesThatAreNotSmallRegularFiles) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("kw-pointfile-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "sub");
    {
        // Closed at the end of the block, so the whole file is on disk before it is read.
        std::ofstream big(folder / "big.dta");
        const std::string line = "1.0 2.0\n";
        // Writes 8-byte lines while the size so far is at most the limit, so the file ends up just
        // over it: with a limit of 16, lines are written at 0, 8 and 16, giving 24 bytes.
        for (std::size_t size = 0; size <= script::kMaxPointFileBytes; size += line.size())
            big << line;
    }
    std::ofstream(folder / "sub" / "ok.dta") << "1 2\n3 4\n";
    EXPECT_EQ(script::ReadPointFile(folder, "sub/ok.dta").size(), 2u);
    EXPECT_THROW(script::ReadPointFile(folder, "big.dta"), ScriptError);
    EXPECT_THROW(script::ReadPointFile(folder, "sub"), ScriptError);
    // "sub/../sub/ok.dta" leads to the same file as "sub/ok.dta" but must still be refused.
    EXPECT_THROW(script::ReadPointFile(folder, "sub/../sub/ok.dta"), ScriptError);
    std::filesystem::remove_all(folder);
}

// A symbolic link must be refused as the named file, as a folder on the path, whether it points
// inside or outside the work folder, and when its target does not exist.
TEST(PointFileTest, FollowsNoSymbolicLinkAndQuotesNoContents) {
    namespace fs = std::filesystem;
    const auto base = fs::temp_directory_path() / ("kw-pointlinks-" + std::to_string(::getpid()));
    const auto folder = base / "work";
    fs::create_directories(folder / "sub");
    fs::create_directories(base / "outside");
    std::ofstream(base / "secret.txt") << "secret first line\n";
    std::ofstream(base / "outside" / "p.dta") << "1 2\n3 4\n";
    std::ofstream(folder / "sub" / "p.dta") << "1 2\n3 4\n";
    // Points at a file outside the work folder.
    fs::create_symlink(base / "secret.txt", folder / "link");
    // Points at a readable point file inside the work folder, and must be refused all the same.
    fs::create_symlink(folder / "sub" / "p.dta", folder / "inner-link");
    // A link to a folder holding a valid point file, which must not be read through it.
    fs::create_symlink(base / "outside", folder / "dirlink");
    // Its target is never created.
    fs::create_symlink(base / "absent", folder / "dangling");
    // The name to read in the work folder and the exact message its ScriptError must carry.
    const struct {
        const char* name;
        const char* message;
    } cases[] = {
        {"link", "point file 'link': is a symbolic link; only files inside the work folder are "
                 "read"},
        {"inner-link", "point file 'inner-link': is a symbolic link; only files inside the work "
                       "folder are read"},
        {"dirlink/p.dta", "point file 'dirlink/p.dta': 'dirlink' is not a folder inside the work "
                          "folder"},
        {"dangling", "point file 'dangling': is a symbolic link; only files inside the work "
                     "folder are read"},
    };
    for (const auto& c : cases) {
        try {
            script::ReadPointFile(folder, c.name);
            ADD_FAILURE() << "read: " << c.name;
        } catch (const ScriptError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    // The same file read by its plain path is accepted, and a leading "./" is accepted too.
    EXPECT_EQ(script::ReadPointFile(folder, "sub/p.dta").size(), 2u);
    EXPECT_EQ(script::ReadPointFile(folder, "./sub/p.dta").size(), 2u);

    // A file in the folder that is no point file: its contents stay out of the message.
    std::ofstream(folder / "notes.txt") << "secret first line\n";
    // notes.txt starts with "secret", so the error for a file that is no point file must not quote
    // any of its contents.
    MockHost host;
    script::InterpreterOptions options;
    options.workFolder = folder;
    const auto outcome = RunText("polygon(2,'notes.txt');", host, options);
    EXPECT_FALSE(outcome.status.ok());
    EXPECT_EQ(outcome.status.error().find("secret"), std::string::npos) << outcome.status.error();
    // Removes the work folder, the outside folder, the links and the secret file together.
    fs::remove_all(base);
}

} // namespace
} // namespace fem
