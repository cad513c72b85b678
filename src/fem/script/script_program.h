#pragma once
// Script functions (g, f, temp, ...) as a shared expression graph, and programs that evaluate
// one of them over an array of points. Every node is stored once (equal subexpressions share
// their node), so a definition used several times, like temp0 in a body's coefficient, is
// computed once per point. Constants are folded while the graph is built.

#include "fem/script/script_host.h"
#include "fem/script/script_ops.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

namespace fem::script {

using NodeId = std::int32_t;

/// A value under construction: a constant, or a node of the graph that depends on the point.
struct Value {
    NodeId node = -1; ///< -1 for a constant
    Complex constant;

    /// True when the value does not depend on the point.
    bool IsConstant() const { return node < 0; }
    /// A constant value.
    static Value Of(Complex c) { return Value{-1, c}; }
};

/// The graph of all point-dependent expressions of one script run. Grows only; the number of
/// nodes is bounded (ScriptError beyond the bound).
class ExprPool {
public:
    /// One operation: op of the nodes a and b (-1 where unused), or a constant.
    struct Node {
        Op op = Op::Const;
        NodeId a = -1;
        NodeId b = -1;
        Complex constant; ///< Const
    };

    explicit ExprPool(std::size_t maxNodes = 1'000'000) : m_maxNodes(maxNodes) {}

    /// x (or t on a border) and y of the evaluation point.
    Value Leaf(Op op);
    /// op(a), folded to a constant when a is one.
    Value Unary(Op op, Value a);
    /// op(a, b), folded to a constant when both are.
    Value Binary(Op op, Value a, Value b);

    /// The node id; ids come from the Values this pool returned.
    const Node& At(NodeId id) const { return m_nodes[static_cast<std::size_t>(id)]; }
    /// The number of nodes so far.
    std::size_t Size() const { return m_nodes.size(); }

private:
    NodeId Intern(const Node& node);
    NodeId ConstantNode(Complex c);

    struct KeyHash {
        std::size_t operator()(const Node& n) const;
    };
    struct KeyEqual {
        bool operator()(const Node& l, const Node& r) const;
    };

    std::size_t m_maxNodes;
    std::vector<Node> m_nodes;
    std::unordered_map<Node, NodeId, KeyHash, KeyEqual> m_index;
};

/// A function compiled for evaluation over arrays of points: a straight list of element-wise
/// operations on a few registers. Immutable; Evaluate may run on several threads at once.
class Program {
public:
    /// The program of value (a node of pool, or a constant).
    Program(const ExprPool& pool, Value value);

    /// values[i] = the function at points[i]; both spans have the same length.
    void Evaluate(std::span<const Point> points, std::span<Complex> values) const;
    /// The function at one point.
    Complex At(double x, double y) const;

    /// Element-wise operations per point (equal subexpressions count once).
    std::size_t InstructionCount() const { return m_code.size(); }
    /// Arrays of scratch the evaluation needs.
    std::size_t RegisterCount() const { return m_registerCount; }

private:
    struct Instruction {
        Op op;
        std::int32_t dst;
        std::int32_t a;
        std::int32_t b;
    };

    std::vector<Instruction> m_code;
    std::vector<std::pair<std::int32_t, Complex>> m_constants; ///< registers filled once
    std::int32_t m_xRegister = -1;
    std::int32_t m_yRegister = -1;
    std::int32_t m_result = -1;
    std::size_t m_registerCount = 0;
    bool m_isConstant = false;
    Complex m_constant;
};

} // namespace fem::script
