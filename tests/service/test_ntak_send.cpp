#include "TestDataFolder.h"
#include "core/ModuleLoader.h"
#include "core/NtakSettings.h"
#include "core/SqlHelpers.h"
#include "core/UnitOfWork.h"
#include "service/DayCycle.h"
#include "service/NtakOutbox.h"
#include "service/NtakSender.h"
#include "service/NtakSenderThread.h"
#include "service/Settlement.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QDateTime kNow(QDate(2011, 1, 5), QTime(18, 5));

bool Openssl(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("openssl"), args);
    const bool ok = p.waitForFinished(60000) && p.exitCode() == 0;
    EXPECT_TRUE(ok) << args.join(' ').toStdString() << ": "
                    << p.readAllStandardError().toStdString();
    return ok;
}

// A test CA, the endpoint's certificate for 127.0.0.1 and the restaurant's
// client certificate, both signed by the CA.
struct Pki {
    explicit Pki(const QString& d) : dir(d) {
        ok = Openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", p("ca.key"),
                      "-out", p("ca.crt"), "-days", "2", "-subj", "/CN=Teszt CA"});
        QFile ext(p("ext"));
        ok = ok && ext.open(QIODevice::WriteOnly) && ext.write("subjectAltName=IP:127.0.0.1\n") > 0;
        ext.close();
        for (const char* who : {"srv", "etterem"}) {
            const QString n = QString::fromLatin1(who);
            ok = ok &&
                 Openssl({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", p(n + ".key"), "-out",
                          p(n + ".csr"), "-subj", "/CN=" + n}) &&
                 Openssl({"x509", "-req", "-in", p(n + ".csr"), "-CA", p("ca.crt"), "-CAkey",
                          p("ca.key"), "-CAcreateserial", "-out", p(n + ".crt"), "-days", "2",
                          "-extfile", p("ext")});
        }
    }
    QString p(const QString& name) const { return dir + QLatin1Char('/') + name; }
    static QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString dir;
    bool ok = false;
};

// The client trusts the test CA as it trusts the system's, while this lives.
class TrustedCa {
public:
    explicit TrustedCa(const Pki& pki) : before_(QSslConfiguration::defaultConfiguration()) {
        QSslConfiguration trusting = before_;
        trusting.addCaCertificate(QSslCertificate(Pki::read(pki.p("ca.crt"))));
        QSslConfiguration::setDefaultConfiguration(trusting);
    }
    ~TrustedCa() { QSslConfiguration::setDefaultConfiguration(before_); }

private:
    const QSslConfiguration before_;
};

// The data supply on from the test's day, sending to baseUrl with the
// restaurant's certificate of the test CA.
void SwitchOn(Database& db, const Pki& pki, const QString& baseUrl) {
    NtakSettings s;
    s.enabled = true;
    s.since = kNow.date();
    s.taxNumber = "12345678";
    s.regNumber = "ET1";
    s.softwareId = "RMS";
    s.softwareVersion = "1";
    s.certificateFile = pki.p("etterem.crt");
    s.keyFile = pki.p("etterem.key");
    s.baseUrl = baseUrl;
    UnitOfWork uow(db);
    WriteNtakSettings(db, s, kNow.date());
    uow.commit();
}

struct Request {
    QByteArray path;
    QHash<QByteArray, QByteArray> headers;
    QByteArray body;
};

