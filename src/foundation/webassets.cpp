// Pages that load their scripts through "file:" addresses (the EPUB engine
// and the notebook editor) get them copied out of the resource tree into
// the user folder. Each folder is installed once: an existing folder is
// never refreshed or completed.
#include "foundation/filemanager.h"

#include <QDir>
#include <QFile>

namespace {

struct Asset {
    const char *resource;
    const char *target; // relative to the installed folder
};

void copyAssets(const QString &folder, const Asset *assets, int count)
{
    for (int i = 0; i < count; ++i) {
        const QString target = folder + QLatin1String(assets[i].target);
        if (QFile::exists(target))
            continue;
        // Copies from the resource tree are read-only; the installed files
        // belong to the user, and like everything in the data folder to
        // the user alone.
        FileManager::copyOwnerOnly(QLatin1String(assets[i].resource), target);
    }
}

} // namespace

QString FileManager::copyEpubEngineAssets()
{
    const QString engine = getUserFolder() + QStringLiteral("epubengine");
    const QString assets = engine + QStringLiteral("/Assets/");
    const QString css = assets + QStringLiteral("css/");
    const QString scripts = assets + QStringLiteral("scripts/");
    const QString colorbox = scripts + QStringLiteral("colorbox/");
    if (QDir(engine).exists())
        return engine;
    for (const QString &f : {engine, assets, css, scripts, colorbox})
        ensureFolder(f);

    static const Asset files[] = {
        {":/epub/epub/Assets/WKEPubTemplate.html", "/Assets/WKEPubTemplate.html"},
        {":/epub/epub/Assets/css/ePub.css", "/Assets/css/ePub.css"},
        {":/epub/epub/Assets/css/main.css", "/Assets/css/main.css"},
        {":/epub/epub/Assets/css/tipTip.css", "/Assets/css/tipTip.css"},
        {":/epub/epub/Assets/scripts/jquery-1.7.2.min.js", "/Assets/scripts/jquery-1.7.2.min.js"},
        {":/epub/epub/Assets/scripts/jquery.tipTip.js", "/Assets/scripts/jquery.tipTip.js"},
        {":/epub/epub/Assets/scripts/colorbox/close.png", "/Assets/scripts/colorbox/close.png"},
        {":/epub/epub/Assets/scripts/colorbox/colorbox.css", "/Assets/scripts/colorbox/colorbox.css"},
        {":/epub/epub/Assets/scripts/colorbox/colorbox.jquery.json", "/Assets/scripts/colorbox/colorbox.jquery.json"},
        {":/epub/epub/Assets/scripts/colorbox/jquery.colorbox-min.js",
         "/Assets/scripts/colorbox/jquery.colorbox-min.js"},
    };
    copyAssets(engine, files, int(sizeof(files) / sizeof(files[0])));
    return engine;
}

QString FileManager::copyNotebookEditorAssets()
{
    const QString editor = getUserFolder() + QStringLiteral("notebook/");
    const QString themes = editor + QStringLiteral("themes/");
    if (QDir(editor).exists())
        return editor;
    ensureFolder(editor);
    ensureFolder(themes);

    static const Asset files[] = {
        {":/notebook/notebook/template.html", "index.html"},
        {":/notebook/notebook/quill.js", "quill.js"},
        {":/notebook/notebook/quillInit.js", "quillInit.js"},
        {":/notebook/notebook/themes/quill.snow.css", "themes/quill.snow.css"},
    };
    copyAssets(editor, files, int(sizeof(files) / sizeof(files[0])));
    return editor;
}
