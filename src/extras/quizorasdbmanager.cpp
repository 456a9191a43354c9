#include "extras/quizorasdbmanager.h"

#include "accounts/customcookiejar.h"
#include "accounts/onlinestatus.h"
#include "accounts/sso.h"
#include "accounts/user.h"
#include "foundation/constants.h"
#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "sync/sync.h"
#include "usercontents/archivedbmanager.h"
#include "usercontents/quizorareport.h"
#include "usercontents/usercontents.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSqlQuery>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>

namespace {
const QString kConnection = QStringLiteral("quizorasDb");
const QString kResultsPath = QStringLiteral("registro/salvaAttStudente");
const int kResultResType = 100808;
QuizorasDbManager *s_instance = nullptr;
int s_sendInterval = 60000;

// A value as a JSON string literal, with the escapes JSON requires.
QByteArray jsonString(const QString &text)
{
    QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

bool isPlainInteger(const QString &text)
{
    bool ok = false;
    text.toLongLong(&ok);
    return ok && !text.contains(QLatin1Char('+')) && !text.contains(QLatin1Char(' '));
}
} // namespace

QuizorasDbManager *QuizorasDbManager::existing() { return s_instance; }

QuizorasDbManager *QuizorasDbManager::getInstance()
{
    if (!s_instance)
        s_instance = new QuizorasDbManager();
    return s_instance;
}

void QuizorasDbManager::destroy()
{
    delete s_instance;
    s_instance = nullptr;
}

void QuizorasDbManager::setSendIntervalForTests(int ms) { s_sendInterval = ms; }

QuizorasDbManager::QuizorasDbManager()
    : m_networkManager(new QNetworkAccessManager(this))
{}

QuizorasDbManager::~QuizorasDbManager()
{
    if (m_sendTimer) {
        m_sendTimer->stop();
        delete m_sendTimer;
        m_sendTimer = nullptr;
    }
    if (m_db.isOpen())
        m_db.close();
}

int QuizorasDbManager::testResourceId(const QString &pageID, const QString &areaID)
{
    const int page = pageID.toInt(nullptr, 10);
    const int area = areaID.toInt(nullptr, 10);
    // Wraps modulo 2^32 on purpose: the server has always received this value.
    const quint32 id = quint32(page) * 1000000000u + quint32(area);
    return int(id);
}

// ---- Database ------------------------------------------------------------------

void QuizorasDbManager::initDatabase()
{
    // Re-adding replaces the connection of that name.
    m_db = QSqlDatabase();
    if (QSqlDatabase::contains(kConnection))
        QSqlDatabase::removeDatabase(kConnection);
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
    m_db.setDatabaseName(FileManager::getQuizorasDbPath());
}

void QuizorasDbManager::createTable()
{
    QSqlQuery query(m_db);
    query.exec(QStringLiteral("CREATE TABLE tests (pageID int, areaID int, result text, report text, "
                              "timestamp text, syncID text, sent int DEFAULT 0)"));
}

bool QuizorasDbManager::openDatabase()
{
    const QString path = FileManager::getQuizorasDbPath();
    if (!QFile::exists(path)) {
        const QString folder = FileManager::getQuizorasFolder();
        if (!QDir(folder).exists())
            QDir().mkpath(folder);
        initDatabase();
        const bool opened = m_db.open();
        createTable();
        return opened;
    }
    if (!QSqlDatabase::contains(kConnection))
        initDatabase();
    else if (!m_db.isValid())
        m_db = QSqlDatabase::database(kConnection, false);
    if (m_db.isOpen())
        return true;
    return m_db.open();
}

void QuizorasDbManager::closeDatabase()
{
    if (m_db.isOpen())
        m_db.close();
}

void QuizorasDbManager::emptyTable()
{
    if (!m_db.isOpen())
        openDatabase();
    QSqlQuery query(m_db);
    query.exec(QStringLiteral("DELETE FROM tests"));
    closeDatabase();
}

QString QuizorasDbManager::getLastReport(const QString &pageID, const QString &areaID)
{
    if (!m_db.isOpen())
        openDatabase();
    QSqlQuery query(m_db);
    if (!query.prepare(QStringLiteral("SELECT report, timestamp FROM tests WHERE pageID = ? AND areaID = ? "
                                      "ORDER BY timestamp DESC LIMIT 1")))
        return QString();
    query.addBindValue(pageID);
    query.addBindValue(areaID);
    if (!query.exec() || !query.next())
        return QString();
    return query.value(0).toString();
}

QuizoraReport *QuizorasDbManager::getReportBySyncId(const QString &syncID, const QString &issueCode)
{
    if (!m_db.isOpen())
        openDatabase();
    QSqlQuery query(m_db);
    if (!query.prepare(QStringLiteral("SELECT report, result, pageID, areaID FROM tests WHERE syncID = ?;")))
        return nullptr;
    query.addBindValue(syncID);
    if (!query.exec() || !query.next())
        return nullptr;
    return new QuizoraReport(query.value(0).toString(), syncID, issueCode, query.value(2).toString(),
                             query.value(3).toString(), query.value(1).toString(), QVariantMap());
}

bool QuizorasDbManager::insertTest(const QString &pageID, const QString &areaID, const QString &result,
                                   const QString &report, const QString &issueCode, QString &syncID)
{
    if (!m_db.isOpen())
        openDatabase();
    const UserContentWriter::Result saved =
        UserContents::saveTestResult(m_db, {issueCode, pageID, areaID, result, report}, syncID);
    syncID = saved.syncId;
    return saved.writtenOrWarn(QStringLiteral("QuizorasDbManager::insertTest() Unable to save the test result"),
                               QStringLiteral("QuizorasDbManager::insertTest() Unable to save the test result in "
                                              "archive db"));
}

bool QuizorasDbManager::insertTest(const QString &pageID, const QString &areaID, const QString &result,
                                   const QString &report, const QString &syncID, uint timestamp,
                                   const UserContentWriter::ArchiveRecord &received)
{
    if (!m_db.isOpen())
        openDatabase();
    const UserContentWriter::Result saved =
        UserContents::storeReceivedTestResult(m_db, {received.issueCode, pageID, areaID, result, report}, syncID,
                                              timestamp, received.url, received.ownerId, received.kelId);
    return saved.writtenOrWarn(QStringLiteral("QuizorasDbManager::insertTest() Unable to store the received test ")
                                   + syncID,
                               QStringLiteral("QuizorasDbManager::insertTest() Unable to store the received test ")
                                   + syncID + QStringLiteral(" in archive db"));
}

bool QuizorasDbManager::isSent(const QString &syncID)
{
    if (syncID.isEmpty())
        return false;
    if (!m_db.isOpen())
        openDatabase();
    QSqlQuery query(m_db);
    if (!query.prepare(QStringLiteral("SELECT sent FROM tests WHERE syncID = ?")))
        return false;
    query.addBindValue(syncID);
    return query.exec() && query.next() && query.value(0).toInt() == 1;
}

QList<Quizora> QuizorasDbManager::getUnsentTests()
{
    QList<Quizora> list;
    if (!m_db.isOpen())
        openDatabase();
    {
        QSqlQuery query(m_db);
        if (query.prepare(QStringLiteral("SELECT pageID, areaID, result, report, timestamp, syncID, rowid FROM tests "
                                         "WHERE sent = 0"))
            && query.exec()) {
            while (query.next()) {
                Quizora q;
                q.pageID = query.value(0).toInt();
                q.areaID = query.value(1).toInt();
                q.result = query.value(2).toString();
                q.report = query.value(3).toString();
                q.timestamp = query.value(4).toString();
                q.syncID = query.value(5).toString();
                q.rowId = query.value(6).toLongLong();
                list << q;
            }
        }
    }
    closeDatabase();
    return list;
}

bool QuizorasDbManager::deleteSingle(const Quizora &test)
{
    if (!m_db.isOpen())
        openDatabase();
    bool ran = false;
    {
        // Exactly the row that was sent: a newer result of the same test,
        // stored meanwhile, still waits for its own send.
        QSqlQuery query(m_db);
        if (test.rowId > 0) {
            if (query.prepare(QStringLiteral("UPDATE tests SET sent = 1 WHERE rowid = ?"))) {
                query.addBindValue(test.rowId);
                ran = query.exec();
            }
        } else if (query.prepare(QStringLiteral("UPDATE tests SET sent = 1 WHERE pageID = ? AND areaID = ? "
                                                "AND timestamp IS ? AND result IS ? AND sent = 0"))) {
            query.addBindValue(test.pageID);
            query.addBindValue(test.areaID);
            query.addBindValue(test.timestamp);
            query.addBindValue(test.result);
            ran = query.exec();
        }
    }
    closeDatabase();
    return ran;
}

int QuizorasDbManager::deleteMulti(const QList<Quizora> &tests)
{
    if (!m_db.isOpen())
        openDatabase();
    int done = 0;
    {
        QSqlQuery query(m_db);
        for (const Quizora &test : tests) {
            if (!query.prepare(QStringLiteral("DELETE FROM tests WHERE pageID = ? AND areaID = ?")))
                continue;
            query.addBindValue(test.pageID);
            query.addBindValue(test.areaID);
            if (query.exec())
                ++done;
        }
    }
    closeDatabase();
    return done;
}

// ---- Sending -------------------------------------------------------------------

void QuizorasDbManager::startSendTimer()
{
    if (m_sendTimer)
        return;
    m_sendTimer = new QTimer(this);
    connect(m_sendTimer, &QTimer::timeout, this, &QuizorasDbManager::sendAll);
    m_sendTimer->start(s_sendInterval);
}

void QuizorasDbManager::sendAll()
{
    if (m_busy || !OnlineStatus::getInstance()->isOnline())
        return;
    m_busy = true;
    m_pending = getUnsentTests();
    m_pendingCount = m_pending.size();
    m_currentIndex = 0;
    if (m_pendingCount == 0) {
        finishCycle();
        return;
    }
    sendTest();
}

void QuizorasDbManager::finishCycle()
{
    m_pendingCount = 0;
    m_currentIndex = 0;
    m_busy = false;
    emit sent();
}

QByteArray QuizorasDbManager::resultBody(const QString &userId, int resourceId, const QString &result)
{
    // The user id goes out as a JSON number; an id that is not a plain
    // integer is quoted so that it cannot change the document.
    const QByteArray student = isPlainInteger(userId) ? userId.toUtf8() : jsonString(userId);
    QByteArray body = "{";
    body += "    \"id_res_type\": " + QByteArray::number(kResultResType) + ", ";
    body += "    \"id_studente\": " + student + ", ";
    body += "    \"id_res\": " + QByteArray::number(resourceId) + ", ";
    body += "    \"risultato\": " + jsonString(result);
    body += "}";
    return body;
}

void QuizorasDbManager::sendTest()
{
    m_current = m_pending.at(m_currentIndex);
    m_networkManager->setCookieJar(SSO::getInstance()->getCookieJar());
    QNetworkRequest request(QUrl(CM_BASE_URL + kResultsPath));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setTransferTimeout(EditionConfig::requestTimeoutMs());
    const int resourceId = testResourceId(QString::number(m_current.pageID), QString::number(m_current.areaID));
    const QByteArray body = resultBody(User::getInstance()->getUserID(), resourceId, m_current.result);
    QNetworkReply *reply = m_networkManager->post(request, body);
    connect(reply, &QNetworkReply::finished, this, &QuizorasDbManager::testSent);
}

void QuizorasDbManager::testSent()
{
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    if (reply) {
        // Delivered only when the server took it: a 2xx answer. A redirect,
        // an error or a stall (the transfer timeout) leaves the row unsent.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300)
            deleteSingle(m_current);
        else
            qWarning() << "QuizorasDbManager::testSent() Test result not delivered, kept for the next send:" << status
                       << reply->errorString();
        reply->deleteLater();
    }
    ++m_currentIndex;
    if (m_currentIndex >= m_pendingCount)
        finishCycle();
    else
        sendTest();
}
