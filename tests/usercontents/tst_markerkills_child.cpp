// A process for the marker-kill test to kill: with the data folder of its
// HOME, it saves the markers of one article again and again through the
// user-contents write path, writing "SAVED <n>" after each save, until it is
// killed.

#include "foundation/editionconfig.h"
#include "foundation/filemanager.h"
#include "testsupport_user.h"
#include "usercontents/archivedbmanager.h"
#include "usercontents/contentsmanager.h"
#include "usercontents/usercontents.h"

#include <QCoreApplication>
#include <QJsonObject>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    EditionConfig::loadForTests(QJsonObject{});
    UserTestAccess::setUsername(QStringLiteral("markers"));
    FileManager::setUserNameProvider([] { return QStringLiteral("markers"); });
    const QString issue = qEnvironmentVariable("MARKERS_ISSUE");
    {
        ContentsManager contents(issue);
    }
    ArchiveDbManager::getInstance();
    for (int n = 1;; ++n) {
        const QString serialized = QStringLiteral("[{\"text\":\"riga %1\",\"ranges\":[\"1/2:0,1/2:4\"],"
                                                  "\"color\":\"ffff00\"}]")
                                       .arg(n);
        if (!UserContents::replaceArticleMarkers(issue, QStringLiteral("42"), serialized).written()) {
            std::fprintf(stderr, "tst_markerkills_child: save %d failed\n", n);
            return 1;
        }
        std::printf("SAVED %d\n", n);
        std::fflush(stdout);
    }
}
