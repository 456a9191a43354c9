#pragma once

#include <QString>

// Shared vocabulary of the program: colours, class-management paths, queries,
// JSON keys and error codes, content-search addresses, icons used by several
// screens and further service URLs. Constants whose host is an edition
// setting are assembled on first use (see editionconfig.h) and then hold one
// value for the whole run.
namespace Constants {
const QString &cmBaseUrl();
const QString &searchBaseUrl();
const QString &searchSuggestionsUrl();
const QString &searchResultsUrl();
const QString &searchAccountPassword();
const QString &pdfStamperUrl();
const QString &classPlatformUserItemsUrl();
const QString &webviewRedirectUrl();
const QString &publisherToolListUrl();
} // namespace Constants

// Overlay-text colours (#AARRGGBB).
inline const QString OVERLAY_TEXT_BG_COLOR = QStringLiteral("#B3FFFFFF");
inline const QString OVERLAY_TEXT_FONT_COLOR = QStringLiteral("#FF000000");

// Class-management resource interface.
#define CM_BASE_URL (Constants::cmBaseUrl())
inline const QString CM_RESOURCE_UPLOAD_PATH = QStringLiteral("resources/%1/%2/%3?id_res_type=%4&overwrite=%5");
inline const QString CM_RESOURCE_UPDATE_PATH = QStringLiteral("resources/%1/%2/%3/update");
inline const QString CM_RESOURCE_CONFIRM_PATH = QStringLiteral("resources/%1/%2/%3/confirm");
inline const QString CM_RESOURCE_PATH = QStringLiteral("resources/%1/%2/%3");
inline const QString CM_RESOURCE_METADATA_PATH = QStringLiteral("resources/%1/%2/%3/metadata");
inline const QString CM_RESOURCE_LIST_PATH = QStringLiteral("resources/list");
inline const QString CM_RESOURCE_STATUS_PATH = QStringLiteral("resources/%1/status");
inline const QString CM_LIST_QUERY = QStringLiteral("?id_utente=%1&app_type_name=%2");
inline const QString CM_RES_TYPE_QUERY = QStringLiteral("&id_res_type=%1");
inline const QString CM_MIME_TYPE_QUERY = QStringLiteral("&mime_type=%1");
inline const QString CM_RESULT_OK = QStringLiteral("OK");
inline const QString CM_RESULT_KO = QStringLiteral("KO");

// JSON keys of the class-management answers and descriptors.
inline const QString CM_KEY_RESULT = QStringLiteral("Result");
inline const QString CM_KEY_RESOURCE_ID = QStringLiteral("ResourceId");
inline const QString CM_KEY_METADATA = QStringLiteral("Metadata");
inline const QString CM_KEY_METADATAS = QStringLiteral("Metadatas");
inline const QString CM_KEY_NAME = QStringLiteral("Name");
inline const QString CM_KEY_CREATED = QStringLiteral("Created");
inline const QString CM_KEY_UPDATED = QStringLiteral("Updated");
inline const QString CM_KEY_SIZE = QStringLiteral("Size");
inline const QString CM_KEY_RESOURCE_TYPE = QStringLiteral("ResourceType");
inline const QString CM_KEY_OWNER_ID = QStringLiteral("OwnerId");
inline const QString CM_KEY_URI = QStringLiteral("Uri");
inline const QString CM_KEY_APPLICATION = QStringLiteral("Application");
inline const QString CM_KEY_STATUS = QStringLiteral("Status");
inline const QString CM_KEY_TYPE = QStringLiteral("Type");
inline const QString CM_KEY_REFERENCE_ID = QStringLiteral("referenceId");
inline const QString CM_KEY_DISPLAY_MODE = QStringLiteral("displayMode");
inline const QString CM_KEY_BODY = QStringLiteral("body");
inline const QString CM_KEY_BOUNDS_RECT = QStringLiteral("boundsRect");
inline const QString CM_KEY_CONTENT_TYPE = QStringLiteral("contentType");
inline const QString CM_KEY_DESCRIPTOR_TYPE = QStringLiteral("type");
inline const QString CM_KEY_POSITION = QStringLiteral("position");
inline const QString CM_KEY_ISSUE_CODE = QStringLiteral("issueCode");
inline const QString CM_KEY_FILES = QStringLiteral("files");
inline const QString CM_KEY_TITLE = QStringLiteral("title");
inline const QString CM_KEY_COLOR = QStringLiteral("color");
inline const QString CM_KEY_THICKNESS = QStringLiteral("thickness");
inline const QString CM_KEY_POINTS = QStringLiteral("points");
inline const QString CM_KEY_PATH = QStringLiteral("path");
inline const QString CM_KEY_USER_ID = QStringLiteral("userId");
inline const QString CM_KEY_FONT_SIZE = QStringLiteral("fontSize");
inline const QString CM_KEY_FONT_COLOR = QStringLiteral("fontColor");
inline const QString CM_KEY_BACKGROUND_COLOR = QStringLiteral("backgroundColor");
inline const QString CM_KEY_TOTAL_BYTES = QStringLiteral("TotalBytes");
inline const QString CM_KEY_TOTAL_FILES = QStringLiteral("TotalFiles");
inline const QString CM_KEY_QUOTA_USAGE_BYTES = QStringLiteral("QuotaUsageBytes");
inline const QString CM_KEY_QUOTA_LIMIT_BYTES = QStringLiteral("QuotaLimitBytes");
inline const QString CM_KEY_APPLICATIONS = QStringLiteral("Applications");
inline const QString CM_KEY_ERROR_CODES = QStringLiteral("ErrorCodes");

