#include "process_runs.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

long long monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

// The descriptor the probe writes to in the child.
constexpr int kProbeFd = 3;

} // namespace

ProcessRun runWithProbe(const QString& program, const QStringList& args, const QStringList& env,
                        const QString& probeLibrary, int timeoutMs) {
    ProcessRun run;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        run.failure = QStringLiteral("pipe: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return run;
    }

    std::vector<std::string> strings;
    strings.push_back(program.toStdString());
    for (const QString& a : args)
        strings.push_back(a.toStdString());
    const size_t argCount = strings.size();
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        if (entry.rfind("LD_PRELOAD=", 0) != 0 && entry.rfind("QINGLAN_PROBE_", 0) != 0)
            strings.push_back(entry);
    }
    for (const QString& e : env)
        strings.push_back(e.toStdString());
    strings.push_back("LD_PRELOAD=" + probeLibrary.toStdString());
    strings.push_back("QINGLAN_PROBE_FD=" + std::to_string(kProbeFd));
    strings.push_back("QINGLAN_PROBE_CLOSE=1");
    std::vector<char*> argv, envp;
    for (size_t i = 0; i < strings.size(); ++i)
        (i < argCount ? argv : envp).push_back(strings[i].data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], kProbeFd);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

    pid_t pid = 0;
    const long long start = monotonicNs();
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
        ::close(fds[0]);
        run.failure = QStringLiteral("cannot start %1: %2").arg(program, QString::fromLocal8Bit(std::strerror(spawned)));
        return run;
    }

    long long painted = 0, closing = 0;
    std::string pending;
    const long long deadline = start + timeoutMs * 1000000LL;
    bool timedOut = false;
    for (;;) {
        const long long left = (deadline - monotonicNs()) / 1000000;
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            timedOut = ready == 0;
            break;
        }
        char buffer[256];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break; // every holder of the write end is gone: the process has ended
        pending.append(buffer, size_t(n));
        for (size_t nl; (nl = pending.find('\n')) != std::string::npos; pending.erase(0, nl + 1)) {
            const std::string line = pending.substr(0, nl);
            const size_t space = line.find(' ');
            if (space == std::string::npos)
                continue;
            const std::string what = line.substr(0, space);
            const long long value = std::stoll(line.substr(space + 1));
            if (what == "painted")
                painted = value;
            else if (what == "closing")
                closing = value; // the last line: a child of the program may hold the pipe on
            else if (what == "widgets")
                run.widgets = int(value);
        }
        if (closing != 0)
            break;
    }
    ::close(fds[0]);
    if (timedOut)
        ::kill(pid, SIGKILL);

    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    const long long ended = monotonicNs();

    if (timedOut) {
        run.failure = QStringLiteral("%1 did not paint and close within %2 ms").arg(program).arg(timeoutMs);
        return run;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        run.failure = QStringLiteral("%1 ended with status %2").arg(program).arg(status);
        return run;
    }
    if (painted == 0 || closing == 0) {
        run.failure = QStringLiteral("%1 ended without painting its main window").arg(program);
        return run;
    }
    run.ok = true;
    run.firstPaintMs = double(painted - start) / 1e6;
    run.shutdownMs = double(ended - closing) / 1e6;
    run.peakRssMiB = double(usage.ru_maxrss) / 1024.0;
    return run;
}
