/*
 * Steps through a list of image paths read once at construction, showing one picture at a time in
 * a label. The arrow buttons turn mouse releases into a signal that moves the index, and both
 * directions end in showCurrentSlide(), which loads the picture from its path on each call.
 */
#include "shell/dashboard/slidecontainer.h"

#include "articles/speech/ttsmacutilities.h"
#include "foundation/iconpaths.h"

#include <QLabel>
#include <QPixmap>

SlideContainerButton::SlideContainerButton(const QString &iconPath, QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    setContentsMargins(0, 0, 0, 0);
    resize(30, 30);
    setCursor(Qt::PointingHandCursor);

    QPalette transparent(palette());
    transparent.setColor(QPalette::Window, Qt::transparent);
    setPalette(transparent);

    m_icon = new QLabel(this);
    m_icon->setGeometry(0, 0, 30, 30);
    m_icon->setContentsMargins(0, 0, 0, 0);
    m_icon->setPalette(transparent);
    m_icon->setPixmap(QPixmap(iconPath).scaled(30, 30, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void SlideContainerButton::mouseReleaseEvent(QMouseEvent *) { emit buttonClicked(); }

SlideContainer::SlideContainer(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    setContentsMargins(0, 0, 0, 0);
    setMinimumSize(800, 600);
    resize(800, 600);

    m_slides = TTSMacUtilities::getInstance()->getTutorialImages();

    m_image = new QLabel(this);
    m_image->setGeometry(0, 0, 800, 600);
    showCurrentSlide();

    m_previous = new SlideContainerButton(IconPaths::getGalleryPrevIcon(), this);
    m_next = new SlideContainerButton(IconPaths::getGalleryNextIcon(), this);
    connect(m_previous, &SlideContainerButton::buttonClicked, this, &SlideContainer::selectPreviousSlide);
    connect(m_next, &SlideContainerButton::buttonClicked, this, &SlideContainer::selectNextSlide);

    // Worked out once for the starting size: y = 300 - 15 = 285, with the arrows at x = 20 and x =
    // 800 - 20 - 30 = 750.
    const int y = height() / 2 - m_previous->height() / 2;
    m_previous->move(20, y);
    m_next->move(width() - 20 - m_next->width(), y);
}

void SlideContainer::selectNextSlide()
{
    // With three slides last is 2, so the step from 1 to 2 hides the arrow. With no slides last is
    // -1 and the index stays at 0.
    const int last = m_slides.size() - 1;
    if (m_current < last) {
        ++m_current;
        if (m_current == last)
            m_next->hide();
    }
    showCurrentSlide();
}

void SlideContainer::selectPreviousSlide()
{
    if (m_current > 0) {
        --m_current;
        if (m_next->isHidden())
            m_next->show();
    }
    showCurrentSlide();
}

void SlideContainer::showCurrentSlide()
{
    // The range check matters for an empty list, where index 0 has no entry and the label stays
    // blank.
    if (m_current >= 0 && m_current < m_slides.size())
        m_image->setPixmap(QPixmap(m_slides.at(m_current)));
}
