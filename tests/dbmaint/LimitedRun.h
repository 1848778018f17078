#pragma once

// Runs a piece of work in a child process under a time and memory limit, so a
// test of hostile input fails instead of hanging or eating the machine.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

struct LimitedResult {
    bool finished = false; // the work returned within its limits
    QString output;        // what the work returned
    QString failure;       // how the child ended otherwise
};

// The work runs in a forked child with `seconds` of CPU and wall time and
// `extraMb` of address space on top of what the test program already has;
// its returned text comes back through a pipe.
inline LimitedResult RunLimited(const std::function<QString()>& work, int seconds = 10,
                                int extraMb = 512) {
    LimitedResult r;
    int fds[2];
    if (pipe(fds) != 0) {
        r.failure = QStringLiteral("pipe failed");
        return r;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        long pages = 0;
        if (QFile statm(QStringLiteral("/proc/self/statm")); statm.open(QIODevice::ReadOnly))
            pages = statm.readAll().split(' ').value(0).toLong();
        const rlim_t bytes =
            rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + rlim_t(extraMb) * 1024 * 1024;
        const rlimit as{bytes, bytes};
        setrlimit(RLIMIT_AS, &as);
        const rlimit cpu{rlim_t(seconds), rlim_t(seconds)};
        setrlimit(RLIMIT_CPU, &cpu);
        alarm(unsigned(seconds));
        const QByteArray out = work().toUtf8();
        qsizetype done = 0;
        while (done < out.size()) {
            const ssize_t n = write(fds[1], out.constData() + done, size_t(out.size() - done));
            if (n <= 0)
                break;
            done += n;
        }
        _exit(0);
    }
    close(fds[1]);
    QByteArray out;
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0)
        out.append(buf, n);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        r.finished = true;
        r.output = QString::fromUtf8(out);
    } else if (WIFSIGNALED(status)) {
        r.failure =
            QStringLiteral("killed by signal %1 (time or memory limit)").arg(WTERMSIG(status));
    } else {
        r.failure = QStringLiteral("exit status %1").arg(WEXITSTATUS(status));
    }
    return r;
}
