#pragma once

// The demo data of the sample publisher: its accounts and the releases they
// own. The sample books are made with these issue codes.
namespace DemoData {

// The edition's magazine.
inline constexpr const char *MAGAZINE_ID = "DUVE";

// Issue codes of the sample books, in catalogue order.
inline constexpr const char *ISSUE_CODES[] = {"DURN0001", "DURN0002", "DURN0003", "DURN0004"};
inline constexpr int ISSUE_COUNT = 4;

struct Account {
    const char *username;
    const char *password;
    const char *userId; // what the class platform knows the user by
    const char *firstName;
    const char *secondName;
    const char *gender;
    bool teacher;            // the login sets the class platform's teacher cookie
    const char *releases[4]; // issue codes owned (nullptr ends the list early)
};

inline constexpr Account STUDENT = {"studente.demo", "Quaderno-2024",
                                    "u-1001",        "Lina",
                                    "Moravi",        "F",
                                    false,           {"DURN0001", "DURN0002", "DURN0003", nullptr}};
inline constexpr Account TEACHER = {"docente.demo", "Lavagna-2024",
                                    "u-2001",       "Piero",
                                    "Castaldi",     "M",
                                    true,           {"DURN0001", "DURN0002", "DURN0003", "DURN0004"}};

inline constexpr const Account *ACCOUNTS[] = {&STUDENT, &TEACHER};

// Purchase value of every owned release.
inline constexpr const char *PURCHASE = "1";

// The class platform's cookie that tells a teacher's login from a student's.
inline constexpr const char *TEACHER_COOKIE_NAME = "doziveverivozevu";
inline constexpr const char *TEACHER_COOKIE_VALUE = "\"Profilo_Docente\"";
inline constexpr const char *STUDENT_COOKIE_VALUE = "\"Profilo_Studente\"";

// Answer texts of the login service.
inline constexpr const char *ACCESS_DENIED = "Access denied";

} // namespace DemoData
