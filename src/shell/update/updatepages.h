#pragma once

class QLabel;
class QPushButton;
class QStackedLayout;
class QString;
class QWidget;

// The four pages both update popups show, in this order on the stack:
// checking, error, no update, update available. The popups wire the buttons
// themselves; every button is named after its text.
namespace UpdatePages {

enum Page { Checking = 0, Error = 1, NoUpdate = 2, Update = 3 };

struct Pages {
    QStackedLayout *stack = nullptr;
    QWidget *checking = nullptr;
    QWidget *error = nullptr;
    QWidget *noUpdate = nullptr;
    QWidget *update = nullptr;
    QLabel *message = nullptr; // on the update page
    QLabel *version = nullptr; // on the update page, empty until filled
    QPushButton *errorClose = nullptr;
    QPushButton *retry = nullptr;
    QPushButton *noUpdateClose = nullptr;
    QPushButton *updateClose = nullptr;
    QPushButton *download = nullptr;
};

// Makes popup a fixed-size frameless window-modal dialog holding the four
// pages, the checking page shown.
Pages build(QWidget *popup);

// Fills the update page's message for a critical or an ordinary update and
// shows that page.
void showUpdate(const Pages &pages, bool criticalUpdate);

// The button with that text on the page at index page, or null.
QPushButton *button(const Pages &pages, int page, const QString &text);

// Opens the download address from the update service in the system's
// browser when it is a web address (http or https); anything else is
// refused and logged. Returns whether it was opened.
bool openDownloadPage(const QString &address);

} // namespace UpdatePages
