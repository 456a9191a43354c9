#pragma once

#include "usercontents/usercontentwriter.h"

#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSqlDatabase>
#include <QString>

class QTimer;
class QuizoraReport;

// One stored completion of a digital test.
struct Quizora {
    int pageID = 0;
    int areaID = 0;
    QString result;
    QString report;
    QString timestamp;
    QString syncID;
    qint64 rowId = 0; // the stored row it was read from; 0 when not read from the table
};

// Keeps the results of the digital tests in "tests.sqlite" of the user's
// tests folder and posts the unsent ones to the class-management server,
// one request after the other, every minute while the program is online.
// GUI thread only.
class QuizorasDbManager : public QObject
{
    Q_OBJECT
public:
    static QuizorasDbManager *getInstance();
    static void destroy();
    // The store when there is one, without making one.
    static QuizorasDbManager *existing();

    // pageID * 1000000000 + areaID in wrapping 32-bit arithmetic: the id the
    // class-management server knows the test by.
    static int testResourceId(const QString &pageID, const QString &areaID);

    QString getLastReport(const QString &pageID, const QString &areaID);
    QuizoraReport *getReportBySyncId(const QString &syncID, const QString &issueCode);
    // Stores a result with its report and the report's archive record, or
    // nothing; syncID (made when empty) names both. True when both are written.
    bool insertTest(const QString &pageID, const QString &areaID, const QString &result, const QString &report,
                    const QString &issueCode, QString &syncID);
    // A test received from the server, stored under its sync id with the
    // server's time and the record's issue code, address, owner and server
    // id, so that the next synchronisation finds it in step and does not
    // send it back. True when both are written.
    bool insertTest(const QString &pageID, const QString &areaID, const QString &result, const QString &report,
                    const QString &syncID, uint timestamp, const UserContentWriter::ArchiveRecord &received);

    // Whether the result stored under that sync id reached the
    // class-management server.
    bool isSent(const QString &syncID);

    // The JSON body of a results request.
    static QByteArray resultBody(const QString &userId, int resourceId, const QString &result);

    // Tests: the interval of the send timer (60000 ms unless set).
    static void setSendIntervalForTests(int ms);
    bool isBusy() const { return m_busy; }

public slots:
    void startSendTimer();
    void sendAll();

signals:
    void sent();

private slots:
    void testSent();

private:
    QuizorasDbManager();
    ~QuizorasDbManager() override;

    bool openDatabase();
    void initDatabase();
    void createTable();
    void closeDatabase();
    void emptyTable();
    QList<Quizora> getUnsentTests();
    void sendTest();
    bool deleteSingle(const Quizora &test);
    int deleteMulti(const QList<Quizora> &tests);
    void finishCycle();

    QSqlDatabase m_db;
    QNetworkAccessManager *m_networkManager = nullptr;
    QTimer *m_sendTimer = nullptr;
    bool m_busy = false;
    QList<Quizora> m_pending;
    int m_pendingCount = 0;
    int m_currentIndex = 0;
    Quizora m_current;
};
