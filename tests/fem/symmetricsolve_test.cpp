// The direct solve: the symmetric L D L^T factorisation solves complex symmetric systems,
// refuses what it cannot factorise without pivoting, and the direct solver then still gives
// the right answer through its pivoting fallback; a stop reaches every factorisation at once.
#include "fem/directsolver.h"
#include "fem/script/script_host.h"
#include "fem/symmetricsolve.h"
#include "grid_matrix.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using fem::Complex;
using fem::CscMatrix;
using fem::testing::GridMatrix;
using Dense = std::vector<std::vector<Complex>>;

// The compressed column form of a dense matrix (zeros left out).
CscMatrix Compress(const Dense& a) {
    CscMatrix m;
    m.size = static_cast<int>(a.size());
    m.columnStart.push_back(0);
    for (int j = 0; j < m.size; ++j) {
        for (int i = 0; i < m.size; ++i) {
            if (a[i][j] != Complex(0, 0)) {
                m.rowIndex.push_back(i);
                m.values.push_back(a[i][j]);
            }
        }
        m.columnStart.push_back(static_cast<int>(m.rowIndex.size()));
    }
    return m;
}

std::vector<Complex> Multiply(const Dense& a, const std::vector<Complex>& x) {
    std::vector<Complex> y(a.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < a.size(); ++j)
            y[i] += a[i][j] * x[j];
    return y;
}

double Distance(const std::vector<Complex>& a, const std::vector<Complex>& b) {
    double d = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        d = std::max(d, std::abs(a[i] - b[i]));
    return d;
}

const std::vector<Complex> kSolution = {{1, -2}, {0.5, 3}, {-4, 0.25}, {2, 2}};

// A complex symmetric (not Hermitian) matrix like the Helmholtz matrices with an absorbing
// layer: a real stiffness-like part and complex diagonal entries.
const Dense kSymmetric = {
    {{4, 0.5}, {-1, 0}, {0, 0}, {-1, 0.2}},
    {{-1, 0}, {4, -0.3}, {-1, 0.1}, {0, 0}},
    {{0, 0}, {-1, 0.1}, {4, 0.7}, {-1, 0}},
    {{-1, 0.2}, {0, 0}, {-1, 0}, {3, 1}},
};

struct RefusedCase {
    const char* what;
    Dense matrix;
};

const RefusedCase kRefused[] = {
    // The lower triangle differs from the upper one: an L D L^T of the upper triangle solves
    // another system, which the residual shows.
    {"not symmetric",
     {{{4, 0}, {1, 0}, {0, 0}}, {{3, 0}, {5, 0}, {1, 0}}, {{0, 0}, {2, 0}, {6, 0}}}},
    // Symmetric and regular, but its first pivot is zero in every symmetric order.
    {"zero pivot", {{{0, 0}, {1, 0}}, {{1, 0}, {0, 0}}}},
};

TEST(SymmetricSolve, SolvesAComplexSymmetricSystem) {
    const auto x = fem::SolveSymmetricLdlt(Compress(kSymmetric), Multiply(kSymmetric, kSolution));
    ASSERT_TRUE(x.has_value());
    EXPECT_LT(Distance(*x, kSolution), 1e-12);
}

TEST(SymmetricSolve, RefusesWhatNeedsPivotingAndTheDirectSolveStillSolvesIt) {
    for (const RefusedCase& c : kRefused) {
        std::vector<Complex> expected(kSolution.begin(), kSolution.begin() + c.matrix.size());
        const std::vector<Complex> rhs = Multiply(c.matrix, expected);
        EXPECT_FALSE(fem::SolveSymmetricLdlt(Compress(c.matrix), rhs).has_value()) << c.what;
        const auto x = fem::SolveDirect(Compress(c.matrix), rhs, [](double) { return true; });
        ASSERT_TRUE(x.ok()) << c.what;
        EXPECT_LT(Distance(*x, expected), 1e-12) << c.what;
    }
}

TEST(SymmetricSolve, DirectSolveOfASingularMatrixIsAnError) {
    const Dense singular = {{{1, 0}, {2, 0}}, {{2, 0}, {4, 0}}};
    const auto x =
        fem::SolveDirect(Compress(singular), {{1, 0}, {1, 0}}, [](double) { return true; });
    EXPECT_FALSE(x.ok());
    EXPECT_FALSE(x.cancelled());
}

int ThreadCount() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Threads:", 0) == 0)
            return std::stoi(line.substr(8));
    return -1;
}

/// No child process of ours is left, running or unreaped.
bool NoChildLeft() {
    return waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD;
}

using Solve = std::function<kw::Result<std::vector<Complex>>(
    const CscMatrix&, const std::vector<Complex>&, const std::function<bool(double)>&)>;

struct StopCase {
    const char* what;
    Solve solve;
};

