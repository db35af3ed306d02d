/*
 * Runs the tests of a gtest program in a child process that its parent watches, so that a crash or
 * a step past its limit does not take the remaining tests with it. superviseIfPacked() forks: the
 * child returns from it to run the tests, while the parent stays inside until it exits with the
 * result of the run. In the child, reportToWatcher() adds a listener that writes each step into a
 * pipe; the parent reads the lines in follow() and keeps them in Run and Progress. After a crash,
 * the tests not yet started go to a new child as its filter.
 */
#include "support/PackedRun.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <set>
#include <string>
#include <string_view>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace testsupport::PackedRun {

namespace {

// In the process that runs the tests: the pipe's end towards the watcher (-1: no watcher),
// and after a crash the tests still to run.
int reportFd = -1;
std::string onlyTests;

// A write may be interrupted or take only a part of the line, so it goes on until all is out. On
// any other failure the line is dropped and the tests carry on.
void send(std::string line)
{
    if (reportFd < 0)
        return;
    line += '\n';
    const char *p = line.data();
    size_t left = line.size();
    while (left > 0) {
        const ssize_t n = write(reportFd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        p += n;
        left -= size_t(n);
    }
}

std::string nameOf(const ::testing::TestInfo &test) { return std::string(test.test_suite_name()) + "." + test.name(); }

// Tells the watcher each step as it begins: the tests to run, then "suite S" (its set-up
// follows), "start T", "end RESULT T", "suite-end S" and "done" when the tests are over.
class Reporter : public ::testing::EmptyTestEventListener {
    void OnTestIterationStart(const ::testing::UnitTest &unit, int) override
    {
        for (int i = 0; i < unit.total_test_suite_count(); ++i) {
            const ::testing::TestSuite *suite = unit.GetTestSuite(i);
            for (int j = 0; j < suite->total_test_count(); ++j) {
                if (suite->GetTestInfo(j)->should_run())
                    send("plan " + nameOf(*suite->GetTestInfo(j)));
            }
        }
        // Tells the watcher that the list is complete; a process that ends before this leaves a
        // list that cannot be relied on.
        send("planned");
    }
    void OnTestSuiteStart(const ::testing::TestSuite &suite) override { send(std::string("suite ") + suite.name()); }
    void OnTestStart(const ::testing::TestInfo &test) override { send("start " + nameOf(test)); }
    void OnTestEnd(const ::testing::TestInfo &test) override
    {
        const ::testing::TestResult *r = test.result();
        send(std::string("end ") + (r->Failed() ? "failed " : r->Skipped() ? "skipped " : "passed ") + nameOf(test));
    }
    void OnTestSuiteEnd(const ::testing::TestSuite &suite) override { send(std::string("suite-end ") + suite.name()); }
    void OnTestProgramEnd(const ::testing::UnitTest &) override { send("done"); }
};

std::string joined(const std::vector<std::string> &names)
{
    std::string out;
    for (const std::string &n : names)
        out += (out.empty() ? "" : ", ") + n;
    return out;
}

void say(const std::string &line)
{
    // Flushed first so that the line comes after what this process has already printed to stdout.
    std::fflush(stdout);
    std::fprintf(stderr, "== %s\n", line.c_str());
    std::fflush(stderr);
}

// What the watcher knows of one process that runs tests.
struct Progress {
    // The last step the process reported. When it dies or hangs, this step is the one named, so
    // the steps between tests have values of their own.
    enum class Step { Start, Suite, Test, AfterTest, AfterSuite, Exit };
    Step step = Step::Start;
    std::string name; // the suite or test of the step
    bool planned = false;
    bool anyStarted = false;

    // The step as the subject of a sentence, and where in the run something happened.
    std::string subject() const
    {
        switch (step) {
        case Step::Start: return "The start of the process, before any test,";
        case Step::Suite: return "The set-up of suite " + name;
        case Step::Test: return name;
        case Step::AfterTest: return "What follows " + name + " (its suite's tear-down)";
        case Step::AfterSuite: return "What follows suite " + name;
        case Step::Exit: return "The end of the process after its last test";
        }
        return {};
    }
    std::string where() const
    {
        switch (step) {
        case Step::Start: return "before any test";
        case Step::Suite: return "in the set-up of suite " + name;
        case Step::Test: return "in " + name;
        case Step::AfterTest: return "after " + name + " (in its suite's tear-down)";
        case Step::AfterSuite: return "after suite " + name;
        case Step::Exit: return "at the end of the process, after its last test";
        }
        return {};
    }
};

// Everything the watcher learns over the processes of one run.
struct Run {
    std::vector<std::string> planned; // the tests to run, from the first process
    std::set<std::string> started;
    std::vector<std::string> skipped;
    int ended = 0;
    std::vector<std::string> incidents; // crashes and limits passed, for the last line
    int failedCode = 0;                  // the first failing process's exit code

    // Takes one line from the process; answers false for a line it does not know.
    void take(std::string_view line, Progress &p)
    {
        const auto rest = [&line](std::string_view word) {
            return std::string(line.substr(word.size()));
        };
        if (line.starts_with("plan ")) {
            // Only the first process's list counts. A later process is started only after some
            // test has started, so started is no longer empty by then and its shorter list is
            // passed over.
            if (!p.planned && started.empty())
                planned.push_back(rest("plan "));
        } else if (line == "planned") {
            p.planned = true;
        } else if (line.starts_with("suite ")) {
            p.step = Progress::Step::Suite;
            p.name = rest("suite ");
        } else if (line.starts_with("start ")) {
            p.step = Progress::Step::Test;
            p.name = rest("start ");
            p.anyStarted = true;
            // Kept over all processes of the run: a test that crashed has started, so notStarted()
            // leaves it out and it is not run again.
            started.insert(p.name);
        } else if (line.starts_with("end ")) {
            // For "end failed A.b", what is "failed A.b", the space is at 6 and the name from 7 on
            // is "A.b".
            const std::string_view what = line.substr(4);
            const size_t space = what.find(' ');
            p.step = Progress::Step::AfterTest;
            p.name = std::string(what.substr(space + 1));
            ++ended;
            if (what.starts_with("skipped "))
                skipped.push_back(p.name);
        } else if (line.starts_with("suite-end ")) {
            p.step = Progress::Step::AfterSuite;
            p.name = rest("suite-end ");
        } else if (line == "done") {
            p.step = Progress::Step::Exit;
        }
    }
    std::vector<std::string> notStarted() const
    {
        std::vector<std::string> left;
        for (const std::string &t : planned)
            if (!started.contains(t))
                left.push_back(t);
        return left;
    }
};

// Reads what the process says until it ends or a step runs past the limit. Answers the
// process's wait status, or -1 when the watcher stopped it.
int follow(pid_t pid, int fd, int limitS, Run &run, Progress &progress)
{
    using Clock = std::chrono::steady_clock;
    auto deadline = Clock::now() + std::chrono::seconds(limitS);
    std::string buffer;
    bool open = true;
    // Reads until the pipe is empty or closed. A line may arrive in pieces, such as "start A" and
    // then ".b" with the newline; the unfinished piece waits in buffer for the next read.
    const auto drain = [&] {
        char chunk[4096];
        for (;;) {
            const ssize_t n = read(fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR)
                continue;
            if (n == 0)
                open = false;
            if (n <= 0)
                return;
            buffer.append(chunk, size_t(n));
            size_t newline;
            while ((newline = buffer.find('\n')) != std::string::npos) {
                run.take(std::string_view(buffer).substr(0, newline), progress);
                buffer.erase(0, newline + 1);
                // Each line gives the process the full time again, so the limit holds for one step
                // and not for the whole run.
                deadline = Clock::now() + std::chrono::seconds(limitS);
            }
        }
    };
    for (;;) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            // What the process wrote last stays in the pipe after its end. Without this read a
            // final "done" could be missed and a good run taken for a crash.
            drain();
            return status;
        }
        if (Clock::now() >= deadline) {
            kill(pid, SIGKILL);
            // Waits for the killed process so that it does not stay behind as a zombie; the read
            // after it brings progress up to the last step reported, which the message names.
            waitpid(pid, &status, 0);
            drain();
            say(progress.subject() + " ran past its limit of " + std::to_string(limitS) + " s: the process is stopped");
            return -1;
        }
        pollfd p{fd, POLLIN, 0};
        // The wait is at most 100 ms, so that the process's end and the deadline are checked even
        // when no line comes. Once the pipe is closed, poll on it would return at once, so a plain
        // pause of 10 ms takes its place.
        if (open && poll(&p, 1, 100) > 0)
            drain();
        else if (!open)
            poll(nullptr, 0, 10);
    }
}

