// The sharing page address: every value reaches the page as it is, none can
// add, end or change a query item.
#include "testsupport/testsupport.h"

#include "foundation/constants.h"
#include "sync/sync.h"
#include "usercontents/bookmark.h"

#include <QUrl>
#include <QUrlQuery>
#include <QtTest>

using Items = QList<QPair<QString, QString>>;

// QTest runs values() once for each row of values_data(), matching the two by the _data suffix.
class TestShareUrl : public QObject
{
    Q_OBJECT
private slots:
    void values_data()
    {
        QTest::addColumn<QString>("kelId");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("resourceUrl");
        QTest::newRow("plain") << "44"
                               << "Pagina 1"
                               << "http://x/r/1";
        QTest::newRow("never synchronised") << ""
                                            << ""
                                            << "";
        // Put in unescaped, this id would split at each "&" and the page would get seven items
        // instead of five, two of them named id_res_type.
        QTest::newRow("query characters in the id") << "44&id_res_type=1&url_redirect=http://evil/"
                                                    << "Pagina"
                                                    << "http://x/r/1";
        // A raw "#" would end the query here and lose the items after it; a raw "%41" would come
        // back as "A".
        QTest::newRow("fragment, plus and percent in the id") << "7#top+%41"
                                                              << "Pagina"
                                                              << "http://x/r/1";
        QTest::newRow("address with its own query") << "12"
                                                    << "Nota & co = 1/2"
                                                    << "http://x/r/1?a=b&resource_url=http://evil/#frag";
        // The "%20" is three characters of the value, so its "%" has to be escaped itself;
        // otherwise it would read back as a space.
        QTest::newRow("address with spaces and escapes") << "12"
                                                         << "Nota"
                                                         << "http://x/r/a b%20c+d";
    }

    void values()
    {
        QFETCH(QString, kelId);
        QFETCH(QString, label);
        QFETCH(QString, resourceUrl);
        Bookmark item({{"label", label}, {"kel_type", 100801}}, "s1", QVariantMap());
        item.setKelId(kelId);
        item.setKelType(100801);
        item.setUrl(resourceUrl);
        const QUrl url = Sync::shareUrl(&item);
        QVERIFY2(url.isValid(), qPrintable(url.errorString()));
        QVERIFY(!url.hasFragment());
        QVERIFY(url.toString(QUrl::RemoveQuery) == CM_BASE_URL + "widget/share");
        const Items expected{{"id_res", kelId},
                             {"res_name", label},
                             {"id_res_type", "100801"},
                             {"url_redirect", Sync::homePageUrl()},
                             {"resource_url", resourceUrl}};
        // Decoding once must give the inputs back, so a value escaped twice fails like one not
        // escaped. The list comparison also fixes the order of the items.
        QCOMPARE(QUrlQuery(url).queryItems(QUrl::FullyDecoded), expected);
        // Empty values keep their "=".
        const QStringList parts = url.query(QUrl::FullyEncoded).split('&');
        // The split is on the encoded text, where an "&" inside a value is "%26": "Nota & co =
        // 1/2" stays one part.
        QCOMPARE(parts.size(), expected.size());
        for (const QString &part : parts)
            QVERIFY2(part.contains('='), qPrintable(part));
    }
};

APP_TEST_CLASS(TestShareUrl)
#include "tst_shareurl.moc"
