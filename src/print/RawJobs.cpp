#include "print/RawJobs.h"

#include "print/PrinterOutput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <cups/cups.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Must be read straight after the failing CUPS call, before a later call such as cupsCancelJob can
// replace the last error.
QString CupsMessage() {
    return QString::fromUtf8(cupsLastErrorString());
}

// Built once on first use; only digits 1 to 9 match, so "LPT0" or "COM10" are treated as plain
// paths. Group 1 is the prefix, group 2 the digit.
const QRegularExpression& PortPattern() {
    static const QRegularExpression port(QStringLiteral("^(LPT|COM)([1-9])$"),
                                         QRegularExpression::CaseInsensitiveOption);
    return port;
}

bool IsNamedPort(const QString& portName) {
    return PortPattern().match(portName.trimmed()).hasMatch();
}

// Marks port names that stand for a CUPS queue; it is matched case-sensitively and without
// trimming.
const QString kQueuePrefix = QStringLiteral("cups:");
const QString kSocketScheme = QStringLiteral("socket");
constexpr int kRawPrinterPort = 9100;
// Applies to each single wait, so connecting and every blocked send wait at most 5 seconds each.
constexpr int kNetworkTimeoutMs = 5000;

// A file descriptor closed when it goes out of scope.
struct Socket {
    // -1 means no descriptor. Setting fd to -1 hands ownership elsewhere so the destructor leaves
    // it open.
    int fd = -1;
    ~Socket() {
        if (fd >= 0)
            ::close(fd);
    }
};

bool WaitFor(int fd, short events) {
    pollfd p{fd, events, 0};
    int r;
    // A signal interrupting poll restarts the wait with the full timeout.
    do
        r = ::poll(&p, 1, kNetworkTimeoutMs);
    while (r < 0 && errno == EINTR);
    // A timeout (r == 0) gives false, and so does readiness reported together with POLLERR or
    // POLLNVAL.
    return r > 0 && !(p.revents & (POLLERR | POLLNVAL));
}

// Opens a TCP connection to the host's port within the time limit; -1 with
// errno's text in problem when none of its addresses answers.
int ConnectTo(const QString& host, int port, QString& problem) {
    addrinfo hints{};
    // AF_UNSPEC lets IPv4 and IPv6 addresses both be tried, in the resolver's order.
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const QByteArray service = QByteArray::number(port);
    if (const int rc =
            ::getaddrinfo(host.toUtf8().constData(), service.constData(), &hints, &found);
        rc != 0) {
        // Resolver failures report gai_strerror's text, because errno is not set for them.
        problem = QString::fromLocal8Bit(::gai_strerror(rc));
        return -1;
    }
    int result = -1;
    // Stops at the first address that connects; problem holds the error of the last address that
    // failed.
    for (addrinfo* a = found; a && result < 0; a = a->ai_next) {
        Socket s{
            ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol)};
        // An address whose socket cannot be created is skipped without changing problem.
        if (s.fd < 0)
            continue;
        if (::connect(s.fd, a->ai_addr, a->ai_addrlen) != 0) {
            // EINPROGRESS is the normal start of a non-blocking connect; any other error fails
            // this address at once.
            if (errno != EINPROGRESS) {
                problem = QString::fromLocal8Bit(std::strerror(errno));
                continue;
            }
            int err = 0;
            socklen_t len = sizeof err;
            // Once the socket is writable, SO_ERROR holds the outcome of the connect. A timeout
            // leaves err at 0, so the fixed message is used instead of strerror.
            if (!WaitFor(s.fd, POLLOUT) ||
                ::getsockopt(s.fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) {
                problem = err ? QString::fromLocal8Bit(std::strerror(err))
                              : QStringLiteral("nem válaszol");
                continue;
            }
        }
        result = s.fd;
        // Releases the descriptor from the guard so it survives the loop; the failed sockets were
        // closed by the guard at each continue.
        s.fd = -1;
    }
    ::freeaddrinfo(found);
    return result;
}

void SendToNetworkPrinter(const QString& portName, const QByteArray& data) {
    const QUrl url(portName.trimmed());
    const QString host = url.host();
    // Port 9100 is used when the URL has none.
    const int port = url.port(kRawPrinterPort);
    QString problem;
    // The guard closes the connection on return and when a PrintError is thrown.
    Socket s{ConnectTo(host, port, problem)};
    if (s.fd < 0)
        throw PrintError(
            QStringLiteral("A(z) %1 hálózati nyomtató nem érhető el: %2").arg(portName, problem));
    qsizetype sent = 0;
    while (sent < data.size()) {
        const ssize_t n =
            ::send(s.fd, data.constData() + sent, size_t(data.size() - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // A full send buffer waits up to the timeout for room; a timeout falls through to the
        // throw.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WaitFor(s.fd, POLLOUT))
            continue;
        throw PrintError(QStringLiteral("A(z) %1 hálózati nyomtatóra nem küldhető adat: %2")
                             .arg(portName, QString::fromLocal8Bit(std::strerror(errno))));
    }
}

} // namespace

void SendRawJob(const QString& queueName, const QByteArray& data) {
    const QByteArray queue = queueName.toUtf8();
    // The job is created on the default CUPS server; an id of 0 or less means the queue refused
    // it.
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, queue.constData(), kPrintJobTitle, 0, nullptr);
    if (job <= 0)
        throw PrintError(QStringLiteral("A(z) „%1” nyomtatóra nem indítható nyomtatás: %2")
                             .arg(queueName, CupsMessage()));
    // CUPS_FORMAT_RAW passes the bytes to the printer unfiltered; the final 1 marks this as the
    // job's last document.
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, queue.constData(), job, kPrintJobTitle,
                          CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE) {
        const QString msg = CupsMessage();
        // The message is taken first, then the created job is cancelled so it does not stay queued
        // without data.
        cupsCancelJob(queue.constData(), job);
        throw PrintError(
            QStringLiteral("A(z) „%1” nyomtatóra nem küldhető adat: %2").arg(queueName, msg));
    }
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, data.constData(), size_t(data.size())) !=
        HTTP_STATUS_CONTINUE) {
        const QString msg = CupsMessage();
        // The open document request is finished before the job is cancelled.
        cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.constData());
        cupsCancelJob(queue.constData(), job);
        throw PrintError(
            QStringLiteral("A(z) „%1” nyomtatóra nem küldhető adat: %2").arg(queueName, msg));
    }
    // The job counts as accepted only when finishing the document returns IPP OK.
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.constData()) != IPP_STATUS_OK)
        throw PrintError(QStringLiteral("A(z) „%1” nyomtató nem fogadta a nyomtatást: %2")
                             .arg(queueName, CupsMessage()));
}

