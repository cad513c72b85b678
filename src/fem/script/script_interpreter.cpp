/*
 * Runs a parsed script statement by statement against a ScriptHost. The Interpreter lowers each
 * expression into a Value of an ExprPool graph in one of three modes: Scalar needs a constant,
 * Field allows x and y, and Border maps t to ArgX. Border and polygon statements hand curves to
 * the host, buildmesh has the host check them, and solve turns the pde and onbdy lines into a
 * SolveRequest whose FieldFunctions wrap Programs that charge a shared PointWork. Each statement
 * passes through Tick, which counts operations and memory against the options' limits and now and
 * then reports progress so that the caller can cancel.
 */
#include "fem/script/script_interpreter.h"

#include "base/numbers.h"
#include "fem/script/point_file.h"
#include "fem/script/script_ops.h"
#include "fem/script/script_parser.h"
#include "fem/script/script_program.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>

namespace fem::script {

namespace {

// The largest label Label accepts.
constexpr long kMaxLabel = 1'000'000;
// BuildMesh clamps the budget to this before narrowing it to int.
constexpr long kMaxMeshBudget = 100'000'000;
// Charge reads the clock at most once per this many operations.
constexpr std::uint64_t kCancelCheckInterval = 4096;
// u(x0,y0) searches the mesh for the point: it counts as this many operations.
constexpr std::uint64_t kPointSearchOperations = 64;
// Estimated bytes of the run's data: a node of the functions' graph with its index entry, an
// instruction or constant of a program, a border point (kept by the host, with the parameter
// and both coordinates while it is computed), a saved value, a variable besides its name.
constexpr std::size_t kNodeBytes = 128;
constexpr std::size_t kInstructionBytes = 32;
constexpr std::size_t kBorderPointBytes = 80;
constexpr std::size_t kSavedBytes = sizeof(Complex);
constexpr std::size_t kVariableBytes = 96;
constexpr auto kProgressInterval = std::chrono::milliseconds(20);

using Clock = std::chrono::steady_clock;

// A failure whose message already names its line and statement.
class LocatedError : public ScriptError {
public:
    using ScriptError::ScriptError;
};

// Thrown when the progress callback asks to stop.
struct Cancelled {};

// A failure of the host, carried on inside the interpreter: a Cancel stops the run, a failure
// becomes the error of the statement that asked the host.
[[noreturn]] void Raise(const kw::Failure& failure) {
    // A cancellation from the host stops the whole run. Any other failure becomes a ScriptError,
    // so that Execute prefixes it with the statement.
    if (failure.cancelled())
        throw Cancelled{};
    throw ScriptError(failure.message());
}

std::string Where(int line, const std::string& text) {
    return "line " + std::to_string(line) + ": " + text + ": ";
}

// %g keeps messages short: 0.5 prints "0.5" and 1e20 prints "1e+20", well within the 32 bytes.
std::string Number(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}

std::optional<Op> BuiltinFunction(std::string_view name) {
    // Every name below has 3 or 4 letters: the script's own names (u, x0, pos) are told apart
    // at once, for they are looked up at every point of the sampling loops.
    if (name.size() < 3 || name.size() > 4)
        return std::nullopt;
    static constexpr std::pair<std::string_view, Op> kFunctions[] = {
        {"sqrt", Op::Sqrt}, {"abs", Op::Abs},   {"cos", Op::Cos},   {"sin", Op::Sin},
        {"tan", Op::Tan},   {"acos", Op::Acos}, {"asin", Op::Asin}, {"atan", Op::Atan},
        {"exp", Op::Exp},   {"log", Op::Log},   {"one", Op::One}};
    // A linear search over the eleven entries.
    for (const auto& [n, op] : kFunctions) {
        if (n == name)
            return op;
    }
    return std::nullopt;
}

Op ToOp(BinaryOp op) {
    switch (op) {
    case BinaryOp::Add:
        return Op::Add;
    case BinaryOp::Sub:
        return Op::Sub;
    case BinaryOp::Mul:
        return Op::Mul;
    case BinaryOp::Div:
        return Op::Div;
    case BinaryOp::Pow:
        return Op::Pow;
    case BinaryOp::Lt:
        return Op::Lt;
    case BinaryOp::Gt:
        return Op::Gt;
    case BinaryOp::Le:
        return Op::Le;
    case BinaryOp::Ge:
        return Op::Ge;
    case BinaryOp::Eq:
        return Op::Eq;
    case BinaryOp::Ne:
        return Op::Ne;
    case BinaryOp::And:
        return Op::And;
    case BinaryOp::Or:
        return Op::Or;
    }
    // Reached only for a value outside the enumeration.
    return Op::Add;
}

std::string Mebibytes(std::size_t bytes) {
    // Rounds down: 1.5 MiB prints "1 MiB".
    return std::to_string(bytes >> 20) + " MiB";
}

// The element operations of the functions over points, shared by the functions handed to the
// host (they may run on several threads, and after the run).
class PointWork {
public:
    explicit PointWork(std::uint64_t limit) : m_limit(limit) {}

