#pragma once

#include <QList>
#include <QVariantMap>
#include <QWidget>

class QLabel;
class QScrollArea;
class QVBoxLayout;

// The note list of the index popup; a row opens its note.
class NotesIndex : public QWidget
{
    Q_OBJECT
public:
    explicit NotesIndex(QWidget *parent = nullptr);

    void loadNotes(const QList<QVariantMap> &notes);

    QLabel *emptyLabel() const { return m_emptyLabel; }
    QScrollArea *scrollArea() const { return m_scrollArea; }
    QVBoxLayout *listLayout() const { return m_listLayout; }

signals:
    void noteSelected(const QString &locationId, const QString &type);
    void closeIndexPopup();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_emptyLabel = nullptr;
    QScrollArea *m_scrollArea = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
};
