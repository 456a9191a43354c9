#pragma once

#include <QString>
#include <QVariantMap>
#include <QWidget>

class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QVBoxLayout;

// One tile of a tab-contents list: a framed thumbnail above a title. A click
// reports the book map (tab "EPUB"), the product id (tab "GRAVO") or the url.
// The tile downloads its own thumbnail when online.
class TabContentsListItem : public QWidget
{
    Q_OBJECT
public:
    TabContentsListItem(const QString &tabName, const QString &url, const QString &label, const QString &thumbPath,
                        const QString &thumbUrl, const QString &productId, const QVariantMap &epub,
                        QWidget *parent = nullptr);
    ~TabContentsListItem() override;

    bool setThumbnailImage();
    void loadThumbnail();
    void setBorderStyle(const QString &colour, const QString &width);

    // Children, for tests.
    QLabel *thumbnailLabel() const { return m_thumbnail_label; }
    QLabel *titleLabel() const { return m_title_label; }
    QNetworkReply *thumbnailReply() const { return m_thumbnail_reply; }
    QVariantMap epub() const { return m_epub; }

signals:
    void itemClicked(QString url);
    void gravoClicked(QString productId);
    void epubClicked(QVariantMap epub);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private slots:
    void thumbnailDownloadComplete(QNetworkReply *p_reply);

private:
    QString m_tab_name;
    QString m_url;
    QString m_label;
    QString m_thumb_path;
    QString m_thumb_url;
    QString m_product_id;
    QLabel *m_title_label = nullptr;
    QLabel *m_thumbnail_label = nullptr;
    QVBoxLayout *m_item_layout = nullptr;
    QNetworkAccessManager *m_network_manager = nullptr;
    QNetworkReply *m_thumbnail_reply = nullptr;
    QVariantMap m_epub;
};