    std::uint64_t Done() const { return m_done.load(std::memory_order_relaxed); }

    // Counts points times the program's length; throws ScriptError beyond the limit.
    void Charge(std::size_t points, const Program& program) {
        // Each point costs the program's instruction count, and at least 1 so that an empty
        // program is still counted. E.g. 1000 points of a 12-instruction program cost 12000.
        const std::uint64_t work = static_cast<std::uint64_t>(points) *
                                   std::max<std::uint64_t>(1, program.InstructionCount());
        // fetch_add keeps the count exact across threads. The work stays counted even when this
        // call throws, so every later charge fails too.
        if (m_done.fetch_add(work, std::memory_order_relaxed) + work > m_limit)
            throw ScriptError("the functions take too long to evaluate (more than " +
                              std::to_string(m_limit) + " point operations)");
    }

private:
    std::uint64_t m_limit;
    std::atomic<std::uint64_t> m_done{0};
};

// Where an expression is evaluated: a number, a function of (x, y), or a border of t.
enum class Mode { Scalar, Field, Border };

// One term of an equation of a solve block: coefficient * op(u), or a plain term.
struct LinearTerm {
    std::optional<UnknownOp> op;
    Value coefficient;
};

class Interpreter {
public:
    // options is held by reference and must outlive the run. PointWork is shared so that the
    // functions handed to the host keep it alive after the Interpreter is gone.
    Interpreter(ScriptHost& host, const InterpreterOptions& options)
        : m_host(host), m_options(options), m_pool(options.nodeLimit),
          m_pointWork(std::make_shared<PointWork>(options.pointOperationLimit)),
          m_lastReport(Clock::now()) {}

    RunOutcome Run(const Script& script) {
        RunOutcome outcome;
        try {
            ExecuteList(script.statements);
            // After a solve, the run ends with a final 100% report, and a cancel at that point
            // still cancels the run.
            if (m_solveCount > 0 && !Report(1, 100))
                throw Cancelled{};
        } catch (const Cancelled&) {
            outcome.status = kw::Cancelled();
        } catch (const std::bad_alloc&) {
            outcome.status = kw::Fail("out of memory while running the script");
        } catch (const std::exception& e) {
            outcome.status = kw::Fail(e.what());
        } catch (...) {
            outcome.status = kw::Fail("the script failed for an unknown reason");
        }
        // sampleSeconds spans from the end of the last successful solve to the end of the run,
        // whether the run succeeded or not.
        if (m_solveCount > 0)
            outcome.sampleSeconds =
                std::chrono::duration<double>(Clock::now() - m_sampleStart).count();
        outcome.solveCount = m_solveCount;
        outcome.operations = m_operations;
        outcome.pointOperations = m_pointWork->Done();
        // Counts the graph's nodes as well as the bytes charged through CheckMemory.
        outcome.memory = m_memory + m_pool.Size() * kNodeBytes;
        outcome.saved = std::move(m_saved);
        return outcome;
    }

private:
    // ---- statements ----

    void ExecuteList(const std::vector<Stmt>& statements) {
        for (const Stmt& s : statements)
            Execute(s);
    }

