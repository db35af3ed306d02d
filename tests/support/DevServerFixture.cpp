/*
 * Runs a devserver inside the test process on a private copy of the demo data. SetUp() copies the
 * data and hands its folder to startServer(), which also records the options; restartServer()
 * builds on that record to bring up a successor on the same sockets. TearDown() stops the server
 * before the home of the base class goes.
 */
#include "support/DevServerFixture.h"

#include "support/Wait.h"

#include "devserver/services/PushGateway.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace testsupport {

void DevServerFixture::SetUp()
{
    HomeTest::SetUp();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(m_dataRoot.isValid());
    devserver::DevServer::Options options;
    options.dataDir = copyDemoData();
    startServer(options);
}

void DevServerFixture::TearDown()
{
    if (m_server)
        m_server->stop();
    m_server.reset();
    HomeTest::TearDown();
}

QString DevServerFixture::copyDemoData()
{
    const QString source = devserver::DevServer::defaultDataDir();
    // The counter gives each copy its own folder, data1, then data2, so a restart with fresh data
    // never mixes with files of the earlier copy.
    const QString target = m_dataRoot.filePath(QStringLiteral("data%1").arg(++m_copies));
    QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString relative = QDir(source).relativeFilePath(from);
        if (relative == QLatin1String(devserver::PushGateway::kStateFile))
            continue; // what a local run kept is not demo data
        const QString to = QDir(target).filePath(relative);
        QDir().mkpath(QFileInfo(to).absolutePath());
        if (!QFile::copy(from, to))
            ADD_FAILURE() << "cannot copy " << from.toStdString() << " to " << to.toStdString();
    }
    return target;
}

void DevServerFixture::startServer(const devserver::DevServer::Options &options)
{
    if (m_server)
        m_server->stop();
    m_server = std::make_unique<devserver::DevServer>(options);
    m_options = options;
    m_options.listeners.clear(); // the server owns them now
    QString error;
    // A fatal assertion leaves only this function, so a caller that goes on to use the server has
    // to check HasFatalFailure() first.
    ASSERT_TRUE(m_server->start(&error)) << error.toStdString();
}

void DevServerFixture::restartServer(bool freshData)
{
    // The recorded options still name the old data folder, which is how kept state survives unless
    // freshData replaces it.
    devserver::DevServer::Options options = m_options;
    if (freshData)
        options.dataDir = copyDemoData();
    // The new server takes the old one's listening sockets over: closing and binding the
    // ports again left a moment in which another program's connection could take one.
    options.listeners = m_server->stopKeepingListeners();
    m_server.reset();
    startServer(options);
}

devserver::DevServer &DevServerFixture::server() { return *m_server; }

bool DevServerFixture::waitForRequests(int count)
{
    return m_server->waitForRequests(count, waitLimitMs());
}

} // namespace testsupport
