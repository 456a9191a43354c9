#pragma once

#include <QObject>
#include <QString>

class EPub;
class EPubView;
class QWidget;

// The entry object of the EPUB reading mode: one book model and one view
// that serve every book opened during a run.
class EPubReader : public QObject
{
    Q_OBJECT
public:
    explicit EPubReader(QObject *parent = nullptr);
    ~EPubReader() override;

    EPubView *getView() const { return m_view; }
    EPub *getBook() const { return m_book; }
    // Titles the main window for the reader (a reader may come later).
    static void setMainWindow(QWidget *window);

public slots:
    void loadEPub(QString p_epub_id);

signals:
    void dashboardClicked();

private:
    EPubView *m_view = nullptr;
    EPub *m_book = nullptr;
};
