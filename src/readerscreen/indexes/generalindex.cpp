/*
 * Builds a tree of titles, page labels and page buttons from a JSON file of nested entries.
 * loadIndex runs the steps in a fixed order: it stores the two page maps, reads the file, builds
 * the rows recursively and puts them in the tree, and only then places the buttons. Until that
 * last step the buttons wait in itemWidgets, keyed by their row. A file that cannot be opened, or
 * whose root is not an array, leaves the tree empty.
 */
#include "readerscreen/indexes/generalindex.h"

#include "foundation/indexlistbutton.h"

#include <QFile>
#include <QHeaderView>
#include <QJsonObject>
#include <QJsonValue>
#include <QTreeWidgetItem>

GeneralIndex::GeneralIndex(QWidget *parent)
    : QTreeWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    header()->hide();
    setColumnCount(3);
    header()->setStretchLastSection(false);
    // The title column takes the spare width and the other two fit their contents. The sections
    // exist only once the column count is set, so that call comes first.
    header()->setSectionResizeMode(0, QHeaderView::Stretch);
    header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    setAlternatingRowColors(true);
}

GeneralIndex::~GeneralIndex() = default;

// Six significant digits are kept: 12.0 gives "12", 12.5 gives "12.5" and 1000000 gives "1e+06". A
// value that is not a JSON number, even the string "12", gives "0".
QString GeneralIndex::pageTextOf(const QJsonValue &page) { return QString::number(page.toDouble(0), 'g', 6); }

// Only text that reads as a whole number counts: "12" gives 12, while "12.5" and "1e+06" give 0.
int GeneralIndex::pagePositionOf(const QJsonValue &page)
{
    bool ok = false;
    const int position = pageTextOf(page).toInt(&ok);
    return ok ? position : 0;
}

void GeneralIndex::loadIndex(const QString &indexPath, const QMap<int, QString> &pageLabelsByPosition,
                             const QMap<int, QString> &pageIdsByPosition)
{
    clear();
    // clear() has deleted the rows that are the keys here, so the map must be emptied with it.
    itemWidgets.clear();
    this->pageLabelsByPosition = pageLabelsByPosition;
    this->pageIdsByPosition = pageIdsByPosition;
    parseJson(indexPath);
    const QJsonArray root = indexDocument.isArray() ? indexDocument.array() : QJsonArray();
    // The rows have to be in the tree before setItemButtons, because a cell widget can be set only
    // for an item the view holds.
    addTopLevelItems(parseJsonArray(root));
    fixMissingItems();
    setItemButtons();
}

void GeneralIndex::setItemButtons()
{
    for (auto it = itemWidgets.constBegin(); it != itemWidgets.constEnd(); ++it) {
        auto *button = qobject_cast<IndexListButton *>(it.value());
        if (!button)
            continue;
        // The view gives each button its row's cell when it lays out the
        // rows; a size of the button's own, worked out from its text as it
        // is placed, would only be replaced, so none is asked for.
        button->resize(0, 0);
        // From here the view owns the button and deletes it with its row.
        setItemWidget(it.key(), 2, button);
        connect(button, &IndexListButton::clicked, this, &GeneralIndex::pageSelected);
    }
}

// The recursion ends where an entry has no children array, which reads as an empty one. The rows
// returned belong to the caller until they are added to a parent or to the tree.
QList<QTreeWidgetItem *> GeneralIndex::parseJsonArray(const QJsonArray &entries)
{
    QList<QTreeWidgetItem *> rows;
    for (const QJsonValue &value : entries) {
        const QJsonObject entry = value.toObject();
        const int position = pagePositionOf(entry.value(QStringLiteral("page")));
        auto *item = new QTreeWidgetItem;
        item->setText(0, entry.value(QStringLiteral("title")).toString());
        // A position that is not in the maps gives an empty label, and an empty page id for the
        // button below.
        item->setText(1, pageLabelsByPosition.value(position));
        item->addChildren(parseJsonArray(entry.value(QStringLiteral("children")).toArray()));
        rows.append(item);
        makeItemButton(item, pageIdsByPosition.value(position));
    }
    return rows;
}

void GeneralIndex::parseJson(const QString &indexPath)
{
    QFile file(indexPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qWarning().noquote() << "GeneralIndex::parseJson() cannot find" << ('"' + indexPath + '"');
        emit jsonFileNotFound();
        indexDocument = QJsonDocument();
        return;
    }
    const QByteArray data = file.readAll();
    file.close();
    // The text ends at the first NUL byte, if any.
    const QString text = QString::fromUtf8(data.constData());
    // Text that is not valid JSON gives a null document, which loadIndex treats as an empty index,
    // without the signal sent for a file that does not open.
    indexDocument = QJsonDocument::fromJson(text.toUtf8());
}

void GeneralIndex::fixMissingItems() {}

void GeneralIndex::makeItemButton(QTreeWidgetItem *item, const QString &pageId)
{
    auto *button = new IndexListButton(pageId);
    connect(button, &IndexListButton::closeIndexPopup, this, &GeneralIndex::closeIndexPopup);
    itemWidgets.insert(item, button);
}
