/*
 * Creates the book and the view, loads a book before handing it to the view, and passes on the
 * view's dashboard signal.
 */
#include "epub/epubreader.h"

#include "epub/epub.h"
#include "epub/epubview.h"

#include <QWidget>

EPubReader::EPubReader(QObject *parent)
    : QObject(parent)
{
    m_book = new EPub;
    m_view = new EPubView;
    connect(m_view, &EPubView::dashboardClicked, this, &EPubReader::dashboardClicked);
}

EPubReader::~EPubReader()
{
    // Both were created without a parent, so they are deleted here.
    delete m_book;
    m_book = nullptr;
    delete m_view;
    m_view = nullptr;
}

void EPubReader::setMainWindow(QWidget *window)
{
    if (window)
        window->setWindowTitle(QStringLiteral("EPub"));
}

void EPubReader::loadEPub(QString p_epub_id)
{
    m_book->load(p_epub_id);
    m_view->show(m_book);
}
