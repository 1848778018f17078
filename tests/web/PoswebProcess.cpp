/*
 * Runs the posweb binary as a child process for tests and exchanges single HTTP requests with it
 * over raw sockets. The constructor writes a settings file into a temporary folder. start()
 * launches the binary with that folder in its environment and learns the port from the address the
 * server prints. raw(), get() and postJson() each send one request and parse one answer through
 * Exchange() and ReadResponse(). The port learned on the first start is kept, so kill() followed
 * by start() brings the server back on the same address.
 */
#include "PoswebProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSslSocket>
#include <sys/resource.h>

PoswebProcess::PoswebProcess(const QString& store, const QByteArray& extraIni)
    : tls_(extraIni.contains("Tanusitvany=")) {
    QDir(common_.path()).mkpath(QStringLiteral("ZelmoOne"));
    QFile ini(QDir(common_.path()).filePath(QStringLiteral("ZelmoOne/ZelmoOne.ini")));
    ini.open(QIODevice::WriteOnly);
    // Lines end in CRLF, and extraIni is appended after the store line, so its own sections follow
    // [Alapertek].
    ini.write("[Alapertek]\r\nUtvonal=" + store.toLocal8Bit() + "\r\n" + extraIni);
}

QString PoswebProcess::settingsFolder() const {
    return QDir(common_.path()).filePath(QStringLiteral("ZelmoOne"));
}

PoswebProcess::~PoswebProcess() {
    kill();
}

bool PoswebProcess::start() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The server finds its settings through this variable, and the working folder is the same
    // directory, so files it writes land in workFolder().
    env.insert(QStringLiteral("ZELMOONE_COMMON_DIR"), common_.path());
    process_.setProcessEnvironment(env);
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.setWorkingDirectory(common_.path());
    QStringList args = {QStringLiteral("--port"),
                        port_ ? QString::number(port_) : QStringLiteral("0")};
    if (const int files = openFiles_; files > 0)
        process_.setChildProcessModifier([files] {
            const rlimit limit{rlim_t(files), rlim_t(files)};
            setrlimit(RLIMIT_NOFILE, &limit);
        });
    process_.start(QStringLiteral(ZO_POSWEB_PATH), args);
    if (!process_.waitForStarted(10000))
        return false;
    QDeadlineTimer deadline(20000);
    QByteArray out;
    while (!deadline.hasExpired()) {
        if (!process_.waitForReadyRead(int(deadline.remainingTime())))
            break;
        out += process_.readAllStandardOutput();
        const QByteArray host = "://127.0.0.1:";
        const int at = out.indexOf(host);
        // The search starts past the marker, so it finds the slash that ends the port; when at is
        // -1 the check below ignores the result.
        const int end = out.indexOf('/', at + host.size());
        if (at >= 0 && end > at) {
            port_ = quint16(out.mid(at + host.size(), end - at - host.size()).toUInt());
            return port_ != 0;
        }
    }
    qWarning().noquote() << "posweb did not start:" << out << process_.readAllStandardError();
    return false;
}

void PoswebProcess::kill() {
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        // Waiting for the exit lets a following start() bind the same port again.
        process_.waitForFinished(5000);
    }
}

// Names compare case-insensitively, and the first match wins; an absent header gives an empty
// array.
QByteArray PoswebProcess::Response::header(const QByteArray& name) const {
    for (const auto& [k, v] : headers)
        if (k.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

PoswebProcess::Response PoswebProcess::raw(const QByteArray& request) const {
    return Exchange(port_, request, tls_);
}

PoswebProcess::Response PoswebProcess::Exchange(quint16 port, const QByteArray& request, bool tls) {
    Response r;
    QSslSocket socket;
    if (tls) {
        // The test's own certificate is self-signed.
        socket.setPeerVerifyMode(QSslSocket::VerifyNone);
        socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
        if (!socket.waitForEncrypted(5000))
            return r;
    } else {
        socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        if (!socket.waitForConnected(5000))
            return r;
    }
    socket.write(request);
    socket.waitForBytesWritten(5000);
    return ReadResponse(socket, 10000);
}

PoswebProcess::Response PoswebProcess::ReadResponse(QTcpSocket& socket, int ms) {
    Response r;
    QByteArray in;
    qsizetype bodyStart = -1;
    qint64 length = -1;
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        // Stops as soon as the body declared by Content-Length has fully arrived.
        if (bodyStart >= 0 && length >= 0 && in.size() - bodyStart >= length)
            break;
        // When nothing is buffered and nothing more arrives before the deadline or the close, the
        // remainder is taken and reading ends; with Connection: close, this is how a finished
        // answer is noticed.
        if (!socket.bytesAvailable() && !socket.waitForReadyRead(int(deadline.remainingTime()))) {
            in += socket.readAll();
            break;
        }
        in += socket.readAll();
        if (bodyStart < 0 && (bodyStart = in.indexOf("\r\n\r\n")) >= 0) {
            bodyStart += 4;
            const QList<QByteArray> lines = in.left(bodyStart - 4).split('\n');
            // For "HTTP/1.1 404 Not Found", the second space-separated word gives 404.
            r.status = lines.value(0).split(' ').value(1).toInt();
            for (int i = 1; i < lines.size(); ++i) {
                const int colon = lines[i].indexOf(':');
                if (colon > 0)
                    r.headers << qMakePair(lines[i].left(colon).trimmed(),
                                           lines[i].mid(colon + 1).trimmed());
            }
            // A missing Content-Length reads as 0, so the body then comes back empty and the loop
            // ends on its next turn.
            length = r.header("Content-Length").toLongLong();
        }
    }
    if (bodyStart >= 0)
        r.body = in.mid(bodyStart, length >= 0 ? length : -1);
    return r;
}

qint64 PoswebProcess::peakMemoryKiB() const {
    QFile status(QStringLiteral("/proc/%1/status").arg(process_.processId()));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

PoswebProcess::Response PoswebProcess::get(const QByteArray& path,
                                           const QByteArray& extraHeaders) const {
    // Connection: close makes the server end the connection after answering; each extra header
    // line must end in CRLF, because the blank line follows directly.
    return raw("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" +
               extraHeaders + "\r\n");
}

PoswebProcess::Response PoswebProcess::postJson(const QByteArray& path, const QByteArray& body,
                                                const QByteArray& extraHeaders) const {
    return raw("POST " + path +
               " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Type: "
               "application/json\r\nContent-Length: " +
               QByteArray::number(body.size()) + "\r\n" + extraHeaders + "\r\n" + body);
}
