/*
 * Sends real HTTP requests to the publisher's content service and checks the status, type and
 * first bytes of what comes back. Before each test the publisher is reset and given one three-page
 * book. url() puts an address under the service's base path, and fetch() waits for the reply and
 * copies it into an Answer. One test walks through a table of addresses, the other compares a HEAD
 * answer with the GET for the same package.
 */
#include "downloadsfixture.h"

#include "content_routes.h"
#include "samplebook/samplebook.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtTest>

namespace {

// Holds copies of what a reply said, so it stays usable after the reply is deleted. Status 0 means
// that no HTTP status came, length -1 that there was no Content-Length header.
struct Answer {
    int status = 0;
    QString type;
    QByteArray body;
    qlonglong length = -1;
};

// Blocks in a local event loop until the reply is finished. That signal also follows an error, so
// a 404 comes back as an ordinary Answer.
Answer fetch(const QString &url, bool head = false)
{
    QNetworkAccessManager nam;
    QNetworkRequest request{QUrl(url)};
    QNetworkReply *reply = head ? nam.head(request) : nam.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    Answer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.type = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    answer.body = reply->readAll();
    // The validity check keeps a missing header (-1) apart from an announced length of 0.
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    answer.length = length.isValid() ? length.toLongLong() : -1;
    delete reply;
    return answer;
}

} // namespace

// The sample publisher's content web service answers the addresses the
// program builds.
class TestContentService : public QObject
{
    Q_OBJECT

    DownloadsFixture &env = DownloadsFixture::shared();
    // Starts with the question mark, so it goes directly after a path, and further parameters
    // follow with an ampersand, as in the extras row.
    const QString q = "?device_id=desktop&platform=ios&type=production";

    // The rest has no leading slash, since the base path already ends in one.
    QString url(const QString &rest) const
    {
        return env.publisher().plainUrl(QString::fromLatin1(ContentRoutes::BASE_PATH) + rest);
    }

private slots:
    void initTestCase() { QVERIFY(env.isValid()); }

    void init()
    {
        env.reset();
        env.serve(DownloadsFixture::smallBook("DURN0001", 3, 41));
    }

    void answers_data()
    {
        QTest::addColumn<QString>("rest");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("starts");
        // The test catalogue needs type=test and a password, so these rows cannot use q.
        const QString t =
            QString("?device_id=desktop&platform=ios&type=test&test_password=") + ContentRoutes::TEST_CATALOG_PASSWORD;
        QTest::newRow("catalogue") << "catalog/DURN" + q << 200 << "application/x-sqlite3"
                                   << QByteArray("SQLite format 3");
        QTest::newRow("test catalogue") << QString("catalog/") + ContentRoutes::TEST_CATALOG_CODE + t << 200
                                        << "application/x-sqlite3" << QByteArray("SQLite format 3");
        QTest::newRow("test catalogue, wrong password") << QString("catalog/") + ContentRoutes::TEST_CATALOG_CODE
                + "?device_id=desktop&platform=ios&type=test&test_password=x"
                                                        << 403 << "text/plain" << QByteArray();
        QTest::newRow("unknown catalogue") << "catalog/NOPE" + q << 404 << "text/plain" << QByteArray();
        // DURN0001 is served, so the 400 comes from the missing parameter and not from the code.
        QTest::newRow("no device id") << "issue/DURN0001?platform=ios&type=production" << 400 << "text/plain"
                                      << QByteArray();
        // Zip archives begin with the letters PK, which tells a real package from an error text.
        QTest::newRow("descriptor") << "issue/DURN0001" + q << 200 << "application/zip" << QByteArray("PK");
        QTest::newRow("page package") << "issue/DURN0001/pages/pdf" + q << 200 << "application/zip" << QByteArray("PK");
        QTest::newRow("extras") << "issue/DURN0001/extras" + q + "&restricted=false" << 200 << "application/zip"
                                << QByteArray("PK");
        QTest::newRow("articles") << "issue/DURN0001/articles" + q << 200 << "application/zip" << QByteArray("PK");
        QTest::newRow("thumbnails") << "issue/DURN0001/raster/20" + q << 200 << "application/zip" << QByteArray("PK");
        QTest::newRow("search data") << "issue/DURN0001/searchdata" + q << 200 << "application/zip" << QByteArray("PK");
        QTest::newRow("single page") << "issue/DURN0001/page/0002/pdf" + q << 200 << "application/pdf"
                                     << QByteArray("%PDF");
        // The book has pages 1 to 3, so page 0002 above is found and page 0009 is not.
        QTest::newRow("page out of the book")
            << "issue/DURN0001/page/0009/pdf" + q << 404 << "text/plain" << QByteArray();
        // JPEG data begins with the bytes ff d8.
        QTest::newRow("cover") << "issue/DURN0001/cover/75" + q << 200 << "image/jpeg" << QByteArray("\xff\xd8");
        QTest::newRow("thumbnail") << "issue/DURN0001/cover/20" + q << 200 << "image/jpeg" << QByteArray("\xff\xd8");
        QTest::newRow("tools") << "issue/DURN0001/tools?device_id=desktop&platform=ios" << 200 << "application/json"
                               << QByteArray();
        // The page itself is in the book; only its extras are missing, and that alone must give
        // 404.
        QTest::newRow("page extras of a page without")
            << "issue/DURN0001/extras/page/0001?device_id=desktop&platform=ios" << 404 << "text/plain" << QByteArray();
        QTest::newRow("unknown issue") << "issue/NOPE" + q << 404 << "text/plain" << QByteArray();
    }

    void answers()
    {
        QFETCH(QString, rest);
        QFETCH(int, status);
        QFETCH(QString, type);
        QFETCH(QByteArray, starts);
        const Answer answer = fetch(url(rest));
        QCOMPARE(answer.status, status);
        // Compared as a prefix, so a type followed by a charset passes too.
        QVERIFY2(answer.type.startsWith(type), qPrintable(answer.type));
        // An empty expected start matches whatever body came, so those rows check only status and
        // type.
        QVERIFY(answer.body.startsWith(starts));
    }

    void headAnnouncesThePackageSize()
    {
        // The GET supplies the true size. A HEAD reply has no body, so its length can come only
        // from the header.
        const Answer get = fetch(url("issue/DURN0001/pages/pdf" + q));
        const Answer head = fetch(url("issue/DURN0001/pages/pdf" + q), true);
        QCOMPARE(head.status, 200);
        QCOMPARE(head.type, QString("application/zip"));
        QCOMPARE(head.length, qlonglong(get.body.size()));
        QVERIFY(head.body.isEmpty());
    }
};

APP_TEST_CLASS(TestContentService)

#include "tst_contentservice.moc"