    // Each statement's error is prefixed with its line and text. A LocatedError passes through
    // unchanged, so a statement inside an iter body is named once, as the innermost one.
    void Execute(const Stmt& s) {
        try {
            Tick();
            switch (s.kind) {
            case Stmt::Kind::Option:
                break;
            case Stmt::Kind::Border:
                Border(s);
                break;
            case Stmt::Kind::Polygon:
                Polygon(s);
                break;
            case Stmt::Kind::BuildMesh:
                BuildMesh(s);
                break;
            case Stmt::Kind::ScalarAssign:
            case Stmt::Kind::FunctionAssign:
                // The target name is checked before its value is lowered.
                CheckAssignable(s.name);
                Assign(s.name, Lower(*s.args[0], s.kind == Stmt::Kind::ScalarAssign ? Mode::Scalar
                                                                                    : Mode::Field));
                break;
            case Stmt::Kind::Solve:
                Solve(s);
                break;
            case Stmt::Kind::Iter: {
                // Count caps rounds at 9e15. Each round calls Tick, so even a loop with an empty
                // body reaches the operation limit.
                const long rounds = Count(*s.args[0], "the number of rounds", 0);
                for (long i = 0; i < rounds; ++i) {
                    Tick();
                    ExecuteList(s.body);
                }
                break;
            }
            case Stmt::Kind::Save:
                Save(s);
                break;
            }
        } catch (const LocatedError&) {
            throw;
        } catch (const ScriptError& e) {
            throw LocatedError(Where(s.line, s.text) + e.what());
        } catch (const std::bad_alloc&) {
            throw LocatedError(Where(s.line, s.text) + "out of memory");
        }
    }

    // Counts one statement or loop round; now and then lets the caller cancel.
    void Tick() {
        Charge(1);
        CheckMemory();
    }

    // Counts operations of the statements; beyond the limit the script fails. Now and then
    // lets the caller cancel.
    void Charge(std::uint64_t operations) {
        // Each value already saved raises the limit by operationsPerSavedValue.
        m_operations += operations;
        const std::uint64_t limit =
            m_options.operationLimit + m_options.operationsPerSavedValue * m_saved.size();
        if (m_operations > limit)
            throw ScriptError("the script runs too long (more than " + std::to_string(limit) +
                              " operations)");
        // Progress is reported only when at least kProgressInterval has passed since the last
        // report. Report's return value decides whether to cancel.
        if (m_operations >= m_nextCancelCheck) {
            m_nextCancelCheck = m_operations + kCancelCheckInterval;
            if (Clock::now() - m_lastReport >= kProgressInterval && !Report(m_stage, m_percent))
                throw Cancelled{};
        }
    }

    // Adds bytes to the run's data (0: only checks); beyond the limit the script fails.
    void CheckMemory(std::size_t bytes = 0) {
        // The bytes stay counted even when the check fails, which ends the run.
        m_memory += bytes;
        const std::size_t total = m_memory + m_pool.Size() * kNodeBytes;
        if (total > m_options.memoryLimit)
            throw ScriptError("the script needs too much memory (more than " +
                              Mebibytes(m_options.memoryLimit) + " for its functions, borders " +
                              "and values)");
    }

    void Assign(const std::string& name, Value value) {
        // Only a new name costs memory; reassigning an existing name charges nothing.
        const auto [it, added] = m_variables.insert_or_assign(name, value);
        if (added)
            CheckMemory(kVariableBytes + name.size());
    }

    // A program of value whose memory is counted.
    std::shared_ptr<const Program> MakeProgram(Value value) {
        // A program costs (instructions + 1) × kInstructionBytes, so even an empty program counts.
        auto program = std::make_shared<const Program>(m_pool, value);
        CheckMemory((program->InstructionCount() + 1) * kInstructionBytes);
        return program;
    }

    void CheckAssignable(const std::string& name) {
        // Names of parameters, constants and the operators of u; the built-in function names are
        // refused just after.
        static constexpr std::string_view kReserved[] = {"x", "y",  "t",   "pi",
                                                         "I", "id", "dnu", "laplace"};
        for (std::string_view r : kReserved) {
            if (name == r)
                throw ScriptError("'" + name + "' cannot be assigned");
        }
        if (BuiltinFunction(name))
            throw ScriptError("'" + name + "' is a function and cannot be assigned");
    }