TEST(DirectSolveStop, EveryFactorisationStopsAtOnceAndLeavesNothingRunning) {
    // Each of these factorisations runs for seconds; the stop comes after 150 ms. The bound
    // here is generous (a busy machine); the benchmark gives the real figure.
    const StopCase cases[] = {
        {"symmetric L D L^T",
         [](const CscMatrix& a, const std::vector<Complex>& b, const auto& keepGoing) {
             return fem::SolveDirect(a, b, keepGoing);
         }},
        {"pivoting LU in its child process", &fem::SolveDirectPivoting},
    };
    const CscMatrix matrix = GridMatrix(700);
    const std::vector<Complex> rhs(static_cast<std::size_t>(matrix.size), Complex(1, 0));
    const int threadsBefore = ThreadCount();
    for (const StopCase& c : cases) {
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        std::optional<Clock::time_point> stoppedAt;
        const auto keepGoing = [&](double) {
            if (!stoppedAt && Clock::now() - start > std::chrono::milliseconds(150))
                stoppedAt = Clock::now();
            return !stoppedAt;
        };
        const auto result = c.solve(matrix, rhs, keepGoing);
        const auto end = Clock::now();
        EXPECT_TRUE(result.cancelled()) << c.what;
        ASSERT_TRUE(stoppedAt.has_value()) << c.what << ": finished before the stop";
        const double latency = std::chrono::duration<double>(end - *stoppedAt).count();
        std::cout << c.what << ": back " << latency * 1000 << " ms after the stop\n";
        EXPECT_LT(latency, 2.0) << c.what;
        EXPECT_EQ(ThreadCount(), threadsBefore) << c.what;
        EXPECT_TRUE(NoChildLeft()) << c.what;
    }
}

TEST(DirectSolveStop, ThePivotingChildSolvesLargeSystems) {
    // Beyond KLU's range UMFPACK solves in the child; the answer comes back through the shared
    // memory.
    const CscMatrix matrix = GridMatrix(180);
    std::vector<Complex> expected(static_cast<std::size_t>(matrix.size));
    for (std::size_t k = 0; k < expected.size(); ++k)
        expected[k] = Complex(std::sin(0.01 * k), std::cos(0.02 * k));
    std::vector<Complex> rhs(expected.size());
    for (int c = 0; c < matrix.size; ++c)
        for (int p = matrix.columnStart[c]; p < matrix.columnStart[c + 1]; ++p)
            rhs[matrix.rowIndex[p]] += matrix.values[p] * expected[c];
    const auto x = fem::SolveDirectPivoting(matrix, rhs, [](double) { return true; });
    ASSERT_TRUE(x.ok());
    EXPECT_LT(Distance(*x, expected), 1e-10);
    EXPECT_TRUE(NoChildLeft());
}

/// The process whose parent is parent (its only child), or 0.
pid_t ChildOf(pid_t parent) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string text;
        if (!std::getline(stat, text))
            continue;
        // "pid (name) state ppid ...": the name may hold blanks and parentheses.
        const std::size_t close = text.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream rest(text.substr(close + 1));
        char state = 0;
        pid_t ppid = 0;
        if (rest >> state >> ppid && ppid == parent)
            return static_cast<pid_t>(std::stol(entry.path().filename().string()));
    }
    return 0;
}

TEST(DirectSolveStop, ThePivotingChildDiesWithItsParent) {
    // A process that solves in a child is ended by SIGTERM while the child factorises (for
    // seconds). The child must end with it, and this process, which adopts orphans here, sees
    // how it ended.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const struct Adopting {
        ~Adopting() { prctl(PR_SET_CHILD_SUBREAPER, 0); }
    } adopting;
    const CscMatrix matrix = GridMatrix(700);
    const std::vector<Complex> rhs(static_cast<std::size_t>(matrix.size), Complex(1, 0));
    int working[2];
    ASSERT_EQ(pipe(working), 0);
    const pid_t parent = fork();
    ASSERT_GE(parent, 0);
    if (parent == 0) {
        close(working[0]);
        bool told = false;
        // keepGoing is asked only while the child works.
        fem::SolveDirectPivoting(matrix, rhs, [&](double) {
            if (!told)
                told = write(working[1], "w", 1) == 1;
            return true;
        });
        _exit(0);
    }
    close(working[1]);
    char byte = 0;
    ASSERT_EQ(read(working[0], &byte, 1), 1) << "the solving process ended early";
    close(working[0]);
    const pid_t child = ChildOf(parent);
    ASSERT_GT(child, 0);
    // The memory it shares with its parent has no name that could stay behind in /dev/shm: it
    // goes with the last process that maps it.
    std::ifstream mapsFile("/proc/" + std::to_string(child) + "/maps");
    const std::string maps((std::istreambuf_iterator<char>(mapsFile)),
                           std::istreambuf_iterator<char>());
    EXPECT_NE(maps.find("/dev/zero (deleted)"), std::string::npos) << maps;
    EXPECT_EQ(maps.find("/dev/shm/"), std::string::npos) << maps;

    ASSERT_EQ(kill(parent, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(waitpid(parent, &status, 0), parent);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    // Without the parent-death signal the orphan would factorise on for seconds and exit with
    // 0; with it, it is killed at once.
    pid_t ended = 0;
    const auto start = std::chrono::steady_clock::now();
    while ((ended = waitpid(child, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (ended != child) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "the child went on working without its parent";
    }
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    EXPECT_TRUE(NoChildLeft());
}

} // namespace
