/*
 * Compiles script expressions into register programs and runs them over batches of points.
 * ExprPool interns nodes so that equal subexpressions share one id. It folds operations on
 * constants at once, using the same ApplyUnary and ApplyBinary as the run time. Program orders the
 * nodes reachable from a root, gives leaves fixed registers and reuses intermediate registers
 * after their last read. Evaluate runs the instruction list over chunks of points; each register
 * holds separate real and imaginary arrays, and a real flag lets real-valued data take plain
 * double loops.
 */
#include "fem/script/script_program.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace fem::script {

namespace {

// Scratch registers of one evaluation are kept below this many values (16 bytes each).
constexpr std::size_t kScratchValues = 1 << 16;
// Upper bound on points per chunk; the chunk is further limited so that all registers fit within
// kScratchValues.
constexpr std::size_t kMaxChunk = 256;

// The bit pattern of a double, so constants hash and compare exactly: 0.0 and -0.0 are distinct
// keys, and a NaN matches another NaN with the same bits.
std::uint64_t Bits(double d) {
    return std::bit_cast<std::uint64_t>(d);
}

} // namespace

// Mixes the op, both operand ids and the bits of the constant. Nodes equal under KeyEqual share
// all these inputs and so hash alike; an absent operand (-1) enters as all ones.
std::size_t ExprPool::KeyHash::operator()(const Node& n) const {
    std::uint64_t h = static_cast<std::uint64_t>(n.op);
    auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 0x100000001b3ULL + (h >> 29); };
    mix(static_cast<std::uint32_t>(n.a));
    mix(static_cast<std::uint32_t>(n.b));
    mix(Bits(n.constant.real()));
    mix(Bits(n.constant.imag()));
    return static_cast<std::size_t>(h);
}

bool ExprPool::KeyEqual::operator()(const Node& l, const Node& r) const {
    return l.op == r.op && l.a == r.a && l.b == r.b &&
           Bits(l.constant.real()) == Bits(r.constant.real()) &&
           Bits(l.constant.imag()) == Bits(r.constant.imag());
}

// Returns the existing id for an equal node, so building the same subexpression twice yields one
// node. The size limit is checked only when a new node must be added.
NodeId ExprPool::Intern(const Node& node) {
    if (const auto it = m_index.find(node); it != m_index.end())
        return it->second;
    if (m_nodes.size() >= m_maxNodes)
        throw ScriptError("the functions of the script grow too large (more than " +
                          std::to_string(m_maxNodes) + " operations)");
    const auto id = static_cast<NodeId>(m_nodes.size());
    m_nodes.push_back(node);
    m_index.emplace(node, id);
    return id;
}

NodeId ExprPool::ConstantNode(Complex c) {
    Node n;
    n.op = Op::Const;
    n.constant = c;
    return Intern(n);
}

// Leaf nodes are interned like the others, so every use of the same leaf op shares one node.
Value ExprPool::Leaf(Op op) {
    Node n;
    n.op = op;
    return Value{Intern(n), {}};
}

// Constant operands are folded here: sqrt of the constant -4 yields the constant 2i through
// ApplyUnary, and no node is made.
Value ExprPool::Unary(Op op, Value a) {
    if (a.IsConstant())
        return Value::Of(ApplyUnary(op, a.constant));
    Node n;
    n.op = op;
    n.a = a.node;
    return Value{Intern(n), {}};
}

// Folds only when both operands are constant; otherwise a constant operand becomes an interned
// Const node, so a node refers to its operands by id alone.
Value ExprPool::Binary(Op op, Value a, Value b) {
    if (a.IsConstant() && b.IsConstant())
        return Value::Of(ApplyBinary(op, a.constant, b.constant));
    Node n;
    n.op = op;
    n.a = a.IsConstant() ? ConstantNode(a.constant) : a.node;
    n.b = b.IsConstant() ? ConstantNode(b.constant) : b.node;
    return Value{Intern(n), {}};
}

