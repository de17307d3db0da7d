#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace bftest {

// A private PostgreSQL server for the tests of one program: a new cluster in a temporary
// folder, listening on 127.0.0.1 on a free port (and a socket in that folder), started on
// first use and stopped and deleted when the program's tests end. Runs the server as the
// "postgres" user when the tests run as root, as the server refuses to run as root.
class PgTestServer {
public:
    // The program's server, started on first call. Check Available() before use.
    static PgTestServer& Shared();

    // False when no server binary is installed or the server would not start; SkipReason()
    // then says why (tests skip only when NotInstalled()).
    bool Available() const { return mRunning; }
    bool NotInstalled() const { return mNotInstalled; }
    QString SkipReason() const { return mReason; }

    QString Host() const { return QStringLiteral("127.0.0.1"); }
    int Port() const { return mPort; }
    QString User() const { return QStringLiteral("postgres"); }
    // A station-database connection text for this server, with the database name prefix.
    QString ConnectionText(const QString& prefix) const;

    // Stops the server and deletes its folder (also done at the end of the program).
    void Stop();
    // Stops the server at once, as a crash or a power cut would, keeping its data; Resume
    // starts it again on the same port. True when done.
    bool Halt();
    bool Resume();
    ~PgTestServer();

private:
    PgTestServer();
    bool start();
    bool startServer(QString& output);
    bool run(const QString& program, const QStringList& args, QString* output = nullptr, int timeoutMs = 60000);

    std::unique_ptr<QTemporaryDir> mDir;
    QString mBin;
    QString mData;
    int mPort = 0;
    bool mRunning = false;
    bool mNotInstalled = false;
    bool mAsPostgres = false;
    QString mReason;
};

} // namespace bftest
