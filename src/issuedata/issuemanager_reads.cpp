// The word index of the open issue and the release of the previous issue's
// caches.
#include "issuedata/issuemanager.h"

#include "foundation/filemanager.h"
#include "issuedata/sqlitecolumns.h"
#include "issuedata/termindex.h"

#include <QFile>
#include <QSqlError>
#include <QThread>
#include <QThreadPool>

#include <sqlite3.h>

#include <atomic>
#include <mutex>

// ---- Word index ----------------------------------------------------------------

struct IssueManager::TermIndexJob {
    std::mutex mutex;
    bool done = false;
    std::shared_ptr<const TermIndex> index;
    // Set when the issue is left before the index is read: the read stops.
    std::atomic<bool> cancelled{false};
};

void IssueManager::startTermIndex()
{
    m_termIndexTried = true;
    m_termIndex.reset();
    m_termIndexJob.reset();
    const QString path = FileManager::getIssueTermsDbPath(m_issueCode);
    if (path.isEmpty() || !QFile::exists(path))
        return;
    auto job = std::make_shared<TermIndexJob>();
    m_termIndexJob = job;
    QThreadPool::globalInstance()->start([job, path] {
        std::shared_ptr<const TermIndex> index = TermIndex::load(path, &job->cancelled);
        std::lock_guard<std::mutex> lock(job->mutex);
        job->index = std::move(index);
        job->done = true;
    });
}

std::shared_ptr<const TermIndex> IssueManager::readyTermIndex()
{
    if (!m_termIndex && m_termIndexJob) {
        std::lock_guard<std::mutex> lock(m_termIndexJob->mutex);
        if (m_termIndexJob->done) {
            m_termIndex = m_termIndexJob->index;
            m_termIndexJob.reset();
        }
    }
    return m_termIndex;
}

void IssueManager::prepareSearch()
{
    if (m_issueCode.isEmpty() || !onOwnerThread("IssueManager::prepareSearch()"))
        return;
    // A read that failed is tried again only when the issue is opened again.
    if (!m_termIndex && !m_termIndexJob && !m_termIndexTried)
        startTermIndex();
}

bool IssueManager::termIndexReady()
{
    return onOwnerThread("IssueManager::termIndexReady()") && readyTermIndex() != nullptr;
}

// ---- Previous issue ------------------------------------------------------------

std::shared_ptr<void> IssueManager::takeCaches()
{
    struct Old {
        QHash<QString, PageRecord> pages;
        QHash<QString, AreaRecord> areas;
        QMap<QString, QVariantMap> articles;
        QMap<int, QString> idsByPosition, labelsByPosition, inOrderFrom;
        QVector<PageRecord> inOrder;
        QMap<QString, QStringList> articlesOfPage;
        QHash<QString, PageAreaIds> areasOfPage;
        QHash<QString, QVariantMap> pageMaps, areaMaps;
        QList<PagePreview> previews;
        QList<QVariantMap> extras;
        QVector<QString> termLabels;
        std::shared_ptr<AreaIndex> areaIndex;
    };
    auto old = std::make_shared<Old>();
    old->pages.swap(m_pages);
    old->articles.swap(m_articles);
    old->areas.swap(m_areas);
    old->idsByPosition.swap(m_pageIdsByPosition);
    old->labelsByPosition.swap(m_pageLabelsByPosition);
    old->inOrder.swap(m_pagesInOrder);
    old->inOrderFrom.swap(m_pagesInOrderFrom);
    old->articlesOfPage.swap(m_articleIdsByPageId);
    old->areasOfPage.swap(m_areaIdsByPageId);
    old->pageMaps.swap(m_pageMaps);
    old->areaMaps.swap(m_areaMaps);
    old->previews.swap(m_pagePreviews);
    old->extras.swap(m_extraContentsList);
    old->termLabels.swap(m_termPageLabels);
    old->areaIndex = std::move(m_areaIndex);
    m_areaIndex.reset();
    m_areasWhole = false;
    m_areaPagesKept.clear();
    m_areasKeptById.clear();
    m_areasNotFound.clear();
    m_termLabelsPageCount = -1;
    // The word index was made on a worker thread, in that thread's own
    // memory: another worker lets it go without holding up this thread's
    // allocations. Containers share their data with atomic counts, so the
    // last owner may let it go on any thread.
    struct OldTerms {
        std::shared_ptr<const TermIndex> index, labelled;
    };
    auto terms = std::make_shared<OldTerms>();
    terms->index = std::move(m_termIndex);
    terms->labelled = std::move(m_termLabelsIndex);
    m_termIndex.reset();
    m_termLabelsIndex.reset();
    if (m_termIndexJob)
        m_termIndexJob->cancelled = true;
    m_termIndexJob.reset();
    m_termIndexTried = false;
    if (terms->index || terms->labelled)
        QThreadPool::globalInstance()->start([terms = std::move(terms)]() mutable { terms.reset(); });
    return old;
}
