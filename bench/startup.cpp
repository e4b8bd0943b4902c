#include "startup.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace startup {

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// Milliseconds from spawning the program to its exit; negative on failure.
// *cpuMs gets the processor time (user and system) the process used.
// Both programs are started the same way: posix_spawn with this process's
// environment plus the quit request, waited for with waitpid.
double timeOnce(const QByteArray &program, double *cpuMs, QString *error)
{
    std::vector<QByteArray> env;
    for (char **e = environ; *e; ++e) {
        if (qstrncmp(*e, "PV_QUIT_AFTER_FIRST_PAINT=", 26) != 0)
            env.emplace_back(*e);
    }
    env.emplace_back("PV_QUIT_AFTER_FIRST_PAINT=1");
    std::vector<char *> envp;
    for (QByteArray &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    QByteArray arg0 = program;
    char *argv[] = {arg0.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Their messages would only mix into the benchmark's report.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.constData(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        *error = QStringLiteral("cannot start %1").arg(QString::fromLocal8Bit(program));
        return -1;
    }
    // A program that never paints is stopped after 20 seconds.
    int status = 0;
    rusage usage{};
    for (;;) {
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid)
            break;
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(20)) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            *error = QStringLiteral("%1 did not end after its first paint").arg(QString::fromLocal8Bit(program));
            return -1;
        }
        usleep(200);
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const auto toMs = [](const timeval &t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    *cpuMs = toMs(usage.ru_utime) + toMs(usage.ru_stime);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        *error = QStringLiteral("%1 failed").arg(QString::fromLocal8Bit(program));
        return -1;
    }
    return ms;
}

} // namespace

Result measure(const QString &program, const QString &minimal, const QString &workingDir, int runs)
{
    Result result;
    const QString old = QDir::currentPath();
    QDir::setCurrent(workingDir);
    std::vector<double> a, b, ac, bc;
    for (int i = 0; i < runs && result.error.isEmpty(); ++i) {
        // In turn, so drift on the shared machine touches both alike.
        double pc = 0, mc = 0;
        const double p = timeOnce(QFile::encodeName(program), &pc, &result.error);
        const double m = result.error.isEmpty() ? timeOnce(QFile::encodeName(minimal), &mc, &result.error) : -1;
        if (p >= 0 && m >= 0) {
            a.push_back(p);
            b.push_back(m);
            ac.push_back(pc);
            bc.push_back(mc);
        }
    }
    QDir::setCurrent(old);
    if (!result.error.isEmpty() || a.empty())
        return result;
    result.programMs = median(a);
    result.minimalMs = median(b);
    result.programCpuMs = median(ac);
    result.minimalCpuMs = median(bc);
    result.runs = int(a.size());
    return result;
}

} // namespace startup
