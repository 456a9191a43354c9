#pragma once

#include <QString>
#include <QToolBar>

class QToolButton;

// Requests of the image bar. Arguments: the image's element id, except
// IMAGE_PASTE (source, content id, "true"/"false" for shown big, element
// id, joined by ",") and IMAGE_OPEN (the content id).
enum ImageActionType { IMAGE_CUT, IMAGE_COPY, IMAGE_PASTE, IMAGE_RESIZE, IMAGE_OPEN, IMAGE_DELETE };

// The bar shown while an image of the notebook page is selected. After a
// cut or a copy only "Incolla" is enabled until the paste is made or the
// bar is reset.
class NotebookImageBar : public QToolBar
{
    Q_OBJECT
public:
    explicit NotebookImageBar(QWidget *parent = nullptr);

    void setImage(const QString &id, const QString &contentID, const QString &src, bool isBig);
    bool isPastePending() const { return m_pastePending; }
    void clearImage();
    void resetButtons();
    void setImageActionsEnabled(bool enabled);

    // For tests.
    QToolButton *sizeButton() const { return m_sizeButton; }
    QToolButton *cutButton() const { return m_cutButton; }
    QToolButton *copyButton() const { return m_copyButton; }
    QToolButton *pasteButton() const { return m_pasteButton; }
    QToolButton *openButton() const { return m_openButton; }
    QToolButton *deleteButton() const { return m_deleteButton; }
    QString imageId() const { return m_id; }
    QString imageContentId() const { return m_contentID; }
    QString imageSource() const { return m_src; }
    bool isShownBig() const { return m_isBig; }

signals:
    void actionRequested(ImageActionType action, QString arguments);
    void openScreenCapture(QString filename);

private slots:
    void sizeToggled();
    void openImage();
    void deleteImage();
    void cutImage();
    void copyImage();
    void pasteImage();

private:
    void updateSizeText();

    bool m_pastePending = false;
    QString m_id;
    QString m_contentID;
    QString m_src;
    bool m_isBig = false;
    QToolButton *m_sizeButton = nullptr;
    QToolButton *m_cutButton = nullptr;
    QToolButton *m_copyButton = nullptr;
    QToolButton *m_pasteButton = nullptr;
    QToolButton *m_openButton = nullptr;
    QToolButton *m_deleteButton = nullptr;
};
