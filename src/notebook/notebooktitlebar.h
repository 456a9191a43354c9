#pragma once

#include <QLineEdit>
#include <QToolBar>

class QAction;
class QLabel;
class QPushButton;

// Line edit of the title bar: reports losing the focus and leaves the
// focus handling of its base out.
class TitleLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TitleLineEdit(QWidget *parent = nullptr);

signals:
    void focusOut();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};

// The notebook's title with in-place renaming ("Modifica") and the save
// button ("Salva").
class NotebookTitleBar : public QToolBar
{
    Q_OBJECT
public:
    explicit NotebookTitleBar(QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString getTitle() const { return m_title; }
    void showTitleLabel();
    void showTitleEditor();

    // For tests.
    TitleLineEdit *titleEditor() const { return m_titleEditor; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QPushButton *editButton() const { return m_editButton; }
    QPushButton *saveButton() const { return m_saveButton; }
    bool isEditing() const;

signals:
    void saved();

private slots:
    void titleChangedSlot();
    void titleEditingSlot();

private:
    QString m_title;
    TitleLineEdit *m_titleEditor = nullptr;
    QLabel *m_titleLabel = nullptr;
    QPushButton *m_editButton = nullptr;
    QPushButton *m_saveButton = nullptr;
    QAction *m_titleEditorAction = nullptr;
    QAction *m_titleLabelAction = nullptr;
    QAction *m_editButtonAction = nullptr;
};
