/*
 * Runs a throwaway PostgreSQL server through its own tools, initdb and pg_ctl. The first call of
 * Shared() builds the one server object, whose constructor looks for the binaries, creates a
 * cluster in a temporary folder and starts it on a free port. Halt and Resume stop and start that
 * same cluster, while Stop also removes its folder and is final, as the object is not built again.
 * A test environment registered with GoogleTest calls Stop after the last test, through gServer.
 */
#include "tests/support/PgTestServer.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bftest {

namespace {

// The newest installed server's bin folder, or empty.
QString findServerBin()
{
    QDir root(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCollator numeric;
    numeric.setNumericMode(true);
    // Compares the folder names as numbers, newest first: 15 comes before 9, which a plain text
    // comparison would turn round.
    std::sort(versions.begin(), versions.end(), [&](const QString& a, const QString& b) { return numeric.compare(a, b) > 0; });
    for (const QString& v : versions) {
        const QString bin = root.filePath(v + QStringLiteral("/bin"));
        if (QFileInfo(bin + QStringLiteral("/initdb")).isExecutable() && QFileInfo(bin + QStringLiteral("/pg_ctl")).isExecutable())
            return bin;
    }
    return QString();
}

// Binds to port 0 so that the system picks a port, reads it back and lets it go again. Gives 0
// when that fails. Another process may take the port before the server does.
int freePort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

// Stops the server when the program's tests end, while the application still exists.
PgTestServer* gServer = nullptr;

class StopAtEnd : public ::testing::Environment {
public:
    void TearDown() override
    {
        // Asks gServer rather than Shared(), which would start a server just to stop it when no
        // test had used one.
        if (gServer)
            gServer->Stop();
    }
};

// Registered before the tests run; stopping a server that never started does nothing.
[[maybe_unused]] const bool gEnvironmentAdded = (::testing::AddGlobalTestEnvironment(new StopAtEnd), true);

} // namespace

PgTestServer& PgTestServer::Shared()
{
    static PgTestServer server;
    return server;
}

PgTestServer::PgTestServer()
{
    gServer = this;
    mBin = findServerBin();
    if (mBin.isEmpty()) {
        mNotInstalled = true;
        mReason = QStringLiteral("no PostgreSQL server is installed (/usr/lib/postgresql/*/bin/initdb)");
        return;
    }
    mAsPostgres = ::geteuid() == 0;
    // Each attempt takes a new folder and a new port, so a port lost to another process does not
    // end the matter.
    for (int attempt = 0; attempt < 3 && !mRunning; ++attempt)
        mRunning = start();
}

PgTestServer::~PgTestServer()
{
    Stop();
    gServer = nullptr;
}

bool PgTestServer::run(const QString& program, const QStringList& args, QString* output, int timeoutMs)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (mAsPostgres) {
        // runuser starts the program as the postgres user; the "--" keeps the program's own
        // options from being read as runuser's.
        QStringList all = {QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program};
        all << args;
        p.start(QStringLiteral("runuser"), all);
    } else {
        p.start(program, args);
    }
    if (!p.waitForStarted(10000))
        return false;
    const bool finished = p.waitForFinished(timeoutMs);
    // The output is handed over on failure and timeout too, as start() quotes it in its reason.
    if (output)
        *output = QString::fromLocal8Bit(p.readAll());
    return finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool PgTestServer::start()
{
    // On a further attempt this also deletes the folder of the one before.
    mDir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/bf-pgtest-XXXXXX"));
    if (!mDir->isValid()) {
        mReason = QStringLiteral("no temporary folder for the test server");
        return false;
    }
    if (mAsPostgres) {
        const passwd* pw = ::getpwnam("postgres");
        if (!pw) {
            mReason = QStringLiteral("running as root and there is no postgres user to run the server");
            return false;
        }
        // QTemporaryDir makes a folder that only its owner may enter, so without this the postgres
        // user could not create the cluster in it.
        if (::chown(QFile::encodeName(mDir->path()).constData(), pw->pw_uid, pw->pw_gid) != 0) {
            mReason = QStringLiteral("cannot hand the test server's folder to the postgres user");
            return false;
        }
    }
    mData = mDir->path() + QStringLiteral("/data");
    QString out;
    // With "trust" the server asks for no password, which is why ConnectionText gives none. The C
    // locale makes sorting independent of the machine's language.
    if (!run(mBin + QStringLiteral("/initdb"),
             {QStringLiteral("-D"), mData, QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-U"), User(),
              QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--no-sync"), QStringLiteral("--locale=C")},
             &out, 120000)) {
        mReason = QStringLiteral("initdb failed: ") + out.right(400);
        return false;
    }
    // Chosen only after initdb, to keep the time short in which the port could be taken.
    mPort = freePort();
    if (!startServer(out)) {
        QFile log(mDir->path() + QStringLiteral("/server.log"));
        QString tail;
        if (log.open(QIODevice::ReadOnly))
            tail = QString::fromLocal8Bit(log.readAll()).right(400);
        mReason = QStringLiteral("the test server did not start: ") + out.right(300) + tail;
        return false;
    }
    return true;
}

bool PgTestServer::startServer(QString& output)
{
    // Uses the port and folder already set, so Resume comes back at the same address. The settings
    // from the environment come last and win over those given here.
    const QString options = QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off "
                                           "-c full_page_writes=off")
                                .arg(mPort)
                                .arg(mDir->path())
                            // more server settings for a benchmark's diagnostics
                            + QLatin1Char(' ') + qEnvironmentVariable("BF_PGTEST_OPTIONS");
    // pg_ctl waits up to 60 seconds for the server to accept connections; the 90 seconds of run()
    // are longer, so that pg_ctl can report its own failure first.
    return run(mBin + QStringLiteral("/pg_ctl"),
               {QStringLiteral("-D"), mData, QStringLiteral("-l"), mDir->path() + QStringLiteral("/server.log"),
                QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("-o"), options, QStringLiteral("start")},
               &output, 90000);
}

bool PgTestServer::Halt()
{
    // mRunning stays true after a halt: Available() does not change, and Resume depends on it.
    if (!mRunning)
        return false;
    return run(mBin + QStringLiteral("/pg_ctl"), {QStringLiteral("-D"), mData, QStringLiteral("-m"), QStringLiteral("immediate"),
                                                  QStringLiteral("-w"), QStringLiteral("stop")});
}

bool PgTestServer::Resume()
{
    // After Stop the cluster's folder is gone, so there is nothing to start again.
    if (!mRunning)
        return false;
    QString out;
    return startServer(out);
}

void PgTestServer::Stop()
{
    if (mRunning) {
        // The server has to end before its folder is removed below. An immediate stop will do, as
        // the data is thrown away, and Halt needs mRunning still set.
        Halt();
        mRunning = false;
        if (mReason.isEmpty())
            mReason = QStringLiteral("the test server was stopped");
    }
    mDir.reset();
}

QString PgTestServer::ConnectionText(const QString& prefix) const
{
    return QStringLiteral("host=%1 port=%2 user=%3 prefix=%4").arg(Host()).arg(mPort).arg(User(), prefix);
}

} // namespace bftest
