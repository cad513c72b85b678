// Values of script expressions: numbers, precedence, complex arithmetic, comparisons and
// logic; functions of x and y with chained definitions; the compiled point-wise programs.

#include "script_mock_host.h"

#include "base/numbers.h"
#include "fem/script/script_program.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace fem {
namespace {

using testing::MockHost;
using testing::RunText;

// Checks the script evaluator in three ways: a table of scalar expressions, functions of x and y,
// and expression pools built by hand. Each table row becomes a one-line script, and the first
// value it saves is compared with a complex number. Functions go through FunctionTest::ReactionAt,
// which runs definitions and a solve on the fixture's MockHost, then calls the reaction that the
// solve handed over. Both paths use RunText, so each check covers parsing and execution together.
// The ExprPool tests check node sharing, constant folding, instruction and register counts, and
// the pool's size bound.
struct ExpressionCase {
    const char* expression;
    Complex expected;
};

// A number computed the way a script does: v:=expr; save('temp.dta',v);
Complex ScalarValue(const std::string& expression) {
    // A fresh host for each call keeps variables and saved values from leaking between table rows.
    MockHost host;
    // save appends to outcome.saved, so the first saved entry holds the value of the expression.
    const auto outcome = RunText("v:=" + expression + ";\n\tsave('temp.dta',v);\n\t", host);
    EXPECT_TRUE(outcome.status.ok()) << expression << ": " << outcome.status.error();
    // If nothing was saved, for example after a parse error, -999-999i makes the value comparisons
    // fail as well as the status check.
    return outcome.saved.empty() ? Complex(-999, -999) : outcome.saved[0];
}

class ScalarExpressionTest : public ::testing::TestWithParam<ExpressionCase> {};

// Real and imaginary parts are compared separately to 1e-12, so a real result where a complex one
// is expected also fails.
TEST_P(ScalarExpressionTest, HasItsValue) {
    const ExpressionCase& c = GetParam();
    const Complex v = ScalarValue(c.expression);
    EXPECT_NEAR(v.real(), c.expected.real(), 1e-12) << c.expression;
    EXPECT_NEAR(v.imag(), c.expected.imag(), 1e-12) << c.expression;
}

// The rows pin down parse rules. ^ is right-associative: 2^3^2 = 2^9 = 512. Unary minus binds
// looser than ^: -2^2 = -(4). and binds tighter than or: 1<2 or (2<1 and 0) gives 1. Comparisons
// use real parts only: (1+5i)<(2-7i) is 1<2, which gives 1. The NaN rows built from 0/0 expect
// every comparison, and one(), to give 0.
const ExpressionCase kScalarCases[] = {
    // precedence and associativity
    {"1+2*3", 7},
    {"(1+2)*3", 9},
    {"1-2-3", -4},
    {"12/3/2", 2},
    {"2^3^2", 512},
    {"-2^2", -4},
    {"2^-1", 0.5},
    {"(-2)^3", -8},
    {"0.300000^2", 0.09},
    {"-(1-1*1.500000)", 0.5},
    {"3 - -2", 5},
    {"2*-3", -6},
    {"+5", 5},
    {"1e-5*1E+5", 1},
    {".5+1.", 1.5},
    {"-0.200000+(4.400000)*1", 4.2},
    // constants and functions
    {"2*pi", 2 * kw::kFullPi},
    {"0.5-pi/2", 0.5 - kw::kFullPi / 2},
    {"1.2+pi/2", 1.2 + kw::kFullPi / 2},
    {"cos(pi)", -1},
    {"sin(pi/2)", 1},
    {"acos(0.5)", kw::kFullPi / 3},
    {"acos(-1)", kw::kFullPi},
    {"sqrt(2.25)", 1.5},
    {"abs(-3)", 3},
    {"exp(1)", std::exp(1.0)},
    {"log(exp(2))", 2},
    {"tan(pi/4)", 1},
    {"atan(1)", kw::kFullPi / 4},
    // complex arithmetic
    {"I*I", -1},
    {"(1+2*I)*(3-I)", Complex(5, 5)},
    {"(1+I)/(1-I)", Complex(0, 1)},
    {"sqrt(-4)", Complex(0, 2)},
    {"abs(3+4*I)", 5},
    {"exp(I*pi)", -1},
    {"2.000000*(cos(-0.500000)+I*sin(-0.500000))", 2.0 * std::exp(Complex(0, -0.5))},
    // comparisons act on real parts and give 1 or 0
    {"1<2", 1},
    {"2<1", 0},
    {"1<=1", 1},
    {"1>=2", 0},
    {"2>1", 1},
    {"1==1", 1},
    {"1!=1", 0},
    {"(1+5*I)<(2-7*I)", 1},
    {"1+1<3", 1},
    // logic
    {"1<2 and 2<3", 1},
    {"1<2 and 3<2", 0},
    {"0 or 2", 1},
    {"0 or 0", 0},
    {"1<2 or 2<1 and 0", 1},
    {"(1<2 or 2<1) and 0", 0},
    {"one(1<2)", 1},
    {"one(0)", 0},
    {"one(-3)", 1},
    // NaN: every comparison is false, and NaN is no true condition
    {"0/0<1", 0},
    {"0/0>=1", 0},
    {"0/0==0/0", 0},
    {"0/0!=1", 0},
    {"one(0/0)", 0},
    {"one(0/0) or 0", 0},
};

INSTANTIATE_TEST_SUITE_P(Table, ScalarExpressionTest, ::testing::ValuesIn(kScalarCases));

// A script whose solve hands over g*g as the reaction: the tests read g through it.
class FunctionTest : public ::testing::Test {
protected:
    // Runs definitions, then a solve, and returns the reaction g*g at p.
    Complex ReactionAt(const std::string& definitions, Point p) {
        // The script meshes a unit circle, runs the definitions, then solves with the term
        // id(u)*g*g. The request's reaction is therefore the compiled g*g, built from whatever g
        // the definitions leave.
        const std::string script = "border(1,0,2*pi,20){x:=cos(t); y:=sin(t)};\n\t"
                                   "buildmesh(3000);\n\t" +
                                   definitions +
                                   "solve(u) {\n\t"
                                   "onbdy(1) u=0;\n\t"
                                   "pde(u) laplace(u)+id(u)*g*g=0;\n\t"
                                   "};\n\t";
        // host is the fixture member, so the recorded request outlives the run for the call below;
        // each call of ReactionAt replaces it.
        const auto outcome = RunText(script, host);
        EXPECT_TRUE(outcome.status.ok()) << outcome.status.error();
        // Without a reaction, after a failed run, the sentinel makes the caller's comparison fail
        // instead of calling an empty function.
        if (!host.request.reaction)
            return {-999, -999};
        Complex value;
        // One-element spans evaluate the reaction at p alone.
        host.request.reaction(std::span<const Point>(&p, 1), std::span<Complex>(&value, 1));
        return value;
    }

