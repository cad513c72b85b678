#include "fem/script/script_program.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace fem::script {

namespace {

// Scratch registers of one evaluation are kept below this many values (16 bytes each).
constexpr std::size_t kScratchValues = 1 << 16;
constexpr std::size_t kMaxChunk = 256;

std::uint64_t Bits(double d) {
    return std::bit_cast<std::uint64_t>(d);
}

} // namespace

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

Value ExprPool::Leaf(Op op) {
    Node n;
    n.op = op;
    return Value{Intern(n), {}};
}

Value ExprPool::Unary(Op op, Value a) {
    if (a.IsConstant())
        return Value::Of(ApplyUnary(op, a.constant));
    Node n;
    n.op = op;
    n.a = a.node;
    return Value{Intern(n), {}};
}

Value ExprPool::Binary(Op op, Value a, Value b) {
    if (a.IsConstant() && b.IsConstant())
        return Value::Of(ApplyBinary(op, a.constant, b.constant));
    Node n;
    n.op = op;
    n.a = a.IsConstant() ? ConstantNode(a.constant) : a.node;
    n.b = b.IsConstant() ? ConstantNode(b.constant) : b.node;
    return Value{Intern(n), {}};
}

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
    while (!stack.empty()) {
        auto [id, expanded] = stack.back();
        stack.pop_back();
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
        Instruction in{n.op, -1, reg[ia], reg[ib]};
        // Operands read for the last time give their registers back first: the element-wise
        // loops read both operands of an element before writing it, so dst may alias them.
        for (std::size_t operand : {ia, ib}) {
            if (operand == ib && ib == ia && n.b >= 0)
                break; // g*g: one register, given back once
            if (pool.At(order[operand]).a >= 0 && lastUse[operand] == here)
                freeRegisters.push_back(reg[operand]);
            if (n.b < 0)
                break;
        }
        if (!freeRegisters.empty()) {
            in.dst = freeRegisters.back();
            freeRegisters.pop_back();
        } else {
            in.dst = registerCount++;
        }
        reg[i] = in.dst;
        m_code.push_back(in);
    }
    m_result = reg[order.size() - 1];
    m_registerCount = static_cast<std::size_t>(registerCount);
}

namespace {

template <class F> inline void Loop1(Complex* dst, const Complex* a, std::size_t m, F f) {
    for (std::size_t i = 0; i < m; ++i)
        dst[i] = f(a[i]);
}

template <class F>
inline void Loop2(Complex* dst, const Complex* a, const Complex* b, std::size_t m, F f) {
    for (std::size_t i = 0; i < m; ++i)
        dst[i] = f(a[i], b[i]);
}

} // namespace

void Program::Evaluate(std::span<const Point> points, std::span<Complex> values) const {
    const std::size_t count = std::min(points.size(), values.size());
    if (m_isConstant) {
        std::fill(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(count), m_constant);
        return;
    }
    const std::size_t chunk =
        std::clamp<std::size_t>(kScratchValues / std::max<std::size_t>(m_registerCount, 1), 1,
                                std::min(kMaxChunk, std::max<std::size_t>(count, 1)));
    thread_local std::vector<Complex> scratch;
    if (scratch.size() < m_registerCount * chunk)
        scratch.resize(m_registerCount * chunk);
    auto R = [&](std::int32_t r) { return scratch.data() + static_cast<std::size_t>(r) * chunk; };
    for (const auto& [r, c] : m_constants)
        std::fill(R(r), R(r) + chunk, c);

    for (std::size_t start = 0; start < count; start += chunk) {
        const std::size_t m = std::min(chunk, count - start);
        if (m_xRegister >= 0) {
            Complex* x = R(m_xRegister);
            for (std::size_t i = 0; i < m; ++i)
                x[i] = Complex(points[start + i].x, 0);
        }
        if (m_yRegister >= 0) {
            Complex* y = R(m_yRegister);
            for (std::size_t i = 0; i < m; ++i)
                y[i] = Complex(points[start + i].y, 0);
        }
        for (const Instruction& in : m_code) {
            Complex* d = R(in.dst);
            const Complex* a = R(in.a);
            const Complex* b = R(in.b);
            switch (in.op) {
            case Op::Add:
                Loop2(d, a, b, m, [](Complex p, Complex q) { return p + q; });
                break;
            case Op::Sub:
                Loop2(d, a, b, m, [](Complex p, Complex q) { return p - q; });
                break;
            case Op::Mul:
                Loop2(d, a, b, m, Multiply);
                break;
            case Op::Div:
                Loop2(d, a, b, m, Divide);
                break;
            case Op::Neg:
                Loop1(d, a, m, [](Complex p) { return -p; });
                break;
            case Op::Lt:
                Loop2(d, a, b, m, [](Complex p, Complex q) { return Truth(p.real() < q.real()); });
                break;
            case Op::One:
                Loop1(d, a, m, [](Complex p) { return Truth(Holds(p)); });
                break;
            default:
                if (IsUnary(in.op)) {
                    const Op op = in.op;
                    Loop1(d, a, m, [op](Complex p) { return ApplyUnary(op, p); });
                } else {
                    const Op op = in.op;
                    Loop2(d, a, b, m, [op](Complex p, Complex q) { return ApplyBinary(op, p, q); });
                }
                break;
            }
        }
        std::copy(R(m_result), R(m_result) + m,
                  values.begin() + static_cast<std::ptrdiff_t>(start));
    }
}

Complex Program::At(double x, double y) const {
    const Point p{x, y};
    Complex value;
    Evaluate(std::span<const Point>(&p, 1), std::span<Complex>(&value, 1));
    return value;
}

} // namespace fem::script