// A death test may start this program again with the internal flag and expects that process to run
// the one test itself; a listing or the help text has no tests to watch.
bool onlyListsOrRunsADeathTest(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--gtest_list_tests" || a.starts_with("--gtest_internal_run_death_test") || a == "--help" || a == "-h")
            return true;
    }
    return false;
}

} // namespace

void superviseIfPacked(int argc, char **argv)
{
    const char *limitText = std::getenv("ANLAN_TEST_LIMIT_S");
    // An unset variable, 0 or a text that is no number all give 0 or less than a usable limit, and
    // the tests then run in this process.
    const int limitS = limitText ? std::atoi(limitText) : 0;
    if (limitS <= 0 || onlyListsOrRunsADeathTest(argc, argv))
        return;
    const pid_t watcher = getpid();
    Run run;
    for (;;) {
        int fds[2];
        // Closed on exec, so that a program started by a test does not hold the writing end and
        // keep the pipe open after the tests' process has ended.
        if (pipe2(fds, O_CLOEXEC) != 0) {
            std::perror("pipe2");
            return; // run the tests unwatched rather than not at all
        }
        // Text still in the stdio buffers would be copied into the child and printed twice.
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid < 0) {
            std::perror("fork");
            close(fds[0]);
            close(fds[1]);
            return;
        }
        if (pid == 0) {
            close(fds[0]);
            reportFd = fds[1];
            // The tests end with the watcher (ctest stopping the entry).
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            // If the watcher ended between the fork and prctl, the signal would never come; a
            // changed parent shows that case.
            if (getppid() != watcher)
                _exit(1);
            return;
        }
        // While the watcher held this end itself, its read would never report the end of the pipe.
        close(fds[1]);
        // Lets the read loop in follow() stop when the pipe is empty. The child's writing end
        // stays blocking, so its lines wait for room and are not lost.
        fcntl(fds[0], F_SETFL, O_NONBLOCK);
        Progress progress;
        const int status = follow(pid, fds[0], limitS, run, progress);
        close(fds[0]);
        // A normal exit is not enough: a test that calls exit(0) ends the process with code 0, but
        // the last step is then Test and not Exit. Failed tests with a "done" do count as having
        // run to the end.
        const bool ranToTheEnd = status >= 0 && WIFEXITED(status) && progress.step == Progress::Step::Exit;
        if (ranToTheEnd) {
            if (WEXITSTATUS(status) != 0 && run.failedCode == 0)
                run.failedCode = WEXITSTATUS(status);
            break;
        }
        std::string how;
        if (status < 0)
            how = "ran past its limit";
        else if (WIFSIGNALED(status))
            how = "signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
        else
            how = "the process ended with exit code " + std::to_string(WEXITSTATUS(status)) + " before its tests were over";
        if (status >= 0)
            say("crashed " + progress.where() + ": " + how);
        run.incidents.push_back((status < 0 ? "stopped " : "crashed ") + progress.where());
        if (!progress.planned) {
            say("which tests did not run is not known: the process ended before it listed them");
            break;
        }
        const std::vector<std::string> left = run.notStarted();
        if (left.empty())
            break;
        say("not run in that process (" + std::to_string(left.size()) + "): " + joined(left));
        // Going on only when a test had started makes the list of tests left shorter with each
        // process, so the loop comes to an end.
        if (!progress.anyStarted) {
            // The same step would end the next process the same way.
            say("no test had started: they are not run again");
            break;
        }
        say("they run now in a fresh process");
        // gtest separates the names in a filter with colons, as in "A.b:C.d". It is set before the
        // next fork, whose child gets it with its copy of the memory.
        onlyTests.clear();
        for (const std::string &t : left)
            onlyTests += (onlyTests.empty() ? "" : ":") + t;
    }
    if (!run.skipped.empty())
        say("skipped (" + std::to_string(run.skipped.size()) + " of " + std::to_string(run.ended) + "): " + joined(run.skipped));
    int code = 0;
    // A crash or a passed limit fails the run even when the fresh processes after it pass.
    // kAllSkipped needs at least one ended test, no incident and no failing exit code.
    if (!run.incidents.empty()) {
        std::string all;
        for (const std::string &i : run.incidents)
            all += (all.empty() ? "" : "; ") + i;
        say("the run fails: " + all);
        code = run.failedCode ? run.failedCode : 1;
    } else if (run.failedCode) {
        code = run.failedCode;
    } else if (run.ended > 0 && int(run.skipped.size()) == run.ended) {
        code = kAllSkipped;
    }
    std::fflush(nullptr);
    // Leaves without returning to the caller, which would run the tests here too, and without exit
    // handlers or static destructors; hence the flush before it.
    _exit(code);
}

void reportToWatcher()
{
    if (reportFd < 0)
        return;
    // Has to come after gtest has read the command line, since a filter given there would
    // otherwise replace this one, and before the tests run.
    if (!onlyTests.empty())
        GTEST_FLAG_SET(filter, onlyTests);
    ::testing::UnitTest::GetInstance()->listeners().Append(new Reporter);
}

} // namespace testsupport::PackedRun