QString PortDevicePath(const QString& portName) {
    const QRegularExpressionMatch m = PortPattern().match(portName.trimmed());
    if (m.hasMatch()) {
        // The digit minus one is the device index: LPT1 gives /dev/usb/lp0 when that exists, else
        // /dev/lp0; COM3 gives /dev/ttyS2.
        const int n = m.captured(2).toInt() - 1;
        if (m.captured(1).compare(QLatin1String("COM"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("/dev/ttyS%1").arg(n);
        const QString usb = QStringLiteral("/dev/usb/lp%1").arg(n);
        return QFileInfo::exists(usb) ? usb : QStringLiteral("/dev/lp%1").arg(n);
    }
    if (portName.trimmed().compare(QLatin1String("FILE"), Qt::CaseInsensitive) == 0)
        return QDir::current().filePath(QStringLiteral("FILE"));
    // Any other name is returned untrimmed as the path itself.
    return portName;
}

QString QueuePortName(const QString& queue) {
    return kQueuePrefix + queue;
}

QString QueueOfPort(const QString& portName) {
    // "cups:" alone gives an empty queue, which WritePortData treats as no queue.
    return portName.startsWith(kQueuePrefix) ? portName.mid(kQueuePrefix.size()) : QString();
}

QString NetworkPortName(const QString& typed) {
    QString text = typed.trimmed();
    if (!text.contains(QLatin1String("://")))
        text = kSocketScheme + QStringLiteral("://") + text;
    const QUrl url(text, QUrl::StrictMode);
    // Only a bare socket host with an optional port is accepted: user info, a path other than "/",
    // a query or a fragment make the result empty, and so does a URL that StrictMode rejects.
    if (!url.isValid() || url.scheme() != kSocketScheme || url.host().isEmpty() ||
        !url.userInfo().isEmpty() || (!url.path().isEmpty() && url.path() != QLatin1String("/")) ||
        url.hasQuery() || url.hasFragment())
        return {};
    QUrl out;
    out.setScheme(kSocketScheme);
    out.setHost(url.host());
    out.setPort(url.port(kRawPrinterPort));
    return out.toString();
}

void WritePortData(const QString& portName, const QByteArray& data) {
    // The queue prefix is checked before the socket scheme, so a "cups:" name never reaches the
    // network or device routes.
    if (const QString queue = QueueOfPort(portName); !queue.isEmpty()) {
        SendRawJob(queue, data);
        return;
    }
    if (portName.trimmed().startsWith(kSocketScheme + QStringLiteral("://"))) {
        SendToNetworkPrinter(portName, data);
        return;
    }
    const QString path = PortDevicePath(portName);
    QFile f(path);
    // Only the FILE port is a file of our own; a port is a device that must be
    // there already, or the print would land in a new file nobody reads.
    const bool isFile = portName.trimmed().compare(QLatin1String("FILE"), Qt::CaseInsensitive) == 0;
    // FILE is truncated so it holds only the latest job; devices are opened only if they already
    // exist.
    QIODevice::OpenMode mode = QIODevice::WriteOnly;
    if (isFile)
        mode |= QIODevice::Truncate;
    else
        mode |= QIODevice::ExistingOnly;
    // Checked before opening so that a missing device gets its own message naming the path.
    if (!isFile && !QFileInfo::exists(path))
        throw PrintError(QStringLiteral("A(z) %1 port (%2) nem található.").arg(portName, path));
    // An LPT or COM port left behind as a plain file (by an older version)
    // is no printer either.
    struct stat st {};
    // Only LPT and COM names are checked for being regular files; an explicit path such as /tmp/x
    // may still be a plain file.
    if (IsNamedPort(portName) && ::stat(QFile::encodeName(path).constData(), &st) == 0 &&
        S_ISREG(st.st_mode))
        throw PrintError(QStringLiteral("A(z) %1 port (%2) nem eszköz, hanem közönséges fájl.")
                             .arg(portName, path));
    if (!f.open(mode))
        throw PrintError(QStringLiteral("A(z) %1 port (%2) nem nyitható meg írásra: %3")
                             .arg(portName, path, f.errorString()));
    // A short write or a failed flush throws; close runs only after both succeed.
    if (f.write(data) != data.size() || !f.flush())
        throw PrintError(QStringLiteral("A(z) %1 portra (%2) nem írható az adat: %3")
                             .arg(portName, path, f.errorString()));
    f.close();
}
