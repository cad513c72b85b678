#pragma once
// The one result type of the program: a value, or the failure that says why there is none. A
// failure is expected (a file that cannot be read, a number out of range, a mesh too large for
// the machine: its message tells the user why) or the user's Cancel (no message; nothing is
// shown). Exceptions stay for what no caller can handle where it happens: out of memory, a
// broken invariant, and the errors inside the script interpreter and the archive reader.
//
//     kw::Result<Mesh> mesh = TriangulateDomain(...);
//     if (!mesh.ok())
//         return mesh.failure();   // a failure or a cancel goes up as it is
//     Use(mesh.value());
//
// Result<void> is success or a failure; `return {};` is success. Messages reach the user only at
// the edges (the window's message boxes, the command line's standard error).

#include <cassert>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace kw {

/// Why a result holds no value: an expected failure with its message for the user, or the
/// user's Cancel, which has none. One check that finds several faults (every object outside the
/// Workbench) keeps one message per fault, each to be shown on its own; a failure may also name
/// the objects it is about, whose name labels are turned on.
class Failure {
public:
    /// A failure with this message (for the user, exactly as shown).
    explicit Failure(std::string message) : m_messages{std::move(message)} {}
    /// The user's Cancel.
    static Failure Cancel() { return Failure(); }

    bool cancelled() const { return m_messages.empty(); }
    /// The messages, in order, each to be shown on its own; none for a Cancel.
    const std::vector<std::string>& messages() const { return m_messages; }
    /// Every message, one per line; "" for a Cancel.
    std::string message() const {
        std::string text;
        for (const std::string& m : m_messages)
            text += (text.empty() ? "" : "\n") + m;
        return text;
    }
    /// The names of the objects the failure is about.
    const std::vector<std::string>& subjects() const { return m_subjects; }

    /// Names an object the failure is about.
    Failure& About(std::string name) {
        m_subjects.push_back(std::move(name));
        return *this;
    }
    /// Adds the messages and subjects of another failure of the same check (a Cancel adds
    /// nothing).
    Failure& Add(const Failure& other) {
        m_messages.insert(m_messages.end(), other.m_messages.begin(), other.m_messages.end());
        m_subjects.insert(m_subjects.end(), other.m_subjects.begin(), other.m_subjects.end());
        return *this;
    }

private:
    Failure() = default;

    std::vector<std::string> m_messages; // empty: cancelled
    std::vector<std::string> m_subjects;
};

/// A failure with this message.
inline Failure Fail(std::string message) {
    return Failure(std::move(message));
}

/// The user's Cancel.
inline Failure Cancelled() {
    return Failure::Cancel();
}

/// A value of T, or a failure. value() may only be asked of a result that is ok(), failure()
/// and error() only of one that is not (checked with assert).
template <class T> class [[nodiscard]] Result {
public:
    /// Success holding value.
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    /// A failure or a Cancel.
    Result(Failure failure) : m_state(std::in_place_index<1>, std::move(failure)) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }
    /// Did the user cancel?
    bool cancelled() const { return !ok() && std::get<1>(m_state).cancelled(); }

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
    const T& operator*() const& { return value(); }
    T& operator*() & { return value(); }
    const T* operator->() const { return &value(); }
    T* operator->() { return &value(); }
    /// Why there is no value, to hand on as it is.
    const Failure& failure() const {
        assert(!ok());
        return std::get<1>(m_state);
    }
    /// The message of a failure, one line per fault ("" for a Cancel).
    std::string error() const { return ok() ? std::string() : failure().message(); }

private:
    std::variant<T, Failure> m_state;
};

/// Success, or a failure.
template <> class [[nodiscard]] Result<void> {
public:
    /// Success.
    Result() = default;
    /// A failure or a Cancel.
    Result(Failure failure) : m_failure(std::move(failure)), m_failed(true) {}

    bool ok() const { return !m_failed; }
    /// Did the user cancel?
    bool cancelled() const { return m_failed && m_failure.cancelled(); }
    /// Why it failed, to hand on as it is.
    const Failure& failure() const {
        assert(!ok());
        return m_failure;
    }
    /// The message of a failure, one line per fault ("" for a Cancel).
    std::string error() const { return ok() ? std::string() : m_failure.message(); }

private:
    Failure m_failure = Failure::Cancel();
    bool m_failed = false;
};

} // namespace kw