    void Border(const Stmt& s) {
        const int label = Label(*s.args[0]);
        const double t0 = Real(*s.args[1], "the start of t");
        const double t1 = Real(*s.args[2], "the end of t");
        const long count = Count(*s.args[3], "the number of points", 0);
        // n ≥ 2 also keeps the step's division by n - 1 from being by zero.
        if (count < 2)
            throw ScriptError("a border needs at least 2 points");
        // Points are charged before anything is lowered or evaluated, so an oversized border fails
        // at once.
        ChargeBorderPoints(static_cast<std::size_t>(count));

        auto xProgram = MakeProgram(Lower(*s.borderX, Mode::Border));
        auto yProgram = MakeProgram(Lower(*s.borderY, Mode::Border));
        const auto n = static_cast<std::size_t>(count);
        m_pointWork->Charge(n, *xProgram);
        m_pointWork->Charge(n, *yProgram);
        std::vector<Point> params(n);
        // E.g. t0 = 0, t1 = 1, n = 11 gives step 0.1 and parameters 0, 0.1, ..., 1. The last one
        // is set to t1 exactly, so rounding cannot miss the end. Each parameter goes in x because
        // Border mode reads t as ArgX.
        const double step = (t1 - t0) / static_cast<double>(n - 1);
        for (std::size_t i = 0; i < n; ++i)
            params[i].x = i + 1 == n ? t1 : t0 + static_cast<double>(i) * step;
        std::vector<Complex> xs(n);
        std::vector<Complex> ys(n);
        xProgram->Evaluate(params, xs);
        yProgram->Evaluate(params, ys);

        BoundaryCurve curve;
        curve.label = label;
        curve.points.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            curve.points[i] = {xs[i].real(), ys[i].real()};
            // A throw here discards the whole curve, so the host never sees a non-finite point.
            if (!std::isfinite(xs[i].real()) || !std::isfinite(ys[i].real()))
                throw ScriptError("the border point at t = " + Number(params[i].x) +
                                  " is not finite");
        }
        // The lambda shares both programs, so the host may evaluate the exact curve at more
        // parameters later. These At calls are not charged to PointWork.
        curve.curve = [xProgram, yProgram](double t) {
            return Point{xProgram->At(t, 0).real(), yProgram->At(t, 0).real()};
        };
        curve.t0 = t0;
        curve.t1 = t1;
        curve.statement = s.text;
        m_host.AddCurve(std::move(curve));
        m_labels.insert(label);
    }

    void Polygon(const Stmt& s) {
        const int label = Label(*s.args[0]);
        // s.name holds the file's name. The resulting curve has no exact function, only its
        // points, over t from 0 to 1.
        std::vector<Point> points = ReadPointFile(m_options.workFolder, s.name);
        ChargeBorderPoints(points.size());
        BoundaryCurve curve;
        curve.label = label;
        curve.points = std::move(points);
        curve.t0 = 0;
        curve.t1 = 1;
        curve.statement = s.text;
        m_host.AddCurve(std::move(curve));
        m_labels.insert(label);
    }

    void ChargeBorderPoints(std::size_t count) {
        // remaining = limit - min(used, limit) cannot wrap below zero. E.g. with limit 1000 and
        // 900 used, a count of 200 exceeds 100 and fails.
        if (count >
            m_options.borderPointLimit - std::min(m_borderPoints, m_options.borderPointLimit))
            throw ScriptError("the borders hold too many points (more than " +
                              std::to_string(m_options.borderPointLimit) + " in all)");
        m_borderPoints += count;
        Charge(count);
        CheckMemory(count * kBorderPointBytes);
    }

    void BuildMesh(const Stmt& s) {
        const long budget = Count(*s.args[0], "the mesh size", 1);
        // The budget is at least 1 and is capped at kMaxMeshBudget so that it fits in int.
        m_meshBudget = static_cast<int>(std::min(budget, kMaxMeshBudget));
        // If the host fails, m_meshBuilt stays false and solve keeps refusing to run.
        if (const kw::Result<void> built = m_host.BuildMesh(m_meshBudget); !built.ok())
            Raise(built.failure());
        m_meshBuilt = true;
    }

    void Save(const Stmt& s) {
        // The value is lowered in Scalar mode, so its constant is the saved number.
        const Value v = Lower(*s.args[0], Mode::Scalar);
        if (m_saved.size() >= m_options.saveLimit)
            throw ScriptError("more values are saved than the output holds (" +
                              std::to_string(m_options.saveLimit) + ")");
        CheckMemory(kSavedBytes);
        m_saved.push_back(v.constant);
        // After a solve, saves fill progress from 90% to 100%. E.g. with saveLimit 200, the 50th
        // save reports 92.
        if (m_solveCount > 0 && m_options.saveLimit > 0) {
            const auto percent =
                static_cast<int>(90 + 10 * static_cast<double>(m_saved.size()) /
                                          static_cast<double>(m_options.saveLimit));
            if (percent > m_percent && !Report(1, percent))
                throw Cancelled{};
        }
    }