// A constant value compiles to no code; Evaluate just fills the output.
Program::Program(const ExprPool& pool, Value value) {
    if (value.IsConstant()) {
        m_isConstant = true;
        m_constant = value.constant;
        return;
    }
    // Post-order of the nodes reachable from the root, without recursion (chains of
    // definitions such as g=g+... can be very long).
    std::unordered_map<NodeId, std::int32_t> position; // node -> index in order
    std::vector<NodeId> order;
    std::vector<std::pair<NodeId, bool>> stack{{value.node, false}};
    // Entries are (node, expanded). A popped leaf is placed at once; any other node is re-pushed
    // as expanded above its operands, b before a, so that a's subtree is ordered first. The root
    // is pushed first and so placed last.
    while (!stack.empty()) {
        auto [id, expanded] = stack.back();
        stack.pop_back();
        // A node reached again through another parent is already placed, after its operands.
        if (position.count(id))
            continue;
        const ExprPool::Node& n = pool.At(id);
        if (expanded || n.a < 0) {
            position.emplace(id, static_cast<std::int32_t>(order.size()));
            order.push_back(id);
            continue;
        }
        stack.push_back({id, true});
        if (n.b >= 0 && !position.count(n.b))
            stack.push_back({n.b, false});
        if (!position.count(n.a))
            stack.push_back({n.a, false});
    }

    // The last instruction that reads each node, so that its register can be reused after.
    std::vector<std::int32_t> lastUse(order.size(), -1);
    for (std::size_t i = 0; i < order.size(); ++i) {
        const ExprPool::Node& n = pool.At(order[i]);
        if (n.a >= 0)
            lastUse[static_cast<std::size_t>(position[n.a])] = static_cast<std::int32_t>(i);
        if (n.b >= 0)
            lastUse[static_cast<std::size_t>(position[n.b])] = static_cast<std::int32_t>(i);
    }

    std::vector<std::int32_t> reg(order.size(), -1);
    std::vector<std::int32_t> freeRegisters;
    std::int32_t registerCount = 0;
    // Leaves and constants keep their registers for the whole evaluation.
    for (std::size_t i = 0; i < order.size(); ++i) {
        const ExprPool::Node& n = pool.At(order[i]);
        if (n.a >= 0)
            continue;
        reg[i] = registerCount++;
        // ArgX and ArgY registers are filled per chunk in Evaluate; every other leaf goes to
        // m_constants and is filled once per call.
        if (n.op == Op::ArgX)
            m_xRegister = reg[i];
        else if (n.op == Op::ArgY)
            m_yRegister = reg[i];
        else
            m_constants.push_back({reg[i], n.constant});
    }
    for (std::size_t i = 0; i < order.size(); ++i) {
        const ExprPool::Node& n = pool.At(order[i]);
        if (n.a < 0)
            continue;
        const auto here = static_cast<std::int32_t>(i);
        const std::size_t ia = static_cast<std::size_t>(position[n.a]);
        const std::size_t ib = n.b >= 0 ? static_cast<std::size_t>(position[n.b]) : ia;
        // For a unary op, b repeats a's register, so Execute always receives a valid b.
        Instruction in{n.op, -1, reg[ia], reg[ib]};
        // Operands read for the last time give their registers back first: the element-wise
        // loops read both operands of an element before writing it, so dst may alias them.
        for (std::size_t operand : {ia, ib}) {
            if (operand == ib && ib == ia && n.b >= 0)
                break; // g*g: one register, given back once
            // Only operands that are themselves instructions are freed. Leaf registers are never
            // reused, which keeps constants and coordinates valid across chunks.
            if (pool.At(order[operand]).a >= 0 && lastUse[operand] == here)
                freeRegisters.push_back(reg[operand]);
            if (n.b < 0)
                break;
        }
        // In (x+1)*(y+2) the order is x, 1, x+1, y, 2, y+2, product. The four leaves take
        // registers 0 to 3 and the sums take 4 and 5. The product frees 4, then 5, and writes into
        // 5, one of its own operands: six registers in all.
        if (!freeRegisters.empty()) {
            in.dst = freeRegisters.back();
            freeRegisters.pop_back();
        } else {
            in.dst = registerCount++;
        }
        reg[i] = in.dst;
        m_code.push_back(in);
    }
    // The root is last in order, so its register holds the result.
    m_result = reg[order.size() - 1];
    m_registerCount = static_cast<std::size_t>(registerCount);
}

