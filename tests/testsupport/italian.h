#pragma once

// The program's Italian (calvise_it.qm, which the build compiles into the
// bin folder of the build tree) and Qt's own, installed for the life of the
// object: screens built meanwhile read as the users see them. Without it a
// test program shows the English source texts.

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QList>
#include <QString>
#include <QTranslator>

namespace TestSupport {

class Italian
{
public:
    Italian()
    {
        add(QLibraryInfo::location(QLibraryInfo::TranslationsPath) + QStringLiteral("/qt_it.qm"));
        m_program = add(qEnvironmentVariable("APP_BINARY_DIR") + QStringLiteral("/bin/calvise_it.qm"));
    }
    ~Italian()
    {
        for (QTranslator *t : m_installed) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    }
    Italian(const Italian &) = delete;
    Italian &operator=(const Italian &) = delete;

    // Whether the program's own translation is in place.
    bool loaded() const { return m_program; }

private:
    bool add(const QString &file)
    {
        auto *t = new QTranslator;
        if (!t->load(file) || !QCoreApplication::installTranslator(t)) {
            delete t;
            return false;
        }
        m_installed.append(t);
        return true;
    }

    QList<QTranslator *> m_installed;
    bool m_program = false;
};

} // namespace TestSupport
