#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

// The small frameless start-up window shown while the catalogue downloads:
// the splash image, a status text, a progress bar and, after a failure, the
// buttons "Cancel", "Retry" and "Continue".
class SplashMainWidget : public QWidget
{
    Q_OBJECT
public:
    explicit SplashMainWidget(QWidget *parent = nullptr);
    ~SplashMainWidget() override;

    void setDownloadSize(qint64 size);
    void setDownloadProgress(qint64 received);
    void showError(const QString &message);
    void showErrorWithContinue(const QString &message);
    void setBusy();
    void hideProgress();
    void setMessage(const QString &message);
    void hideMessage();

    // For tests and the controller.
    QProgressBar *progressBar() const { return m_progressBar; }
    QLabel *messageLabel() const { return m_messageLabel; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QPushButton *retryButton() const { return m_retryButton; }
    QPushButton *continueButton() const { return m_continueButton; }

signals:
    void exitButtonClicked();
    void reDownloadButtonClicked();
    void continueButtonClicked();

private:
    QProgressBar *m_progressBar = nullptr;
    QLabel *m_messageLabel = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_retryButton = nullptr;
    QPushButton *m_continueButton = nullptr;
    QVBoxLayout *m_layout = nullptr;
    qint64 m_downloadSize = 1;
};