// Error-code names of "ErrorCodes".
inline const QString CM_ERROR_NOT_AUTHORIZED = QStringLiteral("NotAuthorized");
inline const QString CM_ERROR_NOT_EXISTS = QStringLiteral("NotExists");
inline const QString CM_ERROR_NOT_UPLOADED = QStringLiteral("NotUploaded");
inline const QString CM_ERROR_EXISTS = QStringLiteral("Exists");
inline const QString CM_ERROR_IO_ERROR = QStringLiteral("IoError");
inline const QString CM_ERROR_INVALID_APPLICATION = QStringLiteral("InvalidApplication");
inline const QString CM_ERROR_INVALID_RESOURCE = QStringLiteral("InvalidResource");
inline const QString CM_ERROR_INVALID_RESOURCE_NAME = QStringLiteral("InvalidResourceName");
inline const QString CM_ERROR_QUOTA_EXCEEDS = QStringLiteral("QuotaExceeds");
inline const QString CM_ERROR_NO_REVERT_AVAILABLE = QStringLiteral("NoRevertAvailable");
inline const QString CM_ERROR_CANNOT_BE_REVERTED = QStringLiteral("CannotBeReverted");
inline const QString CM_ERROR_UPLOAD_TOO_LARGE = QStringLiteral("UploadTooLarge");

// Content-search service.
#define SEARCH_BASE_URL        (Constants::searchBaseUrl())
#define SEARCH_SUGGESTIONS_URL (Constants::searchSuggestionsUrl())
#define SEARCH_RESULTS_URL     (Constants::searchResultsUrl())
inline const QString SEARCH_SESSION_COOKIE = QStringLiteral("PHPSESSID");
inline const QString SEARCH_ACCOUNT_USER = QStringLiteral("kel-vitrino");
#define SEARCH_ACCOUNT_PASSWORD (Constants::searchAccountPassword())

// Download state of page extras.
inline const QString EXTRAS_DOWNLOADED_FULL_ICON =
    QStringLiteral(":/extras/icons/extra_content/small/icon-content-downloaded-full.png");
inline const QString EXTRAS_DOWNLOADED_HALF_ICON =
    QStringLiteral(":/extras/icons/extra_content/small/icon-content-downloaded-half.png");

// PDF personalisation.
#define PDF_STAMPER_URL (Constants::pdfStamperUrl())

// Class platform.
#define CLASS_PLATFORM_USER_ITEMS_URL (Constants::classPlatformUserItemsUrl())

// Note icons placed into notebooks, with the file names they are copied under.
inline const QString NOTE_INDEX_TEXT_ICON = QStringLiteral(":/icons/icons/index_panel/tavor_note-index-text.png");
inline const QString NOTE_INDEX_TEXT_ICON_FILE = QStringLiteral("text_note.png");
inline const QString NOTE_INDEX_HYPERLINK_ICON =
    QStringLiteral(":/icons/icons/index_panel/tavor_note-index-hyperlink.png");
inline const QString NOTE_INDEX_HYPERLINK_ICON_FILE = QStringLiteral("hyperlink_note.png");
inline const QString NOTE_INDEX_VOCAL_ICON = QStringLiteral(":/icons/icons/index_panel/tavor_note-index-vocal.png");
inline const QString NOTE_INDEX_VOCAL_ICON_FILE = QStringLiteral("vocal_note.png");

// Further service pages.
#define WEBVIEW_REDIRECT_URL    (Constants::webviewRedirectUrl())
#define PUBLISHER_TOOL_LIST_URL (Constants::publisherToolListUrl())
