#pragma once

#include <QMap>
#include <QString>
#include <QWidget>

class QCheckBox;
class QLabel;

// One suggested entity of the content-search panel: a coloured type badge,
// the entity's label and a check box that adds it to or removes it from the
// chosen entities.
class VitrinSearchListItem : public QWidget
{
    Q_OBJECT
public:
    VitrinSearchListItem(const QString &id, const QString &type, const QString &label, QWidget *parent = nullptr);

    QString colourForType(const QString &type) const;
    static QString badgeText(const QString &type);

    QLabel *badge() const { return m_badge; }
    QLabel *label() const { return m_label; }
    QCheckBox *checkBox() const { return m_checkBox; }

signals:
    void addToSearchList(QString p_id, QString p_label);
    void removeFromSearchList(QString p_id);

private slots:
    void checkboxToggled(bool p_toggle);

private:
    void fillTypeColours();

    QString m_id;
    QString m_type;
    QString m_labelText;
    QLabel *m_badge = nullptr;
    QLabel *m_label = nullptr;
    QCheckBox *m_checkBox = nullptr;
    QMap<QString, QString> m_typeColours;
};
