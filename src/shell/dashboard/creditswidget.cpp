/*
 * Loads the credits picture from the resources into one label covering the whole window, with
 * every size fixed by hand.
 */
#include "shell/dashboard/creditswidget.h"

#include "foundation/editionconfig.h"

#include <QLabel>
#include <QPixmap>

CreditsWidget::CreditsWidget(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    // openDashboardPopup centres this window with offsets of 250, half of this side, so the two
    // change together.
    setFixedSize(500, 500);
    resize(500, 500);

    m_image = new QLabel(this);
    m_image->setPixmap(QPixmap(QStringLiteral(":/images/images/calvise_credits.png"))
                           .scaled(500, 500, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    m_image->setFixedSize(500, 500);
    m_image->setGeometry(0, 0, 500, 500);

    setWindowTitle(QStringLiteral("Credits - v") + EditionConfig::getAppVersion());
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(Qt::WindowCloseButtonHint);
}