    void Solve(const Stmt& s) {
        if (!m_meshBuilt)
            throw ScriptError("solve needs a buildmesh(...) before it");
        SolveRequest request;
        request.meshBudget = m_meshBudget;
        std::set<int> conditioned;
        bool havePde = false;
        // Errors of an item name the item's own line. Only the pde line fills the reaction, and
        // only once.
        for (const SolveItem& item : s.items) {
            const std::string where = Where(item.line, item.text);
            try {
                if (item.isPde) {
                    if (havePde)
                        throw ScriptError("the solve block has a second pde(...) line");
                    havePde = true;
                    request.reaction = Reaction(item, s.name, where);
                } else {
                    Condition(item, s.name, where, conditioned, request.conditions);
                }
            } catch (const LocatedError&) {
                throw;
            } catch (const ScriptError& e) {
                throw LocatedError(where + e.what());
            }
        }
        if (!havePde)
            throw ScriptError("the solve block has no pde(" + s.name + ") line");

        // Stage 0 passes through unchanged. Stage 1 is scaled into 0–90 so that saves can take
        // 90–100: the host's 50% becomes 45.
        const Progress hostProgress = [this](int percent, int stage) {
            return stage <= 0 ? Report(0, percent)
                              : Report(1, std::clamp(percent, 0, 100) * 90 / 100);
        };
        const kw::Result<void> solved = m_host.Solve(request, hostProgress);
        if (!solved.ok())
            Raise(solved.failure());
        // The host may finish normally even though the callback returned false; the cancel is
        // honoured anyway.
        if (m_cancelled)
            throw Cancelled{};
        // The unknown's name is recorded only after a successful solve, and from then on u(x0,y0)
        // may be called.
        m_solution = s.name;
        ++m_solveCount;
        m_sampleStart = Clock::now();
    }

    FieldFunction Reaction(const SolveItem& item, const std::string& unknown,
                           const std::string& where) {
        // pde reads laplace(u)*a + id(u)*b = 0 and hands c = b/a to the host. E.g. "laplace(u) +
        // id(u)*g*g = 0" gives a = 1, b = g*g and c = g*g.
        const std::vector<LinearTerm> terms = Equation(item, unknown);
        Value laplace = Value::Of(0);
        Value id = Value::Of(0);
        for (const LinearTerm& t : terms) {
            // Equation keeps only terms that hold an operator, so dereferencing t.op is valid.
            if (*t.op == UnknownOp::Dnu)
                throw ScriptError("dnu(" + unknown + ") belongs on a boundary, not in pde");
            Value& sum = *t.op == UnknownOp::Laplace ? laplace : id;
            sum = m_pool.Binary(Op::Add, sum, t.coefficient);
        }
        if (!laplace.IsConstant())
            throw ScriptError("the factor of laplace(" + unknown + ") must be a number");
        // A zero or non-finite factor of laplace is refused, which keeps the division below well
        // defined.
        if (laplace.constant == Complex(0, 0) || !std::isfinite(std::abs(laplace.constant)))
            throw ScriptError("the equation needs laplace(" + unknown + ")");
        return MakeFunction(m_pool.Binary(Op::Div, id, laplace), where, "the coefficient");
    }

    void Condition(const SolveItem& item, const std::string& unknown, const std::string& where,
                   std::set<int>& conditioned, std::vector<BoundaryCondition>& conditions) {
        std::vector<int> labels;
        for (const ExprPtr& e : item.labels) {
            // A label must belong to a border or polygon already added, and may carry at most one
            // condition in a solve block.
            const int label = Label(*e);
            if (!m_labels.count(label))
                throw ScriptError("no border has label " + std::to_string(label));
            if (!conditioned.insert(label).second)
                throw ScriptError("label " + std::to_string(label) + " has a condition already");
            labels.push_back(label);
        }
        BoundaryCondition condition;
        if (item.kind == SolveItem::Kind::Value) {
            condition.kind = BoundaryCondition::Kind::Dirichlet;
            condition.value =
                MakeFunction(Lower(*item.value, Mode::Field), where, "the boundary value");
        } else {
            // The condition reads id(u)*b + dnu(u)*d = 0 and stores a = b/d. E.g. "id(u)*I*k +
            // dnu(u) = 0" gives a = I*k.
            Value dnu = Value::Of(0);
            Value id = Value::Of(0);
            for (const LinearTerm& t : Equation(item, unknown)) {
                if (*t.op == UnknownOp::Laplace)
                    throw ScriptError("laplace(" + unknown + ") belongs in pde, not on a boundary");
                Value& sum = *t.op == UnknownOp::Dnu ? dnu : id;
                sum = m_pool.Binary(Op::Add, sum, t.coefficient);
            }
            if (!dnu.IsConstant() || !id.IsConstant())
                throw ScriptError("the factors of id(" + unknown + ") and dnu(" + unknown +
                                  ") must be numbers");
            if (dnu.constant == Complex(0, 0))
                throw ScriptError("the condition needs dnu(" + unknown + ")");
            const Complex a = Divide(id.constant, dnu.constant);
            if (!std::isfinite(a.real()) || !std::isfinite(a.imag()))
                throw ScriptError("the coefficient of the condition is not finite");
            condition.kind = BoundaryCondition::Kind::Absorbing;
            condition.coefficient = a;
        }
        // One copy of the condition is pushed for each label of the item.
        for (int label : labels) {
            condition.label = label;
            conditions.push_back(condition);
        }
    }

