#pragma once

#include <QMap>
#include <QString>
#include <QVariantList>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The content-search panel: a term field, the entities suggested for the
// term with check boxes, and a search button that asks for the results page
// of the term with the checked entities. Its owner shows the results.
class VitrinSearchWidget : public QWidget
{
    Q_OBJECT
public:
    explicit VitrinSearchWidget(QWidget *parent = nullptr);

    void requestCookies();
    void resetSearch(bool deleteRows);
    void searchFinished();

    QMap<QString, QString> chosenEntities() const { return m_chosen; }
    QLabel *loadingLabel() const { return m_loadingLabel; }
    QScrollArea *listArea() const { return m_listArea; }
    QLineEdit *termField() const { return m_termField; }
    QPushButton *searchButton() const { return m_searchButton; }
    QPushButton *closeButton() const { return m_closeButton; }
    QLabel *busyIndicator() const { return m_busyIndicator; }
    QLabel *failureLabel() const { return m_failureLabel; }
    QVBoxLayout *listLayout() const { return m_listLayout; }

signals:
    void getSuggestions(QString);
    void getResults(QString, QMap<QString, QString>);
    void closeVitrinSearch();

public slots:
    void cookiesReady();
    void showSuggestions(QVariantList p_results);
    // A request of the panel ended without its answer: the panel says so and
    // is ready for another try.
    void showSearchFailed();

private slots:
    void closeSearchWidget();
    void textAccepted();
    void textEdited(QString p_text);
    void addToSearchList(QString p_id, QString p_label);
    void removeFromSearchList(QString p_id);
    void searchItems();

private:
    QLabel *createSeparator();
    void requestSuggestions(const QString &term);
    void clearSuggestions();

    QLabel *m_loadingLabel = nullptr;
    QScrollArea *m_listArea = nullptr;
    QVBoxLayout *m_mainLayout = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
    QHBoxLayout *m_headerLayout = nullptr;
    QPushButton *m_closeButton = nullptr;
    QPushButton *m_searchButton = nullptr;
    QLineEdit *m_termField = nullptr;
    QLabel *m_busyIndicator = nullptr;
    QLabel *m_failureLabel = nullptr;
    QHBoxLayout *m_termLayout = nullptr;
    QMap<QString, QString> m_chosen;
};