// The NTAK endpoint for the tests: HTTPS that wants the client certificate
// of the test CA; it records every request and answers from a queue.
class Endpoint : public QSslServer {
public:
    explicit Endpoint(const Pki& pki) {
        QSslConfiguration c = QSslConfiguration::defaultConfiguration();
        c.setLocalCertificate(QSslCertificate(Pki::read(pki.p("srv.crt"))));
        c.setPrivateKey(QSslKey(Pki::read(pki.p("srv.key")), QSsl::Rsa));
        c.setCaCertificates({QSslCertificate(Pki::read(pki.p("ca.crt")))});
        c.setPeerVerifyMode(QSslSocket::VerifyPeer);
        setSslConfiguration(c);
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::pendingConnectionAvailable, this, [this] {
            auto* s = static_cast<QSslSocket*>(nextPendingConnection());
            connect(s, &QSslSocket::readyRead, s, [this, s] { take(s); });
        });
    }
    QString base() const { return QStringLiteral("https://127.0.0.1:%1/api").arg(serverPort()); }
    std::vector<Request> requests;
    QList<QByteArray> answers;
    // Answers when the queue is empty; "{}" without it.
    std::function<QByteArray(const Request&)> answerer;

private:
    void take(QSslSocket* s) {
        QByteArray& in = buffers_[s];
        in += s->readAll();
        const qsizetype end = in.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        Request r;
        const QList<QByteArray> head = in.left(end).split('\n');
        r.path = head.first().split(' ').value(1);
        for (qsizetype i = 1; i < head.size(); ++i) {
            const qsizetype colon = head[i].indexOf(':');
            if (colon > 0)
                r.headers.insert(head[i].left(colon).trimmed().toLower(),
                                 head[i].mid(colon + 1).trimmed());
        }
        const int length = r.headers.value("content-length").toInt();
        if (in.size() < end + 4 + length)
            return;
        r.body = in.mid(end + 4, length);
        requests.push_back(r);
        const QByteArray answer = !answers.isEmpty() ? answers.takeFirst()
                                  : answerer         ? answerer(r)
                                                     : QByteArray("{}");
        s->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                 QByteArray::number(answer.size()) + "\r\nConnection: close\r\n\r\n" + answer);
        s->disconnectFromHost();
    }
    QHash<QSslSocket*, QByteArray> buffers_;
};

void AddMessage(Database& db, const char* kind, const char* id) {
    ExecSql(db,
            QStringLiteral("INSERT INTO ntakuzenet (fajta, azonosito, targynap, letrehozva, "
                           "allapot, tartalom, kiserlet) VALUES (?, ?, '2011-01-05', "
                           "'2011-01-05T18:00:00', 'VAR', ?, 0);"),
            {QString::fromLatin1(kind), QString::fromLatin1(id),
             QStringLiteral("{\"rmsRendelesAzonosito\":\"%1\"}").arg(QString::fromLatin1(id))});
}

QStringList States(Database& db) {
    QStringList out;
    for (const NtakMessage& m : LoadNtakMessages(db))
        out << m.id + " " + m.state;
    return out;
}

// The detached signature of a request verifies with the certificate it
// carries, in the openssl program.
bool SignatureVerifies(const Request& r, const QString& dir) {
    const QList<QByteArray> jws = r.headers.value("x-jws-signature").split('.');
    if (jws.size() != 3 || !jws[1].isEmpty())
        return false;
    auto write = [&dir](const char* name, const QByteArray& bytes) {
        QFile f(dir + "/" + name);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    return write("in", jws[0] + '.' +
                           r.body.toBase64(QByteArray::Base64UrlEncoding |
                                           QByteArray::OmitTrailingEquals)) &&
           write("sig", QByteArray::fromBase64(jws[2], QByteArray::Base64UrlEncoding)) &&
           write("der", QByteArray::fromBase64(r.headers.value("x-certificate"))) &&
           Openssl({"x509", "-inform", "DER", "-in", dir + "/der", "-pubkey", "-noout", "-out",
                    dir + "/pub"}) &&
           Openssl({"dgst", "-sha256", "-verify", dir + "/pub", "-signature", dir + "/sig",
                    dir + "/in"});
}

} // namespace

// A test CA the client trusts, a store, and the network module's POST.
class NtakSend : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pki.ok);
        ASSERT_NE(post, nullptr);
    }
    QTemporaryDir dir;
    const Pki pki{dir.path()};
    const TrustedCa trusted{pki};
    const HttpsPostFn post =
        reinterpret_cast<HttpsPostFn>(ModuleFunction(kNetworkModule, kHttpsPost));
    TestDataFolder f;
};

