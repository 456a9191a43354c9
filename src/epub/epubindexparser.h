#pragma once

#include <QListWidget>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

namespace tinyxml2 {
class XMLElement;
}

class QListWidgetItem;

// Reads an EPUB navigation file (the EPUB 3 navigation document or the
// EPUB 2 NCX file) into one flat list of entry maps in document order:
// "label" (indented with spaces by depth), "href" (as written in the file)
// and, for EPUB 3, "indent" (the depth of the link below the top list). In
// a navigation document the list is the one of the "nav" of type "toc",
// wherever it stands in the body (else of the first "nav").
class EPubIndexParser
{
public:
    EPubIndexParser();

    void reset();
    QVariantList parseEPub3Index(const QString &tocFile);
    void parseEPub3Node(const tinyxml2::XMLElement *element, int depth);
    QVariantList parseEPub2Index(const QString &tocFile);
    void parseEPub2Node(const tinyxml2::XMLElement *element, int depth);

private:
    int m_current_indent = 0;
    int m_previous_indent = 0;
    bool m_first_level = true;
    QString m_indent_prefix;
    QVariantList m_entries;
    QVariantMap m_current_entry;
};

// The table-of-contents side panel of the EPUB view. A double-clicked row
// reports the entry's "href".
class EPubIndex : public QWidget
{
    Q_OBJECT
public:
    explicit EPubIndex(QWidget *parent = nullptr);

    void setIndex(const QVariantList &index);
    QListWidget *listWidget() const { return m_list; }

signals:
    void itemClicked(QString href);

private slots:
    void itemDoubleClicked_slot(QListWidgetItem *p_item);

private:
    QListWidget *m_list = nullptr;
};
