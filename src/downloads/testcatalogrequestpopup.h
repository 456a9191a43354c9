#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QNetworkAccessManager;
class QNetworkReply;
class QPushButton;
class QStackedLayout;

// The dashboard's dialog that turns the publisher's test catalogue on and
// off. The user types a catalogue code and a password; both are stored and
// checked by asking the content web service for that test catalogue; a
// successful check asks for a forced catalogue download that switches
// catalogues. While the test catalogue is on, "Logout" asks for the same
// switching download back to the production catalogue.
class TestCatalogRequestPopup : public QWidget
{
    Q_OBJECT
public:
    explicit TestCatalogRequestPopup(QWidget *parent = nullptr);
    ~TestCatalogRequestPopup() override;

    // For tests.
    int currentPage() const;
    enum Page { EntryPage = 0, ErrorPage = 1, WaitPage = 2, LogoutPage = 3 };
    QLineEdit *codeField() const { return m_codeField; }
    QLineEdit *passwordField() const { return m_passwordField; }
    QLabel *errorLabel() const { return m_errorLabel; }

signals:
    void downloadCatalog(bool forceCatalog, bool switchCatalog);
    void hidePopup(bool hideTransparentWidget);

public slots:
    void setErrorState();
    void hidePopupSlot();
    void setLogoutState();
    void setInsertState();
    void replyFinished(QNetworkReply *reply);

private slots:
    void confirmPasswordSlot();
    void logoutSlot();
    void setWaitState();

private:
    void clearFields();

    QLabel *m_errorLabel = nullptr;
    QLineEdit *m_passwordField = nullptr;
    QLineEdit *m_codeField = nullptr;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_entryPage = nullptr;
    QWidget *m_errorPage = nullptr;
    QWidget *m_waitPage = nullptr;
    QWidget *m_logoutPage = nullptr;
    QNetworkAccessManager *m_nam = nullptr;
};