TEST_F(NtakSend, SignedBatchesOverClientCertificateTlsThenTheirCheck) {
    Endpoint ntak(pki);
    SwitchOn(f.db, pki, ntak.base() + "/");
    AddMessage(f.db, "RENDELES", "r1");
    AddMessage(f.db, "RENDELES", "r2");
    AddMessage(f.db, "NAPZARAS", "2011-01-05");

    ntak.answers << R"({"feldolgozasAzonosito":"F1"})";
    NtakRound r = RunNtakRound(f.db, "pos@1", kNow, post);
    EXPECT_TRUE(r.leased);
    EXPECT_EQ(r.sent, 2) << r.error.toStdString();
    ASSERT_EQ(ntak.requests.size(), 1u);
    EXPECT_EQ(ntak.requests[0].path, "/api/rms/rendeles-osszesito");
    const QJsonObject sent = QJsonDocument::fromJson(ntak.requests[0].body).object();
    EXPECT_EQ(sent["szolgaltatoAdatok"].toObject()["adoszam"].toString(), "12345678");
    EXPECT_EQ(sent["rendelesOsszesitok"].toArray().size(), 2);
    EXPECT_TRUE(SignatureVerifies(ntak.requests[0], dir.path()));
    // Another program of the store does not send meanwhile.
    EXPECT_FALSE(RunNtakRound(f.db, "posweb@1", kNow.addSecs(10), post).leased);

    // A minute on: the day close goes, and the first batch is asked after.
    ntak.answers
        << R"({"feldolgozasAzonosito":"F2"})"
        << R"({"uzenetValaszok":[{"feldolgozasAzonosito":"F1","statusz":"TELJESEN_SIKERES"}]})";
    r = RunNtakRound(f.db, "pos@1", kNow.addSecs(60), post);
    EXPECT_EQ(r.sent, 1) << r.error.toStdString();
    EXPECT_EQ(r.checked, 1) << r.error.toStdString();
    ASSERT_EQ(ntak.requests.size(), 3u);
    EXPECT_EQ(ntak.requests[1].path, "/api/rms/napi-zaras");
    EXPECT_EQ(ntak.requests[2].path, "/api/rms/ellenorzes");
    EXPECT_EQ(States(f.db), (QStringList{"r1 SIKERES", "r2 SIKERES", "2011-01-05 ELKULDVE"}));

    // The line down: kept, with the reason, for the next attempt.
    AddMessage(f.db, "RENDELES", "r3");
    ntak.close();
    r = RunNtakRound(f.db, "pos@1", kNow.addSecs(70), post);
    EXPECT_EQ(r.sent, 0);
    EXPECT_TRUE(r.error.startsWith("Az NTAK nem érhető el")) << r.error.toStdString();
    EXPECT_EQ(States(f.db).last(), "r3 VAR");
    EXPECT_EQ(SqlInt(f.db, "SELECT kiserlet FROM ntakuzenet WHERE azonosito = 'r3';", -1), 1);
}

namespace {

// The RENDELES ids of every summary the endpoint was sent, in the order sent.
QStringList SentSummaryIds(const Endpoint& ntak) {
    QStringList out;
    for (const Request& r : ntak.requests)
        for (const QJsonValue& v :
             QJsonDocument::fromJson(r.body).object()["rendelesOsszesitok"].toArray())
            out << v.toObject()["rmsRendelesAzonosito"].toString();
    return out;
}

QString LeaseHolder(Database& db) {
    return db.value(QStringLiteral("SELECT birtokos FROM ntakberlet WHERE berlet = 1;"))
        .toString()
        .trimmed();
}

} // namespace

