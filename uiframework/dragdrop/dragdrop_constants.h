// Numbers and names of drag and drop, named once: the drop-target messages every control and window answers, the
// drop effects and key bits they carry, and the format table's indices, registered names and MIME types.
//
// Drop effects and key bits keep their Windows values, so code written against them reads as designed; the drop
// effects equal Qt's drop actions bit for bit (copy 1, move 2, link 4).
#pragma once

#include "platform/win/win_types.h"

namespace dragdrop {

// Drop-target messages: wParam points to a CDD_OleDropTargetInfo that lives during the send (0x87D5: see there).
// Each goes to the control first and to its parent when the control answers 0.
constexpr win::UINT UM_DD_DRAGENTER = 0x87D1;
constexpr win::UINT UM_DD_DRAGLEAVE = 0x87D2;
constexpr win::UINT UM_DD_DROP = 0x87D3;
constexpr win::UINT UM_DD_DRAGOVER = 0x87D4;
// A drag starts. wParam: a tree's CTreeBeginDrag, or a list's item indexes ended by -1 (const int*); lParam: the
// QMimeData to fill. The answer is the allowed drop effects; 0 means not handled.
constexpr win::UINT UM_DD_BEGINDRAG = 0x87D5;

constexpr win::DWORD DROPEFFECT_NONE = 0;
constexpr win::DWORD DROPEFFECT_COPY = 1;
constexpr win::DWORD DROPEFFECT_MOVE = 2;
constexpr win::DWORD DROPEFFECT_LINK = 4;
constexpr win::DWORD DROPEFFECT_ALL = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;

// Key and mouse-button state of a drag.
constexpr win::DWORD MK_LBUTTON = 0x0001;
constexpr win::DWORD MK_RBUTTON = 0x0002;
constexpr win::DWORD MK_SHIFT = 0x0004;
constexpr win::DWORD MK_CONTROL = 0x0008;
constexpr win::DWORD MK_MBUTTON = 0x0010;
constexpr win::DWORD MK_ALT = 0x0020;

// The format table: callers name a format by its index.
constexpr int kFormatCount = 17;
constexpr int CF_INDEX_TEXT = 0;
constexpr int CF_INDEX_HDROP = 1;
constexpr int CF_INDEX_IN_DRAG_LOOP = 2;
constexpr int CF_INDEX_URL = 3;
constexpr int CF_INDEX_WEBSITE = 4;
constexpr int CF_INDEX_HTML = 5;
constexpr int CF_INDEX_WEBSITE_CATEGORY = 6;
constexpr int CF_INDEX_RIGHTMENU = 7;
constexpr int CF_INDEX_FILE_GROUP_DESCRIPTOR = 8;
constexpr int CF_INDEX_SHELL_IDLIST = 9;
constexpr int CF_INDEX_ITEM = 10;
constexpr int CF_INDEX_ITEMS = 11;
constexpr int CF_INDEX_ITEMDATA = 12;
constexpr int CF_INDEX_WINDOW = 13;
constexpr int CF_INDEX_FILENAME = 14;
constexpr int CF_INDEX_FILENAMEW = 15;
constexpr int CF_INDEX_PREFERRED_DROPEFFECT = 16;

// The registered names by index (the two standard formats by their Windows names).
inline constexpr const char* kFormatNames[kFormatCount] = {"CF_TEXT",
                                                           "CF_HDROP",
                                                           "InShellDragLoop",
                                                           "UniformResourceLocator",
                                                           "CF_QK_WEBSITE",
                                                           "HTML Format",
                                                           "CF_QK_WEBSITE_CATEGORY",
                                                           "CF_QK_RIGHTMENU",
                                                           "FileGroupDescriptorW",
                                                           "Shell IDList Array",
                                                           "CF_QK_ITEM",
                                                           "CF_QK_ITEMS",
                                                           "CF_QK_ITEMDATA",
                                                           "CF_QK_WINDOW",
                                                           "FileName",
                                                           "FileNameW",
                                                           "Preferred DropEffect"};

// Standard formats travel under the desktop's MIME types; dropped files and browser addresses share the URI list
// (a list of local files is format 1, any other list format 3). The program's own formats are private types.
constexpr char kMimeText[] = "text/plain";
constexpr char kMimeUriList[] = "text/uri-list";
constexpr char kMimeHtml[] = "text/html";
constexpr char kPrivateMimePrefix[] = "application/x-kvstreamer-";

// The drag-image format some sources offer (no part of the program writes it).
constexpr char kDragImageFormatName[] = "APP_CF_DD_LISTCTRL_IMAGE";
constexpr int kDragImageHeaderBytes = 8;
constexpr int kDragImageRecordWords = 15;
constexpr int kDragImageMaxKind = 3;

} // namespace dragdrop
