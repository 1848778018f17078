#include "print/RawJobs.h"

#include "print/PrinterOutput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cups/cups.h>
#include <sys/stat.h>

namespace {

QString CupsMessage() {
    return QString::fromUtf8(cupsLastErrorString());
}

const QRegularExpression& PortPattern() {
    static const QRegularExpression port(QStringLiteral("^(LPT|COM)([1-9])$"),
                                         QRegularExpression::CaseInsensitiveOption);
    return port;
}

bool IsNamedPort(const QString& portName) {
    return PortPattern().match(portName.trimmed()).hasMatch();
}

} // namespace

void SendRawJob(const QString& queueName, const QByteArray& data) {
    const QByteArray queue = queueName.toUtf8();
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, queue.constData(), kPrintJobTitle, 0, nullptr);
    if (job <= 0)
        throw PrintError(QStringLiteral("A(z) „%1” nyomtatóra nem indítható nyomtatás: %2")
                             .arg(queueName, CupsMessage()));
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, queue.constData(), job, kPrintJobTitle,
                          CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE) {
        const QString msg = CupsMessage();
        cupsCancelJob(queue.constData(), job);
        throw PrintError(
            QStringLiteral("A(z) „%1” nyomtatóra nem küldhető adat: %2").arg(queueName, msg));
    }
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, data.constData(), size_t(data.size())) !=
        HTTP_STATUS_CONTINUE) {
        const QString msg = CupsMessage();
        cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.constData());
        cupsCancelJob(queue.constData(), job);
        throw PrintError(
            QStringLiteral("A(z) „%1” nyomtatóra nem küldhető adat: %2").arg(queueName, msg));
    }
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.constData()) != IPP_STATUS_OK)
        throw PrintError(QStringLiteral("A(z) „%1” nyomtató nem fogadta a nyomtatást: %2")
                             .arg(queueName, CupsMessage()));
}

QString PortDevicePath(const QString& portName) {
    const QRegularExpressionMatch m = PortPattern().match(portName.trimmed());
    if (m.hasMatch()) {
        const int n = m.captured(2).toInt() - 1;
        if (m.captured(1).compare(QLatin1String("COM"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("/dev/ttyS%1").arg(n);
        const QString usb = QStringLiteral("/dev/usb/lp%1").arg(n);
        return QFileInfo::exists(usb) ? usb : QStringLiteral("/dev/lp%1").arg(n);
    }
    if (portName.trimmed().compare(QLatin1String("FILE"), Qt::CaseInsensitive) == 0)
        return QDir::current().filePath(QStringLiteral("FILE"));
    return portName;
}

void WritePortData(const QString& portName, const QByteArray& data) {
    const QString path = PortDevicePath(portName);
    QFile f(path);
    // Only the FILE port is a file of our own; a port is a device that must be
    // there already, or the print would land in a new file nobody reads.
    const bool isFile = portName.trimmed().compare(QLatin1String("FILE"), Qt::CaseInsensitive) == 0;
    QIODevice::OpenMode mode = QIODevice::WriteOnly;
    if (isFile)
        mode |= QIODevice::Truncate;
    else
        mode |= QIODevice::ExistingOnly;
    if (!isFile && !QFileInfo::exists(path))
        throw PrintError(QStringLiteral("A(z) %1 port (%2) nem található.").arg(portName, path));
    // An LPT or COM port left behind as a plain file (by an older version)
    // is no printer either.
    struct stat st {};
    if (IsNamedPort(portName) && ::stat(QFile::encodeName(path).constData(), &st) == 0 &&
        S_ISREG(st.st_mode))
        throw PrintError(QStringLiteral("A(z) %1 port (%2) nem eszköz, hanem közönséges fájl.")
                             .arg(portName, path));
    if (!f.open(mode))
        throw PrintError(QStringLiteral("A(z) %1 port (%2) nem nyitható meg írásra: %3")
                             .arg(portName, path, f.errorString()));
    if (f.write(data) != data.size() || !f.flush())
        throw PrintError(QStringLiteral("A(z) %1 portra (%2) nem írható az adat: %3")
                             .arg(portName, path, f.errorString()));
    f.close();
}