// Two programs of one store each run their sender thread with a connection of
// their own: messages booked meanwhile reach NTAK once each and in order,
// also when the program that sends stops and the other one takes over.
TEST_F(NtakSend, TwoSenderThreadsOnOneStoreDeliverEveryMessageOnce) {
    Endpoint ntak(pki);
    int processed = 0;
    ntak.answerer = [&processed](const Request& r) {
        return r.path.endsWith("/rms/rendeles-osszesito")
                   ? QByteArray(R"({"feldolgozasAzonosito":"F)") + QByteArray::number(++processed) +
                         "\"}"
                   : QByteArray("{}");
    };
    SwitchOn(f.db, pki, ntak.base());

    auto pos = std::make_unique<NtakSenderThread>(f.store(), "pos@1", QString(), 20, post);
    NtakSenderThread posweb(f.store(), "posweb@1", QString(), 20, post);
    pos->start();
    posweb.start();
    // The endpoint lives on this thread: its events run while waiting.
    const auto waitUntil = [](const std::function<bool()>& done) {
        for (int i = 0; i < 3000 && !done(); ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(5);
        }
        return done();
    };
    QStringList booked;
    for (int i = 1; i <= 30; ++i) {
        const QByteArray id = "r" + QByteArray::number(i);
        AddMessage(f.db, "RENDELES", id.constData());
        booked << QString::fromLatin1(id);
        if (i == 15) {
            ASSERT_TRUE(waitUntil([&] { return SentSummaryIds(ntak).size() == 15; }));
            // The program that holds the lease ends; the other one goes on.
            if (LeaseHolder(f.db) == "pos@1")
                pos.reset();
            else
                posweb.stop();
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_TRUE(waitUntil([&] { return SentSummaryIds(ntak).size() >= 30; }));
    pos.reset();
    posweb.stop();
    EXPECT_EQ(SentSummaryIds(ntak), booked);
    for (const NtakMessage& m : LoadNtakMessages(f.db))
        EXPECT_EQ(m.state, "ELKULDVE") << m.id.toStdString();
}

// The line to NTAK is down for a whole evening of settlements and the day
// close; the sender keeps trying with its back-off. Once NTAK answers again,
// every summary reaches it once, in the order the bills were settled, the
// day close after them, and each ends processed.
TEST_F(NtakSend, AnEveningWithTheLineDownIsDeliveredInOrderOnce) {
    Endpoint ntak(pki);
    const quint16 port = ntak.serverPort();
    int processed = 0;
    ntak.answerer = [&processed](const Request& r) {
        if (!r.path.endsWith("/rms/ellenorzes"))
            return QByteArray(R"({"feldolgozasAzonosito":"F)") + QByteArray::number(++processed) +
                   "\"}";
        QJsonArray answers;
        for (const QJsonValue& v :
             QJsonDocument::fromJson(r.body).object()["feldolgozasAzonositok"].toArray())
            answers.append(QJsonObject{{"feldolgozasAzonosito", v["feldolgozasAzonosito"]},
                                       {"statusz", "TELJESEN_SIKERES"}});
        return QJsonDocument(QJsonObject{{"uzenetValaszok", answers}}).toJson();
    };
    SwitchOn(f.db, pki, ntak.base());
    f.app.state.BusinessDate = QDate(2011, 1, 5);
    f.app.state.CurrentShift = 1;
    ExecSql(f.db, "INSERT INTO naplezar (nap, muszak, lezarva) VALUES ('2011-01-05', 1, 'N');");
    ExecSql(f.db, "INSERT INTO asztal (asztal, asztal_nev, pincer, foglalt, kiszallitas, szoba, "
                  "mostfizet, torolve) VALUES (3, 'Terasz', 1, 'I', 'N', 'N', 'N', 'N');");
    ExecSql(f.db, "INSERT INTO cikkszam (cikkazon, cikkszam, cikkszam_nev, ar, afakulcs, torolve, "
                  "vankedv, kategoria, ntakfokat, ntakalkat) VALUES (10, 'GUL', 'Gulyásleves', "
                  "1205, 5, 'N', 'I', '', 'ETEL', 'LEVES');");

    ntak.close();
    QDateTime now(QDate(2011, 1, 5), QTime(17, 0));
    const auto sendUntil = [&](const QDateTime& until) {
        for (; now < until; now = now.addSecs(60))
            RunNtakRound(f.db, "pos@1", now, post);
    };
    // A bill every ten minutes from 17:00 to 22:50, the sender trying meanwhile.
    for (int bill = 0; bill < 36; ++bill) {
        f.app.clock.setFixed(now);
        ExecSql(f.db,
                "INSERT INTO rendelma (datum, muszak, asztal, pincer, rendeles, cikkazon, db, ar, "
                "fizetve, nyomtatva, torolve, storno, knyom, rogzitve) VALUES ('2011-01-05', 1, "
                "3, 1, 0, 10, ?, 1205, 'N', 'I', 'N', -1, 'I', ?);",
                {1 + bill % 3, now.time().toString("HH:mm:ss")});
        ASSERT_TRUE(SettleInCash(f.app, 3, ReadShownBill(f.db, 3)).settled) << bill;
        sendUntil(now.addSecs(600));
    }
    f.app.clock.setFixed(now);
    f.app.jog.napzar = true;
    f.ui.confirm(true);
    f.ui.preview(false); // the day summary is shown, not printed
    ASSERT_TRUE(CloseDay(f.app));
    EXPECT_TRUE(f.ui.texts(ScriptedDialogs::Kind::Warning).join("").contains("36 NTAK üzenet"));
    sendUntil(now.addSecs(3600));
    EXPECT_TRUE(ntak.requests.empty());
    const std::vector<NtakMessage> booked = LoadNtakMessages(f.db);
    ASSERT_EQ(booked.size(), 37u);
    for (const NtakMessage& m : booked) {
        EXPECT_EQ(m.state, "VAR") << m.id.toStdString();
        // The summaries were tried in their batches; the day close waits behind them.
        EXPECT_EQ(m.attempts > 0, m.kind == "RENDELES") << m.id.toStdString();
    }

    // NTAK answers again on the same address.
    ASSERT_TRUE(ntak.listen(QHostAddress::LocalHost, port));
    sendUntil(now.addSecs(3 * 3600));
    QStringList expected;
    for (const NtakMessage& m : booked)
        if (m.kind == "RENDELES")
            expected << m.id;
    EXPECT_EQ(SentSummaryIds(ntak), expected);
    QList<QByteArray> paths;
    for (const Request& r : ntak.requests)
        if (!r.path.endsWith("/rms/ellenorzes"))
            paths << r.path;
    ASSERT_FALSE(paths.isEmpty());
    EXPECT_EQ(paths.count("/api/rms/napi-zaras"), 1);
    EXPECT_EQ(paths.last(), "/api/rms/napi-zaras");
    for (const NtakMessage& m : LoadNtakMessages(f.db))
        EXPECT_EQ(m.state, "SIKERES") << m.id.toStdString();
}

// However long the host's name, the holder fits the lease's column (a server
// store refuses a longer value) and keeps the process id that tells two
// programs of one machine apart.
TEST(NtakSenderThread, ALongHolderNameStillTakesTheLease) {
    TestDataFolder f;
    const QString holder = NtakSenderThread::HolderName(QString(100, QLatin1Char('p')));
    EXPECT_EQ(holder.size(), 80);
    EXPECT_TRUE(holder.endsWith(QStringLiteral(":%1").arg(QCoreApplication::applicationPid())));
    EXPECT_TRUE(TakeNtakLease(f.db, holder, kNow, kNtakLeaseSeconds));
    EXPECT_FALSE(TakeNtakLease(f.db, "posweb@1", kNow, kNtakLeaseSeconds));
}
