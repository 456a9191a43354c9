/*
 * Shows the state of a download in a frameless window: a message, a progress bar and up to two
 * buttons. The bar starts out busy, turns into a measured one when setDownloadSize() is called,
 * and then follows setDownloadProgress(). The two error methods replace the bar with a pair of
 * buttons. Clicks are only passed on as signals, so what happens next is up to whoever is
 * connected.
 */
#include "downloads/splashmainwidget.h"

#include "foundation/labellook.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// The bar counts in millionths of the download rather than bytes: its values are int, which a size
// of 2 GiB or more would overflow.
const int kProgressRange = 1000000;
}

SplashMainWidget::SplashMainWidget(QWidget *parent)
    : QWidget(parent)
{
    m_progressBar = new QProgressBar(this);
    m_progressBar->setMinimumWidth(300);
    m_progressBar->setMaximumWidth(300);
    m_progressBar->setTextVisible(false);
    // With minimum and maximum both 0, Qt draws a moving busy bar instead of a percentage.
    m_progressBar->setMaximum(0);

    resize(800, 200);
    QScreen *screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect geometry = screen->geometry();
        // Centres the 800 by 200 window: a 1920 by 1080 screen gives (560, 440).
        move((geometry.width() - 800) / 2, (geometry.height() - 200) / 2);
    }

    auto *imageLabel = new QLabel(this);
    const QPixmap image(QStringLiteral(":/images/splash.png"));
    if (!image.isNull())
        imageLabel->setPixmap(image.scaledToWidth(350, Qt::SmoothTransformation));

    m_messageLabel = new QLabel(this);
    m_messageLabel->setMinimumWidth(700);
    m_messageLabel->setMaximumWidth(700);
    m_messageLabel->setWordWrap(true);
    m_messageLabel->setAlignment(Qt::AlignCenter);
    m_messageLabel->setText(tr("Downloading catalog..."));
    QFont bold = m_messageLabel->font();
    bold.setBold(true);
    m_messageLabel->setFont(bold);
    LabelLook::setColor(m_messageLabel, QColor(0x41, 0x40, 0x42));

    QPalette pal = palette();
    pal.setColor(QPalette::All, QPalette::Window, QColor(QStringLiteral("#eeeeee")));
    setPalette(pal);
    setAutoFillBackground(true);

    m_layout = new QVBoxLayout(this);
    auto *buttonRow = new QHBoxLayout;
    m_cancelButton = new QPushButton(tr("Cancel"), this);
    m_retryButton = new QPushButton(tr("Retry"), this);
    m_continueButton = new QPushButton(tr("Continue"), this);
    // The buttons stay hidden until one of the error methods picks its pair.
    for (QPushButton *button : {m_cancelButton, m_retryButton, m_continueButton})
        button->hide();
    connect(m_cancelButton, &QPushButton::clicked, this, &SplashMainWidget::exitButtonClicked);
    connect(m_retryButton, &QPushButton::clicked, this, &SplashMainWidget::reDownloadButtonClicked);
    connect(m_continueButton, &QPushButton::clicked, this, &SplashMainWidget::continueButtonClicked);
    buttonRow->addWidget(m_retryButton, 0, Qt::AlignCenter);
    buttonRow->addWidget(m_cancelButton, 0, Qt::AlignCenter);
    buttonRow->addWidget(m_continueButton, 0, Qt::AlignCenter);

    m_layout->setContentsMargins(0, 30, 0, 30);
    m_layout->addWidget(imageLabel, 0, Qt::AlignCenter);
    m_layout->addWidget(m_messageLabel, 0, Qt::AlignCenter);
    m_layout->addWidget(m_progressBar, 0, Qt::AlignCenter);
    m_layout->addLayout(buttonRow);

    setWindowFlags(Qt::FramelessWindowHint);
    m_progressBar->setMaximum(0);
}

SplashMainWidget::~SplashMainWidget() = default;

// Giving the bar a real range ends the busy look. A size of 0 is accepted: the bar then stays
// empty whatever has been received.
void SplashMainWidget::setDownloadSize(qint64 size)
{
    m_downloadSize = size;
    m_progressBar->setMaximum(kProgressRange);
}

void SplashMainWidget::setDownloadProgress(qint64 received)
{
    qint64 value = 0;
    // Multiplied in 64 bits before dividing, so the fraction is not lost: 3,000,000 of 12,000,000
    // bytes gives 250,000, a quarter of the range. The size test also prevents a division by zero.
    if (m_downloadSize > 0)
        value = received * kProgressRange / m_downloadSize;
    // More bytes than announced leave the bar full instead of passing a value out of range, which
    // QProgressBar would ignore.
    m_progressBar->setValue(int(qBound<qint64>(0, value, kProgressRange)));
}

// For a failure with nothing to continue with: Retry and Cancel are offered. Continue is hidden
// explicitly, as an earlier showErrorWithContinue() may have left it visible.
void SplashMainWidget::showError(const QString &message)
{
    m_progressBar->hide();
    m_messageLabel->setText(message);
    m_messageLabel->show();
    m_continueButton->hide();
    m_cancelButton->show();
    m_retryButton->show();
    m_layout->setContentsMargins(0, 30, 0, 5);
}

// The counterpart of showError(), with Continue in place of Cancel.
void SplashMainWidget::showErrorWithContinue(const QString &message)
{
    m_progressBar->hide();
    m_messageLabel->setText(message);
    m_messageLabel->show();
    m_cancelButton->hide();
    m_retryButton->show();
    m_continueButton->show();
    m_layout->setContentsMargins(0, 30, 0, 5);
}

// Back to the moving bar until the next setDownloadSize(); the stored size is left as it is.
void SplashMainWidget::setBusy() { m_progressBar->setMaximum(0); }

void SplashMainWidget::hideProgress() { m_progressBar->hide(); }

void SplashMainWidget::setMessage(const QString &message)
{
    m_messageLabel->setText(message);
    m_messageLabel->show();
}

void SplashMainWidget::hideMessage() { m_messageLabel->hide(); }