    // The terms of "left = right" with right = 0; every term holds one operator of u.
    std::vector<LinearTerm> Equation(const SolveItem& item, const std::string& unknown) {
        // The right side is lowered in Field mode, but it must still come out as the constant 0.
        const Value right = Lower(*item.rhs, Mode::Field);
        if (!right.IsConstant() || right.constant != Complex(0, 0))
            throw ScriptError("the right side of the equation must be 0");
        std::vector<LinearTerm> terms;
        AddTerms(*item.value, 1.0, unknown, terms);
        for (const LinearTerm& t : terms) {
            // A term without an operator is allowed only if it is the constant 0, such as "+ 0";
            // such terms are then dropped.
            if (!t.op && !(t.coefficient.IsConstant() && t.coefficient.constant == Complex(0, 0)))
                throw ScriptError("every term of the equation must hold id(" + unknown + "), dnu(" +
                                  unknown + ") or laplace(" + unknown + ")");
        }
        std::erase_if(terms, [](const LinearTerm& t) { return !t.op; });
        return terms;
    }

    // Flattens sums and negations, carrying the sign down. E.g. "laplace(u) - id(u)*2" gives
    // {Laplace, 1} and {Id, -1*2}. A sum nested inside a product, such as 2*(id(u)+dnu(u)),
    // reaches Lower and fails there.
    void AddTerms(const Expr& e, double sign, const std::string& unknown,
                  std::vector<LinearTerm>& terms) {
        const bool isSum =
            e.kind == Expr::Kind::Chain && std::all_of(e.ops.begin(), e.ops.end(), [](BinaryOp op) {
                return op == BinaryOp::Add || op == BinaryOp::Sub;
            });
        if (isSum) {
            for (std::size_t i = 0; i < e.operands.size(); ++i) {
                // An operand takes a minus when the operator before it is Sub; the first operand
                // keeps the sign passed in.
                const bool minus = i > 0 && e.ops[i - 1] == BinaryOp::Sub;
                AddTerms(*e.operands[i], minus ? -sign : sign, unknown, terms);
            }
            return;
        }
        if (e.kind == Expr::Kind::Negate) {
            AddTerms(*e.operands[0], -sign, unknown, terms);
            return;
        }
        const bool isProduct =
            e.kind == Expr::Kind::Chain && std::all_of(e.ops.begin(), e.ops.end(), [](BinaryOp op) {
                return op == BinaryOp::Mul || op == BinaryOp::Div;
            });
        std::vector<std::pair<BinaryOp, const Expr*>> factors;
        if (isProduct) {
            for (std::size_t i = 0; i < e.operands.size(); ++i)
                factors.push_back({i == 0 ? BinaryOp::Mul : e.ops[i - 1], e.operands[i].get()});
        } else {
            factors.push_back({BinaryOp::Mul, &e});
        }
        LinearTerm term;
        term.coefficient = Value::Of(sign);
        for (const auto& [op, factor] : factors) {
            if (factor->kind == Expr::Kind::Unknown) {
                if (term.op)
                    throw ScriptError("a term may hold only one of id, dnu and laplace");
                if (op == BinaryOp::Div)
                    throw ScriptError("a term cannot be divided by an operator of " + unknown);
                if (factor->name != unknown)
                    throw ScriptError("the unknown is " + unknown + ", not " + factor->name);
                term.op = factor->unknownOp;
                continue;
            }
            // Factors that are not operators of u are folded into the coefficient from the left,
            // each multiplying or dividing it.
            term.coefficient = m_pool.Binary(op == BinaryOp::Mul ? Op::Mul : Op::Div,
                                             term.coefficient, Lower(*factor, Mode::Field));
        }
        terms.push_back(term);
    }

