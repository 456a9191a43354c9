#pragma once

// Resource-type codes of the user contents, shared by the archive, the
// synchronisation and the digital tests.
enum SyncResType {
    SYNC_RES_TYPE_NONE = -1,
    SYNC_RES_TYPE_ALL = 1008,
    SYNC_RES_TYPE_BOOKMARK = 100801,
    SYNC_RES_TYPE_MARKER_LINE = 100802,
    SYNC_RES_TYPE_TEXT_HIGHLIGHT = 100803,
    SYNC_RES_TYPE_NOTE = 100804,
    SYNC_RES_TYPE_SCREENSHOT = 100805,
    SYNC_RES_TYPE_NOTEBOOK_DOC = 100806,
    SYNC_RES_TYPE_OVERLAY_TEXT = 100807,
    SYNC_RES_TYPE_QUIZORA_RESULT = 100808,
    SYNC_RES_TYPE_QUIZORA_REPORT = 100809
};
