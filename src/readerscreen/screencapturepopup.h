#pragma once

#include <QString>
#include <QWidget>

#include "foundation/annotationtypes.h"

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the title of a new screen capture and shows its picture.
class ScreenCapturePopup : public QWidget
{
    Q_OBJECT
public:
    explicit ScreenCapturePopup(QWidget *parent = nullptr);

    void setImageFile(const QString &path);
    void setTitle(const QString &text);
    void alignPopup();

    // Read and written by the reader controller.
    QString imageFile;
    PagePosition pagePosition = PagePositionBoth;

signals:
    void disposePopup();
    void saveScreenCapture(const QString &title, const QString &imageFile);

private slots:
    void saveScreenCaptureSlot();
    void checkTextEditContent();

private:
    QLineEdit *titleEdit = nullptr;
    QPushButton *saveButton = nullptr;
    QPushButton *cancelButton = nullptr;
    QLabel *preview = nullptr;
};