namespace {

// One register over a chunk of points: real and imaginary parts apart, so that the common
// real-valued case runs as plain double loops. While `real` is set, im is not read.
struct Register {
    // re and im each point to a chunk of doubles inside the calling thread's scratch buffer.
    double* re;
    double* im;
    bool real;
};

// Real parts of op over a chunk when the real formula gives the value of ApplyUnary for every
// element (false when some element needs the complex formula: sqrt(-1), acos(2)).
bool RealUnary(Op op, const double* a, double* d, std::size_t m) {
    switch (op) {
    case Op::Neg:
        for (std::size_t i = 0; i < m; ++i)
            d[i] = -a[i];
        return true;
    case Op::Abs:
        for (std::size_t i = 0; i < m; ++i)
            d[i] = std::fabs(a[i]);
        return true;
    case Op::One:
        for (std::size_t i = 0; i < m; ++i)
            d[i] = a[i] != 0 && !std::isnan(a[i]) ? 1.0 : 0.0;
        return true;
    case Op::Cos:
        for (std::size_t i = 0; i < m; ++i)
            d[i] = std::cos(a[i]);
        return true;
    case Op::Sin:
        for (std::size_t i = 0; i < m; ++i)
            d[i] = std::sin(a[i]);
        return true;
    case Op::Tan:
        for (std::size_t i = 0; i < m; ++i)
            d[i] = std::tan(a[i]);
        return true;
    case Op::Atan:
        for (std::size_t i = 0; i < m; ++i)
            d[i] = std::atan(a[i]);
        return true;
    case Op::Exp:
        for (std::size_t i = 0; i < m; ++i)
            d[i] = std::exp(a[i]);
        return true;
    case Op::Sqrt:
    case Op::Log:
        for (std::size_t i = 0; i < m; ++i) {
            // A NaN also fails this test, so a chunk with any negative or NaN element takes the
            // complex path: [4, -4] gives 2 and 2i.
            if (!(a[i] >= 0))
                return false;
        }
        for (std::size_t i = 0; i < m; ++i)
            d[i] = op == Op::Sqrt ? std::sqrt(a[i]) : std::log(a[i]);
        return true;
    case Op::Acos:
    case Op::Asin:
        for (std::size_t i = 0; i < m; ++i) {
            if (!(a[i] >= -1 && a[i] <= 1))
                return false;
        }
        for (std::size_t i = 0; i < m; ++i)
            d[i] = op == Op::Acos ? std::acos(a[i]) : std::asin(a[i]);
        return true;
    default:
        return false;
    }
}

// Real parts of a binary op when both operands are real, where the real formula is exact.
bool RealBinary(Op op, const double* a, const double* b, double* d, std::size_t m) {
    switch (op) {
    case Op::Add:
        for (std::size_t i = 0; i < m; ++i)
            d[i] = a[i] + b[i];
        return true;
    case Op::Sub:
        for (std::size_t i = 0; i < m; ++i)
            d[i] = a[i] - b[i];
        return true;
    case Op::Mul:
        for (std::size_t i = 0; i < m; ++i)
            d[i] = a[i] * b[i];
        return true;
    case Op::Div:
        for (std::size_t i = 0; i < m; ++i)
            d[i] = a[i] / b[i];
        return true;
    // Pow has no real loop and goes through ApplyBinary element by element.
    default:
        return false;
    }
}

// Comparisons and logic read real parts only and always give real values.
bool Predicate(Op op, const double* a, const double* b, double* d, std::size_t m) {
    // The same test as Holds: not zero and not NaN.
    auto holds = [](double v) { return v != 0 && !std::isnan(v); };
    switch (op) {
    case Op::Lt:
        for (std::size_t i = 0; i < m; ++i)
            d[i] = a[i] < b[i] ? 1.0 : 0.0;
        return true;
    case Op::Gt:
        for (std::size_t i = 0; i < m; ++i)
            d[i] = a[i] > b[i] ? 1.0 : 0.0;
        return true;
    case Op::Le:
        for (std::size_t i = 0; i < m; ++i)
            d[i] = a[i] <= b[i] ? 1.0 : 0.0;
        return true;
    case Op::Ge:
        for (std::size_t i = 0; i < m; ++i)
            d[i] = a[i] >= b[i] ? 1.0 : 0.0;
        return true;
    case Op::Eq:
        for (std::size_t i = 0; i < m; ++i)
            d[i] = a[i] == b[i] ? 1.0 : 0.0;
        return true;
    case Op::Ne:
        // Written with < and > so that a NaN operand gives 0, as ApplyBinary does.
        for (std::size_t i = 0; i < m; ++i)
            d[i] = a[i] < b[i] || a[i] > b[i] ? 1.0 : 0.0;
        return true;
    case Op::And:
        for (std::size_t i = 0; i < m; ++i)
            d[i] = holds(a[i]) && holds(b[i]) ? 1.0 : 0.0;
        return true;
    case Op::Or:
        for (std::size_t i = 0; i < m; ++i)
            d[i] = holds(a[i]) || holds(b[i]) ? 1.0 : 0.0;
        return true;
    default:
        return false;
    }
}

// One instruction over m points. dst may be one of the operands: every element reads its
// operands before it writes.
void Execute(Op op, Register& dst, const Register& a, const Register& b, const double* zero,
             std::size_t m) {
    const bool aReal = a.real;
    const bool bReal = b.real;
    const double* ar = a.re;
    // A real register's im array is never read; the shared zero array stands in for it.
    const double* ai = aReal ? zero : a.im;
    const double* br = b.re;
    const double* bi = bReal ? zero : b.im;
    if (IsBinary(op)) {
        // Comparisons and logic are tried first whatever the operands' flags; arithmetic takes the
        // real loops only when both operands are real.
        if (Predicate(op, ar, br, dst.re, m) ||
            (aReal && bReal && RealBinary(op, ar, br, dst.re, m))) {
            dst.real = true;
            return;
        }
        switch (op) {
        case Op::Add:
            // Both parts of each element go into locals before either is stored, because dst may
            // be a or b.
            for (std::size_t i = 0; i < m; ++i) {
                const double re = ar[i] + br[i];
                const double im = ai[i] + bi[i];
                dst.re[i] = re;
                dst.im[i] = im;
            }
            break;
        case Op::Sub:
            for (std::size_t i = 0; i < m; ++i) {
                const double re = ar[i] - br[i];
                const double im = ai[i] - bi[i];
                dst.re[i] = re;
                dst.im[i] = im;
            }
            break;
        case Op::Mul:
            for (std::size_t i = 0; i < m; ++i) {
                const double re = ar[i] * br[i] - ai[i] * bi[i];
                const double im = ar[i] * bi[i] + ai[i] * br[i];
                dst.re[i] = re;
                dst.im[i] = im;
            }
            break;
        // Div and Pow go element by element through ApplyBinary, as constant folding does.
        default:
            for (std::size_t i = 0; i < m; ++i) {
                const Complex v = ApplyBinary(op, Complex(ar[i], ai[i]), Complex(br[i], bi[i]));
                dst.re[i] = v.real();
                dst.im[i] = v.imag();
            }
            break;
        }
        // A complex result marks the whole chunk complex, even where some elements have a zero
        // imaginary part.
        dst.real = false;
        return;
    }
    if (aReal && RealUnary(op, ar, dst.re, m)) {
        dst.real = true;
        return;
    }
    // One and Abs give real results even from complex operands.
    if (op == Op::One || op == Op::Abs) {
        for (std::size_t i = 0; i < m; ++i)
            dst.re[i] = ApplyUnary(op, Complex(ar[i], ai[i])).real();
        dst.real = true;
        return;
    }
    for (std::size_t i = 0; i < m; ++i) {
        const Complex v = ApplyUnary(op, Complex(ar[i], ai[i]));
        dst.re[i] = v.real();
        dst.im[i] = v.imag();
    }
    dst.real = false;
}

} // namespace

