#pragma once
// The syntax tree of a solver script: expressions and statements as the parser reads them.
// Sums, products, comparisons and the logical operators are kept as flat chains, so that a
// long sum (a body with many triangles) does not make a deep tree.

#include <memory>
#include <string>
#include <vector>

namespace fem::script {

/// Operators of chains and of unary minus.
enum class BinaryOp { Add, Sub, Mul, Div, Pow, Lt, Gt, Le, Ge, Eq, Ne, And, Or };

/// The operators of u that may stand in the equations of a solve block.
enum class UnknownOp {
    Id,     ///< id(u): u itself
    Dnu,    ///< dnu(u): the outward normal derivative
    Laplace ///< laplace(u)
};

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

/// One node of an expression.
struct Expr {
    enum class Kind {
        Number, ///< number
        Name,   ///< name (a variable, pi, I, x, y, t)
        Call,   ///< name(arguments): sqrt(...), one(...), u(x0,y0)
        Negate, ///< -operand
        Chain,  ///< operands[0] ops[0] operands[1] ops[1] ..., evaluated from the left
        Unknown ///< id(u), dnu(u), laplace(u): only inside a solve block
    };
    Kind kind = Kind::Number;
    double number = 0;
    std::string name; ///< Name, Call: the name; Unknown: the variable (u)
    UnknownOp unknownOp = UnknownOp::Id;
    std::vector<BinaryOp> ops;     ///< Chain: one fewer than operands
    std::vector<ExprPtr> operands; ///< Call: arguments; Negate: one; Chain: two or more
    int line = 1;
};

/// One onbdy(...) or pde(u) line of a solve block.
struct SolveItem {
    enum class Kind {
        Value,      ///< onbdy(L) u=expr
        Equation,   ///< onbdy(L) <linear form>=<rhs> or pde(u) <linear form>=<rhs>
        Jump,       ///< onbdy(L) jump(u)=expr: a transparent line source
        PointSource ///< onbdy(L) source(u)=expr: a transparent point source
    };
    Kind kind = Kind::Value;
    bool isPde = false;
    std::vector<ExprPtr> labels; ///< onbdy
    ExprPtr value; ///< Value: the prescribed u; Equation: the left side; Jump, PointSource: the
                   ///< wave sent out
    ExprPtr rhs;   ///< Equation: the right side
    int line = 1;
    std::string text; ///< the line as written, for messages
};

/// One statement.
struct Stmt {
    enum class Kind {
        Option,         ///< nowait; complex;
        Border,         ///< border(L,t0,t1,n) { x:=...; y:=... }
        Polygon,        ///< polygon(L,'file')
        BuildMesh,      ///< buildmesh(N)
        ScalarAssign,   ///< name:=expr
        FunctionAssign, ///< name=expr
        Solve,          ///< solve(u) { ... }
        Iter,           ///< iter(n) begin ... end
        Save            ///< save('file', expr)
    };
    Kind kind = Kind::Option;
    int line = 1;
    std::string text;          ///< the statement as written (long bodies shortened), for messages
    std::string name;          ///< Option, assignment target, solve variable, polygon or save file
    std::vector<ExprPtr> args; ///< Border: L,t0,t1,n; Polygon: L; BuildMesh: N; Iter: n;
                               ///< assignments and Save: the value
    ExprPtr borderX;           ///< Border
    ExprPtr borderY;           ///< Border
    std::vector<Stmt> body;    ///< Iter
    std::vector<SolveItem> items; ///< Solve
};

/// A parsed script.
struct Script {
    std::vector<Stmt> statements;
};

} // namespace fem::script