    FieldFunction MakeFunction(Value value, const std::string& where, const char* what) {
        auto program = MakeProgram(value);
        // The lambda shares the program and the PointWork and copies where. what must be a string
        // that outlives the function. Its errors leave through the host as LocatedError.
        return [program, where, what, work = m_pointWork](std::span<const Point> points,
                                                          std::span<Complex> values) {
            try {
                // Points are charged before evaluation, so a run over the limit evaluates nothing.
                work->Charge(points.size(), *program);
            } catch (const ScriptError& e) {
                throw LocatedError(where + e.what());
            }
            program->Evaluate(points, values);
            // Only as many values as both spans hold are checked, and the first non-finite one
            // fails with its point.
            const std::size_t n = std::min(points.size(), values.size());
            for (std::size_t i = 0; i < n; ++i) {
                if (!std::isfinite(values[i].real()) || !std::isfinite(values[i].imag()))
                    throw LocatedError(where + what + " is not finite at (" + Number(points[i].x) +
                                       ", " + Number(points[i].y) + ")");
            }
        };
    }

    // ---- expressions ----

    Value Lower(const Expr& e, Mode mode) {
        // Each node costs one operation, so lowering a long expression counts toward the script's
        // limit.
        Charge(1);
        switch (e.kind) {
        case Expr::Kind::Number:
            return Value::Of(e.number);
        case Expr::Kind::Name:
            return Name(e.name, mode);
        case Expr::Kind::Call:
            return Call(e, mode);
        case Expr::Kind::Negate:
            return m_pool.Unary(Op::Neg, Lower(*e.operands[0], mode));
        case Expr::Kind::Chain: {
            // A chain is folded from the left: "a - b - c" becomes (a - b) - c.
            Value v = Lower(*e.operands[0], mode);
            for (std::size_t i = 0; i < e.ops.size(); ++i)
                v = m_pool.Binary(ToOp(e.ops[i]), v, Lower(*e.operands[i + 1], mode));
            return v;
        }
        case Expr::Kind::Unknown:
            throw ScriptError("id, dnu and laplace may stand only as factors of a term");
        }
        throw ScriptError("unknown expression");
    }

    Value Name(const std::string& name, Mode mode) {
        if (name == "pi")
            return Value::Of(kw::kFullPi);
        if (name == "I")
            return Value::Of(Complex(0, 1));
        // x and y exist only in Field mode. In Border mode, t takes the ArgX slot where Border
        // stores its parameters.
        if (name == "x" || name == "y") {
            if (mode == Mode::Field)
                return m_pool.Leaf(name == "x" ? Op::ArgX : Op::ArgY);
            throw ScriptError(mode == Mode::Border
                                  ? "a border is a curve of t; " + name + " has no value in it"
                                  : name + " has no single value here: a number is needed");
        }
        if (name == "t") {
            if (mode == Mode::Border)
                return m_pool.Leaf(Op::ArgX);
            throw ScriptError("t has a value only inside a border");
        }
        // nan and inf are refused before any variable is looked up.
        if (name == "nan" || name == "inf")
            throw ScriptError("'" + name + "' is not a finite number");
        const auto it = m_variables.find(name);
        if (it == m_variables.end()) {
            // Naming the solved unknown without a point gets its own message.
            if (!m_solution.empty() && name == m_solution)
                throw ScriptError(name + " is known at points only: " + name + "(x0,y0)");
            throw ScriptError("unknown name '" + name + "'");
        }
        // Outside Field mode, a variable must be a constant.
        if (mode != Mode::Field && !it->second.IsConstant())
            throw ScriptError("'" + name + "' depends on x and y: a number is needed here");
        return it->second;
    }

    Value Call(const Expr& e, Mode mode) {
        if (const auto op = BuiltinFunction(e.name)) {
            if (e.operands.size() != 1)
                throw ScriptError(e.name + "(...) takes one value");
            return m_pool.Unary(*op, Lower(*e.operands[0], mode));
        }
        // A point value of the solution becomes a constant, so it may be used in Scalar mode too.
        // Each lookup costs kPointSearchOperations.
        if (!m_solution.empty() && e.name == m_solution) {
            if (e.operands.size() != 2)
                throw ScriptError(e.name + "(...) takes a point: " + e.name + "(x0,y0)");
            const Value x = Lower(*e.operands[0], mode);
            const Value y = Lower(*e.operands[1], mode);
            if (!x.IsConstant() || !y.IsConstant())
                throw ScriptError(e.name + "(...) needs a point given by numbers");
            if (!std::isfinite(x.constant.real()) || !std::isfinite(y.constant.real()))
                throw ScriptError("the point of " + e.name + "(...) is not finite");
            Charge(kPointSearchOperations);
            return Value::Of(m_host.SolutionAt(x.constant.real(), y.constant.real()));
        }
        // A variable used as a function gets its own message.
        if (m_variables.count(e.name))
            throw ScriptError("'" + e.name + "' is not a function");
        throw ScriptError("unknown function '" + e.name + "'");
    }

