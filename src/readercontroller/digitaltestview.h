#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

class LoggingWebPage;
class SafeWebView;

// The reader's web view for digital tests: the choice of what to do with a
// test, the test page, the assignment page of the class-management server,
// the report of the last attempt and the hand-in of a finished test: its
// result is stored, sent to the class-management server at once, and the
// user is told whether it reached the server before the view closes. The
// view is hidden until a page is shown in it, a window of its own, modal to
// the application; the reader also shows its web contents in it.
//
// The reader controller owns it and hands its digital-test slots on to it.
class DigitalTestView : public QObject
{
    Q_OBJECT
public:
    explicit DigitalTestView(QObject *parent = nullptr);
    ~DigitalTestView() override;

    // Take, Show, Cancel and, for a teacher, Assign.
    void chooseQuizoraAction(const QVariantMap &area);
    void assignQuizoraTest(const QVariantMap &area);
    // Opens the digital test of the area.
    void openQuizoraTest(const QString &areaId);
    void showLastQuizoraReport(const QString &pageId, const QString &areaId);
    // The view with its own page, reading only the given folders.
    SafeWebView *testView(const QStringList &folders);

public slots:
    // A test page announced its end.
    void alertReceived(QString message);

private:
    void makeView();
    // Sends the stored result now, or once the send under way has ended.
    void deliverHandIn();
    // Tells the user that the test was handed in, and whether its result
    // reached the server, and closes the view.
    void finishHandIn(bool delivered);

    SafeWebView *testWebView = nullptr;
    LoggingWebPage *testWebPage = nullptr;
    QString quizoraPageId;
    QString quizoraAreaId;
    QUrl quizoraUrl;            // the test page that openQuizoraTest loaded
    QString handInSyncId;       // the result being handed in
    bool handInSending = false; // a send that takes it has been started
};
