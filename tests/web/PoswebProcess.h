#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QTemporaryDir>

class QTcpSocket;

// A posweb started for a test on a free port, with a settings folder of its
// own whose settings file names the store.
class PoswebProcess {
public:
    // extraIni: more lines of the settings file (the [Posweb] section);
    // with a certificate in them, requests go over TLS.
    explicit PoswebProcess(const QString& store, const QByteArray& extraIni = {});
    ~PoswebProcess();

    // Starts it and waits for its address; false when it did not come up.
    bool start();
    // Starts it with this limit of open files (soft and hard) instead.
    void limitOpenFiles(int files) { openFiles_ = files; }
    void kill();
    // The most memory the server has held resident so far (KiB; -1 unknown).
    qint64 peakMemoryKiB() const;
    quint16 port() const { return port_; }
    // The settings folder of the server (its Nyomtato.csv goes here) and its
    // working folder (where a port printer "FILE" writes).
    QString settingsFolder() const;
    QString workFolder() const { return common_.path(); }

    struct Response {
        int status = 0;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        QByteArray header(const QByteArray& name) const;
    };
    // Sends the request bytes as they are and reads the answer.
    Response raw(const QByteArray& request) const;
    // The same with a server on that port (one in the test's own process).
    static Response Exchange(quint16 port, const QByteArray& request, bool tls = false);
    // Reads one answer from the socket (status 0: none within ms).
    static Response ReadResponse(QTcpSocket& socket, int ms);
    Response get(const QByteArray& path, const QByteArray& extraHeaders = {}) const;
    Response postJson(const QByteArray& path, const QByteArray& body,
                      const QByteArray& extraHeaders = {}) const;

private:
    QTemporaryDir common_;
    QProcess process_;
    quint16 port_ = 0;
    bool tls_ = false;
    int openFiles_ = 0;
};
