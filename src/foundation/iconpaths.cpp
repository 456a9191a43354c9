/*
 * Builds the path of each icon the program shows, nearly always as a fixed resource folder joined
 * to a fixed file name. The small helpers in the unnamed namespace supply the folder for most
 * getters, so those getters differ only in the name they pass. State, index and type arguments are
 * turned into pieces of the file name, which must match the stored files letter for letter. The
 * extra-content functions at the end go further: they choose between the built-in pictures and
 * those that come with an issue, whose folders they get from FileManager. Nothing is cached and
 * the only shared data is constant, so the functions need no order of calls.
 */
#include "foundation/iconpaths.h"

#include "foundation/filemanager.h"
#include "foundation/pathguard.h"

#include <QDebug>
#include <QDir>

namespace {

// The word becomes part of a file name, so it has to stay lower case: getSingleDeleteIcon(true)
// ends in "tavor_single-delete-on.png".
QString onOff(bool on) { return on ? QStringLiteral("on") : QStringLiteral("off"); }

// Numbered icons: index 0 is written "01", index 8 "09", index 9 "010".
QString number(int index) { return QStringLiteral("0") + QString::number(index + 1); }

// These helpers join folder and name with nothing in between, so each folder string must keep its
// trailing slash: mainBar("userPhoto.png") gives ":/icons/icons/dashboard_mainbar/userPhoto.png".
// The name is read as Latin-1, one character per byte, so names passed here should stay plain
// ASCII.
QString mainBar(const char *name) { return IconPaths::getDashboardMainBarFolder() + QLatin1String(name); }
QString features(const char *name) { return IconPaths::getDashboardFeaturesFolder() + QLatin1String(name); }
QString lateral(const char *name) { return IconPaths::getLateralBarsFolder() + QLatin1String(name); }
QString toolBar(const char *name) { return IconPaths::getToolBarsFolder() + QLatin1String(name); }
QString popupBar(const char *name) { return IconPaths::getToolPopupBarFolder() + QLatin1String(name); }
QString indexPanel(const char *name) { return IconPaths::getIndexPanelFolder() + QLatin1String(name); }

// A global QString, set up at program start in no guaranteed order relative to globals of other
// source files. The extra-content functions that read it should therefore not be called from the
// initializer of such a global.
const QString kExtraContentFolder = QStringLiteral(":/icons/icons/extra_content/");

} // namespace

