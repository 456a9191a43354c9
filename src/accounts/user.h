#pragma once

#include <QObject>
#include <QString>

// Name data of the logged-in user.
struct UserData {
    QString firstName;
    QString secondName;
    QString gender;
};
Q_DECLARE_METATYPE(UserData)

// The process-wide account. One instance per run, built on first use.
//
// It knows which user name is logged in, whether a valid login exists
// (online through the login service, or offline through the account files
// of the last successful login on this computer), the user's name data and
// the teacher right. It owns the remembered login (in the desktop's keyring
// where a Secret Service runs, otherwise the account file "credentials.json",
// enciphered with a random IV per write, in the data folder) and, in the user folder,
// "user.dat" (name data) and "cred.dat" (a salted, slow password digest for
// offline logins, see accounts/passworddigest.h); all of them owner-only.
//
// Start-up: once the login service is ready the account emits `ready` and
// `loggedIn`; with stored credentials and the network present it first logs
// in again with them. Every `login` ends with `loggedIn(true)` or with
// `error(cause)` (online; offline when the password does not match the
// account files of a user who logged in here before: WRONG_PASSWORD_ERROR) /
// `loggedIn(false)` (offline, no login here before). GUI thread only.
class User : public QObject
{
    Q_OBJECT
public:
    // The cause of `error` for an offline password that does not match.
    static constexpr const char *WRONG_PASSWORD_ERROR = "Wrong password";

    static User *getInstance();
    static void destroy();
    // The session user when there is one, without making one.
    static User *existing();

    QString getUsername() const;
    QString getPassword() const;
    UserData getUserData() const;
    void setTeacher(bool teacher);

    bool isLoggedIn();
    bool canSeeTeacherContents();
    QString getUserID() const;
    void login(const QString &username, const QString &password);
    void logout();
    bool loadCredentials();
    static void deleteCredentials();
    // True when the stored login lives in the desktop's keyring (a Secret
    // Service runs), false when it lives in "credentials.json".
    static bool keepsLoginInKeyring();
    // True when a login is stored (in the keyring or in the file).
    static bool hasStoredLogin();

signals:
    void ready();
    void error(const QString &cause);
    void loggedIn(bool loggedIn);

private slots:
    void ssoReady();
    void gotLoggedIn(bool isItLoggedIn, const UserData &userData);
    void ssoError(const QString &cause);

private:
    friend class UserTestAccess; // lets tests name a session user directly
    User();
    ~User() override;

    UserData loadUserData(const QString &username);
    bool userFileExists(const QString &username);
    bool checkOfflinePassword(const QString &username, const QString &password);
    void saveCredentials();
    void saveUserData(const QString &username, const UserData &data);
    void savePasswordDigest(const QString &username, const QString &password);
    static bool hasCurrentDigest(const QString &username);
    static QString userFolderOf(const QString &username);

    bool teacher = false;
    QString username;
    QString password;
    UserData userData;

    bool reloginPending = false;
    bool loginInProgress = false; // a login() waits for its outcome
    bool offlineSession = false;  // the valid login of this run was made offline
    // Counts the logins' outcomes: a login's files, written after the
    // window's first drawing, are not written once a later outcome came.
    quint64 outcomes = 0;
};
