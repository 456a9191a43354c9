#pragma once

#include <QString>

// Resource paths of the program's icons, by screen, state and variant.
// Every function builds a new string; none checks that the file exists
// (except getExtraContentFolder, which looks for the issue's own icons).
namespace IconPaths {

// Folders.
QString getDashboardMainBarFolder();
QString getDashboardFeaturesFolder();
QString getLateralBarsFolder();
QString getToolBarsFolder();
QString getToolPopupBarFolder();
QString getIndexPanelFolder();
QString getVitrinFolder();
// The issue's "extras/icons/" folder when issueCode is given and that folder
// exists, otherwise the resource folder of the extra-content icons.
QString getExtraContentFolder(const QString *issueCode);

// Dashboard main bar.
QString getMainBarDashboardIcon();
QString getMainBarDashboardActiveIcon();
QString getMainBarBooksIcon();
QString getMainBarBooksActiveIcon();
QString getMainBarCatalogIcon();
QString getMainBarCatalogActiveIcon();
QString getMainBarArchiveIcon();
QString getMainBarArchiveActiveIcon();
QString getMainBarAgorixIcon();
QString getMainBarAgorixActiveIcon();
QString getMainBarCreditsIcon();
QString getMainBarLogoutIcon();
QString getMainBarSettingsIcon();
QString getMainBarUpdateCatalogIcon();
QString getUserPhotoIcon();
QString getNewReleaseIcon();

// Dashboard features.
QString getDashboardBlogIcon();
QString getDashboardCalendarIcon();
QString getDashboardCorvaloIcon();
QString getDashboardQuizoraIcon();
QString getDashboardEpubMarkerIcon();
QString getDashboardLessonPlanIcon();
QString getDashboardLogbookIcon();
QString getDashboardNotebookIcon();
QString getDashboardNotificationIcon();

// Notification badge background for a count of `digits` digits (1 to 3).
QString getNotificationCountIcon(int digits);

// Waiting animations.
QString getWaitingAnimation();
QString getWaitingAnimationSmall();

// Page-preview grid button ("expand" or "collapse"). hovered == false gives
// the "_hover" file, hovered == true the plain one.
QString getVitrinIcon(const QString &name, bool hovered);

// Side bars.
QString getReaderArrowLeftIcon();
QString getReaderArrowRightIcon();
QString getRichtextArrowLeftIcon();
QString getRichtextArrowRightIcon();

// Tool bars.
QString getBackNewsstandIcon();
QString getBackNewsstandHoverIcon();
QString getChangePageLeftIcon();
QString getChangePageRightIcon();
QString getZoomMinusIcon();
QString getZoomPlusIcon();
QString getRichtextZoomMinusIcon();
QString getRichtextZoomPlusIcon();
QString getHandIcon();
QString getHandHoverIcon();
QString getSinglePageIcon();
QString getSinglePageHoverIcon();
QString getDoublePageIcon();
QString getDoublePageHoverIcon();
QString getIndexIcon();
QString getIndexHoverIcon();
QString getToolBarVitrinIcon();
QString getToolBarVitrinHoverIcon();
QString getSliderIcon();
QString getSliderHoverIcon();
QString getZoomSizeIcon();
QString getZoomSizeHoverIcon();
QString getSearchIcon();
QString getRichtextEasyReadingIcon();
QString getRichtextEasyReadingHoverIcon();
QString getRichtextSansIcon();
QString getRichtextSansHoverIcon();
QString getRichtextSerifIcon();
QString getRichtextSerifHoverIcon();

// Tool popup bars.
QString getToolsOpenIcon();
QString getToolsCloseIcon();
QString getRichtextToolsOpenIcon();
QString getRichtextToolsCloseIcon();
QString getRichtextSliderOpenIcon();
QString getRichtextSliderCloseIcon();
QString getBookmarkOffIcon();
QString getBookmarkOnIcon();
QString getPenOffIcon();
QString getMarkerOffIcon();
QString getNoteOffIcon();
QString getVocalNoteOffIcon();
QString getHyperlinkOffIcon();
QString getOverlayTextOffIcon();
QString getTtsOffIcon();
QString getTtsOneOffIcon();
QString getScreenshotOffIcon();
QString getShareOffIcon();
QString getShareMailIcon();
QString getShareFacebookIcon();
QString getShareTwitterIcon();
QString getCheckDoneIcon();
QString getCancelToolIcon();

// Drawing tools. Indexes count from 0 and are written as "0" + (index + 1).
QString getFreeLinesIcon();
QString getFreeLinesStateIcon(bool on);
QString getStraightLinesIcon();
QString getStraightLinesStateIcon(bool on);
QString getSingleDeleteIcon(bool on);
QString getMarkerDeleteAllIcon();
QString getPenDeleteAllIcon();
QString getWeightIcon(int index);
QString getWeightStateIcon(int index, bool on);
QString getMarkerColorIcon(int index, bool on);
QString getMarkerWeightIcon(int index, bool on);

// Index panel.
QString getIndexGeneralOffIcon();
QString getIndexGeneralOnIcon();
QString getIndexMultimediaOffIcon();
QString getIndexMultimediaOnIcon();
QString getIndexBookmarksOffIcon();
QString getIndexBookmarksOnIcon();
QString getIndexNotesOffIcon();
QString getIndexNotesOnIcon();
QString getIndexQuizoraOffIcon();
QString getIndexQuizoraOnIcon();
QString getBookmarkBlackIcon();
QString getIndexScreenCaptureIcon();
QString getIndexNotebookIcon();
QString getNoteIndexIcon(const QString &type, bool punctual);

// Notes, page link, galleries, book panels.
QString getNoteIcon();
QString getNoteSmallIcon();
QString getNoteInplaceIcon(const QString &type);
QString getPreviousPageIcon();
QString getGalleryNextIcon();
QString getGalleryPrevIcon();
QString getGalleryRoundButtonOnIcon();
QString getGalleryRoundButtonOffIcon();
QString getBookInfoPattern();

// Extra contents.
QString getExtraContentSmallImage();
QString getExtraContentIconName(const QString &type, bool restricted);
// The icon of an area from what the issue data says of it: its restricted
// flag and its own icon name ("DEFAULT" or empty for none), which must name
// a file in the drawable icon folder of issueCode. The forms that look the
// area up in the open issue are in issuedata/areaicons.h.
QString getExtraContentIcon(const QString &type, const QString &sizeFolder, bool restricted, const QString &areaIcon,
                            const QString &issueCode);
QString getExtraContentTypeIcon(const QString &type, const QString &sizeFolder);
QString getIssueDrawableIconsFolder(const QString &issueCode);

} // namespace IconPaths
