#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>
#include <QWidget>

class QVBoxLayout;

// One row of the note list: the note's first line (a vocal note: its
// duration) and its date.
class NoteListElement : public QWidget
{
    Q_OBJECT
public:
    NoteListElement(const QString &id, const QString &type, const QString &text, const QString &date, int durationMs,
                    QWidget *parent = nullptr);

signals:
    void noteClicked(const QString &id, const QString &type);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString id;
    QString type;
};

// Lists the notes of one kind of a page or an article.
class NoteListPopup : public QWidget
{
    Q_OBJECT
public:
    explicit NoteListPopup(QWidget *parent = nullptr);
    ~NoteListPopup() override;

    void loadNotes(const QList<QVariantMap> &notes);
    void setParentId(const QString &id);
    void setNoteType(const QString &type);
    void alignPopup();

    // The rows currently listed, in order.
    QList<NoteListElement *> rows() const;

signals:
    void closePopup();
    void addNote(const QString &parentId, const QString &type);
    void noteClicked(const QString &id, const QString &type);

private slots:
    void addButtonClicked();

private:
    QWidget *container = nullptr;
    QVBoxLayout *containerLayout = nullptr;
    QString parentId;
    QString noteType;
};
