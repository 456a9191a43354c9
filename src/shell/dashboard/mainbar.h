#pragma once

#include <QString>
#include <QWidget>

class BarButton;
class UserSpace;

// The left column of the dashboard: the user box, the four section buttons
// (my books, preview, archive, web area), a gap and the four action buttons
// (update, logout, settings, credits). It turns clicks into signals and
// keeps at most one section button selected.
class MainBar : public QWidget
{
    Q_OBJECT
public:
    explicit MainBar(QWidget *parent = nullptr);

    void setButtonSelected(const QString &buttonId, bool selected);
    void setBooksButtonSelected(bool selected);
    void setArchiveButtonSelected(bool selected);
    void setAgorixButtonSelected(bool selected);
    void deselectAllButtons();
    // The account's user name, as it stands now, in the user box (a bar
    // made before the login was answered shows it once it is).
    void showUserName();

    // Children, for tests.
    UserSpace *userSpace() const { return m_userSpace; }
    BarButton *button(const QString &buttonId) const;
    QList<BarButton *> buttons() const;

signals:
    void openDashboardPopup(QString buttonId);
    void openSyncPopup();
    void openArchive();
    void showNotifications();
    void openDashboard(QString buttonId);
    void openCatalog();
    void openAgorix();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    BarButton *m_dash = nullptr;
    BarButton *m_books = nullptr;
    BarButton *m_archive = nullptr;
    BarButton *m_agorix = nullptr;
    UserSpace *m_userSpace = nullptr;
};
