#pragma once

#include <QScrollArea>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

class QHBoxLayout;

// A horizontally scrolling strip of tab-contents tiles for one tab of the
// dashboard: content rows, EPUB books or GRAVO issues. Fresh rows are stored
// in the tab-contents database.
class TabContentsList : public QScrollArea
{
    Q_OBJECT
public:
    TabContentsList(const QString &tabName, const QString &folder, QWidget *parent = nullptr);
    ~TabContentsList() override;

    void addItems(const QVariantList &items, bool p_from_db);
    void addEPubs(const QVariantList &epubs, bool p_from_db);
    void addGravo(const QVariantMap &issue);
    void addStretch();
    void clear();

    QHBoxLayout *rowLayout() const { return m_row_layout; }

signals:
    void tabItemClicked(QString url);
    void ePubClicked(QVariantMap epub);
    void gravoClicked(QString issueCode);

private:
    QString m_tab_name;
    QString m_folder;
    QHBoxLayout *m_row_layout = nullptr;
    QWidget *m_container = nullptr;
};
