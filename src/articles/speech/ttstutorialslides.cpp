/*
 * Shows the tutorial pictures one at a time and steps through them with two arrow buttons. Both
 * slots keep m_current inside the list and then call showCurrent(), which loads the picture from
 * its path at that moment. The widgets are placed by fixed coordinates without a layout, so the
 * picture and the arrows depend on the slide size set here.
 */
#include "articles/speech/ttstutorialslides.h"

#include "articles/speech/ttsmacutilities.h"
#include "foundation/iconpaths.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace {

constexpr int slideWidth = 800;
constexpr int slideHeight = 600;
constexpr int arrowSize = 30;
constexpr int arrowMargin = 20;

QPushButton *arrowButton(const QString &icon, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setFlat(true);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    button->setIcon(QIcon(QPixmap(icon).scaled(arrowSize, arrowSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    button->setIconSize(QSize(arrowSize, arrowSize));
    button->setFixedSize(arrowSize, arrowSize);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

TTSTutorialSlides::TTSTutorialSlides(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    setContentsMargins(0, 0, 0, 0);
    setMinimumSize(slideWidth, slideHeight);
    resize(slideWidth, slideHeight);

    m_images = TTSMacUtilities::getInstance()->getTutorialImages();

    m_picture = new QLabel(this);
    m_picture->setGeometry(0, 0, slideWidth, slideHeight);

    m_previous = arrowButton(IconPaths::getGalleryPrevIcon(), this);
    m_previous->move(arrowMargin, (slideHeight - arrowSize) / 2);
    m_next = arrowButton(IconPaths::getGalleryNextIcon(), this);
    // The left edge is at 800 - 20 - 30 = 750, which mirrors the other arrow at 20; both sit at
    // (600 - 30) / 2 = 285 from the top.
    m_next->move(slideWidth - arrowMargin - arrowSize, (slideHeight - arrowSize) / 2);
    connect(m_previous, &QPushButton::clicked, this, &TTSTutorialSlides::selectPreviousSlide);
    connect(m_next, &QPushButton::clicked, this, &TTSTutorialSlides::selectNextSlide);

    showCurrent();
}

void TTSTutorialSlides::selectNextSlide()
{
    if (m_current < m_images.size() - 1) {
        ++m_current;
        if (m_current == m_images.size() - 1)
            m_next->hide();
    }
    showCurrent();
}

void TTSTutorialSlides::selectPreviousSlide()
{
    if (m_current > 0) {
        --m_current;
        // isHidden() tells whether the button itself was hidden; isVisible() would also be false
        // while the window is not shown.
        if (m_next->isHidden())
            m_next->show();
    }
    showCurrent();
}

void TTSTutorialSlides::showCurrent()
{
    // A picture missing from the resource tree leaves the slide empty.
    const QString path = m_images.value(m_current);
    m_picture->setPixmap(path.isEmpty() ? QPixmap() : QPixmap(path));
}