namespace IconPaths {

QString getDashboardMainBarFolder() { return QStringLiteral(":/icons/icons/dashboard_mainbar/"); }
QString getDashboardFeaturesFolder() { return QStringLiteral(":/icons/icons/dashboard_features/"); }
QString getLateralBarsFolder() { return QStringLiteral(":icons/icons/lateralbars/"); }
QString getToolBarsFolder() { return QStringLiteral(":/icons/icons/toolbars/"); }
QString getToolPopupBarFolder() { return QStringLiteral(":/icons/icons/tool_popup_bar/"); }
QString getIndexPanelFolder() { return QStringLiteral(":/icons/icons/index_panel/"); }
// This folder lies under ":/vitrin/", not under ":/icons/" like the tool bar and popup bar
// folders, so pictures added for it belong in that part of the resources.
QString getVitrinFolder() { return QStringLiteral(":/vitrin/icons/vitrin/"); }

// A null pointer means that no issue is concerned and leads straight to the built-in folder. With
// a code, the disk is looked at on each call, so the answer can change once the issue's folder
// appears or goes away.
QString getExtraContentFolder(const QString *issueCode)
{
    if (!issueCode)
        return kExtraContentFolder;
    const QString folder = FileManager::getIssueExtrasIconsFolder(*issueCode);
    // The empty test must come first: QDir takes an empty path as the current directory, which
    // normally exists, so without it an empty string would be returned as if it were the issue's
    // folder.
    if (!folder.isEmpty() && QDir(folder).exists())
        return folder;
    return kExtraContentFolder;
}

// Sections of the bar come as a normal and an "_active" picture, while credits, logout, settings
// and the catalog update have one picture only. Many file names use Italian words, such as "libri"
// for books, so look them up through the getter and rename the file and the string together.
QString getMainBarDashboardIcon() { return mainBar("calvise_icon_dashboard.png"); }
QString getMainBarDashboardActiveIcon() { return mainBar("calvise_icon_dashboard_active.png"); }
QString getMainBarBooksIcon() { return mainBar("calvise_icon_libri.png"); }
QString getMainBarBooksActiveIcon() { return mainBar("calvise_icon_libri_active.png"); }
QString getMainBarCatalogIcon() { return mainBar("calvise_icon_catalogo.png"); }
QString getMainBarCatalogActiveIcon() { return mainBar("calvise_icon_catalogo_active.png"); }
QString getMainBarArchiveIcon() { return mainBar("calvise_icon_archivio.png"); }
QString getMainBarArchiveActiveIcon() { return mainBar("calvise_icon_archivio_active.png"); }
QString getMainBarAgorixIcon() { return mainBar("calvise_icon_agorix_campus.png"); }
QString getMainBarAgorixActiveIcon() { return mainBar("calvise_icon_agorix_campus_active.png"); }
QString getMainBarCreditsIcon() { return mainBar("calvise_icon_credits.png"); }
QString getMainBarLogoutIcon() { return mainBar("calvise_icon_logout.png"); }
QString getMainBarSettingsIcon() { return mainBar("calvise_icon_impostazioni.png"); }
QString getMainBarUpdateCatalogIcon() { return mainBar("calvise_icon_aggiorna_catalogo.png"); }
QString getUserPhotoIcon() { return mainBar("userPhoto.png"); }
QString getNewReleaseIcon() { return mainBar("tavor_icon_new_release.png"); }

QString getDashboardBlogIcon() { return features("dashboard-blog.png"); }
QString getDashboardCalendarIcon() { return features("dashboard-calendar.png"); }
QString getDashboardCorvaloIcon() { return features("dashboard-corvalo.png"); }
QString getDashboardQuizoraIcon() { return features("dashboard-quizora.png"); }
QString getDashboardEpubMarkerIcon() { return features("dashboard-epubmarker.png"); }
QString getDashboardLessonPlanIcon() { return features("dashboard-lessonplan.png"); }
QString getDashboardLogbookIcon() { return features("dashboard-logbook.png"); }
QString getDashboardNotebookIcon() { return features("dashboard-notebook.png"); }
QString getDashboardNotificationIcon() { return features("dashboard-notification.png"); }

// The argument is how many digits the count has, not the count itself: for 42 notifications pass
// 2, which gives "tavor_number_notification_2.png". The value is not checked, so 0 or 4 also
// yields a path, and keeping to the range is up to the caller.
QString getNotificationCountIcon(int digits)
{
    return QStringLiteral(":/dashboard_notifications/icons/dashboard_notifications/tavor_number_notification_")
        + QString::number(digits) + QStringLiteral(".png");
}

QString getWaitingAnimation() { return QStringLiteral(":icons/icons/waiting_animation.gif"); }
QString getWaitingAnimationSmall() { return QStringLiteral(":/icons/icons/waiting_animation_24px.gif"); }

QString getVitrinIcon(const QString &name, bool hovered)
{
    return getVitrinFolder() + QStringLiteral("tavor_vitrin_") + name
        + (hovered ? QStringLiteral(".png") : QStringLiteral("_hover.png"));
}

QString getReaderArrowLeftIcon() { return lateral("tavor_arrow-reader-left.png"); }
QString getReaderArrowRightIcon() { return lateral("tavor_arrow-reader-right.png"); }
QString getRichtextArrowLeftIcon() { return lateral("tavor_arrow-richtext-left.png"); }
QString getRichtextArrowRightIcon() { return lateral("tavor_arrow-richtext-right.png"); }

// Hover pictures have getters of their own. The page-change, zoom minus, zoom plus and search
// buttons have no hover getter here, so code that swaps pictures on hover cannot assume a pair for
// each button.
QString getBackNewsstandIcon() { return toolBar("tavor_icon-back-newsstand.png"); }
QString getBackNewsstandHoverIcon() { return toolBar("tavor_icon-back-newsstand-hover.png"); }
QString getChangePageLeftIcon() { return toolBar("tavor_icon-changepage-left.png"); }
QString getChangePageRightIcon() { return toolBar("tavor_icon-changepage-right.png"); }
QString getZoomMinusIcon() { return toolBar("tavor_icon-zoom-minus.png"); }
QString getZoomPlusIcon() { return toolBar("tavor_icon-zoom-plus.png"); }
// The rich-text zoom buttons share the pictures of the ordinary ones, so replacing a zoom file
// changes both places. To give rich text its own picture, change these two getters.
QString getRichtextZoomMinusIcon() { return getZoomMinusIcon(); }
QString getRichtextZoomPlusIcon() { return getZoomPlusIcon(); }
QString getHandIcon() { return toolBar("tavor_icon-hand.png"); }
QString getHandHoverIcon() { return toolBar("tavor_icon-hand-hover.png"); }
QString getSinglePageIcon() { return toolBar("tavor_icon-single-page.png"); }
QString getSinglePageHoverIcon() { return toolBar("tavor_icon-single-page-hover.png"); }
QString getDoublePageIcon() { return toolBar("tavor_icon-double-page.png"); }
QString getDoublePageHoverIcon() { return toolBar("tavor_icon-double-page-hover.png"); }
QString getIndexIcon() { return toolBar("tavor_icon-index.png"); }
QString getIndexHoverIcon() { return toolBar("tavor_icon-index-hover.png"); }
QString getToolBarVitrinIcon() { return toolBar("tavor_icon-vitrin.png"); }
QString getToolBarVitrinHoverIcon() { return toolBar("tavor_icon-vitrin-hover.png"); }
QString getSliderIcon() { return toolBar("tavor_icon-slider.png"); }
QString getSliderHoverIcon() { return toolBar("tavor_icon-slider-hover.png"); }
QString getZoomSizeIcon() { return toolBar("tavor_icon-zoom-size.png"); }
QString getZoomSizeHoverIcon() { return toolBar("tavor_icon-zoom-size-hover.png"); }
QString getSearchIcon() { return toolBar("tavor_icon-search.png"); }
QString getRichtextEasyReadingIcon() { return toolBar("tavor_icon-richtext-easyreading.png"); }
QString getRichtextEasyReadingHoverIcon() { return toolBar("tavor_icon-richtext-easyreading-hover.png"); }
QString getRichtextSansIcon() { return toolBar("tavor_icon-richtext-sans.png"); }
QString getRichtextSansHoverIcon() { return toolBar("tavor_icon-richtext-sans-hover.png"); }
QString getRichtextSerifIcon() { return toolBar("tavor_icon-richtext-serif.png"); }
QString getRichtextSerifHoverIcon() { return toolBar("tavor_icon-richtext-serif-hover.png"); }

QString getToolsOpenIcon() { return popupBar("tavor_tools-open.png"); }
QString getToolsCloseIcon() { return popupBar("tavor_tools-close.png"); }
// Forwarded to the ordinary tools pictures, unlike the slider getters below, which have rich-text
// files of their own.
QString getRichtextToolsOpenIcon() { return getToolsOpenIcon(); }
QString getRichtextToolsCloseIcon() { return getToolsCloseIcon(); }
QString getRichtextSliderOpenIcon() { return popupBar("tavor_slider-richtext-open.png"); }
QString getRichtextSliderCloseIcon() { return popupBar("tavor_slider-richtext-close.png"); }
QString getBookmarkOffIcon() { return popupBar("tavor_bookmark-off.png"); }
QString getBookmarkOnIcon() { return popupBar("tavor_bookmark-on.png"); }
QString getPenOffIcon() { return popupBar("tavor_pen-off.png"); }
QString getMarkerOffIcon() { return popupBar("tavor_marker-off.png"); }
QString getNoteOffIcon() { return popupBar("tavor_note-off.png"); }
QString getVocalNoteOffIcon() { return popupBar("tavor_vocal-note-off.png"); }
QString getHyperlinkOffIcon() { return popupBar("tavor_hyperlink-off.png"); }
QString getOverlayTextOffIcon() { return popupBar("tavor_overlayText-off.png"); }
QString getTtsOffIcon() { return popupBar("tavor_tts-off.png"); }
QString getTtsOneOffIcon() { return popupBar("tavor_tts-one-off.png"); }
QString getScreenshotOffIcon() { return popupBar("tavor_screenshot-off.png"); }
QString getShareOffIcon() { return popupBar("tavor_share-off_2.png"); }
QString getShareMailIcon() { return popupBar("tavor_share-mail.png"); }
QString getShareFacebookIcon() { return popupBar("tavor_share-facebook.png"); }
QString getShareTwitterIcon() { return popupBar("tavor_share-twitter.png"); }
QString getCheckDoneIcon() { return popupBar("tavor_check_done.png"); }
QString getCancelToolIcon() { return popupBar("tavor_cancel-tool.png"); }

QString getFreeLinesIcon() { return popupBar("tavor_free-lines.png"); }
// The state is added to the name: false gives "tavor_free-lines-off.png". The getter without a
// state names a separate file, "tavor_free-lines.png", not one of these two.
QString getFreeLinesStateIcon(bool on) { return popupBar("tavor_free-lines-") + onOff(on) + QStringLiteral(".png"); }
QString getStraightLinesIcon() { return popupBar("tavor_straight-lines.png"); }
QString getStraightLinesStateIcon(bool on)
{
    return popupBar("tavor_straight-lines-") + onOff(on) + QStringLiteral(".png");
}
QString getSingleDeleteIcon(bool on) { return popupBar("tavor_single-delete-") + onOff(on) + QStringLiteral(".png"); }
QString getMarkerDeleteAllIcon() { return popupBar("tavor_marker-delete-all.png"); }
QString getPenDeleteAllIcon() { return popupBar("tavor_pen-delete-all.png"); }

// The index counts from 0 but the file number from 1, so index 2 gives "tavor_weight-03.png". No
// upper or lower limit is applied; the caller must stay within the pictures that exist.
QString getWeightIcon(int index) { return popupBar("tavor_weight-") + number(index) + QStringLiteral(".png"); }

// Number first, then state: index 2 switched on gives "tavor_weight-03-on.png".
QString getWeightStateIcon(int index, bool on)
{
    return popupBar("tavor_weight-") + number(index) + QStringLiteral("-") + onOff(on) + QStringLiteral(".png");
}

// Index 0 switched off gives "tavor_color-marker-01-off.png".
QString getMarkerColorIcon(int index, bool on)
{
    return popupBar("tavor_color-marker-") + number(index) + QStringLiteral("-") + onOff(on) + QStringLiteral(".png");
}

// A separate set from getWeightStateIcon: index 2 switched on gives
// "tavor_weight-marker-03-on.png" here, without "marker" there.
QString getMarkerWeightIcon(int index, bool on)
{
    return popupBar("tavor_weight-marker-") + number(index) + QStringLiteral("-") + onOff(on) + QStringLiteral(".png");
}

QString getIndexGeneralOffIcon() { return indexPanel("tavor_index-general-off.png"); }
QString getIndexGeneralOnIcon() { return indexPanel("tavor_index-general-on.png"); }
QString getIndexMultimediaOffIcon() { return indexPanel("tavor_index-multimedia-off.png"); }
QString getIndexMultimediaOnIcon() { return indexPanel("tavor_index-multimedia-on.png"); }
QString getIndexBookmarksOffIcon() { return indexPanel("tavor_index-bookmarks-off.png"); }
QString getIndexBookmarksOnIcon() { return indexPanel("tavor_index-bookmarks-on.png"); }
QString getIndexNotesOffIcon() { return indexPanel("tavor_index-notes-off.png"); }
QString getIndexNotesOnIcon() { return indexPanel("tavor_index-notes-on.png"); }
QString getIndexQuizoraOffIcon() { return indexPanel("tavor_index-quizora-off.png"); }
QString getIndexQuizoraOnIcon() { return indexPanel("tavor_index-quizora-on.png"); }
QString getBookmarkBlackIcon() { return indexPanel("tavor_bookmark-black.png"); }
// This getter and the next two spell out the folder instead of using indexPanel(), so a change to
// getIndexPanelFolder() does not reach them and must be repeated here.
QString getIndexScreenCaptureIcon()
{
    return QStringLiteral(":/icons/icons/index_panel/tavor_index-screencapture.png");
}
// The name has an underscore after "index" where its neighbours have a hyphen; it must match the
// file as stored.
QString getIndexNotebookIcon() { return QStringLiteral(":/icons/icons/index_panel/tavor_index_notebook.png"); }

// The type goes into the name unchecked, so an unknown one still yields a path. For "text" the
// result ends in "tavor_note-index-text-punctual.png" when punctual is true and in
// "tavor_note-index-text.png" when it is false.
QString getNoteIndexIcon(const QString &type, bool punctual)
{
    return QStringLiteral(":/icons/icons/index_panel/tavor_note-index-") + type
        + (punctual ? QStringLiteral("-punctual") : QString()) + QStringLiteral(".png");
}

QString getNoteIcon() { return QStringLiteral(":/icons/icons/noteIcon.png"); }
QString getNoteSmallIcon() { return QStringLiteral(":/icons/icons/noteIcon_small.png"); }

// Types are compared exactly, including case.
QString getNoteInplaceIcon(const QString &type)
{
    if (type == QLatin1String("text"))
        return QStringLiteral(":/icons/icons/noteInplaceIcon.png");
    // Both spellings of a sound note lead to the same picture.
    if (type == QLatin1String("vocal") || type == QLatin1String("audio"))
        return QStringLiteral(":/icons/icons/vocalNoteInplaceIcon.png");
    if (type == QLatin1String("hyperlink"))
        return QStringLiteral(":/icons/icons/hyperlinkNoteInplaceIcon.png");
    // For any other type the result is a null string, not a default picture, so callers have to
    // allow for an empty path.
    return QString();
}

QString getPreviousPageIcon() { return QStringLiteral(":/icons/icons/tavor_previous_page.png"); }
QString getGalleryNextIcon() { return QStringLiteral(":/icons/icons/galleryNext.png"); }
QString getGalleryPrevIcon() { return QStringLiteral(":/icons/icons/galleryPrev.png"); }
QString getGalleryRoundButtonOnIcon() { return QStringLiteral(":/icons/icons/galleryRoundButtonOn.png"); }
QString getGalleryRoundButtonOffIcon() { return QStringLiteral(":/icons/icons/galleryRoundButtonOff.png"); }
QString getBookInfoPattern() { return QStringLiteral(":/icons/icons/pattern_bookInfo.png"); }

QString getExtraContentSmallImage() { return QStringLiteral(":/extras/icons/extra_content/small/imgo_small.jpeg"); }

// Gives a bare file name; the callers below put the folder and size in front. For example, "video"
// with restricted set gives "viewer_extra_video_prof.png".
QString getExtraContentIconName(const QString &type, bool restricted)
{
    // Several types may share a stem, as "html", "pdf" and "gallery" do. A new type needs a row
    // here, or it gets the fallback picture.
    static const struct {
        const char *type;
        const char *stem;
    } stems[] = {
        {"video", "viewer_extra_video"},
        {"quizora", "viewer_extra_esercizio"},
        {"html", "viewer_extra_contenutomultimediale"},
        {"pdf", "viewer_extra_contenutomultimediale"},
        {"gallery", "viewer_extra_contenutomultimediale"},
        {"audio", "viewer_extra_audio"},
        {"group", "viewer_extra_plus"},
        {"link", "viewer_extra_link"},
        {"pageLink", "viewer_extra_linkinterno"},
        {"indepthPopup", "viewer_extra_testoaggiuntivo"},
        {"fileAttachment", "viewer_extra_download"},
        {"slide", "viewer_extra_vetrino"},
    };
    // Fallback for types not in the table, the same stem as "group": an unknown type, not
    // restricted, ends as "viewer_extra_plus.png".
    QString name = QStringLiteral("viewer_extra_plus");
    for (const auto &s : stems) {
        if (type == QLatin1String(s.type)) {
            name = QLatin1String(s.stem);
            break;
        }
    }
    // The suffix has to be added before the extension. It applies to the fallback stem too, so
    // each stem needs a "_prof" file wherever restricted areas can use it.
    if (restricted)
        name += QStringLiteral("_prof");
    return name + QStringLiteral(".png");
}

// The built-in icon is worked out first, so that each case that cannot use the issue's own icon
// has something to return. sizeFolder is joined as it stands and must end in a slash, as "small/"
// does.
QString getExtraContentIcon(const QString &type, const QString &sizeFolder, bool restricted, const QString &areaIcon,
                            const QString &issueCode)
{
    // For "pdf" in "small/", not restricted, this is
    // ":/icons/icons/extra_content/small/viewer_extra_contenutomultimediale.png".
    const QString result = kExtraContentFolder + sizeFolder + getExtraContentIconName(type, restricted);
    // The small size keeps the built-in picture even when the area names its own icon. "DEFAULT"
    // counts as no icon only in capitals.
    if (areaIcon.isEmpty() || areaIcon == QLatin1String("DEFAULT") || sizeFolder == QLatin1String("small/"))
        return result;
    // The icon name comes from the downloaded issue data: it must name a
    // file inside the issue's icon folder.
    const QString folder = getIssueDrawableIconsFolder(issueCode);
    // The folder test also covers an issue without an extras folder: getIssueDrawableIconsFolder()
    // then returns an empty string, and joining it would leave a bare name, looked up in the
    // current directory. Relative folders and resource paths starting with ":" are turned down as
    // well.
    if (!PathGuard::isSafeComponent(areaIcon) || !folder.startsWith(QLatin1Char('/'))) {
        qWarning() << "IconPaths::getExtraContentIcon() Refused custom icon" << areaIcon;
        // A refused name is logged but is no error for the caller, who still gets the built-in
        // icon.
        return result;
    }
    // The issue's icon takes neither the size folder nor the "_prof" suffix, so one file serves
    // the sizes other than "small/", restricted or not.
    return folder + areaIcon;
}

// Depends on the type alone: it passes false for restricted and looks at no issue, so it suits
// places that stand for a kind of content and not for one area.
QString getExtraContentTypeIcon(const QString &type, const QString &sizeFolder)
{
    return kExtraContentFolder + sizeFolder + getExtraContentIconName(type, false);
}

// Not the folder getExtraContentFolder() looks for: this one is built from the extras folder,
// without checking that it exists.
QString getIssueDrawableIconsFolder(const QString &issueCode)
{
    const QString extras = FileManager::getIssueExtrasFolder(issueCode);
    // Without this test an empty extras folder would give the relative path
    // "icons/other/drawable/". The empty result is what getExtraContentIcon() relies on to fall
    // back.
    if (extras.isEmpty())
        return QString();
    // Appended directly, so the extras folder has to end in a slash.
    return extras + QStringLiteral("icons/other/drawable/");
}

} // namespace IconPaths