    MockHost host;
};

// Trace at (1,1): k:=2 and g=1. The disc term is -(1-1.5)*1 = 0.5, so g = 1.5. g=g*k with k=2
// gives 3, and g*g = 9. Outside the disc, g = 1*2 = 2 and g*g = 4. The later k:=5 changes neither,
// so a definition keeps the scalars as they were when it ran.
TEST_F(FunctionTest, ChainedDefinitionsUseTheScalarsOfTheirMoment) {
    // A glass disc of index 1.5 around (1,1), radius 0.5; k changes after g=g*k.
    const std::string definitions =
        "k:=2.000000;\n\tf=1.000000*(cos(-0.000000)+I*sin(-0.000000));\n\t"
        "g=1;\n\t"
        "g=g-(1-1*1.500000)*one( (x-(1.000000))*(x-(1.000000))+(y-(1.000000))*(y-(1.000000))"
        "<0.500000^2 );\n\t"
        "g=g*k;\n\tk:=5.000000;\n\t";
    const struct {
        Point p;
        double expected;
    } cases[] = {{{1, 1}, 9}, {{1.4, 1}, 9}, {{1.6, 1}, 4}, {{3, 3}, 4}, {{1, 0.45}, 4}};
    for (const auto& c : cases) {
        const Complex v = ReactionAt(definitions, c.p);
        EXPECT_NEAR(v.real(), c.expected, 1e-12) << c.p.x << "," << c.p.y;
        EXPECT_NEAR(v.imag(), 0, 1e-12);
    }
}

// temp is the angle between (x-1,y-1) and +x, from acos of their normalised dot product. one()
// needs both inside the disc and temp<pi/2. There g = 1-(1-2) = 2 and g*g = 4; elsewhere g*g = 1.
TEST_F(FunctionTest, HalfDiscUsesTheDirectionTest) {
    // Half disc facing +x around (1,1), radius 0.5, index 2: g = 2 on the right half only.
    const std::string definitions =
        "k:=1.000000;\n\tg=1;\n\t"
        "temp=acos(((x-(1.000000))*(1.000000)+(y-(1.000000))*(0.000000))/sqrt((x-(1.000000))*"
        "(x-(1.000000))+(y-(1.000000))*(y-(1.000000))));\n\t"
        "g=g-(1-1*2.000000)*one( ((x-(1.000000))*(x-(1.000000))+(y-(1.000000))*(y-(1.000000))"
        "<0.500000^2) and (temp<pi/2) );\n\t"
        "g=g*k;\n\t";
    const struct {
        Point p;
        double expected;
    } cases[] = {{{1.2, 1}, 4}, {{1.1, 1.3}, 4}, {{0.8, 1}, 1}, {{1.6, 1}, 1}, {{1, 1}, 1}};
    for (const auto& c : cases)
        EXPECT_NEAR(ReactionAt(definitions, c.p).real(), c.expected, 1e-12)
            << c.p.x << "," << c.p.y;
}

// A point counts as inside a triangle when its three temp terms add to 4 within 0.0001*4. The two
// triangle tests are joined by or, so a point in either gives g = 1-(1-1.33) = 1.33.
TEST_F(FunctionTest, PolygonTrianglesJoinedByOr) {
    // The square (0,0) (2,0) (2,2) (0,2) as triangles (0,1,2) and (0,2,3), index 1.33.
    const std::string definitions =
        "k:=1.000000;\n\tg=1;\n\t"
        "temp0=abs((0.000000-x)*(0.000000)+(x-(2.000000))*(0.000000)+(2.000000-(0.000000))*y);"
        "\n\t"
        "temp1=abs((2.000000-x)*(2.000000)+(x-(2.000000))*(0.000000)+(2.000000-(2.000000))*y);"
        "\n\t"
        "temp2=abs((0.000000-x)*(2.000000)+(x-(2.000000))*(0.000000)+(2.000000-(0.000000))*y);"
        "\n\t"
        "temp3=abs((0.000000-x)*(2.000000)+(x-(2.000000))*(0.000000)+(2.000000-(0.000000))*y);"
        "\n\t"
        "temp4=abs((2.000000-x)*(2.000000)+(x-(0.000000))*(2.000000)+(0.000000-(2.000000))*y);"
        "\n\t"
        "temp5=abs((0.000000-x)*(2.000000)+(x-(0.000000))*(0.000000)+(0.000000-(0.000000))*y);"
        "\n\t"
        "g=g-(1-1*1.330000)*one((abs(4.000000-temp0-temp1-temp2)<0.0001*4.000000)or"
        "(abs(4.000000-temp3-temp4-temp5)<0.0001*4.000000));\n\t"
        "g=g*k;\n\t";
    // Inside, g*g = 1.33^2; outside the square, g stays 1.
    const double inside = 1.33 * 1.33;
    const struct {
        Point p;
        double expected;
    } cases[] = {{{1.5, 0.5}, inside}, {{0.5, 1.5}, inside}, {{1, 1}, inside},
                 {{2.5, 1}, 1},        {{-0.1, 1}, 1},       {{1, 2.2}, 1}};
    for (const auto& c : cases)
        EXPECT_NEAR(ReactionAt(definitions, c.p).real(), c.expected, 1e-9) << c.p.x << "," << c.p.y;
}

TEST_F(FunctionTest, EvaluatesWholeArraysLikeSinglePoints) {
    const std::string definitions = "k:=3;\n\tg=sqrt(x*x+y*y)+I*y;\n\tg=g*k;\n\t";
    // This run only compiles g and fills host.request; its returned value is not needed.
    ReactionAt(definitions, {0, 0});
    std::vector<Point> points;
    // 1000 points from (0,1) to (9.99,-1.997), evaluated in one call so the array path is checked
    // against a closed form.
    for (int i = 0; i < 1000; ++i)
        points.push_back({0.01 * i, 1 - 0.003 * i});
    std::vector<Complex> values(points.size());
    host.request.reaction(points, values);
    for (std::size_t i = 0; i < points.size(); ++i) {
        // The expected g is 3*(hypot(x,y) + i y), squared below for the reaction.
        const Complex g = 3.0 * Complex(std::hypot(points[i].x, points[i].y), points[i].y);
        EXPECT_NEAR(std::abs(values[i] - g * g), 0, 1e-9) << i;
    }
}

TEST_F(FunctionTest, ArraysAgreeWithNumbersOnBothSidesOfBranchCuts) {
    // Arrays that mix real and complex results (sqrt of negatives, acos beyond 1) must give
    // what the same expression gives for each number alone.
    const char* expressions[] = {"sqrt(x)",      "acos(x/2)",        "log(x)",
                                 "asin(x)*I+x",  "one(sqrt(x)<0.5)", "abs(sqrt(x)-I)",
                                 "(x+I)^2-x*x",  "cos(x*I)+sin(x)",  "1/x+one(x>0 and x<1)",
                                 "-x^3 - (-x)^3"};
    std::vector<Point> points;
    for (int i = 0; i < 600; ++i)
        points.push_back({-2.0 + 4.0 * i / 599.0, 0});
    for (const char* expression : expressions) {
        MockHost fresh;
        // h is the expression under test and is the Dirichlet value on label 1, so
        // conditions[0].value is its compiled program.
        const std::string script = std::string("border(1,0,1,5){x:=t; y:=0};\n\tbuildmesh(3000);"
                                               "\n\tg=1;\n\th=") +
                                   expression +
                                   ";\n\tsolve(u) {onbdy(1) u=h; pde(u) laplace(u)=0};";
        ASSERT_TRUE(RunText(script, fresh).status.ok()) << expression;
        std::vector<Complex> values(points.size());
        fresh.request.conditions.at(0).value(points, values);
        // Every 37th point is also checked alone and against the scalar path.
        for (std::size_t i = 0; i < points.size(); i += 37) {
            char number[40];
            // %.17g prints enough digits for the double to read back unchanged, so the scalar
            // script sees the same x.
            std::snprintf(number, sizeof number, "(%.17g)", points[i].x);
            std::string scalar = expression;
            // Each x is replaced by the parenthesised number. The next search starts past the
            // inserted text, so it never rescans what was just put in.
            for (std::size_t at = scalar.find('x'); at != std::string::npos;
                 at = scalar.find('x', at + std::strlen(number)))
                scalar.replace(at, 1, number);
            Complex alone;
            fresh.request.conditions.at(0).value(std::span<const Point>(&points[i], 1),
                                                 std::span<Complex>(&alone, 1));
            // The array and one-point evaluations must agree exactly, not just within a tolerance.
            EXPECT_EQ(values[i], alone) << expression << " at " << number;
            // ScalarValue runs the substituted text as a plain script, which ties the compiled
            // program to the scalar evaluator.
            const Complex expected = ScalarValue(scalar);
            EXPECT_NEAR(alone.real(), expected.real(), 1e-12) << expression << " at " << number;
            EXPECT_NEAR(alone.imag(), expected.imag(), 1e-12) << expression << " at " << number;
        }
    }
}

// Building x*y twice yields one node, and 2+3 folds to the constant 5. (a+a)+a then compiles to
// three instructions: a once and two additions.
TEST(ExprPoolTest, EqualSubexpressionsShareOneNode) {
    script::ExprPool pool;
    const script::Value x = pool.Leaf(script::Op::ArgX);
    const script::Value y = pool.Leaf(script::Op::ArgY);
    const auto a = pool.Binary(script::Op::Mul, x, y);
    const auto b = pool.Binary(script::Op::Mul, x, y);
    EXPECT_EQ(a.node, b.node);
    const auto folded = pool.Binary(script::Op::Add, script::Value::Of(2), script::Value::Of(3));
    EXPECT_TRUE(folded.IsConstant());
    EXPECT_EQ(folded.constant, Complex(5, 0));
    // a term used three times is computed once
    const auto sum = pool.Binary(script::Op::Add, pool.Binary(script::Op::Add, a, a), a);
    EXPECT_EQ(script::Program(pool, sum).InstructionCount(), 3u);
}

// Each round adds two dependent nodes on top of the previous g, 100000 in all, and the program
// must still compile with at most 8 registers.
TEST(ExprPoolTest, LongChainsCompileWithFewRegisters) {
    // g=g+x repeated: a deep graph must neither recurse nor keep every partial result.
    script::ExprPool pool;
    script::Value g = script::Value::Of(0);
    const script::Value x = pool.Leaf(script::Op::ArgX);
    for (int i = 0; i < 50000; ++i) {
        g = pool.Binary(script::Op::Add, g, pool.Binary(script::Op::Mul, x, script::Value::Of(2)));
        g = pool.Binary(script::Op::Sub, g, pool.Leaf(script::Op::ArgY));
    }
    const script::Program program(pool, g);
    EXPECT_LE(program.RegisterCount(), 8u);
    // At x=3, y=1 each round adds 2*3 and subtracts 1, so 50000 rounds give 250000.
    EXPECT_NEAR(program.At(3, 1).real(), 50000.0 * (2 * 3 - 1), 1e-6);
}

TEST(ExprPoolTest, RefusesToGrowBeyondItsBound) {
    // The pool is built with a bound of 100. Every round adds a new node because g changes, so the
    // loop must pass the bound and throw ScriptError.
    script::ExprPool pool(100);
    script::Value g = pool.Leaf(script::Op::ArgX);
    EXPECT_THROW(
        {
            for (int i = 0; i < 1000; ++i)
                g = pool.Binary(script::Op::Add, g, pool.Leaf(script::Op::ArgY));
        },
        ScriptError);
}

} // namespace
} // namespace fem
