#pragma once
// The one result type of expected failures: a value, or the message that tells the user why
// there is none. A file that cannot be read, a number out of range or a folder that cannot be
// made is such a failure; exceptions stay for what no caller can handle where it happens (out
// of memory, a broken invariant).
//
//     kw::Result<Mesh> mesh = TriangulateDomain(...);
//     if (!mesh.ok())
//         return kw::Fail(mesh.error());
//     Use(mesh.value());
//
// Result<void> is success or a message. A function returns a value or kw::Fail(message);
// `return {};` is success for Result<void>.

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace kw {

/// The failure tag: the message of an expected failure. Made with Fail().
struct Failure {
    std::string message;
};

/// A failure with this message (for the user, exactly as shown).
inline Failure Fail(std::string message) {
    return Failure{std::move(message)};
}

/// A value of T, or a failure with a message. value() and error() may only be asked of the
/// state the result is in (checked with assert).
template <class T> class [[nodiscard]] Result {
public:
    /// Success holding value.
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    /// Failure with the tag's message.
    Result(Failure failure) : m_state(std::in_place_index<1>, std::move(failure.message)) {}

    bool ok() const { return m_state.index() == 0; }

    const T& value() const& {
        assert(ok());
        return *std::get_if<0>(&m_state);
    }
    T& value() & {
        assert(ok());
        return *std::get_if<0>(&m_state);
    }
    T&& value() && {
        assert(ok());
        return std::move(*std::get_if<0>(&m_state));
    }
    /// The message of a failure.
    const std::string& error() const {
        assert(!ok());
        return *std::get_if<1>(&m_state);
    }

private:
    std::variant<T, std::string> m_state;
};

/// Success, or a failure with a message.
template <> class [[nodiscard]] Result<void> {
public:
    /// Success.
    Result() = default;
    /// Failure with the tag's message.
    Result(Failure failure) : m_failed(true), m_message(std::move(failure.message)) {}

    bool ok() const { return !m_failed; }
    /// The message of a failure.
    const std::string& error() const {
        assert(!ok());
        return m_message;
    }

private:
    bool m_failed = false;
    std::string m_message;
};

} // namespace kw
