#pragma once

#include <QObject>
#include <QString>

#include <atomic>

// Builds the address of every file fetched from the content web service.
//
// Every address is the edition's base URL followed by a path and, for all but
// the tools and page-extras addresses, the common query that names the client
// and selects the production or the test catalogue. Nothing is cached: each
// call reads the edition settings and the test-catalogue switch anew, so a
// change of the switch takes effect with the next address built. Values are
// inserted as they stand, nothing is percent-encoded.
class WebserviceAPI : public QObject
{
    Q_OBJECT
public:
    static WebserviceAPI *getInstance();

    QString getCatalogUrl() const;
    QString getCommonQuery() const;
    QString getIssueDescriptorUrl(const QString &issueCode) const;
    QString getPdfPackUrl(const QString &issueCode) const;
    QString getPagePdfUrl(const QString &issueCode, int page) const;
    QString getCoverUrl(const QString &issueCode, int size) const;
    QString getExtrasUrl(const QString &issueCode) const;
    QString getExtrasPackUrl(const QString &issueCode) const; // same text as getExtrasUrl
    QString getArticlesUrl(const QString &issueCode) const;
    QString getRasterUrl(const QString &issueCode, int size) const;
    QString getSearchDataUrl(const QString &issueCode) const;
    QString getToolsUrl(const QString &issueCode) const;
    QString getPageExtrasUrl(const QString &issueCode, const QString &page) const;

    // The pieces the catalogue switch and the test-catalogue check assemble
    // their own catalogue addresses from.
    static QString productionCatalogUrl();
    static QString testCatalogUrl(const QString &testAppId, const QString &testPassword);
    static QString productionQuery();
    static QString testQuery(const QString &testPassword);

    // Whether the extras address asks for teacher contents. The user's
    // state belongs to the GUI thread: another thread asks it there and
    // waits at most two seconds, else takes the last known answer.
    bool teacherContentsAllowed() const;

private:
    WebserviceAPI() = default;
    static QString issueBase(const QString &issueCode);

    mutable std::atomic<int> m_teacherContents{0};
};