void Program::Evaluate(std::span<const Point> points, std::span<Complex> values) const {
    // Only the first min(points, values) entries are evaluated; the rest of values is left
    // untouched.
    const std::size_t count = std::min(points.size(), values.size());
    if (m_isConstant) {
        std::fill(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(count), m_constant);
        return;
    }
    // The chunk is kScratchValues divided by the register count, clamped to [1, min(256, count)].
    // With 300 registers and 1000 points it is 218; with 4 registers and 10 points it is 10.
    const std::size_t chunk =
        std::clamp<std::size_t>(kScratchValues / std::max<std::size_t>(m_registerCount, 1), 1,
                                std::min(kMaxChunk, std::max<std::size_t>(count, 1)));
    // Buffers are kept per thread and only grown, so repeated calls reuse them and threads do not
    // share scratch.
    thread_local std::vector<double> scratch;
    thread_local std::vector<Register> registers;
    // Two arrays per register plus one shared zero array.
    const std::size_t needed = (2 * m_registerCount + 1) * chunk;
    if (scratch.size() < needed)
        scratch.resize(needed);
    registers.resize(m_registerCount);
    // Every register starts out real, so ArgX and ArgY, whose im arrays are never written, read as
    // real.
    for (std::size_t r = 0; r < m_registerCount; ++r)
        registers[r] = {scratch.data() + 2 * r * chunk, scratch.data() + (2 * r + 1) * chunk, true};
    double* zero = scratch.data() + 2 * m_registerCount * chunk;
    std::fill(zero, zero + chunk, 0.0);
    // Constant registers are filled once per call: no instruction writes a leaf register, so they
    // hold across chunks.
    for (const auto& [r, c] : m_constants) {
        Register& reg = registers[static_cast<std::size_t>(r)];
        std::fill(reg.re, reg.re + chunk, c.real());
        std::fill(reg.im, reg.im + chunk, c.imag());
        reg.real = c.imag() == 0;
    }

    for (std::size_t start = 0; start < count; start += chunk) {
        // The last chunk may be shorter; only its first m elements are written and read.
        const std::size_t m = std::min(chunk, count - start);
        if (m_xRegister >= 0) {
            Register& x = registers[static_cast<std::size_t>(m_xRegister)];
            for (std::size_t i = 0; i < m; ++i)
                x.re[i] = points[start + i].x;
        }
        if (m_yRegister >= 0) {
            Register& y = registers[static_cast<std::size_t>(m_yRegister)];
            for (std::size_t i = 0; i < m; ++i)
                y.re[i] = points[start + i].y;
        }
        for (const Instruction& in : m_code) {
            Execute(in.op, registers[static_cast<std::size_t>(in.dst)],
                    registers[static_cast<std::size_t>(in.a)],
                    registers[static_cast<std::size_t>(in.b)], zero, m);
        }
        const Register& result = registers[static_cast<std::size_t>(m_result)];
        for (std::size_t i = 0; i < m; ++i)
            values[start + i] = Complex(result.re[i], result.real ? 0.0 : result.im[i]);
    }
}

// Evaluates a single point through Evaluate, which then uses a chunk of 1.
Complex Program::At(double x, double y) const {
    const Point p{x, y};
    Complex value;
    Evaluate(std::span<const Point>(&p, 1), std::span<Complex>(&value, 1));
    return value;
}

} // namespace fem::script