    // ---- numbers from expressions ----

    double Real(const Expr& e, const char* what) {
        // Lowered in Scalar mode, so the value is constant; its imaginary part is dropped.
        const Value v = Lower(e, Mode::Scalar);
        if (!std::isfinite(v.constant.real()))
            throw ScriptError(std::string(what) + " is not a finite number");
        return v.constant.real();
    }

    // A whole number of at least minimum (fractions are cut off).
    long Count(const Expr& e, const char* what, long minimum) {
        // The fraction is cut toward zero: 3.7 gives 3, and -0.5 gives 0, which passes a minimum
        // of 0. Values above 9e15 are capped.
        const double v = std::trunc(Real(e, what));
        if (v < static_cast<double>(minimum))
            throw ScriptError(std::string(what) + " must be at least " + std::to_string(minimum));
        return v > 9.0e15 ? static_cast<long>(9.0e15) : static_cast<long>(v);
    }

    int Label(const Expr& e) {
        const double v = Real(e, "the label");
        // E.g. 2.5 and -1 are refused; 0 and 1000000 are accepted.
        if (v != std::trunc(v) || v < 0 || v > kMaxLabel)
            throw ScriptError("a label must be a whole number from 0 to " +
                              std::to_string(kMaxLabel));
        return static_cast<int>(v);
    }

    // ---- progress ----

    bool Report(int stage, int percent) {
        stage = std::clamp(stage, 0, 1);
        percent = std::clamp(percent, 0, 100);
        if (stage < m_stage) {
            stage = m_stage;
            percent = m_percent;
        } else if (stage == m_stage) {
            percent = std::max(percent, m_percent);
        }
        m_stage = stage;
        m_percent = percent;
        m_lastReport = Clock::now();
        if (m_options.progress && !m_options.progress(percent, stage))
            m_cancelled = true;
        return !m_cancelled;
    }

    // The host outlives the run; the Interpreter only calls it.
    ScriptHost& m_host;
    const InterpreterOptions& m_options;
    ExprPool m_pool;
    std::unordered_map<std::string, Value> m_variables;
    std::set<int> m_labels;
    std::string m_solution; ///< the unknown of the last solve, empty before
    std::vector<Complex> m_saved;
    std::shared_ptr<PointWork> m_pointWork;
    std::uint64_t m_operations = 0;
    // Charge moves this forward by kCancelCheckInterval at each check.
    std::uint64_t m_nextCancelCheck = kCancelCheckInterval;
    std::size_t m_memory = 0; ///< bytes of the run's data besides the graph's nodes
    // The total across all border and polygon statements, checked against borderPointLimit.
    std::size_t m_borderPoints = 0;
    bool m_meshBuilt = false;
    int m_meshBudget = 0;
    int m_solveCount = 0;
    int m_stage = 0;
    int m_percent = 0;
    bool m_cancelled = false;
    Clock::time_point m_lastReport;
    Clock::time_point m_sampleStart;
};

} // namespace

// A fresh Interpreter runs each script, so no variables, labels or limits carry over between runs.
RunOutcome RunParsedScript(const Script& script, ScriptHost& host,
                           const InterpreterOptions& options) {
    return Interpreter(host, options).Run(script);
}

RunOutcome RunScriptText(std::string_view text, ScriptHost& host,
                         const InterpreterOptions& options) {
    // A parse failure becomes the outcome's status, and nothing is run.
    Script script;
    try {
        script = ParseScript(text);
    } catch (const std::bad_alloc&) {
        RunOutcome outcome;
        outcome.status = kw::Fail("out of memory while reading the script");
        return outcome;
    } catch (const std::exception& e) {
        RunOutcome outcome;
        outcome.status = kw::Fail(e.what());
        return outcome;
    } catch (...) {
        RunOutcome outcome;
        outcome.status = kw::Fail("the script could not be read");
        return outcome;
    }
    return RunParsedScript(script, host, options);
}

} // namespace fem::script
