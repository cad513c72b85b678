#pragma once
// The operations of script expressions on complex values, shared by the evaluation of
// numbers and the compiled point-wise programs so that both give the same results.
// Comparisons and logic act on real parts and yield 1 or 0; a comparison with NaN is false.

#include <cmath>
#include <complex>
#include <cstdint>

namespace fem::script {

using Complex = std::complex<double>;

/// Operations of compiled expressions.
enum class Op : std::uint8_t {
    Const, ///< a constant
    ArgX,  ///< the first coordinate of the evaluation point (x, or t on a border)
    ArgY,  ///< the second coordinate (y)
    // unary
    Neg,
    Sqrt,
    Abs,
    Cos,
    Sin,
    Tan,
    Acos,
    Asin,
    Atan,
    Exp,
    Log,
    One,
    Hankel0, ///< J0 + i Y0 of a real argument above 0 (NaN for any other)
    // binary
    Add,
    Sub,
    Mul,
    Div,
    Pow,
    Lt,
    Gt,
    Le,
    Ge,
    Eq,
    Ne,
    And,
    Or
};

/// True for the operations with one operand.
inline bool IsUnary(Op op) {
    return op >= Op::Neg && op <= Op::Hankel0;
}
/// True for the operations with two operands.
inline bool IsBinary(Op op) {
    return op >= Op::Add;
}

/// A condition holds where its real part is neither 0 nor NaN.
inline bool Holds(Complex z) {
    return z.real() != 0 && !std::isnan(z.real());
}

/// 1 for true, 0 for false.
inline Complex Truth(bool b) {
    return Complex(b ? 1.0 : 0.0, 0.0);
}

/// Product without the NaN recovery of the library's complex multiplication (much faster).
inline Complex Multiply(Complex a, Complex b) {
    if (a.imag() == 0 && b.imag() == 0)
        return Complex(a.real() * b.real(), 0); // real values stay real, also inf * 1
    return Complex(a.real() * b.real() - a.imag() * b.imag(),
                   a.real() * b.imag() + a.imag() * b.real());
}

/// Quotient; real values stay real (1/0 is inf, not inf + NaN i).
inline Complex Divide(Complex a, Complex b) {
    if (a.imag() == 0 && b.imag() == 0)
        return Complex(a.real() / b.real(), 0);
    if (b.imag() == 0)
        return Complex(a.real() / b.real(), a.imag() / b.real());
    return a / b;
}

/// a^b; whole exponents up to 64 by repeated multiplication, so (-2)^3 is exactly -8.
inline Complex Power(Complex a, Complex b) {
    if (b.imag() == 0) {
        const double e = b.real();
        if (e == std::trunc(e) && std::fabs(e) <= 64) {
            // whole exponents by repeated squaring: exact for real bases of any sign
            auto n = static_cast<long>(std::fabs(e));
            Complex result(1, 0);
            Complex base = a;
            while (n > 0) {
                if (n & 1)
                    result = Multiply(result, base);
                base = Multiply(base, base);
                n >>= 1;
            }
            return e < 0 ? Divide(Complex(1, 0), result) : result;
        }
        if (a.imag() == 0 && a.real() >= 0)
            return Complex(std::pow(a.real(), e), 0);
    }
    return std::pow(a, b);
}

/// The Hankel function of the first kind and order 0, J0(z) + i Y0(z), for a real z > 0: the
/// outgoing circular wave of the e^(-i omega t) convention. Elsewhere it has no value (NaN).
inline Complex HankelZero(Complex z) {
    if (z.imag() != 0 || !(z.real() > 0) || !std::isfinite(z.real()))
        return Complex(std::nan(""), std::nan(""));
    return Complex(std::cyl_bessel_j(0.0, z.real()), std::cyl_neumann(0.0, z.real()));
}

/// The value of a unary operation.
inline Complex ApplyUnary(Op op, Complex a) {
    const bool real = a.imag() == 0;
    const double r = a.real();
    if (real)
        a = Complex(r, 0.0); // a real value lies above the branch cuts: sqrt(-4) = 2i
    switch (op) {
    case Op::Neg:
        return -a;
    case Op::Sqrt:
        return real && r >= 0 ? Complex(std::sqrt(r), 0) : std::sqrt(a);
    case Op::Abs:
        return Complex(real ? std::fabs(r) : std::abs(a), 0);
    case Op::Cos:
        return real ? Complex(std::cos(r), 0) : std::cos(a);
    case Op::Sin:
        return real ? Complex(std::sin(r), 0) : std::sin(a);
    case Op::Tan:
        return real ? Complex(std::tan(r), 0) : std::tan(a);
    case Op::Acos:
        return real && r >= -1 && r <= 1 ? Complex(std::acos(r), 0) : std::acos(a);
    case Op::Asin:
        return real && r >= -1 && r <= 1 ? Complex(std::asin(r), 0) : std::asin(a);
    case Op::Atan:
        return real ? Complex(std::atan(r), 0) : std::atan(a);
    case Op::Exp:
        return real ? Complex(std::exp(r), 0) : std::exp(a);
    case Op::Log:
        return real && r >= 0 ? Complex(std::log(r), 0) : std::log(a);
    case Op::One:
        return Truth(Holds(a));
    case Op::Hankel0:
        return HankelZero(a);
    default:
        return a;
    }
}

/// The value of a binary operation.
inline Complex ApplyBinary(Op op, Complex a, Complex b) {
    switch (op) {
    case Op::Add:
        return a + b;
    case Op::Sub:
        return a - b;
    case Op::Mul:
        return Multiply(a, b);
    case Op::Div:
        return Divide(a, b);
    case Op::Pow:
        return Power(a, b);
    case Op::Lt:
        return Truth(a.real() < b.real());
    case Op::Gt:
        return Truth(a.real() > b.real());
    case Op::Le:
        return Truth(a.real() <= b.real());
    case Op::Ge:
        return Truth(a.real() >= b.real());
    case Op::Eq:
        return Truth(a.real() == b.real());
    case Op::Ne:
        return Truth(a.real() < b.real() || a.real() > b.real());
    case Op::And:
        return Truth(Holds(a) && Holds(b));
    case Op::Or:
        return Truth(Holds(a) || Holds(b));
    default:
        return a;
    }
}

} // namespace fem::script
